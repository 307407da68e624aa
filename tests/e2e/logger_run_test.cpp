// The built logger as an operator runs it: its own program folder, a settings
// file with AUTOSTART=1, an Evaluator on ports/COM1, and SIGTERM to end it.
// What counts is what lands in the data-log and event files.

#include "child_process.h"
#include "logger_folder.h"

#include "link/telegrams.h"
#include "modbus/export_telegrams.h"
#include "support/modbus_peer.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::LoggerFolder;
using e2e::LogLine;
using e2e::waitFor;

std::string withoutCrLf(const std::string& telegram)
{
    return telegram.substr(0, telegram.size() - 2);
}

std::string replaced(std::string s, std::size_t index, char c)
{
    s.at(index) = c;
    return s;
}

// yyyymmdd from a line's mm-dd-yyyy.
std::string dateStamp(const LogLine& line)
{
    return line.date.substr(6, 4) + line.date.substr(0, 2) + line.date.substr(3, 2);
}

// Checks the frame every finished run leaves: the file's first line starts the
// measurement, its last is the exit's stop line, every line is in the layout,
// and the file is named after the day of its first line.
void expectStartedAndStopped(const LoggerFolder& folder)
{
    const auto files = folder.dataLogFiles();
    ASSERT_FALSE(files.empty());
    const std::string bytes = testsupport::readFile(files.back());
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    const auto lines = folder.dataLog();
    ASSERT_GE(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_TRUE(line.wellFormed) << line.text;
    EXPECT_EQ(lines.front().text, "Measure Started at Main_Engine !");
    EXPECT_EQ(lines.back().text, "Measure Stopped");
    EXPECT_EQ(files.front().filename(), dateStamp(lines.front()) + "Vu_Main_Engine.nrd");

    const auto events = e2e::readLogLines(folder.eventFile());
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.front().wellFormed);
    EXPECT_EQ(events.front().date, lines.front().date);
    EXPECT_EQ(events.front().text, "Measure Started at Main_Engine !");
    for (const auto& line : events)
        EXPECT_NE(line.text, "Measure Stopped");  // the exit line goes to the data-log file only
}

TEST(LoggerRun, LogsEveryAcceptedTelegramCleanedAndStopsOnSigterm)
{
    LoggerFolder folder;
    testsupport::PtyPair line;
    line.linkAs(folder.path(), 1);
    const auto logger = folder.startLogger();
    ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");

    const std::vector<std::uint16_t> words = {0x0014, 0x0028, 0x07D0, 0x003C, 0x0005, 0x03B6,
                                              0x0021, 0x0000, 0x0000, 0x0258, 0x0000, 0x0006};
    const std::string parameter =
        linktest::parameterTelegram("10", {50, 40, 95, 90, 300, 20, 30, 60, 1, 1, 4, 1, 8, 6, 1, 40, 100, 95});
    const std::string sensor1 = linktest::sensorTelegram(0x00, words);
    const std::string sensor4 = linktest::sensorTelegram(0x03, words);
    const std::string shortSensor = linktest::sensorTelegram(0x07, {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006});
    const std::string comma = ":80SIM,7,x-y;G 12\r\n";
    const std::string sensor16 = ":0f0014002807d0003c000503b6002100000000025800000006\r\n";

    struct Case {
        std::string sent;
        std::optional<std::string> logged;  // nothing: rejected, no data line
    };
    const std::vector<Case> cases = {
        // Texts of a parameter telegram stay as received; its hex part is cleaned.
        {replaced(parameter, 48, 'x'), withoutCrLf(replaced(parameter, 48, '0'))},
        {sensor1, withoutCrLf(sensor1)},
        // Word 4 reads "12G4" and word 6 has a "-": each damaged digit is logged as "0".
        {replaced(replaced(sensor4, 17, 'G'), 25, '-'), withoutCrLf(replaced(replaced(sensor4, 17, '0'), 25, '0'))},
        {shortSensor, withoutCrLf(shortSensor)},
        {comma, withoutCrLf(comma)},
        {linktest::sensorTelegram(0x1F, words), std::nullopt},
        {replaced(replaced(sensor1, 1, 'G'), 2, '1'), std::nullopt},
        {":\r\n", std::nullopt},
        {"noise before a colon\r\n" + sensor16, withoutCrLf(sensor16)},
    };

    std::vector<std::string> expected;
    std::string stream;
    for (const auto& c : cases) {
        stream += c.sent;
        if (c.logged)
            expected.push_back(*c.logged);
    }
    // Chunks that cut telegrams anywhere, as a serial driver delivers them.
    for (std::size_t at = 0; at < stream.size(); at += 97)
        line.write(std::string_view(stream).substr(at, 97));

    // The last telegram is accepted, so once it is logged every earlier one has
    // been dealt with.
    EXPECT_TRUE(waitFor([&] { return e2e::dataTexts(folder.dataLog()).size() >= expected.size(); }, 10s));

    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitExit(10s), 0);
    EXPECT_EQ(e2e::dataTexts(folder.dataLog()), expected);
    expectStartedAndStopped(folder);
}

