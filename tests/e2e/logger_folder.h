#pragma once
// A program folder of its own for one run of the built logger: a copy of the
// program with its pictures and sounds, a settings file that starts a
// measurement at once, and a screen large enough for the offscreen platform.
// The logger takes its settings, its ports/ and its default log folder from the
// folder its executable lies in, so every run needs its own copy.

#include "child_process.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// One line of a data-log or event file, "#mm-dd-yyyy hh:mm:ss X" and CR LF.
struct LogLine {
    bool wellFormed = false;  // the date and time columns are in place
    std::string date;         // mm-dd-yyyy
    std::string time;         // hh:mm:ss
    std::string text;         // X, from column 22 on
    bool isData() const { return text.starts_with(":"); }
};

// The complete lines of a file; a last line still without CR LF is left out.
std::vector<LogLine> readLogLines(const std::filesystem::path& file);

// X of every data line, in file order.
std::vector<std::string> dataTexts(const std::vector<LogLine>& lines);

// Today's yyyymmdd (local time), as the day's data-log file is named.
std::string todayStamp();

class LoggerFolder {
public:
    LoggerFolder();

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path logDir() const { return path() / "log"; }
    std::filesystem::path eventFile() const { return logDir() / "events_Ravo.txt"; }
    std::filesystem::path settingsFile() const { return path() / "Ravo-derevu1.ini"; }

    // The data-log files of the run (one per day), oldest first.
    std::vector<std::filesystem::path> dataLogFiles() const;
    // Lines of all of them, in order.
    std::vector<LogLine> dataLog() const;

    // Starts the copy in this folder (also its working directory), offscreen;
    // its output goes to logger.out and logger.err in outputFolder (default: here).
    std::unique_ptr<ChildProcess> startLogger(const std::filesystem::path& outputFolder = {}) const;

    // Waits until the data-log file holds the start line of a measurement.
    bool waitForStartLine() const;

    // "caption: text" of every message box the run has shown so far, in
    // order (the program writes each on standard error; see startLogger).
    std::vector<std::string> shownMessages(const std::filesystem::path& outputFolder = {}) const;

    // Appends the Modbus TCP section to the settings file: automatic
    // connection to 127.0.0.1:port, linear data from register 1000, and with
    // everyDataType the other three data types too.
    void addModbusSection(int port, bool everyDataType = false) const;

private:
    testsupport::TempFolder folder_;
};

}  // namespace e2e
