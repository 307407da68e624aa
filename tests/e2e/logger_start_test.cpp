// The built logger's start: an exit requested while a start-up box is open
// ends it there, a screen below the minimum shows the warning only, a second
// copy in the same program folder touches no file, and a named pipe where the
// program writes a file is refused, not waited for.

#include "child_process.h"
#include "logger_folder.h"

#include "support/named_pipe.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::LoggerFolder;
using e2e::waitFor;
namespace fs = std::filesystem;

void replaceInFile(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = testsupport::readFile(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    testsupport::writeFile(file, text);
}

// Every file below the folder with its size and modification time.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto status = entry.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status))
            what += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        files[fs::relative(entry.path(), folder).string()] = what;
    }
    return files;
}

// REFRESH=5 makes loading correct the file and show its box; AUTOSTART=1 would
// start a measurement right after it. SIGTERM while the box is open ends the
// program there: no port opened for a measurement, no line in any file.
TEST(LoggerStart, SigtermDuringTheStartUpBoxEndsTheProgramThere)
{
    LoggerFolder folder;
    testsupport::PtyPair line;
    line.linkAs(folder.path(), 1);
    replaceInFile(folder.settingsFile(), "REFRESH=1", "REFRESH=5");
    const auto logger = folder.startLogger();
    // The corrected line is written just before the box opens; the signal is
    // handled by the first event loop after it, which is the box's.
    ASSERT_TRUE(waitFor([&] { return testsupport::readFile(folder.settingsFile()).find("REFRESH=2") != std::string::npos; },
                        20s))
        << testsupport::readFile(folder.path() / "logger.err");
    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitExit(10s), 0);
    EXPECT_TRUE(folder.dataLogFiles().empty());
    EXPECT_FALSE(fs::exists(folder.eventFile()));
}

// The screen check as the built program makes it, on the screen the
// platform reports (the offscreen platform's configured one, 1024 x 768):
// the warning names that size, and the program goes no further, although
// its settings ask for a measurement at once. A signal answers the box (the
// program has no other input here); the program then ends.
TEST(LoggerStart, AScreenBelowTheMinimumShowsTheWarningAndNothingElse)
{
    LoggerFolder folder;
    testsupport::PtyPair line;
    line.linkAs(folder.path(), 1);
    testsupport::writeFile(folder.path() / "screen.json",
                           R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"dpr":1}]})");
    const std::string settings = testsupport::readFile(folder.settingsFile());
    const auto logger = folder.startLogger();
    ASSERT_TRUE(waitFor([&] { return !folder.shownMessages().empty(); }, 20s))
        << testsupport::readFile(folder.path() / "logger.err");
    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitExit(10s), 0);
    EXPECT_EQ(folder.shownMessages(),
              std::vector<std::string>{"WARNING !: Current usable resolution is 1024 x 768 dots "
                                       "Screen does not fulfil the minimum requirements !  "
                                       "It must have at least 1280 x 800 dots !"});
    EXPECT_TRUE(folder.dataLogFiles().empty());
    EXPECT_FALSE(fs::exists(folder.eventFile()));
    EXPECT_EQ(testsupport::readFile(folder.settingsFile()), settings);
}

TEST(LoggerStart, SecondCopyInTheSameFolderTouchesNoFile)
{
    LoggerFolder folder;
    testsupport::PtyPair line;
    line.linkAs(folder.path(), 1);
    const auto first = folder.startLogger();
    ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");
    // The event file's start line follows the data-log file's.
    ASSERT_TRUE(waitFor([&] { return e2e::readLogLines(folder.eventFile()).size() == 1; }, 20s));

    testsupport::TempFolder output;
    auto before = snapshot(folder.path());
    before.erase("logger.err");
    before.erase("logger.out");
    const auto second = folder.startLogger(output.path());
    ASSERT_TRUE(waitFor(
        [&] { return testsupport::readFile(output / "logger.err").find("program already running !") != std::string::npos; },
        20s))
        << testsupport::readFile(output / "logger.err");
    // Its box is open now; ending it ends the copy.
    second->signal(SIGTERM);
    ASSERT_EQ(second->waitExit(10s), 0);
    auto after = snapshot(folder.path());
    after.erase("logger.err");
    after.erase("logger.out");
    EXPECT_EQ(after, before);

    first->signal(SIGTERM);
    ASSERT_EQ(first->waitExit(10s), 0);
    const auto lines = folder.dataLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front().text, "Measure Started at Main_Engine !");
    EXPECT_EQ(lines.back().text, "Measure Stopped");
}

const std::string kSettingsBox = "Ravo-logger.ini   File Error!!: Please reenter settings with menu Setup, ";

// A named pipe under a name the program writes would stop it in open() for
// good, deaf to SIGTERM. Each is refused through the writer's own failure
// path, with its message, and the program still ends on SIGTERM.
TEST(LoggerStart, NamedPipeWhereTheProgramWritesIsRefused)
{
    struct Case {
        std::string what;
        std::function<fs::path(const LoggerFolder&)> pipeAt;
        std::function<void(const LoggerFolder&)> prepare;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"the day's data-log file", [](const LoggerFolder& f) { return f.logDir() / (e2e::todayStamp() + "Vu_Main_Engine.nrd"); },
         {}, {"Ravo-Derevu1: Directory for Logfile doesn't exist, start setup Installation ! 2"}},
        {"the event file", [](const LoggerFolder& f) { return f.eventFile(); }, {},
         {"Ravo-Derevu1: Directory for Eventfile doesn't exist, start setup Installation ! 3"}},
        // A pipe under the old temporary name does not stop the corrected key being saved.
        {"the settings file's temporary name",
         [](const LoggerFolder& f) { return fs::path(f.settingsFile().string() + ".tmp"); },
         [](const LoggerFolder& f) { replaceInFile(f.settingsFile(), "REFRESH=1", "REFRESH=5"); },
         {kSettingsBox + "check setup chart, refresh time ! !"}},
        // Another version's file is kept as .bak before it is rebuilt.
        {"the settings file's backup", [](const LoggerFolder& f) { return fs::path(f.settingsFile().string() + ".bak"); },
         [](const LoggerFolder& f) { replaceInFile(f.settingsFile(), "Version 3.16_1", "Version 3.15_0"); },
         {kSettingsBox + "settings file could not be backed up ! !"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoggerFolder folder;
        testsupport::PtyPair line;
        line.linkAs(folder.path(), 1);
        if (c.prepare)
            c.prepare(folder);
        testsupport::NamedPipe pipe(c.pipeAt(folder));
        const auto logger = folder.startLogger();
        EXPECT_TRUE(waitFor([&] { return folder.shownMessages().size() >= c.messages.size(); }, 20s))
            << testsupport::readFile(folder.path() / "logger.err");
        logger->signal(SIGTERM);
        ASSERT_EQ(logger->waitExit(10s), 0) << testsupport::readFile(folder.path() / "logger.err");
        EXPECT_EQ(folder.shownMessages(), c.messages);
        EXPECT_TRUE(pipe.stillAPipe());
    }
}

}  // namespace