// A service manager stops the program with SIGTERM, Ctrl+C is SIGINT, a
// closed terminal SIGHUP: each ends it as File > Exit does, with the stop
// line. A peer that went away mid-write (SIGPIPE) ends nothing.
TEST(LoggerRun, EndingSignalsWriteTheStopLineAndSigpipeIsIgnored)
{
    const std::string telegram = linktest::sensorTelegram(0x00, {0x0014, 0x0028, 0x07D0, 0x003C, 0x0005, 0x03B6,
                                                                 0x0000, 0x0000, 0x0000, 0x0258, 0x0000, 0x0006});
    struct Case {
        int sig;
        bool sigpipeBefore;
    };
    for (const Case c : {Case{SIGTERM, true}, Case{SIGINT, false}, Case{SIGHUP, false}}) {
        SCOPED_TRACE(strsignal(c.sig));
        LoggerFolder folder;
        testsupport::PtyPair line;
        line.linkAs(folder.path(), 1);
        const auto logger = folder.startLogger();
        ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");

        if (c.sigpipeBefore)
            logger->signal(SIGPIPE);
        line.write(telegram);
        EXPECT_TRUE(waitFor([&] { return e2e::dataTexts(folder.dataLog()).size() == 1; }, 10s));
        EXPECT_TRUE(logger->running());

        logger->signal(c.sig);
        EXPECT_EQ(logger->waitExit(10s), 0);
        EXPECT_EQ(e2e::dataTexts(folder.dataLog()), std::vector<std::string>{withoutCrLf(telegram)});
        expectStartedAndStopped(folder);
    }
}

// Per record code, from the relay's closing report "code XX: N".
std::map<std::string, long> relayedCounts(const std::string& report)
{
    static const std::regex row(R"(code (\w*): (\d+))");
    std::map<std::string, long> counts;
    for (std::sregex_iterator it(report.begin(), report.end(), row), end; it != end; ++it)
        counts[(*it)[1]] = std::stol((*it)[2]);
    return counts;
}

