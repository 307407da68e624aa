// soak-check: the end of a long run of the logger (bench/soak.sh), read from
// what it left behind:
//
//   soak-check --folder F --relay RELAY_ERR --server SERVER_OUT [--reg-base 1000]
//              [--memory MEMORY_LOG]
//
// - every telegram the line relay passed is a data line of the data-log files
//   in F, per record code, and the sensor telegrams come in their turn;
// - the status changes those telegrams carry are the event file's lines, in
//   their order (per sensor, and the relays and Evaluator errors apart: the
//   logger sees them at its display tick, a few sensors at a time, so only
//   the order within each of them is fixed), and the data-log files hold the
//   same info lines as the event file;
// - the last block of each data type that the Modbus server printed holds
//   the values of the last telegrams;
// - with --memory, the logger's resident memory sampled during the run grew
//   by no more than memory_growth.h allows.
//
// The expected events and registers come from the logger's own decoding,
// status detection and register map, fed with the logged telegrams: what is
// checked here is that the running program delivered all of it, not those
// rules (their own tests do that).
//
// Prints the figures and ends with PASS (status 0) or FAIL (status 1).

#include "common/measurement_data.h"
#include "link/telegram_decoder.h"
#include "modbus/register_map.h"
#include "monitor/status_detection.h"
#include "null_decoder_view.h"
#include "soak/memory_growth.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Line {
    std::string stamp;  // "mm-dd-yyyy hh:mm:ss", empty when the line is not in the layout
    std::string text;   // from column 22 on
};

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The complete lines (CR LF) of a file.
std::vector<Line> readLines(const fs::path& file)
{
    static const std::regex layout(R"(#(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d) (.*))");
    const std::string bytes = readAll(file);
    std::vector<Line> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string raw = bytes.substr(from, end - from);
        std::smatch m;
        if (std::regex_match(raw, m, layout))
            lines.push_back({m[1], m[2]});
        else
            lines.push_back({"", raw});
    }
    return lines;
}

// yyyymmdd hh:mm:ss of a stamp, which sorts in time order.
std::string sortable(const std::string& stamp)
{
    return stamp.substr(6, 4) + stamp.substr(0, 2) + stamp.substr(3, 2) + stamp.substr(10);
}

// 0 for the relays and Evaluator errors, else the sensor an event text names.
int eventGroup(const std::string& text)
{
    static const std::regex sensor(R"(^ ?Sensor (\d+) )");
    std::smatch m;
    return std::regex_search(text, m, sensor) ? std::stoi(m[1]) : 0;
}

bool isMeasureLine(const std::string& text) { return text.starts_with("Measure "); }

struct Check {
    bool ok = true;
    void fail(const std::string& what)
    {
        ok = false;
        std::printf("FAIL: %s\n", what.c_str());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    fs::path folder, relayFile, serverFile, memoryFile;
    int regBase = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--folder")
            folder = argv[i + 1];
        else if (option == "--relay")
            relayFile = argv[i + 1];
        else if (option == "--server")
            serverFile = argv[i + 1];
        else if (option == "--reg-base")
            regBase = std::atoi(argv[i + 1]);
        else if (option == "--memory")
            memoryFile = argv[i + 1];
    }
    if (folder.empty() || relayFile.empty() || serverFile.empty() || argc % 2 == 0) {
        std::fputs("usage: soak-check --folder F --relay RELAY_ERR --server SERVER_OUT [--reg-base N] [--memory LOG]\n",
                   stderr);
        return 2;
    }
    Check check;

