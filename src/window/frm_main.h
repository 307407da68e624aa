#pragma once
// The main window, the top of the program: it creates the subsystems (the
// Evaluator link, the live display and the display options, the Modbus TCP
// export, the file viewer, the setup and information commands), wires them to
// its controls and to each other, and runs the start-up, exit and Start/Stop
// sequences. What each subsystem does lives in its own folder.

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "link/data_line_writer.h"
#include "link/data_log_append.h"
#include "link/data_log_file.h"
#include "link/decoder_view.h"
#include "link/evaluator_link.h"
#include "monitor/display_options.h"
#include "monitor/event_log.h"
#include "monitor/frm_main_controls.h"
#include "monitor/live_display.h"
#include "monitor/main_layout.h"
#include "monitor/measurement_control.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"
#include "settings/settings_host.h"
#include "settings/tcp_settings.h"
#include "viewer/file_viewer.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

namespace evalink {
class SerialPort;
}
namespace dialogs {
class MenuCommands;
}

namespace modbus {
class ModbusExport;
}

namespace monitor {
class FrmAbort;
}

namespace window {

class FrmMain : public QMainWindow,
                public evalink::DecoderView,
                public settings::SettingsHost,
                public monitor::EventLogView,
                public monitor::MeasurementView,
                public evalink::ClockGuardView {
    Q_OBJECT

public:
    // programFolder: the executable's folder (settings file, default log
    // folder, ports/, pictures); workingDir: where the Modbus TCP keys are read.
    FrmMain(common::MeasurementData& data, const QString& programFolder, const QString& workingDir,
            const common::Clock& clock, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The start-up sequence. False when it ended the program (screen too small).
    bool Form_Load();
    void MenueStartStop_Click();
    void MenueFileExit_Click();
    // File > "Print xy diagram": the chart with its header lines.
    void printplot();
    // Ends the program: the port closed, the last line written when a
    // measurement runs; the event loop is told to quit.
    void ExitProgram();

    bool LoggingActive() const { return control_->LoggingActive(); }
    // The one record of an exit request: once set, no sequence goes past its
    // next step (a modal box the exit closed returns into a dead sequence).
    bool programEnded() const override { return ended_; }

    // For tests and the other windows.
    monitor::FrmMainControls& controls() { return c_; }
    const settings::Config& config() const { return config_; }
    const evalink::LogFileState& logState() const { return logState_; }
    monitor::FrmAbort& stopPrompt() { return *abort_; }
    evalink::SerialPort& serialPort() { return *port_; }
    QTimer& TimerDisplay() { return live_->TimerDisplay(); }
    QTimer& Timer_TCP() { return timerTcp_; }
    modbus::ModbusExport& modbusExport() { return *modbus_; }
    // Replaces how the program ends (tests keep their process).
    void setEndProcess(std::function<void()> end) { endProcess_ = std::move(end); }
    // Replaces the screen size the start-up checks (tests try other screens).
    void setScreenSize(std::function<QSize()> size) { screenSize_ = std::move(size); }
    // Replaces the alarm sounds (tests record what was asked to play).
    void setAlarmSound(std::unique_ptr<monitor::AlarmSound> sound) { live_->setAlarmSound(std::move(sound)); }
    monitor::AlarmSound& alarmSound() { return live_->alarmSound(); }
    monitor::FrmAlert* alarmWindow() const { return live_->alarmWindow(); }
    // The display tick, the status lamps and the alarm window.
    monitor::LiveDisplay& liveDisplay() { return *live_; }
    // File mode: Load, Stop Loading, Swap Month-Day, Unload and the cursor read-out.
    viewer::FileViewer& fileViewer() { return *viewer_; }

    // Rebuilds the logging-mode chart for the settings as they stand now (after
    // the installation exchange reloaded them); its earlier points are gone.
    void InitChart();
    // The Setup and information commands and their windows.
    dialogs::MenuCommands& commands() { return *commands_; }

    // One display tick: values, temperature plots, status lamps and events.
    void DisplayLiveData();
    void SetEventtext(std::int16_t code, std::int16_t sensnr);
    void SetInfotext(const std::string& text);
    void SetEvtInfotext(const std::string& text);

signals:
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;  // Form_QueryUnload
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // DecoderView
    void showTelegram(const std::string& telegram) override;
    void appendToMessageMirror(const std::string& telegram) override;
    void showRejectCount(const std::string& text) override;
    void setValueOneCaption(std::string_view caption) override;
    void showEvaluatorMenu() override;
    void greyOutSensor(int sensor) override;

    // SettingsHost
    bool portIsOpen() const override;
    bool setCommPort(std::int16_t port) override;
    bool setSettings(const std::string& settings) override;
    bool openPort() override;
    bool closePort() override;
    void setStartEnabled(bool enabled) override;
    void showCriticalMessage(const std::string& caption, const std::string& text) override;

    // monitor::EventLogView
    void showEventText(const std::string& text) override;
    void showMessage(const std::string& text) override;

    // monitor::MeasurementView
    void setStartStopCaption(const std::string& caption) override;
    void setFileSetupLoadEnabled(bool enabled) override;
    bool FileLoaded() const override { return viewer_->FileLoaded(); }
    void setStopLoading() override { viewer_->setStopLoading(); }
    bool openSerialPort() override;
    void closeSerialPort() override;
    void showComError(const std::string& text) override;
    void setDisplayTimerEnabled(bool enabled) override;
    void chartSetXNow() override;
    void chartAddZeroPoints() override;
    void reapplyXSpan() override;
    std::int16_t showStopPrompt() override;
    void endProgram() override;

    // ClockGuardView
    void showClockGuard(std::int32_t nowSeconds, std::int32_t lastLogSeconds) override;

    void Form_QueryUnload(bool& cancel);
    void Form_Resize();
    bool restoreDesignSize();
    void MSComm1_OnComm(int eventCode, const QByteArray& bytes);
    // Another "Gauges displayed values" option was selected.
    void OptionDisplayGauge_Click();
    void connectMenus();
    bool checkScreen();

    common::MeasurementData& data_;
    const common::Clock& clock_;
    QString programFolder_;
    QString workingDir_;
    monitor::FrmMainControls c_;

    settings::Config config_;
    std::string baudSetting_;
    settings::RdWrConfig cfg_;
    settings::TcpSettings tcp_;

    evalink::PosixLineFileWriter files_;
    evalink::LogFileState logState_;
    std::unique_ptr<monitor::EventLog> events_;
    std::unique_ptr<monitor::MeasurementControl> control_;
    std::unique_ptr<evalink::DataLineWriter> writer_;
    std::unique_ptr<evalink::EvaluatorLink> link_;
    evalink::SerialPort* port_ = nullptr;
    monitor::FrmAbort* abort_ = nullptr;

    QTimer timerTcp_;
    std::unique_ptr<modbus::ModbusExport> modbus_;  // the Modbus TCP export and its setup window
    monitor::MainLayout layout_;
    QSize designSize_;
    bool ended_ = false;
    std::function<void()> endProcess_;
    std::function<QSize()> screenSize_;
    std::unique_ptr<monitor::LiveDisplay> live_;  // the display tick, lamps, alarm window, logging channels
    std::unique_ptr<monitor::DisplayOptions> options_;  // scales, zoom, chart selection
    std::unique_ptr<viewer::FileViewer> viewer_;
    // Last: it refers to the members above.
    std::unique_ptr<dialogs::MenuCommands> commands_;
};

}  // namespace window
