#pragma once
// Starting and stopping a measurement: the Start/Stop command of the main
// window, with its password stop and the failure stop that a failed file
// write takes, and the last line written when the program ends.

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "link/data_log_append.h"
#include "link/data_log_file.h"
#include "monitor/event_log.h"

namespace monitor {

inline const std::string kPortNotAvailableText = "serial Port not available !";

// What the command does to the windows and the serial port.
class MeasurementView {
public:
    virtual ~MeasurementView() = default;
    virtual void setStartStopCaption(const std::string& caption) = 0;  // MenueStartStop
    // MenueFile, MenueSetup and MenueFileLoad, always switched together here.
    virtual void setFileSetupLoadEnabled(bool enabled) = 0;
    virtual bool FileLoaded() const = 0;  // a recorded file is shown
    virtual void setStopLoading() = 0;    // StopLoading = True
    virtual bool openSerialPort() = 0;    // false when the port cannot be opened
    virtual void closeSerialPort() = 0;   // closes it when it is open
    virtual void showComError(const std::string& text) = 0;  // Txt_ComError
    virtual void setDisplayTimerEnabled(bool enabled) = 0;   // TimerDisplay
    virtual void chartSetXNow() = 0;                         // SetXNow
    virtual void chartAddZeroPoints() = 0;  // AddPoint(channel, -1, 0.0), channels 0 to 95
    virtual void reapplyXSpan() = 0;        // OptionScaleX_Click(1)
    // Shows the stop prompt modal and returns its GetStatus (-1 stop, 0 continue).
    virtual std::int16_t showStopPrompt() = 0;
    virtual void endProgram() = 0;
};

class MeasurementControl final : public MeasurementStopper {
public:
    // Registers itself with events as the command a failed write stops with.
    MeasurementControl(const common::Clock& clock, evalink::LineFileWriter& files,
                       evalink::LogFileState& state, evalink::LogSettingsSource settings,
                       EventLog& events, MeasurementView& view);
    ~MeasurementControl() override;
    MeasurementControl(const MeasurementControl&) = delete;
    MeasurementControl& operator=(const MeasurementControl&) = delete;

    // The menu item, and AUTOSTART at start-up: starts when the caption reads
    // "Start", otherwise stops.
    void MenueStartStop_Click();
    void stopAfterFailedWrite(evalink::LogFile failed) override;

    bool LoggingActive() const override { return loggingActive_; }
    const std::string& caption() const { return caption_; }

    // DateStamp = today's yyyymmdd (start-up and the installation exchange).
    void stampToday();

    // Closes the port, writes the "Measure Stopped" line when a measurement
    // runs (a failure is ignored) and ends the program.
    void ExitProgram();

private:
    void command(bool afterEventFileFailure);
    void start();
    void failureStop();
    void passwordStop();
    // The part both stops share; false when a recorded file was shown and
    // only its loading was stopped.
    bool endMeasurement();

    const common::Clock& clock_;
    evalink::LineFileWriter& files_;
    evalink::LogFileState& state_;
    evalink::LogSettingsSource settings_;
    EventLog& events_;
    MeasurementView& view_;
    std::string caption_ = "Start";
    bool loggingActive_ = false;
};

}  // namespace monitor