    // ---- the data-log files: every relayed telegram logged, in turn
    std::vector<fs::path> dataFiles;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".nrd")
            dataFiles.push_back(entry.path());
    std::sort(dataFiles.begin(), dataFiles.end());
    std::vector<Line> dataLog;
    for (const auto& file : dataFiles) {
        const auto lines = readLines(file);
        dataLog.insert(dataLog.end(), lines.begin(), lines.end());
    }
    std::map<std::string, long> logged;
    std::vector<std::string> telegrams;
    std::vector<std::string> infoLines;
    long malformed = 0, turnBreaks = 0;
    int lastSensor = -1;
    for (const Line& line : dataLog) {
        if (line.stamp.empty()) {
            ++malformed;
            continue;
        }
        if (!line.text.starts_with(":")) {
            infoLines.push_back(line.text);
            continue;
        }
        telegrams.push_back(line.text);
        const std::string code = line.text.substr(1, 2);
        ++logged[code];
        if (code[0] == '0') {
            const int sensor = std::stoi(code, nullptr, 16);
            if (lastSensor >= 0 && sensor != (lastSensor + 1) % 16)
                ++turnBreaks;
            lastSensor = sensor;
        }
    }
    std::map<std::string, long> relayed;
    long relayedTotal = 0;
    {
        static const std::regex row(R"(code (\w*): (\d+))");
        const std::string report = readAll(relayFile);
        for (std::sregex_iterator it(report.begin(), report.end(), row), end; it != end; ++it) {
            relayed[(*it)[1]] = std::stol((*it)[2]);
            relayedTotal += std::stol((*it)[2]);
        }
    }
    std::printf("%-6s %10s %10s\n", "code", "relayed", "logged");
    std::map<std::string, long> codes = relayed;
    codes.insert(logged.begin(), logged.end());
    for (const auto& [code, _] : codes) {
        const long r = relayed.count(code) ? relayed.at(code) : 0;
        const long l = logged.count(code) ? logged.at(code) : 0;
        std::printf("%-6s %10ld %10ld\n", code.c_str(), r, l);
        if (r != l)
            check.fail("code " + code + ": " + std::to_string(r) + " relayed, " + std::to_string(l) + " logged");
    }
    std::printf("telegrams relayed: %ld, logged: %zu, breaks in the sensor turn: %ld, lines not in the layout: %ld\n",
                relayedTotal, telegrams.size(), turnBreaks, malformed);
    if (relayedTotal == 0 || static_cast<long>(telegrams.size()) != relayedTotal)
        check.fail("not every relayed telegram is logged");
    if (turnBreaks != 0 || malformed != 0)
        check.fail("the data-log files have gaps or broken lines");
    if (dataLog.empty() || dataLog.front().text != "Measure Started at Main_Engine !" ||
        dataLog.back().text != "Measure Stopped")
        check.fail("the data-log files do not run from the start line to the exit line");

    // ---- the events the telegrams carry, as the logger's tick reports them
    common::MeasurementData data;
    benchsupport::NullDecoderView noWindow;
    evalink::TelegramDecoder decoder(data, noWindow);
    monitor::StatusDetection detection;
    std::map<int, std::vector<std::string>> expected;
    long expectedCount = 0;
    for (const std::string& text : telegrams) {
        std::string telegram = text + "\r\n";
        decoder.ProcessEvaMessage(telegram);
        for (const auto& report : detection.evaluate(data.sensors).reports) {
            expected[eventGroup(report.text)].push_back(report.text);
            ++expectedCount;
        }
    }
    const std::vector<Line> eventLines = readLines(folder / "events_Ravo.txt");
    std::map<int, std::vector<std::string>> recorded;
    std::vector<std::string> eventTexts;
    long recordedCount = 0, outOfOrder = 0;
    std::string previous;
    for (const Line& line : eventLines) {
        if (line.stamp.empty()) {
            check.fail("event line not in the layout: " + line.text);
            continue;
        }
        if (sortable(line.stamp) < previous)
            ++outOfOrder;
        previous = sortable(line.stamp);
        if (isMeasureLine(line.text))
            continue;
        eventTexts.push_back(line.text);
        recorded[eventGroup(line.text)].push_back(line.text);
        ++recordedCount;
    }
    std::printf("status events: %ld expected, %ld in the event file\n", expectedCount, recordedCount);
    if (eventLines.empty() || eventLines.front().text != "Measure Started at Main_Engine !")
        check.fail("the event file does not begin with the start line");
    if (outOfOrder != 0)
        check.fail(std::to_string(outOfOrder) + " event lines earlier than the line before");
    for (int group = 0; group <= 16; ++group) {
        const auto& want = expected[group];
        const auto& got = recorded[group];
        if (want == got)
            continue;
        std::size_t at = 0;
        while (at < want.size() && at < got.size() && want[at] == got[at])
            ++at;
        check.fail((group ? "sensor " + std::to_string(group) : std::string("relays and Evaluator")) +
                   ": events differ at #" + std::to_string(at + 1) + ": expected \"" +
                   (at < want.size() ? want[at] : "(none)") + "\", recorded \"" + (at < got.size() ? got[at] : "(none)") +
                   "\"");
    }
    std::vector<std::string> statusInfoLines;
    for (const auto& text : infoLines)
        if (!isMeasureLine(text))
            statusInfoLines.push_back(text);
    if (statusInfoLines != eventTexts)
        check.fail("the data-log files' status lines differ from the event file's");

    // ---- the Modbus server: the last write of each block holds the last values
    std::map<int, std::vector<long>> lastWrite;
    long writes = 0;
    {
        std::istringstream in(readAll(serverFile));
        static const std::regex write(R"(^write (\d+)\.\.\d+ \((\d+) registers\):(.*)$)");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, write))
                continue;
            std::vector<long> values;
            std::istringstream v(m[3].str());
            for (long x; v >> x;)
                values.push_back(x);
            lastWrite[std::stoi(m[1])] = values;
            ++writes;
        }
    }
    std::printf("Modbus blocks written: %ld\n", writes);
    for (const modbus::DataType* type :
         {&modbus::LinearData, &modbus::LinearDataAdvanced, &modbus::SystemStatus, &modbus::ParameterData}) {
        const modbus::RegisterBlock block = modbus::registerBlock(data.EvaData[0], 0, *type, regBase);
        std::vector<long> want;
        for (const std::int32_t v : block.values)
            want.push_back(v & 0xFFFF);
        const auto it = lastWrite.find(static_cast<int>(block.start));
        if (it == lastWrite.end())
            check.fail("no block written at register " + std::to_string(block.start));
        else if (it->second != want)
            check.fail("the server's block at register " + std::to_string(block.start) +
                       " does not hold the last values");
    }

    std::puts(check.ok ? "data: PASS" : "data: FAIL");

    if (!memoryFile.empty()) {
        std::ifstream samples(memoryFile);
        std::ifstream events(folder / "events_Ravo.txt", std::ios::binary);
        const soak::MemoryVerdict memory =
            soak::checkMemoryGrowth(soak::readMemorySamples(samples), soak::readEventSeconds(events));
        std::fputs(soak::describe(memory).c_str(), stdout);
        check.ok = check.ok && memory.pass;
    }
    return check.ok ? 0 : 1;
}
