/*
 * Starts a test's child program with fork and execve, with standard output and error sent to files
 * (or /dev/null) or to a pseudo-terminal of its own, and then watches it. waitExit polls waitpid
 * without blocking and caches the status; running() and the destructor build on it. cpuTime reads
 * /proc so that waitForIdle can tell a waiting child from a spinning one. terminalOutput gathers
 * what the terminal's master side yields into output_, and hangUp reads the last of it before
 * closing the master.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

// Keeps each inherited entry whose name no extra entry has, then appends the extras, so an extra
// NAME=value replaces the inherited NAME. Example: inherited HOME=/a and PATH=/b with extra
// HOME=/c give PATH=/b, HOME=/c.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extra)
            replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers point into texts, which must outlive the result and must not be resized. The null
// appended at the end is the terminator execve needs.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> p;
    for (auto& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

int outputFd(const std::filesystem::path& file)
{
    const std::string path = file.empty() ? "/dev/null" : file.string();
    // O_CLOEXEC keeps this descriptor from leaking into later children. The copy that dup2 makes
    // in the child lacks the flag, so it survives the exec.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

void pauseBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ChildProcess::ChildProcess(const ChildOptions& options)
{
    // Everything the child needs is prepared here: between fork and exec only
    // async-signal-safe calls are made.
    std::vector<std::string> args = options.args;
    std::vector<std::string> env = mergedEnvironment(options.extraEnv);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    const std::string workDir = options.workDir.string();
    std::string terminalPath;
    if (options.onTerminal) {
        // The master stays in the parent. O_NOCTTY keeps it from becoming the parent's controlling
        // terminal.
        terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0 || !::ptsname(terminal_))
            throw std::runtime_error("no pseudo-terminal for " + args.at(0));
        // Copied now, before fork, because ptsname returns a static buffer.
        terminalPath = ::ptsname(terminal_);
        ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK);
    }
    const int out = outputFd(options.stdoutFile);
    const int err = outputFd(options.stderrFile);
    if (args.empty() || out < 0 || err < 0)
        throw std::runtime_error("cannot prepare " + (args.empty() ? std::string("a child") : args[0]));

    pid_ = ::fork();
    if (pid_ == 0) {
        if (!terminalPath.empty()) {
            // setsid gives the child a session and process group whose id is its pid and takes
            // away any controlling terminal. TIOCSCTTY then makes the slave that terminal, which
            // is what hangUp's killpg reaches.
            const int tty = ::open(terminalPath.c_str(), O_RDWR);
            if (::setsid() < 0 || tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0 || ::dup2(tty, STDIN_FILENO) < 0 ||
                ::dup2(tty, STDOUT_FILENO) < 0 || ::dup2(tty, STDERR_FILENO) < 0)
                ::_exit(126);
        } else if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
            ::_exit(126);
        }
        // 126 marks a setup failure before exec and 127 a failed execve. The parent sees them only
        // as exit codes through waitExit.
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    // out and err are closed before this check, so a failed fork leaks neither.
    if (pid_ < 0)
        throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
}

ChildProcess::~ChildProcess()
{
    // running() reaps a child that has already ended. A live one gets SIGKILL and up to five
    // seconds to be reaped.
    if (running()) {
        ::kill(pid_, SIGKILL);
        waitExit(std::chrono::seconds(5));
    }
    if (terminal_ >= 0)
        ::close(terminal_);
}

std::string ChildProcess::terminalOutput()
{
    char buf[4096];
    // The master is nonblocking, so the loop stops as soon as nothing is queued. output_ keeps all
    // that was read, and the whole of it is returned each time. After hangUp only the gathered
    // text comes back.
    for (ssize_t n; terminal_ >= 0 && (n = ::read(terminal_, buf, sizeof buf)) > 0;)
        output_.append(buf, static_cast<std::size_t>(n));
    return output_;
}

void ChildProcess::hangUp()
{
    // Read before the close, since output still queued on the master would be lost with it.
    terminalOutput();
    if (pid_ > 0)
        ::killpg(pid_, SIGHUP);
    if (terminal_ >= 0)
        ::close(terminal_);
    terminal_ = -1;
}

void ChildProcess::signal(int sig) const
{
    if (pid_ > 0)
        ::kill(pid_, sig);
}

bool ChildProcess::running()
{
    // A zero timeout means a single waitpid check. Once reaped, result_ answers without another
    // call.
    return !waitExit(std::chrono::milliseconds(0)).has_value();
}

std::optional<std::chrono::milliseconds> ChildProcess::cpuTime() const
{
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat;
    if (pid_ <= 0 || !std::getline(in, stat))
        return std::nullopt;
    // After the command in parentheses: state is field 3, utime and stime 14 and 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            utime = std::stoll(field);
        else if (n == 15)
            stime = std::stoll(field);
    }
    // Converts clock ticks to milliseconds. With 100 ticks per second, utime 150 and stime 50 give
    // 200 * 1000 / 100 = 2000 ms.
    return std::chrono::milliseconds((utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK));
}

bool waitForIdle(const ChildProcess& child, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kStretch = std::chrono::milliseconds(500);
    auto since = Clock::now();
    auto cpuSince = child.cpuTime();
    return waitFor(
        [&] {
            const auto now = Clock::now();
            if (now - since < kStretch)
                return false;
            const auto cpu = child.cpuTime();
            // Once the child is gone cpuTime gives nothing, so a reaped child never counts as
            // idle.
            if (!cpu || !cpuSince)
                return false;
            // A stretch is idle when CPU used times two is below the wall time. Over 500 ms, 200
            // ms of CPU is idle and 300 ms is not.
            const bool idle = (*cpu - *cpuSince) * 2 < now - since;
            // Each stretch starts where the last check ended, so an early busy stretch does not
            // spoil a later idle one.
            since = now;
            cpuSince = cpu;
            return idle;
        },
        timeout);
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout)
{
    waitFor(
        [this] {
            // The cached status is needed because waitpid reaps a child only once.
            if (result_)
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) != pid_)
                return false;
            // A child ended by a signal gives minus the signal number: SIGKILL gives -9.
            result_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return true;
        },
        timeout);
    return result_;
}

}  // namespace e2e