TEST(LoggerRun, EveryTelegramTheSimulatorSentIsLogged)
{
    LoggerFolder folder;
    // The relay stands in for the cable: the logger opens its end first, so
    // nothing the simulator sends can arrive before the port is open.
    ChildProcess relay({.args = {LINE_RELAY_PATH, "--link", folder.path().string()},
                        .stdoutFile = folder.path() / "relay.out",
                        .stderrFile = folder.path() / "relay.err"});
    std::string senderPath;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string out = testsupport::readFile(folder.path() / "relay.out");
            senderPath = out.substr(0, out.find('\n'));
            return out.ends_with("\n") && std::filesystem::is_symlink(folder.path() / "ports" / "COM1");
        },
        10s));

    const auto logger = folder.startLogger();
    ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");

    constexpr long kCount = 200;
    ChildProcess sim({.args = {EVALUATOR_SIM_PATH, "--device", senderPath, "--count", std::to_string(kCount), "--rate",
                               "100", "--param-interval", "1", "--comma-interval", "0.4", "--alarms",
                               "--alarm-period", "1"},
                      .stderrFile = folder.path() / "sim.err"});
    ASSERT_EQ(sim.waitExit(20s), 0);
    const std::string summary = testsupport::readFile(folder.path() / "sim.err");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(summary, m, std::regex(R"((\d+) telegrams sent, (\d+) dropped)"))) << summary;
    const long sent = std::stol(m[1]);
    EXPECT_EQ(sent, kCount);
    EXPECT_EQ(m[2], "0");

    EXPECT_TRUE(waitFor([&] { return static_cast<long>(e2e::dataTexts(folder.dataLog()).size()) >= sent; }, 10s));
    relay.signal(SIGTERM);
    ASSERT_EQ(relay.waitExit(10s), 0);
    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitExit(10s), 0);

    const auto texts = e2e::dataTexts(folder.dataLog());
    std::map<std::string, long> logged;
    std::vector<int> sensorOrder;
    for (const auto& text : texts) {
        const std::string code = text.substr(1, 2);
        ++logged[code];
        if (code[0] == '0')
            sensorOrder.push_back(std::stoi(code, nullptr, 16));
    }
    EXPECT_EQ(static_cast<long>(texts.size()), sent);
    const auto relayed = relayedCounts(testsupport::readFile(folder.path() / "relay.err"));
    EXPECT_EQ(logged, relayed);
    EXPECT_GE(logged["81"], 2);
    EXPECT_GE(logged["80"], 2);
    // The simulator sends the sensors round in turn: a gap shows a lost telegram.
    for (std::size_t i = 0; i < sensorOrder.size(); ++i)
        ASSERT_EQ(sensorOrder[i], static_cast<int>(i % 16)) << "at sensor telegram " << i;
    expectStartedAndStopped(folder);
}

// The texts of the event file after its start line.
std::vector<std::string> eventTexts(const LoggerFolder& folder)
{
    std::vector<std::string> texts;
    for (const auto& line : e2e::readLogLines(folder.eventFile()))
        texts.push_back(line.text);
    if (!texts.empty())
        texts.erase(texts.begin());
    return texts;
}

TEST(LoggerRun, StatusBitsBecomeEventLinesInTheirOrder)
{
    LoggerFolder folder;
    testsupport::PtyPair line;
    line.linkAs(folder.path(), 1);
    const auto logger = folder.startLogger();
    ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");

    auto sensor = [](int code, std::uint16_t status) {
        return linktest::sensorTelegram(code, {0x0014, 0x0028, 0x07D0, 0x003C, 0x0005, 0x03B6, status, 0x0000,
                                               0x0000, 0x0258, 0x0000, 0x0006});
    };
    // Ready relay, main alarm relay and sensor 1 ready; sensor 2 with its oil-mist pre-alarm.
    line.write(sensor(0x00, 0x00A1) + sensor(0x01, 0x0200));
    const std::vector<std::string> rising = {"Ready Relay ON !", "Alarm Relay 1 ON !", "Sensor 1 Ready !",
                                             "Sensor 2 Oilmist Prealarm ON !"};
    EXPECT_TRUE(waitFor([&] { return eventTexts(folder).size() >= rising.size(); }, 10s));
    EXPECT_EQ(eventTexts(folder), rising);

    // The relays fall in one tick: ready first, then the main alarm relay.
    line.write(sensor(0x00, 0x0001));
    EXPECT_TRUE(waitFor([&] { return eventTexts(folder).size() >= rising.size() + 2; }, 10s));
    std::vector<std::string> expected = rising;
    expected.push_back("Ready Relay OFF !");
    expected.push_back("Alarm Relay 1 OFF !");
    EXPECT_EQ(eventTexts(folder), expected);

    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitExit(10s), 0);
    // The open alarm window goes with the program, unconfirmed.
    EXPECT_EQ(eventTexts(folder), expected);
    expectStartedAndStopped(folder);
}

