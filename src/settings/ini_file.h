#pragma once
// A stand-in for the private-profile functions: one [section] of an INI file.
// Section and key are matched without regard to case, "" stands for anything
// missing, and a write touches only the one line it replaces or adds, keeping
// every other line and its line end. The first bracketed line of the main
// settings file reads as a section of its own, so the two can share one file.

#include "common/program_title.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace settings {

// The value of key in section, at most maxLength characters, blanks around it
// removed; "" when the file, the section or the key is missing.
std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::size_t maxLength);

// Sets key in section to value: replaces the key's first line in the section,
// or adds the key after the section's last entry, or adds the section at the
// end of the file (creating the file when needed). False when the file cannot
// be read or written.
bool writeProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

// The program's title and ".ini" in workingDir, its name looked up without
// regard to case, so that started from its own folder it is the settings file.
std::filesystem::path iniPath(const std::filesystem::path& workingDir);

// A key of the program's section in that file: at most 69 characters.
std::string ReadIni(const std::filesystem::path& workingDir, std::string_view key);
bool WriteIni(const std::filesystem::path& workingDir, std::string_view key, std::string_view value);

}  // namespace settings
