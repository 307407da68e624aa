#pragma once
// The three ways an occurrence is recorded: a line in the event box, an info
// line in the day's data-log file and the same info line in the event file;
// and what happens when a file line cannot be written.

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "link/data_line_writer.h"
#include "link/data_log_append.h"
#include "link/data_log_file.h"
#include "monitor/event_box.h"

namespace monitor {

inline const std::string kInfoLineFailedText =
    "Directory for Logfile doesn't exist, start setup Installation ! 2";
inline const std::string kEventLineFailedText =
    "Directory for Eventfile doesn't exist, start setup Installation ! 3";

// What the event log needs of the main window.
class EventLogView {
public:
    virtual ~EventLogView() = default;
    // The event box shows text, with its caret after the last character.
    virtual void showEventText(const std::string& text) = 0;
    // A message box with an OK button, no icon and the program's title.
    virtual void showMessage(const std::string& text) = 0;
    // The program has been asked to end (possibly while a box was open):
    // nothing more is recorded.
    virtual bool programEnded() const = 0;
};

// The Start/Stop command as a failed write sees it.
class MeasurementStopper {
public:
    virtual ~MeasurementStopper() = default;
    virtual bool LoggingActive() const = 0;
    // The command invoked from the failure path of a file writer.
    virtual void stopAfterFailedWrite(evalink::LogFile failed) = 0;
};

class EventLog final : public evalink::InfoLineWriters {
public:
    EventLog(const common::Clock& clock, evalink::LineFileWriter& files, evalink::LogFileState& state,
             EventLogView& view);

    // The Start/Stop command that a failed write ends a measurement with;
    // without one, no measurement is taken to run.
    void setStopper(MeasurementStopper* stopper) { stopper_ = stopper; }

    // One line for EventCode Value in the event box; a value that is no code
    // adds nothing, but the box is still cut and scrolled to its end.
    void SetEventtext(std::int16_t Value, std::int16_t sensnr);
    // One info line in the data-log file; nothing while DataLogError is set.
    void SetInfotext(const std::string& InfoText) override;
    // One info line in the event file; nothing while EventLogError is set.
    void SetEvtInfotext(const std::string& InfoText) override;

    // The failure path: the flag first, so that lines the stop itself would
    // write to the same file are skipped; then the stop of a running
    // measurement; the message last.
    void writeFailed(evalink::LogFile file, const std::string& message) override;

    // Once the program has been asked to end, every sequence stops at its
    // next step: no event-box line, no info line, no data line follows.
    bool programEnded() const override { return view_.programEnded(); }

    // The event box, for the file mode that empties and fills it and the
    // status window that copies it; publishEventBox() shows its text.
    EventBox& eventBox() { return box_; }
    const EventBox& eventBox() const { return box_; }
    void publishEventBox() { view_.showEventText(box_.text()); }

private:
    void writeInfoLine(evalink::LogFile file, const std::string& InfoText);

    const common::Clock& clock_;
    evalink::LineFileWriter& files_;
    evalink::LogFileState& state_;
    EventLogView& view_;
    MeasurementStopper* stopper_ = nullptr;
    EventBox box_;
};

}  // namespace monitor
