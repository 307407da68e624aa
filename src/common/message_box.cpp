#include "common/message_box.h"

#include "common/owner_modality.h"

#include <QLoggingCategory>
#include <QMessageBox>

namespace common {

namespace {

// Every box also goes to standard error as one line: an unattended logger's
// messages stay in its output (the journal of a service) when nobody is at
// the screen to read them.
Q_LOGGING_CATEGORY(lcMessageBox, "ravo.message", QtInfoMsg)

}  // namespace

void showMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon)
{
    qCInfo(lcMessageBox).noquote() << caption + ": " + QString(text).replace("\r\n", " ");
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    text, QMessageBox::Ok, parent);
    holdUpOnlyItsOwners(box);
    box.exec();
}

}  // namespace common
