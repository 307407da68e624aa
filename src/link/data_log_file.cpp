/*
 * Builds the file names of the daily data-log file and the event file, and the texts of the lines
 * written to them; DataLine passes its telegram to InfoLine, so data lines and info lines share
 * one form.
 */
#include "link/data_log_file.h"

#include "common/file_name_part.h"
#include "link/telegram_decoder.h"
#include "link/telegram_text.h"

namespace evalink {

std::string DataLogFileName(const std::string& logDir, const std::string& dateStamp,
                            const std::string& installation)
{
    return logDir + dateStamp + "Vu_" + common::FileNamePart(installation) + ".nrd";
}

std::string EventLogFileName(const std::string& logDir)
{
    return logDir + "events_Ravo.txt";
}

std::string InfoLine(const common::LocalDateTime& t, std::string_view text)
{
    std::string line;
    // The reserve is only a size hint; longer date or time texts still append correctly.
    line.reserve(23 + text.size());
    line += '#';
    line += common::DateText(t);
    line += ' ';
    line += common::TimeText(t);
    line += ' ';
    line += text;
    line += "\r\n";
    return line;
}

std::string DataLine(const common::LocalDateTime& t, std::string_view telegram)
{
    // Only the text before the first CR LF goes in, so InfoLine's own CR LF ends the line exactly
    // once.
    return InfoLine(t, CutAtCrLf(telegram));
}

bool IsLoggedRecordCode(int recordCode)
{
    return (recordCode >= kFirstSensorRecord && recordCode <= kLastSensorRecord) ||
           recordCode == kCommaRecord || recordCode == kParameterRecord;
}

std::string StartLineText(const std::string& installation)
{
    return "Measure Started at " + installation + " !";
}

std::string StopLineText(const std::string& installation)
{
    return "Measure Stopped at " + installation + " !";
}

}  // namespace evalink
