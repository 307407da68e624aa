/*
 * Builds a separate program folder for one logger run and reads back what that run leaves in it.
 * The constructor copies the built executable with its .png and .wav files, then writes the
 * settings file and an offscreen screen description. startLogger runs that copy with its output
 * redirected, and the readers parse the .nrd data-log files, the event file and logger.err.
 * readLogLines is the shared parser: each CR LF-ended line becomes a LogLine, split into date,
 * time and text when it fits the layout. waitForStartLine polls dataLog, so it only makes sense
 * after startLogger.
 */
#include "logger_folder.h"

#include <algorithm>
#include <ctime>
#include <regex>
#include <string_view>

namespace e2e {

namespace fs = std::filesystem;

namespace {

// waitForStartLine compares this with == against a whole line text, so it must match exactly, not
// as a prefix.
constexpr const char* kStartLine = "Measure Started at Main_Engine !";

// The first settings line is the header the logger requires; a clear-text
// PASSWORD is accepted from older files.
std::string settingsText(const fs::path& logDir)
{
    // LOGDIR points at logDir() with a trailing slash. The loop below ends every entry, the header
    // included, with CR LF.
    const std::vector<std::string> lines = {"[RAVO-LOGGER Version 3.16_1]", "COM=1", "BAUDRATE=57600",
                                            "INSTALLATION=Main_Engine", "REFRESH=1", "PASSWORD=tpx",
                                            "AUTOSTART=1", "SWAPDATE=0", "LOGDIR=" + logDir.string() + "/"};
    std::string s;
    for (const auto& line : lines)
        s += line + "\r\n";
    return s;
}

}  // namespace

std::vector<LogLine> readLogLines(const fs::path& file)
{
    // A line is wellFormed only with one space after the date and one after the time. Otherwise
    // the whole raw line becomes text and date and time stay empty.
    static const std::regex layout(R"(#(\d\d-\d\d-\d{4}) (\d\d:\d\d:\d\d) (.*))");
    const std::string bytes = testsupport::readFile(file);
    std::vector<LogLine> lines;
    std::size_t from = 0;
    // The scan stops at the last CR LF, so a trailing partial line is never returned. A lone LF
    // stays inside the line's text.
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string raw = bytes.substr(from, end - from);
        LogLine line;
        std::smatch m;
        if (std::regex_match(raw, m, layout)) {
            line.wellFormed = true;
            line.date = m[1];
            line.time = m[2];
            line.text = m[3];
        } else {
            line.text = raw;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> dataTexts(const std::vector<LogLine>& lines)
{
    std::vector<std::string> texts;
    for (const auto& line : lines)
        if (line.isData())
            texts.push_back(line.text);
    return texts;
}

std::string todayStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time is used, so near midnight this stamp can differ from a UTC date.
    localtime_r(&now, &local);
    char buf[16];
    // "%Y%m%d" needs 8 characters plus the terminator, which fits in the 16-byte buffer.
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    return buf;
}

LoggerFolder::LoggerFolder()
{
    const fs::path built = RAVO_LOGGER_PATH;
    // copy_file without options throws if the target already exists.
    fs::copy_file(built, path() / built.filename());
    for (const auto& entry : fs::directory_iterator(built.parent_path())) {
        const auto ext = entry.path().extension();
        if (ext == ".png" || ext == ".wav")
            fs::copy_file(entry.path(), path() / entry.path().filename());
    }
    fs::create_directory(logDir());
    testsupport::writeFile(settingsFile(), settingsText(logDir()));
    // The default offscreen screen (800 x 800) is below the logger's minimum.
    testsupport::writeFile(path() / "screen.json",
                           R"({"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]})");
}

std::vector<fs::path> LoggerFolder::dataLogFiles() const
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(logDir()))
        if (entry.path().extension() == ".nrd")
            files.push_back(entry.path());
    // Because file names start with yyyymmdd, the lexicographic path order is also oldest-first.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<LogLine> LoggerFolder::dataLog() const
{
    std::vector<LogLine> all;
    for (const auto& file : dataLogFiles()) {
        auto lines = readLogLines(file);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

std::unique_ptr<ChildProcess> LoggerFolder::startLogger(const fs::path& outputFolder) const
{
    const fs::path program = path() / fs::path(RAVO_LOGGER_PATH).filename();
    // An empty outputFolder means the program folder itself. shownMessages applies the same rule,
    // so both calls need the same argument.
    const fs::path output = outputFolder.empty() ? path() : outputFolder;
    return std::make_unique<ChildProcess>(ChildOptions{
        .args = {program.string()},
        .workDir = path(),
        .extraEnv = {"QT_QPA_PLATFORM=offscreen:configfile=" + (path() / "screen.json").string(),
                     "XDG_RUNTIME_DIR=" + path().string()},
        .stdoutFile = output / "logger.out",
        .stderrFile = output / "logger.err",
    });
}

std::vector<std::string> LoggerFolder::shownMessages(const fs::path& outputFolder) const
{
    static constexpr std::string_view kPrefix = "ravo.message: ";
    const std::string err = testsupport::readFile((outputFolder.empty() ? path() : outputFolder) / "logger.err");
    std::vector<std::string> messages;
    std::size_t from = 0;
    // Lines are split on LF only, and text after the final LF is ignored. Only lines starting with
    // the prefix are kept, with the prefix removed.
    for (std::size_t end; (end = err.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string_view line(err.data() + from, end - from);
        if (line.starts_with(kPrefix))
            messages.emplace_back(line.substr(kPrefix.size()));
    }
    return messages;
}

void LoggerFolder::addModbusSection(int port, bool everyDataType) const
{
    // Each call reads the file and appends another copy of the section. Calling it twice
    // duplicates the section.
    testsupport::writeFile(settingsFile(),
                           testsupport::readFile(settingsFile()) + "[Ravo-Derevu1]\r\nIPAdr=127.0.0.1\r\nIPport=" +
                               std::to_string(port) + "\r\nREGBase=1000\r\nIPAutoC=1\r\nIPenaTRS=1\r\nIPRefresh=2\r\n" +
                               (everyDataType ? "IPpolar=1\r\nIPsysstat=1\r\nIPparameter=1\r\n" : ""));
}

bool LoggerFolder::waitForStartLine() const
{
    // Each poll re-reads every data-log file from the start, for up to 20 seconds.
    return waitFor(
        [this] {
            const auto lines = dataLog();
            return std::any_of(lines.begin(), lines.end(), [](const LogLine& l) { return l.text == kStartLine; });
        },
        std::chrono::seconds(20));
}

}  // namespace e2e
