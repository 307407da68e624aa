#pragma once
// "Setup Password": changes the stop password. OK is enabled only while the
// old-password box holds the current password; it then saves the new one,
// typed twice, as its hash and makes it the current password at once.

#include <QDialog>

#include "settings/password_matcher.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace settings {
struct Config;
class RdWrConfig;
}  // namespace settings

namespace dialogs {

class FrmPassword : public QDialog {
    Q_OBJECT
public:
    FrmPassword(settings::Config& config, settings::RdWrConfig& cfg, QWidget* parent);

    // Opens the window and returns when it has closed.
    void Show();

    QLabel* lbloldpwd = nullptr;
    QLineEdit* oldpasswd = nullptr;
    QLabel* lblnewpwd = nullptr;
    QLineEdit* newpasswd = nullptr;
    QLabel* lblpwd2 = nullptr;
    QLineEdit* newpasswd2 = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;

    // The check of the old password, which may still run after a keystroke.
    const settings::PasswordMatcher& matcher() const { return matcher_; }

private:
    void Form_Load();
    void oldpasswd_Change();
    void CmdOk_Click();

    settings::Config& config_;
    settings::RdWrConfig& cfg_;
    settings::PasswordMatcher matcher_;
};

}  // namespace dialogs
