#pragma once
// The stop prompt: asks for the stop password before a running measurement
// ends. Modal to the main window; the event loop, and with it the measurement
// and the alarm window, keeps running while it is open. The status outlives
// the closing of the window.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "settings/password_matcher.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace monitor {

class FrmAbort : public QDialog {
    Q_OBJECT
public:
    // typed text, stored form -> does it match
    using PasswordCheck = settings::PasswordMatcher::Check;

    FrmAbort(PasswordCheck check, const QString& assetFolder, QWidget* parent = nullptr);

    // Shows the prompt modal for the given stored password and returns its status.
    std::int16_t ask(const std::string& storedPassword);
    std::int16_t GetStatus() const { return status_; }

    QLineEdit* TextPassword = nullptr;
    QPushButton* Cmdstop = nullptr;
    QPushButton* Cmdcontinue = nullptr;

    // The check of the typed text, which may still run after a keystroke.
    const settings::PasswordMatcher& matcher() const { return matcher_; }

private:
    void Form_Load();
    void TextPassword_Change();
    void Cmdstop_Click();
    void Cmdcontinue_Click();

    settings::PasswordMatcher matcher_;
    std::string expected_;
    std::int16_t status_ = 0;
};

}  // namespace monitor
