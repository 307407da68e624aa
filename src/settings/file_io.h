#pragma once
// File access shared by the settings file and the private-profile file: a
// bounded, line-aware reader that tells a missing file from one it cannot
// read, a writer that never leaves a half-written file behind, and the
// case-blind name lookup the original file system gave us.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

enum class ReadStatus {
    Missing,     // no such file (or no such folder)
    Read,        // read completely (up to the requested line count)
    Unreadable,  // exists but cannot be read: not a regular file, an I/O error, too large
};

// A settings file is a few kilobytes; anything past this is not one of ours,
// and reading on would let a stray device or a runaway file eat memory.
inline constexpr std::size_t kMaxSettingsBytes = 1 << 20;

struct FileLines {
    ReadStatus status = ReadStatus::Missing;
    std::vector<std::string> lines;  // without their line ends
};

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

// Reads at most maxLines lines. CR LF, LF alone and CR alone each end a line;
// the text after the last line end, if any, is one more line.
FileLines readLines(const std::filesystem::path& file, std::size_t maxLines,
                    std::size_t maxBytes = kMaxSettingsBytes);

// Reads the whole file.
FileBytes readBytes(const std::filesystem::path& file, std::size_t maxBytes = kMaxSettingsBytes);

// Splits bytes into lines as readLines does (line ends dropped).
std::vector<std::string> splitLines(std::string_view bytes, std::size_t maxLines);

// Gives the file exactly these bytes. The new content goes to a temporary file
// beside it ("<name>.XXXXXX.tmp", a name made afresh and created exclusively,
// never through a link, so that nothing under some fixed name can block or
// redirect it), is synced, renamed over the old one, and the folder synced, so
// a failed write, a failed rename or a power cut leaves the old file or the
// new one, whole; after a failure no temporary file stays behind. Only when
// the folder takes no new file at all (no write permission, a read-only file
// system) is an existing file that this user may write rewritten in place.
// An existing file that this user may not write is left alone and the call
// fails, as writing it in place would; so does one that is not a regular file
// (a named pipe, a device), which is never opened in a way that could wait.
// False on any failure.
// A symbolic link under the file's name: with Links::Follow what it points at
// is replaced; with Links::Refuse (a file of our own, such as a backup, which
// a planted link must not send out of its folder) the call fails, and no open
// along the way follows a link.
enum class Links { Follow, Refuse };
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, Links links = Links::Follow);

// True when replaceFile may give the file new content as far as the file
// itself goes: it does not exist, or this user may write it.
bool replaceable(const std::filesystem::path& file);

// folder/name when that exists; otherwise the entry of the folder whose name
// equals name without regard to ASCII case (the first in name order when there
// are several); otherwise folder/name, for creation.
std::filesystem::path resolveNoCase(const std::filesystem::path& folder, std::string_view name);

// ASCII case-blind equality, as the original file system and INI functions compare.
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace settings
