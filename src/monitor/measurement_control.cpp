#include "monitor/measurement_control.h"

#include <utility>

namespace monitor {

namespace {

constexpr std::int16_t kStartCode = 1;
constexpr std::int16_t kStopCode = 2;
constexpr std::int16_t kPromptStop = -1;

}  // namespace

MeasurementControl::MeasurementControl(const common::Clock& clock, evalink::LineFileWriter& files,
                                       evalink::LogFileState& state,
                                       evalink::LogSettingsSource settings, EventLog& events,
                                       MeasurementView& view)
    : clock_(clock), files_(files), state_(state), settings_(std::move(settings)),
      events_(events), view_(view)
{
    events_.setStopper(this);
}

MeasurementControl::~MeasurementControl()
{
    events_.setStopper(nullptr);
}

void MeasurementControl::MenueStartStop_Click()
{
    command(false);
}

void MeasurementControl::stopAfterFailedWrite(evalink::LogFile failed)
{
    command(failed == evalink::LogFile::EventLog);
}

void MeasurementControl::command(bool afterEventFileFailure)
{
    if (caption_ == "Start")
        start();
    else if (state_.DataLogError || afterEventFileFailure)
        failureStop();
    else
        passwordStop();
}

void MeasurementControl::stampToday()
{
    state_.DateStamp = common::DateStampText(clock_.now());
}

void MeasurementControl::start()
{
    view_.setFileSetupLoadEnabled(false);
    caption_ = "Stop";
    view_.setStartStopCaption(caption_);
    loggingActive_ = true;
    if (view_.FileLoaded())
        return;

    // Not opening the port would leave a measurement that looks alive and
    // records nothing; it goes on as before, but the operator is told. Such a
    // note from an earlier start goes once the port opens.
    view_.showComError(view_.openSerialPort() ? std::string() : kPortNotAvailableText);
    view_.setDisplayTimerEnabled(true);
    view_.chartSetXNow();
    view_.chartAddZeroPoints();

    stampToday();
    const evalink::LogSettings s = settings_();
    state_.DataLogPath = evalink::DataLogFileName(s.LogDir, state_.DateStamp, s.Installation);
    state_.EventLogPath = evalink::EventLogFileName(s.LogDir);

    events_.SetEventtext(kStartCode, 0);
    view_.reapplyXSpan();
    // A failing line here may already end the measurement again (re-entering
    // this command); the event-file line is still attempted after it.
    const std::string text = evalink::StartLineText(s.Installation);
    events_.SetInfotext(text);
    events_.SetEvtInfotext(text);
}

bool MeasurementControl::endMeasurement()
{
    caption_ = "Start";
    view_.setStartStopCaption(caption_);
    view_.setFileSetupLoadEnabled(true);
    loggingActive_ = false;
    if (view_.FileLoaded()) {
        view_.setStopLoading();
        return false;
    }
    view_.closeSerialPort();
    view_.setDisplayTimerEnabled(false);
    view_.chartAddZeroPoints();
    return true;
}

void MeasurementControl::failureStop()
{
    // No info line and no prompt: the file that failed may be the one the
    // stop line would go to.
    if (endMeasurement())
        events_.SetEventtext(kStopCode, 0);
    state_.DataLogError = false;
}

void MeasurementControl::passwordStop()
{
    if (view_.showStopPrompt() != kPromptStop)
        return;
    // Telegrams go on arriving while the prompt is open; a failed write may
    // have ended the measurement meanwhile, and it must not be ended twice;
    // an exit requested meanwhile has written the last line already.
    if (!loggingActive_ || events_.programEnded())
        return;
    if (!endMeasurement())
        return;
    const std::string text = evalink::StopLineText(settings_().Installation);
    events_.SetInfotext(text);
    events_.SetEvtInfotext(text);
    // The last lines of a measurement go to the disk now, not within the second.
    files_.syncNow();
    events_.SetEventtext(kStopCode, 0);
}

void MeasurementControl::ExitProgram()
{
    view_.closeSerialPort();
    if (loggingActive_)
        (void)files_.appendLine(state_.DataLogPath,
                                evalink::InfoLine(clock_.now(), evalink::kExitLineText));
    files_.syncNow();
    view_.endProgram();
}

}  // namespace monitor
