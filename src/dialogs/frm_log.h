#pragma once
// The software info window: program type, version, date and authors, and
// three hidden diagnostic labels (rejected telegrams, the clock guard's two
// second counts) that a double-click on the build label shows and hides. The
// telegram decoder writes those labels whether or not the window is shown.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace dialogs {

class FrmLog : public QDialog {
    Q_OBJECT
public:
    // Created hidden; the opening step runs at once. rejectCountText is
    // PlainText(RejectCount) as it stands.
    FrmLog(const QString& assetFolder, const QString& rejectCountText, QWidget* parent);

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;  // title
    QLabel* Lbllogtype = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* Lbldate = nullptr;
    QLabel* Lbldev = nullptr;
    QLabel* Lblprog = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Cmd_ok = nullptr;
    QLabel* Lbl_rserr1 = nullptr;
    QLabel* Lbl_build = nullptr;
    QLabel* Lbl_nSek = nullptr;
    QLabel* Lbl_NSekold = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load(const QString& rejectCountText);
    void Lbl_build_DblClick();
};

}  // namespace dialogs