std::uint16_t hexWord(const std::string& text, std::size_t at)
{
    return static_cast<std::uint16_t>(std::stoul(text.substr(at, 4), nullptr, 16));
}

// The 200 registers of the Evaluator's block as the telegrams of a data-log
// file fill them: the last sensor record of each sensor and the last
// parameter record.
std::vector<std::uint16_t> registersOf(const std::vector<std::string>& dataTexts)
{
    std::map<int, std::vector<std::uint16_t>> sensors;  // sensor 0..15 -> its 12 words
    std::vector<std::uint16_t> parameters(18);
    for (const auto& text : dataTexts) {
        const int code = std::stoi(text.substr(1, 2), nullptr, 16);
        if (code < 16 && text.size() >= 3 + 48) {
            auto& words = sensors[code];
            words.clear();
            for (int k = 0; k < 12; ++k)
                words.push_back(hexWord(text, 3 + 4 * static_cast<std::size_t>(k)));
        } else if (code == 0x81) {
            // ":81", system code, version, 16 characters, serial number, sensor count, then the words.
            for (std::size_t n = 0; n < parameters.size(); ++n)
                parameters[n] = hexWord(text, 3 + 44 + 4 * n);
        }
    }
    const auto group = [&](std::vector<std::uint16_t>& block, int word) {
        for (int s = 0; s < 16; ++s)
            block.push_back(sensors.count(s) ? sensors[s][static_cast<std::size_t>(word)] : 0);
    };
    std::vector<std::uint16_t> registers = {1};  // linear data from register 0
    for (int word : {1, 2, 3, 4, 9, 10, 11})
        group(registers, word);
    registers.push_back(1);  // linear data advanced from 113
    for (int word : {0, 5})
        group(registers, word);
    registers.push_back(1);  // system status from 146
    for (int word : {6, 7, 8})
        group(registers, word);
    registers.push_back(1);  // parameter data from 195
    for (int n : {9, 10, 12, 13})
        registers.push_back(parameters[static_cast<std::size_t>(n)]);
    return registers;
}

// Every value of every sensor and of the parameter telegram reaches the
// server at its register: all 200 registers of the Evaluator's block hold
// what the telegrams in the data-log file say, the 10 after them nothing.
TEST(LoggerRun, ForwardsTheValuesToAModbusServer)
{
    LoggerFolder folder;
    testsupport::ModbusPeer peer;
    folder.addModbusSection(peer.port(), true);
    testsupport::PtyPair line;
    line.linkAs(folder.path(), 1);
    const auto logger = folder.startLogger();
    ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");

    std::string stream;
    for (const std::string& telegram : modbustest::everySensorAndParameters())
        stream += telegram;
    line.write(stream);
    ASSERT_TRUE(waitFor([&] { return e2e::dataTexts(folder.dataLog()).size() >= 17; }, 10s));

    const std::vector<std::uint16_t> expected = registersOf(e2e::dataTexts(folder.dataLog()));
    ASSERT_EQ(expected.size(), 200u);
    const auto firstDifference = [&]() -> int {
        for (int r = 0; r < 200; ++r)
            if (peer.holding(1000 + r) != expected[static_cast<std::size_t>(r)])
                return r;
        return -1;
    };
    waitFor([&] { return firstDifference() < 0; }, 15s);
    const int r = firstDifference();
    EXPECT_LT(r, 0) << "register " << 1000 + r << " holds " << peer.holding(1000 + r) << " instead of "
                    << expected.at(static_cast<std::size_t>(std::max(r, 0)));
    for (int r = 200; r < 210; ++r)
        EXPECT_EQ(peer.holding(1000 + r), 0) << 1000 + r;
    const auto requests = peer.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].start, 1000);
    EXPECT_EQ(requests[0].count, 113);

    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitExit(10s), 0);
    expectStartedAndStopped(folder);
}

}  // namespace
