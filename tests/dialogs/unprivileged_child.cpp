/*
 * Runs the current gtest test again in a fresh copy of this test program, found through
 * /proc/self/exe and limited by --gtest_filter to that one test, with kChildVariable set in its
 * environment so the copy knows it is the child and can read its argument. When the parent is
 * root, the forked child drops its supplementary groups, gid and uid before execve. Otherwise it
 * keeps the present user.
 */
#include "dialogs/unprivileged_child.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace dialogtest {

namespace {

// Used as both gid and uid in the child. setgid comes before setuid because a process that is no
// longer root cannot change its gid.
constexpr uid_t kNobody = 65534;

}  // namespace

bool inNobodyChild() { return std::getenv(kChildVariable) != nullptr; }

std::string childArgument()
{
    const char* v = std::getenv(kChildVariable);
    return v ? v : "";
}

std::optional<int> runTestAsNobody(const std::string& argument)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    char exe[4096];
    // readlink writes no terminating null, hence the byte kept free here and the terminator
    // written below.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return std::nullopt;
    exe[n] = '\0';

    // Everything the child needs is made before the fork: after it only
    // system calls run until exec.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    // This entry, appended after the inherited ones, carries the argument that childArgument()
    // returns in the child.
    envText.push_back(std::string(kChildVariable) + "=" + argument);
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string filterArg = filter;
    char* argv[] = {exe, filterArg.data(), nullptr};
    const bool drop = ::geteuid() == 0;

    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        // Exit codes 125 (the drop failed) and 126 (execve failed) are mapped to nullopt by the
        // parent. A test whose child exits with either code is read the same way.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(125);
        ::execve(exe, argv, envp.data());
        ::_exit(126);
    }
    int status = 0;
    // A child ended by a signal also gives nullopt.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return std::nullopt;
    const int code = WEXITSTATUS(status);
    if (code == 125 || code == 126)
        return std::nullopt;
    return code;
}

}  // namespace dialogtest
