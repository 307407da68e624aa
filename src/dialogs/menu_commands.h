#pragma once
// The main window's Setup and information commands: the installation and
// serial-port exchanges, the password dialog, the About box, the Evaluator
// parameter window, the software info, status and extended message windows,
// and the decoder's writes into the last two. The main window owns one
// instance and hands it what of itself these commands work on.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace common {
struct MeasurementData;
}
namespace evalink {
struct LogFileState;
}
namespace monitor {
struct FrmMainControls;
}
namespace settings {
struct Config;
class RdWrConfig;
class SettingsHost;
}  // namespace settings

namespace dialogs {

class FrmCommPort;
class FrmInstall;
class FrmLog;
class FrmMessageShow;

// What the commands work on; everything belongs to the main window and
// outlives the commands.
struct CommandContext {
    QWidget* window;  // the main window: parent of the dialogs, its caption
    monitor::FrmMainControls& controls;
    settings::Config& config;
    std::string& baudSetting;
    settings::RdWrConfig& cfg;
    settings::SettingsHost& settingsHost;  // for LoadSettings
    evalink::LogFileState& logState;       // write-error flags, date stamp
    common::MeasurementData& data;
    std::uint8_t& messageMirrorOn;         // the decoder's MessageMirrorOn
    std::function<void()> stampToday;      // DateStamp = today
    std::function<void()> InitChart;
    QString programFolder;                 // port links and pictures
    std::function<bool()> programEnded;    // an exit was requested: a sequence goes no further
    std::function<bool()> setupAllowed;    // logging mode between measurements: the Setup commands may run
};

class MenuCommands : public QObject {
    Q_OBJECT
public:
    explicit MenuCommands(CommandContext context);
    ~MenuCommands() override;

    // Connects the Setup items, About, "Parameter Info", the "extended" button
    // and the double-clicks on the program name and the event box to their
    // commands.
    void connectMenus();

    // The Setup commands run only in logging mode between measurements; at any
    // other time they do nothing (their menu is disabled then, but a tool may
    // press an item directly).
    void MenueSetupInstallation_Click();
    void MenueSetupSerialPort_Click();
    void MenueSetupPassword_Click();
    void about_Click();
    void cmd_ext_Click();
    void Lbl_name_DblClick();
    void MenueVers_Click();
    void Txt_event_DblClick();

    // The decoder's writes. The software info window is created hidden by
    // them when it does not exist, and never shown by them.
    void appendToMessageMirror(const std::string& telegram);
    void showRejectCount(const std::string& text);
    void showClockGuard(std::int32_t nowSeconds, std::int32_t lastLogSeconds);

    // The windows that outlive an opening (created at first use), and those
    // that exist only for a while (null otherwise).
    FrmInstall& installDialog();
    FrmCommPort& commPortDialog();
    FrmLog* softwareInfo() const;
    FrmMessageShow* messageWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmLog& loadedSoftwareInfo();

    CommandContext p_;
    QPointer<FrmInstall> install_;
    QPointer<FrmCommPort> commPort_;
    QPointer<FrmLog> log_;
    QPointer<FrmMessageShow> messages_;
};

}  // namespace dialogs
