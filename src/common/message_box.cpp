#include "common/message_box.h"

#include <QLoggingCategory>
#include <QMessageBox>

namespace common {

namespace {

// Every box also goes to standard error as one line: an unattended logger's
// messages stay in its output (the journal of a service) when nobody is at
// the screen to read them.
Q_LOGGING_CATEGORY(lcMessageBox, "ravo.message", QtInfoMsg)

// The window a box is shown from, followed up through its owners: the main
// window for the main window's own boxes and for those of its dialogs.
const QWidget* topOwner(const QWidget* w)
{
    const QWidget* top = w->window();
    while (const QWidget* owner = top->parentWidget())
        top = owner->window();
    return top;
}

}  // namespace

void showMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon)
{
    qCInfo(lcMessageBox).noquote() << caption + ": " + QString(text).replace("\r\n", " ");
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    text, QMessageBox::Ok, parent);
    // Once its window is on screen, a box holds up only the windows it is
    // shown from (a dialog and the main window under it), as the dialogs do:
    // the alarm window, which has no owner, stays confirmable. A box of the
    // start-up, before the main window is shown, or one without a window
    // holds up the whole program.
    if (parent && topOwner(parent)->isVisible())
        box.setWindowModality(Qt::WindowModal);
    box.exec();
}

}  // namespace common
