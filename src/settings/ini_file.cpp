/*
 * Reads and writes one key of an INI file by splitting the whole file into lines that keep their
 * own line ends. It then finds the section by a case-blind header match and the key among that
 * section's lines. A read returns the trimmed value; a write edits that one line list and joins it
 * back for replaceFile. findKey and the insertion point both work from the same SectionRange, the
 * header up to the next header or the end. ReadIni and WriteIni fix the section to the program
 * title and the file to iniPath.
 */
#include "settings/ini_file.h"

#include <optional>
#include <vector>

#include "settings/file_io.h"
#include "settings/single_line.h"

namespace settings {

namespace {

// The original functions hand back at most buffer size - 1 characters (70 - 1).
constexpr std::size_t kIniValueLength = 69;

// text followed by end gives the original bytes back exactly, which joined relies on.
struct RawLine {
    std::string text;
    std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
};

// Lines with their own line ends, so that a rewrite gives every line back as it was.
std::vector<RawLine> splitKeepingEnds(std::string_view bytes)
{
    std::vector<RawLine> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // CR LF counts as one line end; a CR as the last byte is an end of length 1. "a\r\nb"
        // gives {"a", "\r\n"} and {"b", ""}.
        const std::size_t endLength = (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        lines.push_back({std::string(bytes.substr(start, i - start)), std::string(bytes.substr(i, endLength))});
        i += endLength;
        start = i;
    }
    if (start < bytes.size())
        lines.push_back({std::string(bytes.substr(start)), ""});
    return lines;
}

// Only spaces and tabs are removed; an all-blank line becomes empty.
std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The section name when the line is a "[name]" header.
std::optional<std::string_view> sectionName(std::string_view line)
{
    const std::string_view t = trimmed(line);
    if (!t.starts_with('['))
        return std::nullopt;
    const std::string_view inner = t.substr(1);
    // "[ Main ]x" gives "Main"; with no ']' the rest of the line is the name, so "[abc" gives
    // "abc".
    return trimmed(inner.substr(0, inner.find(']')));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// "key=value" with blanks around either removed; comments (";") are no entries.
std::optional<Entry> entryOf(std::string_view line)
{
    const std::string_view t = trimmed(line);
    const auto eq = t.find('=');
    // The ';' test runs on the trimmed text, so an indented "  ;a=b" is no entry either; "=x" is
    // an entry with an empty key.
    if (t.starts_with(';') || eq == std::string_view::npos)
        return std::nullopt;
    return Entry{trimmed(t.substr(0, eq)), trimmed(t.substr(eq + 1))};
}

// Where a section lies in the file: its header line and the line after its end.
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionRange> findSection(const std::vector<RawLine>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (!name || !equalsNoCase(*name, section))
            continue;
        std::size_t end = i + 1;
        // Any line starting with '[' after trimming ends the section, even one with no closing
        // bracket.
        while (end < lines.size() && !sectionName(lines[end].text))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<RawLine>& lines, SectionRange range, std::string_view key)
{
    // The first match wins; a later duplicate of the key is never read or changed.
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = entryOf(lines[i].text);
        if (entry && equalsNoCase(entry->key, key))
            return i;
    }
    return std::nullopt;
}

std::string joined(const std::vector<RawLine>& lines)
{
    std::string bytes;
    for (const RawLine& line : lines)
        bytes += line.text + line.end;
    return bytes;
}

}  // namespace

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::size_t maxLength)
{
    const FileBytes read = readBytes(file);
    if (read.status != ReadStatus::Read)
        return {};
    const std::vector<RawLine> lines = splitKeepingEnds(read.bytes);
    const auto range = findSection(lines, section);
    if (!range)
        return {};
    const auto at = findKey(lines, *range, key);
    if (!at)
        return {};
    // entryOf cannot be empty here, as findKey matched on it; a 100-character value comes back as
    // its first 69 characters through ReadIni.
    return std::string(entryOf(lines[*at].text)->value.substr(0, maxLength));
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const FileBytes read = readBytes(file);
    // A missing file goes on with no lines, so the write creates it with the new section.
    if (read.status == ReadStatus::Unreadable)
        return false;
    std::vector<RawLine> lines = splitKeepingEnds(read.bytes);
    const std::string newEntry = std::string(key) + "=" + std::string(value);

    const auto range = findSection(lines, section);
    if (!range) {
        // A last line without an end gets one, so the new header starts on a line of its own.
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = "\r\n";
        lines.push_back({"[" + std::string(section) + "]", "\r\n"});
        lines.push_back({newEntry, "\r\n"});
    } else if (const auto at = findKey(lines, *range, key)) {
        // The key keeps the spelling it already has in the file.
        RawLine& line = lines[*at];
        line.text = std::string(entryOf(line.text)->key) + "=" + std::string(value);
    } else {
        // After the section's last non-blank line, ahead of any blank lines before the next section.
        std::size_t after = range->end - 1;
        while (after > range->header && trimmed(lines[after].text).empty())
            --after;
        // Only the file's very last line can lack an end; it gets one before a line follows it.
        if (lines[after].end.empty())
            lines[after].end = "\r\n";
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), RawLine{newEntry, "\r\n"});
    }
    return replaceFile(file, joined(lines));
}

std::filesystem::path iniPath(const std::filesystem::path& workingDir)
{
    return resolveNoCase(workingDir, std::string(common::kProgramTitle) + ".ini");
}

std::string ReadIni(const std::filesystem::path& workingDir, std::string_view key)
{
    return readProfileString(iniPath(workingDir), common::kProgramTitle, key, kIniValueLength);
}

bool WriteIni(const std::filesystem::path& workingDir, std::string_view key, std::string_view value)
{
    return writeProfileString(iniPath(workingDir), common::kProgramTitle, key, singleLine(value));
}

}  // namespace settings
