// The run command (scripts/run) in a folder of its own, with the built logger
// and simulator: a closed terminal ends the logger with its stop line and
// everything the command started, and a logger still running from the folder
// stops a second run before it starts anything.

#include "child_process.h"
#include "logger_folder.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::waitFor;
namespace fs = std::filesystem;

// A process as /proc shows it: its parent, its start (so a reused pid is not
// taken for it) and whether it is only a zombie.
struct ProcessInfo {
    pid_t parent = 0;
    std::string start;
    bool zombie = false;
};

std::optional<ProcessInfo> processInfo(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // After the command in parentheses: state is field 3, the parent 4, the start 22.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    ProcessInfo info;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 3)
            info.zombie = field == "Z";
        else if (n == 4)
            info.parent = std::stoi(field);
        else if (n == 22)
            info.start = field;
    }
    return info;
}

// Every process below root, with its start.
std::map<pid_t, std::string> descendants(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            if (const auto info = processInfo(std::stoi(name)))
                parents[std::stoi(name)] = info->parent;
    }
    std::map<pid_t, std::string> found;
    std::vector<pid_t> todo = {root};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        for (const auto& [child, parent] : parents)
            if (parent == p && !found.count(child))
                if (const auto info = processInfo(child)) {
                    found[child] = info->start;
                    todo.push_back(child);
                }
    }
    return found;
}

// Every process whose command line or working folder names text.
std::map<pid_t, std::string> processesNaming(const std::string& text)
{
    std::map<pid_t, std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit) || std::stoi(name) == ::getpid())
            continue;
        std::error_code ec;
        const std::string cwd = fs::read_symlink(entry.path() / "cwd", ec).string();
        const std::string cmdline = testsupport::readFile(entry.path() / "cmdline");
        if (cwd.find(text) != std::string::npos || cmdline.find(text) != std::string::npos)
            if (const auto info = processInfo(std::stoi(name)))
                found[std::stoi(name)] = info->start;
    }
    return found;
}

bool alive(pid_t pid, const std::string& start)
{
    const auto info = processInfo(pid);
    return info && info->start == start && !info->zombie;
}

// A copy of the project as far as the run command needs it, already built.
class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "scripts");
        fs::create_directories(build() / "tools" / "evaluator-sim");
        fs::copy_file(RUN_SCRIPT_PATH, folder / "scripts" / "run");
        fs::copy_file(fs::path(RUN_SCRIPT_PATH).parent_path() / "runtime-dir.sh", folder / "scripts" / "runtime-dir.sh");
        const fs::path logger = RAVO_LOGGER_PATH;
        fs::copy_file(logger, build() / logger.filename());
        for (const auto& entry : fs::directory_iterator(logger.parent_path()))
            if (entry.path().extension() == ".png" || entry.path().extension() == ".wav")
                fs::copy_file(entry.path(), build() / entry.path().filename());
        fs::copy_file(EVALUATOR_SIM_PATH, build() / "tools" / "evaluator-sim" / "evaluator-sim");
    }
    // Whatever a failed case left running goes with it: what the command had
    // started, and whatever names the folder (a command already gone leaves
    // its children to init).
    void TearDown() override
    {
        std::map<pid_t, std::string> left = started;
        for (const auto& [pid, start] : processesNaming(folder.path().string()))
            left[pid] = start;
        for (const auto& [pid, start] : left)
            if (alive(pid, start))
                ::kill(pid, SIGTERM);
        waitFor([&] { return std::none_of(left.begin(), left.end(), [](const auto& p) { return alive(p.first, p.second); }); },
                5s);
        for (const auto& [pid, start] : left)
            if (alive(pid, start))
                ::kill(pid, SIGKILL);
    }

    fs::path build() const { return folder / "build"; }
    fs::path dataLog() const { return build() / (e2e::todayStamp() + "Vu_Main_Engine.nrd"); }
    std::unique_ptr<ChildProcess> start(bool onTerminal)
    {
        // Built already, and no display: the command starts its virtual one.
        // The logger itself draws offscreen on a screen large enough for it
        // (the X libraries do not pass the sanitizer build).
        testsupport::writeFile(folder / "screen.json",
                               R"({"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]})");
        return std::make_unique<ChildProcess>(e2e::ChildOptions{
            .args = {"/bin/bash", (folder / "scripts" / "run").string()},
            .workDir = folder.path(),
            .extraEnv = {"RAVO_RUN_BUILT=1", "DISPLAY=", "WAYLAND_DISPLAY=",
                         "QT_QPA_PLATFORM=offscreen:configfile=" + (folder / "screen.json").string()},
            .stdoutFile = folder / "run.out",
            .stderrFile = folder / "run.err",
            .onTerminal = onTerminal,
        });
    }

    testsupport::TempFolder folder;
    std::map<pid_t, std::string> started;
};

// Closing the terminal of a run ends the logger as File > Exit does, then the
// simulator and the virtual display: nothing the command started is left.
TEST_F(RunCommand, ClosedTerminalEndsTheLoggerWithItsStopLineAndAllItStarted)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run";
    const auto run = start(true);
    const auto logging = [&] {
        const auto lines = e2e::readLogLines(dataLog());
        return std::any_of(lines.begin(), lines.end(), [](const e2e::LogLine& l) { return l.isData(); });
    };
    ASSERT_TRUE(waitFor(logging, 30s)) << run->terminalOutput();
    started = descendants(run->pid());
    ASSERT_GE(started.size(), 4u) << "the logger, the simulator, the display, the command";

    run->hangUp();
    EXPECT_TRUE(run->waitExit(20s).has_value());
    EXPECT_TRUE(waitFor(
        [&] { return std::none_of(started.begin(), started.end(), [](const auto& p) { return alive(p.first, p.second); }); },
        20s));
    const auto lines = e2e::readLogLines(dataLog());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "Measure Stopped");
}

// A logger still running from the folder (from a terminal closed before this
// was mended, say) holds its lock: the run says so and starts nothing, so
// that its telegram count is never another logger's.
TEST_F(RunCommand, ALoggerRunningFromTheFolderStopsTheRunBeforeItStarts)
{
    const fs::path lock = build() / "Ravo-Derevu1.lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto run = start(false);
    const auto status = run->waitExit(20s);
    ::close(fd);
    EXPECT_EQ(status, 1);
    EXPECT_NE(testsupport::readFile(folder / "run.err")
                  .find("run: a logger (pid " + std::to_string(::getpid()) + ") already runs from " + build().string()),
              std::string::npos)
        << testsupport::readFile(folder / "run.err");
    EXPECT_FALSE(fs::exists(fs::symlink_status(build() / "ports" / "COM1")));
    EXPECT_FALSE(fs::exists(dataLog()));
}

}  // namespace
