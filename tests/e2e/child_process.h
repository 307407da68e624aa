#pragma once
// A program run by a test as a child process: its own working directory, extra
// environment, standard output and error into files. The destructor kills and
// reaps a child that is still running, so a failed test leaves nothing behind.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

struct ChildOptions {
    std::vector<std::string> args{};        // args[0] is the program
    std::filesystem::path workDir{};        // empty: the test's own
    std::vector<std::string> extraEnv{};    // "NAME=value", replacing inherited ones
    std::filesystem::path stdoutFile{};     // empty: /dev/null
    std::filesystem::path stderrFile{};     // empty: /dev/null
    // Run as a command typed into a terminal: a pseudo-terminal of its own is
    // its controlling terminal, standard input, output and error (the two
    // files are not used then), and the child leads a session of its own.
    bool onTerminal = false;
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);  // throws when it cannot start
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void signal(int sig) const;

    // The exit code, or minus the signal that ended it; nothing when the child
    // is still running after `timeout`.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);

    bool running();
    pid_t pid() const { return pid_; }

    // With onTerminal: what the child wrote to its terminal so far, and the
    // terminal closed as its window is: SIGHUP to the child's process group
    // (as the shell passes it on to its job), and the terminal gone.
    std::string terminalOutput();
    void hangUp();

    // CPU time (user and system) the child has used so far; nothing once it
    // is gone.
    std::optional<std::chrono::milliseconds> cpuTime() const;

private:
    pid_t pid_ = -1;
    int terminal_ = -1;  // the pseudo-terminal's master side
    std::string output_;
    std::optional<int> result_;
};

void pauseBriefly();

// Waits (up to `timeout`) for a stretch of half a second in which the child
// used less than half of the CPU time that passed: a program spinning in a
// busy loop never gets there.
bool waitForIdle(const ChildProcess& child, std::chrono::milliseconds timeout);

// Polls `done` every few milliseconds until it holds or `timeout` has passed.
template <class Pred>
bool waitFor(Pred done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pauseBriefly();
    }
    return true;
}

}  // namespace e2e
