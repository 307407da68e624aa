#include "monitor/message_box.h"

#include <QMessageBox>

namespace monitor {

void showMessage(QWidget* parent, const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace monitor
