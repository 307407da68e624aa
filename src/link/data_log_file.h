#pragma once
// The daily data-log file and the event file: their names, the two line forms
// they hold, and the state the writers share while the program runs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace evalink {

// The two settings the file names are built from. LogDir ends in "/".
struct LogSettings {
    std::string LogDir;
    std::string Installation;
};

// Read anew at each use: the settings change between measurements.
using LogSettingsSource = std::function<LogSettings()>;

enum class LogFile { DataLog, EventLog };

// What the writers of both files share (fields of the main window).
struct LogFileState {
    std::string DataLogPath;   // the current day's data-log file
    std::string EventLogPath;  // the event file
    std::string DateStamp;     // yyyymmdd of the current data-log file
    bool DataLogError = false;   // a data-log write has failed
    bool EventLogError = false;  // an event-file write has failed
};

// LogDir + DateStamp + "Vu_" + Installation + ".nrd". LogDir is a name in the
// file system's encoding already; Installation is settings text, typed by the
// operator, and goes in as common::FileNamePart makes it: in the file
// system's encoding, with "/", NUL and control characters written as "_"
// (only here; the caption and the info lines keep the name as typed).
std::string DataLogFileName(const std::string& logDir, const std::string& dateStamp,
                            const std::string& installation);

// LogDir + "events_Ravo.txt".
std::string EventLogFileName(const std::string& logDir);

// "#" date " " time " " text CR LF: the info line of both files.
std::string InfoLine(const common::LocalDateTime& t, std::string_view text);

// The data line of a telegram that still ends in CR LF: the same form with
// the telegram up to its first CR LF as text.
std::string DataLine(const common::LocalDateTime& t, std::string_view telegram);

// Record codes whose telegrams are logged: 00 to 0F, 80 and 81.
bool IsLoggedRecordCode(int recordCode);

// Texts of the start and stop lines of a measurement.
std::string StartLineText(const std::string& installation);  // "Measure Started at X !"
std::string StopLineText(const std::string& installation);   // "Measure Stopped at X !"
inline constexpr std::string_view kExitLineText = "Measure Stopped";

}  // namespace evalink
