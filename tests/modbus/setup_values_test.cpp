// The setup window's settings logic: Save with its limits, key spellings and
// blanks in a real file, the values its boxes load, the frame rule and the
// manual read and write boxes.

#include "modbus/setup_values.h"

#include "settings/ini_file.h"
#include "settings/tcp_settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace modbus {

// Lets gtest print SetupBoxes in failure messages. It sits in namespace modbus because gtest finds
// PrintTo by argument-dependent lookup.
void PrintTo(const SetupBoxes& b, std::ostream* os)
{
    *os << '"' << b.Txt_IPadr << "\" \"" << b.Txt_IPport << "\" \"" << b.Txt_regbase << "\" \"" << b.Txt_regnumber
        << "\" \"" << b.Txt_sendbase << '"';
}

}  // namespace modbus

namespace {

using modbus::SetupBoxes;

// Fills only the auto-connect flag and the four transmit flags, in the argument order autoConnect,
// linear, polar, sysStat, parameter.
settings::TcpSettings flags(std::uint8_t autoConnect, std::uint8_t linear, std::int16_t polar, std::int16_t sysStat,
                            std::int16_t parameter)
{
    settings::TcpSettings t;
    t.TcpAutoConnect = autoConnect;
    t.TcpLinearEnabled = linear;
    t.TcpPolarEnabled = polar;
    t.TcpSysStatEnabled = sysStat;
    t.TcpParameterEnabled = parameter;
    return t;
}

TEST(SetupSave, WritesEveryKeyWithItsSpellingAndLimits)
{
    const struct {
        const char* name;
        SetupBoxes typed;
        SetupBoxes shown;       // the boxes after Save
        const char* keyLines;   // the section's lines from IPPort to REGNumber, and Sendbase
        std::uint16_t port;
        std::int32_t regBase;
        std::int16_t regCount;
    } cases[] = {
        {"plain values", {"10.0.0.5", "50000", "1000", "12", "300"}, {"10.0.0.5", "50000", "1000", "12", "300"},
         "IPPort=50000|REGBase= 1000|REGNumber=12|Sendbase=300", 50000, 1000, 12},
        {"above the limits", {"h", "70000", "62301", "200", "70000"}, {"h", "65535", "62300", "123", "65410"},
         "IPPort=65535|REGBase= 62300|REGNumber=123|Sendbase=65410", 65535, 62300, 123},
        {"at the limits", {"h", "65535", "62300", "123", "65410"}, {"h", "65535", "62300", "123", "65410"},
         "IPPort=65535|REGBase= 62300|REGNumber=123|Sendbase=65410", 65535, 62300, 123},
        {"halves: the text is stored, the value rounded", {"h", "502.5", "10.5", "7.5", "1.5"},
         {"h", "502.5", "10.5", "7.5", "1.5"}, "IPPort=502.5|REGBase= 10|REGNumber=7.5|Sendbase=1.5", 502, 10, 8},
        {"below the lower ends", {"h", "-5", "-3", "0", "-1"}, {"h", "0", "0", "1", "0"},
         "IPPort=0|REGBase= 0|REGNumber=1|Sendbase=0", 0, 0, 1},
        {"no number", {"", "abc", "", "x", ""}, {"", "abc", "", "1", ""}, "IPPort=abc|REGBase= 0|REGNumber=1|Sendbase=",
         0, 0, 1},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder folder;
        settings::TcpSettings tcp = flags(1, 0, 1, 0, 2);
        // Every key Save writes goes straight into the ini file in the temp folder, so the file
        // contents below show the exact order and spelling of the keys.
        const SetupBoxes after = modbus::saveSettings(c.typed, tcp, [&](std::string_view key, std::string_view value) {
            settings::WriteIni(folder.path(), key, value);
        });
        EXPECT_EQ(after, c.shown) << c.name;
        std::string keys(c.keyLines);
        std::string expected = "[Ravo-Derevu1]\r\nIPAdr=" + c.typed.Txt_IPadr + "\r\n";
        const auto sendbase = keys.rfind('|');
        // Copies each '|'-separated line up to the last '|'; the part after that last separator is
        // the Sendbase line, which the file holds after the five flag lines.
        for (std::size_t at = 0; at < sendbase;) {
            const auto end = keys.find('|', at);
            expected += keys.substr(at, end - at) + "\r\n";
            at = end + 1;
        }
        // The flags from flags(1, 0, 1, 0, 2) are written as numbers with a leading space, in the
        // order auto-connect, linear, polar, system status, parameter.
        expected += "IPAutoC= 1\r\nIpenaTRS= 0\r\nIppolar= 1\r\nIpsysstat= 0\r\nIpparameter= 2\r\n" +
                    keys.substr(sendbase + 1) + "\r\n";
        EXPECT_EQ(testsupport::readFile(folder / "Ravo-Derevu1.ini"), expected) << c.name;
        EXPECT_EQ(tcp.TcpIpAddress, c.typed.Txt_IPadr);
        EXPECT_EQ(tcp.TcpPort, c.port) << c.name;
        EXPECT_EQ(tcp.TcpRegBase, c.regBase) << c.name;
        EXPECT_EQ(tcp.TcpRegCount, c.regCount) << c.name;

        // What Save stored comes back at the next start, through the reader's spellings.
        settings::TcpSettings reread;
        // Reading the file back gives the rounded, clamped numbers: for example, "502.5" stored as
        // text comes back as port 502.
        settings::LoadTcpSettings(folder.path(), reread);
        EXPECT_EQ(reread.TcpPort, c.port) << c.name;
        EXPECT_EQ(reread.TcpRegBase, c.regBase) << c.name;
        EXPECT_EQ(reread.TcpAutoConnect, 1);
        EXPECT_EQ(reread.TcpPolarEnabled, 1);
        EXPECT_EQ(reread.TcpParameterEnabled, 2);
    }
}

// Loading the boxes also writes into the settings: a count of 0 becomes 123 both in the settings
// and in its box. A negative count is shown as it is, without clamping.
TEST(SetupLoad, BoxesShowTheStoredValues)
{
    settings::TcpSettings tcp;
    tcp.TcpIpAddress = "plc.local";
    tcp.TcpPort = 50000;
    tcp.TcpRegBase = 62300;
    tcp.TcpManualStart = 65410;
    EXPECT_EQ(modbus::boxesOnLoad(tcp, ','), (SetupBoxes{"plc.local", "50000", "62300", "123", "65410"}));
    EXPECT_EQ(tcp.TcpRegCount, 123);  // a missing count becomes 123
    tcp.TcpRegCount = -4;
    EXPECT_EQ(modbus::boxesOnLoad(tcp, '.').Txt_regnumber, "-4");
}

// The manual test frame is enabled only while none of the four transmit flags equals 1; the
// auto-connect flag plays no part, and a flag of 2 counts as off. The caption changes together
// with the enabled state.
TEST(TestFrameRule, LockedWhileAnyTypeIsTransmitted)
{
    const struct {
        settings::TcpSettings tcp;
        bool enabled;
    } cases[] = {
        {flags(1, 0, 0, 0, 0), true}, {flags(0, 1, 0, 0, 0), false}, {flags(0, 0, 1, 0, 0), false},
        {flags(0, 0, 0, 1, 0), false}, {flags(0, 0, 0, 0, 1), false}, {flags(0, 2, 2, 2, 2), true},
    };
    for (const auto& c : cases) {
        const auto state = modbus::testFrameRule(c.tcp);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_STREQ(state.caption, c.enabled ? "TCP IP manual transmission to holding registers"
                                              : "TCP IP FC16 transmission to holding registers");
    }
}

// The start is clamped to 0..65410 and the count to 1..123, and a box is rewritten only when its
// value was clamped or was not a number. "&H10" reads as hexadecimal 16, and halves round to even,
// so "2.5" gives 2.
TEST(ManualBoxes, StartAndCountWithinTheirRanges)
{
    const struct {
        const char* start;
        const char* count;
        std::int32_t s;
        std::int16_t n;
        const char* startBox;  // "" when the box keeps its text
        const char* countBox;
    } cases[] = {
        {"100", "10", 100, 10, "", ""},     {"65411", "124", 65410, 123, "65410", "123"},
        {"65410", "123", 65410, 123, "", ""}, {"-1", "0", 0, 1, "0", "1"},
        {"10.5", "2.5", 10, 2, "", ""},     {"&H10", "x", 16, 1, "", "1"},
    };
    for (const auto& c : cases) {
        const auto b = modbus::manualBlock(c.start, c.count);
        EXPECT_EQ(b.start, c.s) << c.start;
        EXPECT_EQ(b.count, c.n) << c.count;
        EXPECT_EQ(b.startBox.value_or(""), c.startBox) << c.start;
        EXPECT_EQ(b.countBox.value_or(""), c.countBox) << c.count;
    }
}

// A negative value, even -0.2, and anything above 65535 both become 65535, and 65534.6 rounds up
// to 65535. Text that is not a number becomes 0. The box always shows the resulting number,
// without any surrounding spaces.
TEST(ManualBoxes, RegisterValuesOfTheWrite)
{
    const struct {
        const char* box;
        std::int32_t value;
        const char* after;
    } cases[] = {
        {"-5", 65535, "65535"},  {"70000", 65535, "65535"}, {"12.5", 12, "12"}, {"13.5", 14, "14"},
        {"65535", 65535, "65535"}, {"0", 0, "0"},           {"abc", 0, "0"},   {" 42 ", 42, "42"},
        {"-0.2", 65535, "65535"}, {"65535.7", 65535, "65535"}, {"65534.6", 65535, "65535"},
    };
    for (const auto& c : cases) {
        const auto r = modbus::manualRegister(c.box, ',');
        EXPECT_EQ(r.value, c.value) << c.box;
        EXPECT_EQ(r.box, c.after) << c.box;
    }
}

}  // namespace
