/*
 * Checks the helpers that build the data-log and event-log file names and the text of the
 * timestamped log lines, each by comparing a returned string with the expected one. The name tests
 * show how an installation name becomes part of a file name: "/" and NUL turn into "_", Latin-1 is
 * recoded to UTF-8 and control characters become "_", while the start and stop texts keep the name
 * as typed. The line tests fix the column layout of a "#"-prefixed line ending in CR LF, and which
 * record codes are logged. All line tests share the one fixed time kJune19.
 */
#include "link/data_log_file.h"

#include <gtest/gtest.h>

using namespace evalink;

namespace {

// Month, day and seconds below ten show the zero padding each column needs: 6 gives "06", 9 gives
// "09".
const common::LocalDateTime kJune19{2023, 6, 19, 14, 5, 9};

TEST(DataLogFileName, FolderStampInstallation)
{
    EXPECT_EQ(DataLogFileName("/x/logs/", "20230619", "Main_Engine"),
              "/x/logs/20230619Vu_Main_Engine.nrd");
    // A LogDir without the closing "/" is used unchanged.
    EXPECT_EQ(DataLogFileName("/x/logs", "20230619", "M"), "/x/logs20230619Vu_M.nrd");
}

TEST(DataLogFileName, InstallationCannotLeaveTheFolder)
{
    struct Case {
        std::string installation;
        std::string name;
    };
    // Each "/" becomes "_", so "../../etc/passwd" becomes ".._.._etc_passwd" with no separator
    // left to climb out of "/x/"; dots and the backslash stay.
    const Case cases[] = {
        {"Aux/Engine", "/x/20230619Vu_Aux_Engine.nrd"},
        {"../../etc/passwd", "/x/20230619Vu_.._.._etc_passwd.nrd"},
        {"/", "/x/20230619Vu__.nrd"},
        {std::string("A\0B", 3), "/x/20230619Vu_A_B.nrd"},
        {"Ship 1 \\ B.2", "/x/20230619Vu_Ship 1 \\ B.2.nrd"},  // left as typed
        {"", "/x/20230619Vu_.nrd"},
    };
    for (const Case& c : cases) {
        const std::string name = DataLogFileName("/x/", "20230619", c.installation);
        EXPECT_EQ(name, c.name);
        // A NUL left in the name would end the path early at the system call, so none may survive.
        EXPECT_EQ(name.find('\0'), std::string::npos);
    }
}

TEST(DataLogFileName, InstallationInTheFileSystemsEncoding)
{
    // The settings text is Latin-1; the name is UTF-8, control characters "_".
    EXPECT_EQ(DataLogFileName("/x/", "20230619", "S\xFC" "d"), "/x/20230619Vu_S\xC3\xBC" "d.nrd");
    // Tab (0x09) and DEL (0x7F) both count as control characters, giving "Ship_2_".
    EXPECT_EQ(DataLogFileName("/x/", "20230619", "Ship\t2\x7F"), "/x/20230619Vu_Ship_2_.nrd");
}

TEST(DataLogFileName, StartAndStopTextsKeepTheNameAsTyped)
{
    // Unlike the file name, these texts keep "_" and "/" unchanged.
    EXPECT_EQ(StartLineText("Main_Engine"), "Measure Started at Main_Engine !");
    EXPECT_EQ(StopLineText("Aux/Engine"), "Measure Stopped at Aux/Engine !");
}

TEST(EventLogFileName, InTheLogFolder)
{
    EXPECT_EQ(EventLogFileName("/x/logs/"), "/x/logs/events_Ravo.txt");
}

TEST(InfoLine, ColumnLayout)
{
    const std::string line = InfoLine(kJune19, "Ready Relay ON !");
    EXPECT_EQ(line, "#06-19-2023 14:05:09 Ready Relay ON !\r\n");
    // Columns counted from 1: date 2-11, blank 12, time 13-20, blank 21, text from 22.
    EXPECT_EQ(line.substr(1, 10), "06-19-2023");
    EXPECT_EQ(line[11], ' ');
    EXPECT_EQ(line.substr(12, 8), "14:05:09");
    EXPECT_EQ(line[20], ' ');
    EXPECT_EQ(line.substr(21, 5), "Ready");
}

TEST(InfoLine, EmptyTextKeepsTheTrailingBlank)
{
    // The line is still 23 characters: "#", 10 of date, blank, 8 of time, blank, then CR LF.
    EXPECT_EQ(InfoLine(kJune19, ""), "#06-19-2023 14:05:09 \r\n");
}

TEST(DataLine, TelegramUpToItsFirstCrLf)
{
    struct Case {
        std::string telegram;
        std::string text;
    };
    const Case cases[] = {
        {":0100FF00A1\r\n", ":0100FF00A1"},
        {":80,2,,3\r\n", ":80,2,,3"},  // a comma telegram, commas and all
        {":0100FF", ":0100FF"},        // no CR LF: the whole text
        {":01\r\n:02\r\n", ":01"},
        {":01\r", ":01\r"},  // a lone CR is no end
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataLine(kJune19, c.telegram), "#06-19-2023 14:05:09 " + c.text + "\r\n")
            << c.telegram;
    // The telegram's ":" stands in column 22 and its record code in 23-24.
    const std::string line = DataLine(kJune19, ":0A00010002\r\n");
    EXPECT_EQ(line.substr(21, 3), ":0A");
}

TEST(IsLoggedRecordCode, SensorParameterAndCommaCodes)
{
    struct Case {
        int code;
        bool logged;
    };
    // Codes 0x00 to 0x0F and 0x80 to 0x81 are logged; the edges 0x10 and 0x82, and -1 and 256
    // outside a byte, are not.
    const Case cases[] = {{-1, false}, {0x00, true}, {0x01, true}, {0x0F, true},
                          {0x10, false}, {0x7F, false}, {0x80, true}, {0x81, true},
                          {0x82, false}, {0xFF, false}, {256, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsLoggedRecordCode(c.code), c.logged) << c.code;
}

}  // namespace
