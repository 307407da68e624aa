#pragma once
// The current test run once more in a fresh copy of its test program, for a
// half that must change its own process (run as another user, lower a
// resource limit) where the program's threads (a window's) would not survive
// a fork. In the copy inTestCopy() is true and testCopyArgument() gives the
// argument handed over; the copy runs only the current test.

#include <cstddef>
#include <optional>
#include <string>

namespace testsupport {

enum class CopyUser {
    Same,
    Unprivileged,  // uid 65534 when this is root (the present user otherwise)
};

struct TestCopyRun {
    bool exited = false;        // false: ended by a signal
    int exitCode = 0;           // when exited
    std::string standardError;  // all the copy wrote there
};

// nullopt when the copy could not be started (or not as the user asked for).
std::optional<TestCopyRun> runTestCopy(const std::string& argument, CopyUser user = CopyUser::Same);
bool inTestCopy();
std::string testCopyArgument();

// All a child writes into the pipe end fd, until it closes it.
std::string readToEnd(int fd);

// How many lines of text (a copy's standard error) are exactly line.
std::size_t timesSaid(const std::string& text, const std::string& line);

}  // namespace testsupport
