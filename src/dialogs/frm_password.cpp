#include "dialogs/frm_password.h"

#include "common/message_box.h"
#include "common/qt_text.h"
#include "dialogs/dialog_look.h"
#include "monitor/twips_geometry.h"
#include "settings/load_settings.h"
#include "settings/password.h"
#include "settings/settings_save.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace dialogs {

namespace {

QLineEdit* maskedBox(QWidget* parent, double top)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    monitor::placeTw(box, 2640, top, 2565, 330);
    return box;
}

}  // namespace

FrmPassword::FrmPassword(settings::Config& config, settings::RdWrConfig& cfg, QWidget* parent, Hash hash)
    : QDialog(parent), config_(config), cfg_(cfg), hash_(std::move(hash)), matcher_(&settings::matchPassword)
{
    setupDialog(this, "Setup Password", 5445, 3480);

    // Created in tab order: the three boxes first.
    lbloldpwd = labelTw(this, "Enter old password", 240, 420, 2280, 255);
    oldpasswd = maskedBox(this, 375);
    lblnewpwd = labelTw(this, "Enter new password", 240, 1020, 2280, 255);
    newpasswd = maskedBox(this, 975);
    lblpwd2 = labelTw(this, "Confirm new password", 240, 1620, 2280, 255);
    newpasswd2 = maskedBox(this, 1575);
    CmdOk = buttonTw(this, "OK", 840, 2520, 1575, 450);
    CmdCancel = buttonTw(this, "Cancel", 3030, 2520, 1575, 450);
    setTabOrder(oldpasswd, newpasswd);
    setTabOrder(newpasswd, newpasswd2);
    setTabOrder(newpasswd2, CmdOk);
    setTabOrder(CmdOk, CmdCancel);
    CmdOk->setDefault(true);

    connect(oldpasswd, &QLineEdit::textChanged, this, &FrmPassword::oldpasswd_Change);
    connect(&matcher_, &settings::PasswordMatcher::answered, CmdOk, &QPushButton::setEnabled);
    connect(CmdOk, &QPushButton::clicked, this, &FrmPassword::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmPassword::reject);
}

void FrmPassword::Show()
{
    Form_Load();
    showModal(this);
}

void FrmPassword::Form_Load()
{
    CmdOk->setEnabled(false);
    oldpasswd->setFocus();
}

void FrmPassword::oldpasswd_Change()
{
    // Enabled by the answer for the text now in the box (a costly stored hash
    // is checked off this thread).
    CmdOk->setEnabled(false);
    matcher_.ask(common::passwordBytes(oldpasswd->text()), config_.Password);
}

void FrmPassword::CmdOk_Click()
{
    if (newpasswd->text() != newpasswd2->text()) {
        common::showMessage(this, "New password inputs different !! \r\nPlease enter password again ! ",
                            QString::fromLatin1(common::kProgramTitle), common::MessageIcon::Critical);
        return;
    }
    const std::optional<std::string> stored = hash_(common::passwordBytes(newpasswd->text()));
    if (!stored) {
        // Nothing to store and nothing to check against: the old password stays.
        common::showMessage(this, kPasswordNotChangedText);
        reject();
        return;
    }
    // The new password holds for this run at once, through every reload of
    // the settings; the file takes it now or with the next write that succeeds.
    config_.Password = *stored;
    cfg_.HoldPassword(*stored);
    settings::saveSettings(this, cfg_, config_, {});
    accept();
}

}  // namespace dialogs
