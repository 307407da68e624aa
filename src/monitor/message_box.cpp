/*
 * Shows the text in a modal box with a single OK button and returns once the operator closes it.
 */
#include "monitor/message_box.h"

#include <QMessageBox>

namespace monitor {

void showMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace monitor
