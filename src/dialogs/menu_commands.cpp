#include "dialogs/menu_commands.h"

#include "common/measurement_data.h"
#include "common/qt_text.h"
#include "common/text_format.h"
#include "dialogs/dialog_look.h"
#include "dialogs/frm_comm_port.h"
#include "dialogs/frm_install.h"
#include "dialogs/frm_log.h"
#include "dialogs/frm_message_show.h"
#include "dialogs/frm_password.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_status_text.h"
#include "dialogs/frm_version.h"
#include "dialogs/product_texts.h"
#include "link/data_log_file.h"
#include "monitor/frm_main_controls.h"
#include "settings/load_settings.h"
#include "settings/settings_save.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dialogs {

namespace {

using common::toQt;

QString plainText(std::int32_t v) { return toQt(common::PlainText(v, common::systemDecimalSeparator())); }

}  // namespace

MenuCommands::MenuCommands(CommandContext context) : p_(std::move(context)) {}

MenuCommands::~MenuCommands()
{
    // Before what they refer to in the main window goes.
    delete messages_;
    delete log_;
    delete commPort_;
    delete install_;
}

void MenuCommands::connectMenus()
{
    monitor::FrmMainControls& c = p_.controls;
    connect(c.MenueSetupInstallation, &QAction::triggered, this, &MenuCommands::MenueSetupInstallation_Click);
    connect(c.MenueSetupSerial, &QAction::triggered, this, &MenuCommands::MenueSetupSerialPort_Click);
    connect(c.MenueSetupPassword, &QAction::triggered, this, &MenuCommands::MenueSetupPassword_Click);
    connect(c.about, &QAction::triggered, this, &MenuCommands::about_Click);
    connect(c.MenueEvaParameter, &QAction::triggered, this, &MenuCommands::MenueVers_Click);
    connect(c.cmd_ext, &QPushButton::clicked, this, &MenuCommands::cmd_ext_Click);
    c.Lbl_name->installEventFilter(this);
    c.Txt_event->viewport()->installEventFilter(this);
}

FrmLog* MenuCommands::softwareInfo() const { return log_; }
FrmMessageShow* MenuCommands::messageWindow() const { return messages_; }

FrmInstall& MenuCommands::installDialog()
{
    if (!install_)
        install_ = new FrmInstall(p_.config, p_.logState, p_.window);
    return *install_;
}

FrmCommPort& MenuCommands::commPortDialog()
{
    if (!commPort_)
        commPort_ = new FrmCommPort(p_.baudSetting, p_.programFolder, p_.window);
    return *commPort_;
}

void MenuCommands::MenueSetupInstallation_Click()
{
    if (!p_.setupAllowed())
        return;
    settings::Config& config = p_.config;
    FrmInstall& dialog = installDialog();
    dialog.SetInstallation(config.Installation);
    p_.stampToday();
    // Today's data-log file as the writer names it: a "/" in the installation
    // name is no folder there, so it cannot shift the directory shown.
    dialog.SetFileName(evalink::DataLogFileName(config.LogDir, p_.logState.DateStamp, config.Installation));
    dialog.SetRefresh(config.RefreshMode);
    const bool ok = dialog.Show();
    if (p_.programEnded())
        return;
    // Whichever way the dialog was left: the writers that stopped after a
    // failed write, whose messages send the operator here, write again.
    p_.logState.DataLogError = false;
    p_.logState.EventLogError = false;
    // Cancel changes nothing else: no key written, no reload, the chart kept.
    if (!ok)
        return;

    config.Installation = dialog.GetInstallation();
    config.LogDir = dialog.GetDirectory();
    config.RefreshMode = dialog.GetRefresh();
    settings::saveSettings(p_.window, p_.cfg, config,
                           {{"INSTALLATION", config.Installation},
                            {"LOGDIR", config.LogDir},
                            {"REFRESH", std::to_string(config.RefreshMode)}});
    // Its box may have been answered with an exit request.
    if (p_.programEnded())
        return;
    settings::LoadSettings(config, p_.baudSetting, p_.cfg, p_.settingsHost);
    if (p_.programEnded())
        return;
    // The name the reload found: the one typed once it was saved, the one in
    // effect (and in the next file names) when the settings file refused it.
    p_.window->setWindowTitle(QString("Tarquen / Tivex Logger ") + kVersionText + "  " + toQt(config.Installation));
    // Also enables every sensor's box again, greyed ones included.
    p_.InitChart();
}

void MenuCommands::MenueSetupSerialPort_Click()
{
    if (!p_.setupAllowed())
        return;
    settings::Config& config = p_.config;
    FrmCommPort& dialog = commPortDialog();
    dialog.SetCommPortNumber(config.ComPort);
    // Cancel writes no key; BaudSetting is back as it was.
    const bool ok = dialog.Show();
    if (p_.programEnded())
        return;
    if (ok) {
        config.ComPort = dialog.GetCommPortNumber();
        settings::saveSettings(p_.window, p_.cfg, config,
                               {{"COM", std::to_string(config.ComPort)}, {"BAUDRATE", p_.baudSetting}});
        if (p_.programEnded())
            return;
    }
    // After Cancel too: a port that has come since the last test enables "Start".
    settings::LoadSettings(config, p_.baudSetting, p_.cfg, p_.settingsHost);
}

void MenuCommands::MenueSetupPassword_Click()
{
    if (!p_.setupAllowed())
        return;
    FrmPassword dialog(p_.config, p_.cfg, p_.window);
    dialog.Show();
}

void MenuCommands::about_Click()
{
    FrmSplash box(p_.programFolder, p_.window);
    showModal(&box);
}

void MenuCommands::MenueVers_Click()
{
    FrmVersion window(p_.data.parameters, p_.window);
    showModal(&window);
}

void MenuCommands::Txt_event_DblClick()
{
    QPlainTextEdit* eventBox = p_.controls.Txt_event;
    FrmStatusText window([eventBox] { return eventBox->toPlainText(); }, p_.window);
    showModal(&window);
}

void MenuCommands::cmd_ext_Click()
{
    messages_ = new FrmMessageShow(p_.messageMirrorOn, p_.window);
    showModal(messages_);
    delete messages_;  // closed means gone: the next opening starts empty
}

FrmLog& MenuCommands::loadedSoftwareInfo()
{
    if (!log_)
        log_ = new FrmLog(p_.programFolder, plainText(p_.data.RejectCount), p_.window);
    return *log_;
}

void MenuCommands::Lbl_name_DblClick()
{
    // Shown as it is when the decoder's writes created it: no second opening step.
    showModal(&loadedSoftwareInfo());
    delete log_;
}

void MenuCommands::appendToMessageMirror(const std::string& telegram)
{
    if (messages_)
        messages_->appendTelegram(telegram);
}

void MenuCommands::showRejectCount(const std::string& text) { loadedSoftwareInfo().Lbl_rserr1->setText(toQt(text)); }

void MenuCommands::showClockGuard(std::int32_t nowSeconds, std::int32_t lastLogSeconds)
{
    FrmLog& log = loadedSoftwareInfo();
    log.Lbl_nSek->setText(plainText(nowSeconds));
    log.Lbl_NSekold->setText(plainText(lastLogSeconds));
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == p_.controls.Lbl_name) {
            Lbl_name_DblClick();
            return true;
        }
        if (watched == p_.controls.Txt_event->viewport()) {
            Txt_event_DblClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace dialogs
