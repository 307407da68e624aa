/*
 * Re-runs the current gtest test in a fresh exec of the same binary and collects the copy's
 * standard error and exit status. An environment variable marks the child, and its value carries
 * the argument handed over. runTestCopy builds argv and envp completely before forking, points the
 * child's stderr at a close-on-exec pipe and optionally drops to kUnprivilegedId. It then reads
 * the pipe to its end before waiting. Two reserved exit codes tell the parent that dropping or
 * starting failed, and it reports either as nullopt.
 */
#include "support/test_copy.h"

#include "settings/file_io.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// Set in the environment of the copy.
constexpr char kCopyVariable[] = "RAVO_TEST_COPY";
// Exit codes the child uses for its own setup failures; a copied test that itself exits with one
// of these is also reported as not started.
constexpr int kCannotDrop = 125;
constexpr int kCannotStart = 126;

}  // namespace

bool inTestCopy() { return std::getenv(kCopyVariable) != nullptr; }

std::string testCopyArgument()
{
    const char* v = std::getenv(kCopyVariable);
    return v ? v : "";
}

// Reads until end of file, retrying on EINTR; any other error ends the loop quietly and returns
// what arrived so far.
std::string readToEnd(int fd)
{
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buf, static_cast<std::size_t>(n));
    }
}

std::size_t timesSaid(const std::string& text, const std::string& line)
{
    std::size_t times = 0;
    // Counts only exact whole-line matches, so a line with extra text around the wanted one does
    // not count.
    for (const std::string& l : settings::splitLines(text, 1000))
        times += l == line;
    return times;
}

std::optional<TestCopyRun> runTestCopy(const std::string& argument, CopyUser user)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    char exe[4096];
    // readlink writes no terminator, so one byte of the buffer is held back for the '\0' added
    // below.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return std::nullopt;
    exe[n] = '\0';

    // Everything the child needs is made before the fork: after it only
    // system calls run until exec.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.push_back(std::string(kCopyVariable) + "=" + argument);
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string filterArg = filter;
    char* argv[] = {exe, filterArg.data(), nullptr};
    // Privileges are dropped only when running as root; otherwise the copy runs as the present
    // user even when Unprivileged was asked for.
    const bool drop = user == CopyUser::Unprivileged && ::geteuid() == 0;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd copy; the descriptor made by dup2 onto
    // stderr lacks the flag, so after exec only stderr still writes into the pipe.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        if (::dup2(fds[1], STDERR_FILENO) < 0)
            ::_exit(kCannotStart);
        // setgroups and setgid come before setuid because once the uid is no longer root the
        // process may not change its groups or gid.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0))
            ::_exit(kCannotDrop);
        ::execve(exe, argv, envp.data());
        ::_exit(kCannotStart);
    }
    ::close(fds[1]);
    TestCopyRun run;
    // The pipe is drained before waitpid so that a copy writing more than the pipe holds cannot
    // block forever; end of file comes once the copy has closed or lost its stderr.
    run.standardError = readToEnd(fds[0]);
    ::close(fds[0]);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != pid)
        return std::nullopt;
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : 0;
    if (run.exited && (run.exitCode == kCannotDrop || run.exitCode == kCannotStart))
        return std::nullopt;
    return run;
}

}  // namespace testsupport
