#pragma once
// "Setup Password": changes the stop password. OK is enabled only while the
// old-password box holds the current password; it then saves the new one,
// typed twice, as its hash and makes it the current password at once.

#include "settings/password.h"
#include "settings/password_matcher.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace settings {
struct Config;
class RdWrConfig;
}  // namespace settings

namespace dialogs {

inline constexpr char kPasswordNotChangedText[] = "password could not be changed !";

class FrmPassword : public QDialog {
    Q_OBJECT
public:
    // The stored form of a typed password; nullopt when it cannot be made.
    using Hash = std::function<std::optional<std::string>(std::string_view)>;

    // hash: how the new password is stored (replaced only by tests).
    FrmPassword(settings::Config& config, settings::RdWrConfig& cfg, QWidget* parent,
                Hash hash = &settings::hashPassword);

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
    Hash hash_;
    settings::PasswordMatcher matcher_;
};

}  // namespace dialogs
