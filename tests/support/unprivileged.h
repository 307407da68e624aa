#pragma once
// Permission failures tested under root as well. Root ignores file modes, so
// a case that needs a read-only file or folder to fail runs in a child process
// that has dropped to the unprivileged user 65534; without root it runs in a
// child as the current user. It is skipped only where dropping is impossible.
//
//     const auto run = testsupport::runUnprivileged(dir.path(), [&] { ...; return failures; });
//     if (!run.ran)
//         GTEST_SKIP() << run.failure;
//     EXPECT_EQ(run.failure, "");

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

inline constexpr unsigned kUnprivilegedId = 65534;

struct UnprivilegedRun {
    bool ran = false;     // false: the case could not run unprivileged (failure says why)
    std::string failure;  // empty when the case held
};

// Runs check in a child process. Under root, folder and everything below it
// are first given to user and group 65534 (their modes stay), so the case can
// reach them; the folder's parents must be open to everyone, as /tmp is.
// check returns "" when the case holds, otherwise what went wrong.
UnprivilegedRun runUnprivileged(const std::filesystem::path& folder, const std::function<std::string()>& check);

// A case that needs a whole window (whose threads a fork cannot carry) runs
// instead in a fresh copy of its test program: runTestUnprivileged() starts
// the current test once more as uid 65534 (as the present user when that is
// not root), with argument handed over; in that copy inUnprivilegedCopy() is
// true and the test does its unprivileged half. The copy's exit code, or
// nullopt when it could not be started unprivileged (the caller skips).
std::optional<int> runTestUnprivileged(const std::string& argument);
bool inUnprivilegedCopy();
std::string unprivilegedCopyArgument();

// Collects the failures of a case run by runUnprivileged, one line each.
class CaseFailures {
public:
    template <typename A, typename B>
    void expectEq(const A& actual, const B& expected, const std::string& what)
    {
        if (!(actual == expected))
            text_ += what + "\n";
    }
    void expect(bool holds, const std::string& what)
    {
        if (!holds)
            text_ += what + "\n";
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace testsupport
