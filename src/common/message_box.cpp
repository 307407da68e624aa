#include "common/message_box.h"

#include <QMessageBox>

namespace common {

void showMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace common
