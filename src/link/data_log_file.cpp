#include "link/data_log_file.h"

namespace evalink {

namespace {

std::string_view beforeCrLf(std::string_view s)
{
    const auto end = s.find("\r\n");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

}  // namespace

std::string DataLogFileName(const std::string& logDir, const std::string& dateStamp,
                            const std::string& installation)
{
    std::string name = installation;
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    return logDir + dateStamp + "Vu_" + name + ".nrd";
}

std::string EventLogFileName(const std::string& logDir)
{
    return logDir + "events_Ravo.txt";
}

std::string InfoLine(const common::LocalDateTime& t, std::string_view text)
{
    std::string line;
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
    return InfoLine(t, beforeCrLf(telegram));
}

bool IsLoggedRecordCode(int recordCode)
{
    return (recordCode >= 0x00 && recordCode <= 0x0F) || recordCode == 0x80 || recordCode == 0x81;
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
