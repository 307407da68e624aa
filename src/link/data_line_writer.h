#pragma once
// The data-line writer: the last step of decoding, run for every telegram.
// It changes to the new day's file at midnight, holds back data lines while
// the clock stands earlier than at the last written one, and appends the
// telegram as a data line to the current data-log file.

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "link/data_line_sink.h"
#include "link/data_log_append.h"
#include "link/data_log_file.h"

namespace evalink {

// The info-line writers and their failure path, which live with the event box.
class InfoLineWriters {
public:
    virtual ~InfoLineWriters() = default;
    virtual void SetInfotext(const std::string& InfoText) = 0;
    virtual void SetEvtInfotext(const std::string& InfoText) = 0;
    // Sets the file's error flag, ends a running measurement, then shows message.
    virtual void writeFailed(LogFile file, const std::string& message) = 0;
    // The program has been asked to end: no line may be written any more.
    virtual bool programEnded() const = 0;
};

// Where the clock-guard seconds are shown (two labels of the software-info
// window, kept current whether or not it is open).
class ClockGuardView {
public:
    virtual ~ClockGuardView() = default;
    virtual void showClockGuard(std::int32_t nowSeconds, std::int32_t lastLogSeconds) = 0;
};

inline const std::string kDataLineFailedText =
    "Directory for Logfile doesn't exist, start setup Installation ! 1";

class DataLineWriter final : public DataLineSink {
public:
    DataLineWriter(const common::Clock& clock, LineFileWriter& files, LogFileState& state,
                   LogSettingsSource settings, InfoLineWriters& info, ClockGuardView& view);

    void writeDataLine(const std::string& telegram, int recordCode) override;

    // Seconds from 2010-01-01 12:00:00 to the latest telegram that got past
    // the error check, and to the last one that passed the clock guard (0
    // until then; never reset while the program runs).
    std::int32_t NowSeconds() const { return nowSeconds_; }
    std::int32_t LastLogSeconds() const { return lastLogSeconds_; }

private:
    const common::Clock& clock_;
    LineFileWriter& files_;
    LogFileState& state_;
    LogSettingsSource settings_;
    InfoLineWriters& info_;
    ClockGuardView& view_;
    std::int32_t nowSeconds_ = 0;
    std::int32_t lastLogSeconds_ = 0;
};

}  // namespace evalink
