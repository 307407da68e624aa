#include "link/data_line_writer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace evalink {

namespace {

std::int32_t clampToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

DataLineWriter::DataLineWriter(const common::Clock& clock, LineFileWriter& files,
                               LogFileState& state, LogSettingsSource settings,
                               InfoLineWriters& info, ClockGuardView& view)
    : clock_(clock), files_(files), state_(state), settings_(std::move(settings)), info_(info),
      view_(view)
{
}

void DataLineWriter::writeDataLine(const std::string& telegram, int recordCode)
{
    // A telegram decoded after the exit (the rest of a chunk read before it,
    // or one behind a failure box the exit closed) is not logged.
    if (state_.DataLogError || info_.programEnded())
        return;

    // One reading of the clock for the whole telegram, so a line written just
    // after midnight cannot land in the old day's file.
    const common::LocalDateTime now = clock_.now();

    const std::string today = common::DateStampText(now);
    if (today != state_.DateStamp) {
        const LogSettings s = settings_();
        state_.DateStamp = today;
        state_.DataLogPath = DataLogFileName(s.LogDir, today, s.Installation);
        const std::string start = StartLineText(s.Installation);
        info_.SetInfotext(start);
        info_.SetEvtInfotext(start);
        // A failed start line that could not end a measurement leaves the
        // flag set; no data line may follow it then, nor after an exit
        // requested while its message was open.
        if (state_.DataLogError || info_.programEnded())
            return;
    }

    nowSeconds_ = clampToInt32(common::SecondsSince2010Noon(now));
    view_.showClockGuard(nowSeconds_, lastLogSeconds_);
    if (nowSeconds_ < lastLogSeconds_)
        return;  // the clock has been set back
    lastLogSeconds_ = nowSeconds_;

    if (!IsLoggedRecordCode(recordCode))
        return;
    if (!files_.appendLine(state_.DataLogPath, DataLine(now, telegram)))
        info_.writeFailed(LogFile::DataLog, kDataLineFailedText);
}

}  // namespace evalink
