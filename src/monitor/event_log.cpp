/*
 * Records occurrences in the event box and appends timestamped info lines to the data-log and
 * event files, through the LineFileWriter and LogFileState it shares with other code. SetInfotext
 * and SetEvtInfotext both go through writeInfoLine. That function skips a file whose error flag is
 * set, and skips every file once the program has ended. A failed append calls writeFailed, which
 * sets that file's flag, stops a running measurement through the stopper if one is set, then shows
 * the message.
 */
#include "monitor/event_log.h"

#include "monitor/event_code.h"

namespace monitor {

EventLog::EventLog(const common::Clock& clock, evalink::LineFileWriter& files,
                   evalink::LogFileState& state, EventLogView& view)
    : clock_(clock), files_(files), state_(state), view_(view)
{
}

void EventLog::SetEventtext(std::int16_t Value, std::int16_t sensnr)
{
    if (programEnded())
        return;
    std::string line;
    if (const auto text = EventBoxText(Value, sensnr)) {
        const common::LocalDateTime now = clock_.now();
        // The line is date, time and text joined by single spaces, ending in CR LF.
        line = common::DateText(now) + " " + common::TimeText(now) + " " + *text + "\r\n";
    }
    box_.cutAndAppend(line);
    publishEventBox();
}

void EventLog::SetInfotext(const std::string& InfoText)
{
    writeInfoLine(evalink::LogFile::DataLog, InfoText);
}

void EventLog::SetEvtInfotext(const std::string& InfoText)
{
    writeInfoLine(evalink::LogFile::EventLog, InfoText);
}

void EventLog::writeInfoLine(evalink::LogFile file, const std::string& InfoText)
{
    const bool dataLog = file == evalink::LogFile::DataLog;
    // Only the flag of this one file is checked, so a failure in the data log leaves the event
    // file writable, and the reverse.
    if ((dataLog ? state_.DataLogError : state_.EventLogError) || programEnded())
        return;
    const std::string& path = dataLog ? state_.DataLogPath : state_.EventLogPath;
    // Each file reports its own text: kInfoLineFailedText for the data log, kEventLineFailedText
    // for the event file.
    if (!files_.appendLine(path, evalink::InfoLine(clock_.now(), InfoText)))
        writeFailed(file, dataLog ? kInfoLineFailedText : kEventLineFailedText);
}

void EventLog::writeFailed(evalink::LogFile file, const std::string& message)
{
    (file == evalink::LogFile::DataLog ? state_.DataLogError : state_.EventLogError) = true;
    if (stopper_ && stopper_->LoggingActive())
        stopper_->stopAfterFailedWrite(file);
    view_.showMessage(message);
}

}  // namespace monitor
