/*
 * Runs a check callback in a forked child so that file-mode failures can be tested even as root.
 * Under root the child first hands the given folder tree to kUnprivilegedId and drops to that
 * user. The child writes the callback's failure text, or the reason dropping failed, into a pipe
 * and reports the outcome through its exit code. The parent reads the pipe to its end, waits for
 * the child and maps the exit code to an UnprivilegedRun. runTestUnprivileged and the two copy
 * helpers pass through to test_copy for cases that need a fresh process instead of a fork.
 */
#include "support/unprivileged.h"

#include "support/test_copy.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

constexpr int kCaseHeld = 0;
constexpr int kCaseFailed = 1;
constexpr int kCannotDrop = 77;

// Partial writes are continued from where they stopped; any other error, or a write of zero bytes,
// drops the rest of the text.
void writeAll(int fd, const std::string& text)
{
    std::string_view rest(text);
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

// In the child: hands the folder over and drops every privilege for good.
std::string dropPrivileges(const std::filesystem::path& folder)
{
    // Without root nothing is handed over or dropped, and the check runs as the current user.
    if (::geteuid() != 0)
        return {};
    const uid_t id = kUnprivilegedId;
    std::error_code ec;
    // lchown changes a symbolic link itself, so a link inside the tree never passes ownership to
    // the file it points at.
    if (::lchown(folder.c_str(), id, id) != 0)
        return "cannot hand " + folder.string() + " over: " + std::strerror(errno);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (::lchown(it->path().c_str(), id, id) != 0)
            return "cannot hand " + it->path().string() + " over: " + std::strerror(errno);
    if (ec)
        return "cannot walk " + folder.string() + ": " + ec.message();
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)
        return std::string("cannot drop to uid 65534: ") + std::strerror(errno);
    // Confirms the drop is permanent: if setuid(0) still succeeds, root was kept and the run is
    // refused.
    if (::geteuid() != id || ::setuid(0) == 0)
        return "root privileges could not be dropped";
    // The new user needs search access to the folder; parent folders closed to others make this
    // fail.
    if (::access(folder.c_str(), X_OK) != 0)
        return "uid 65534 cannot reach " + folder.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace

UnprivilegedRun runUnprivileged(const std::filesystem::path& folder, const std::function<std::string()>& check)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {false, std::string("no pipe: ") + std::strerror(errno)};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {false, std::string("cannot fork: ") + std::strerror(errno)};
    }
    if (pid == 0) {
        ::close(fds[0]);
        int status = kCaseHeld;
        // A non-empty text here is the reason the case cannot run, and check is then never called.
        std::string text = dropPrivileges(folder);
        if (!text.empty()) {
            status = kCannotDrop;
        } else {
            try {
                text = check();
            } catch (const std::exception& e) {
                text = std::string("exception: ") + e.what();
            }
            if (!text.empty())
                status = kCaseFailed;
        }
        // The text is written even when empty, and the parent then reads an immediate end of file.
        writeAll(fds[1], text);
        ::_exit(status);  // no test framework clean-up in the child
    }
    ::close(fds[1]);
    std::string text = readToEnd(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // kCannotDrop becomes ran=false so the caller can skip; any other result besides kCaseHeld,
    // including a signal, counts as a case that ran and failed.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
        return {false, text};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCaseHeld)
        return {true, {}};
    // A child killed by a signal, or one that exits without text, still yields a non-empty failure
    // carrying the raw wait status.
    if (text.empty())
        text = "the case's process ended abnormally (status " + std::to_string(status) + ")";
    return {true, text};
}

bool inUnprivilegedCopy() { return inTestCopy(); }

std::string unprivilegedCopyArgument() { return testCopyArgument(); }

std::optional<int> runTestUnprivileged(const std::string& argument)
{
    const std::optional<TestCopyRun> run = runTestCopy(argument, CopyUser::Unprivileged);
    if (!run || !run->exited)
        return std::nullopt;
    // The copy's standard error is passed on to this process's stderr so its messages appear in
    // the test output; a copy ended by a signal returns nullopt and its output is dropped.
    std::cerr << run->standardError;
    return run->exitCode;
}

}  // namespace testsupport
