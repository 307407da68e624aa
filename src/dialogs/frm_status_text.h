#pragma once
// The status window: a copy of the main window's event box, taken at the
// opening and again at each "Refresh"; it does not follow the box by itself.

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace dialogs {

class FrmStatusText : public QDialog {
    Q_OBJECT
public:
    // eventText: the whole current text of the event box.
    FrmStatusText(std::function<QString()> eventText, QWidget* parent);

    QPlainTextEdit* Text_status = nullptr;
    QPushButton* Cmdrefresh = nullptr;
    QPushButton* Cmdclose = nullptr;

private:
    void Cmdrefresh_Click();

    std::function<QString()> eventText_;
};

}  // namespace dialogs
