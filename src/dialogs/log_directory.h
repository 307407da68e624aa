#pragma once
// The log directory as the installation dialog handles it: cut from a file
// path, and checked against what a settings read keeps of a value.

#include <string>
#include <string_view>

namespace dialogs {

// The text up to and including the last "/"; "" for a path without one.
std::string DirectoryPart(std::string_view path);

// True when a LOGDIR value of this directory is read back whole: a read keeps
// only the first 100 characters of a value, and a cut directory would send the
// data-log files to another folder.
bool LogDirFits(std::string_view directory);

}  // namespace dialogs
