#pragma once
// Permission failures are tested as an unprivileged user: CI runs as root,
// which no file permission stops. runTestAsNobody() runs the current test once
// more in a fresh copy of this test program as uid 65534; inside that copy
// inNobodyChild() is true and the test does its unprivileged half.

#include <optional>
#include <string>

namespace dialogtest {

inline constexpr char kChildVariable[] = "RAVO_DIALOG_TEST_CHILD";

// True in the copy started by runTestAsNobody.
bool inNobodyChild();
// The value handed to the child (a folder, say).
std::string childArgument();

// Runs the current test in a new process as uid 65534 (gid 65534), or as the
// present user when that is not root already, with argument in the child's
// environment. The exit code of the child; nullopt when it could not be
// started as an unprivileged user (the caller skips).
std::optional<int> runTestAsNobody(const std::string& argument);

}  // namespace dialogtest
