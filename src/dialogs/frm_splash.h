#pragma once
// The About box: product name, rights notice, version and two pictures. A key
// that gives a character, or a click on the box's free area, closes it.

#include <QDialog>

class QFrame;
class QLabel;

namespace dialogs {

class FrmSplash : public QDialog {
    Q_OBJECT
public:
    FrmSplash(const QString& assetFolder, QWidget* parent);

    QFrame* Frame1 = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lbllogo = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* Image2 = nullptr;  // sensor head
    QLabel* Image1 = nullptr;  // logo

protected:
    void keyPressEvent(QKeyEvent* event) override;  // Form_KeyPress
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
};

}  // namespace dialogs
