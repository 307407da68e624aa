#pragma once
// The settings file beside the program: a header line and KEY=value lines,
// at most 30 of them. This is the only code that touches that file. Keys are
// compared exactly (case counts); lines of any other form (a section header,
// a blank line, the Modbus TCP section's keys) are carried along untouched.
// There is no cache: every call reads the whole file again. A new stop
// password the file has not taken yet is held here, so that every rewrite
// carries it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_io.h"

namespace settings {

// How the last ReadCfgFile found the file.
enum class CfgFileState { Missing, Empty, Unreadable, Read };

enum class CfgWrite {
    Written,
    Skipped,      // the file is missing or empty: only CreateCfg makes a file
    Unreadable,   // the file exists but cannot be read: it is left alone
    Full,         // the key is absent and the file already holds 30 lines
    WriteFailed,  // the new content could not be written; the old file stands
};

// True for the outcomes a caller must treat as a failure.
inline bool failed(CfgWrite r) { return r != CfgWrite::Written && r != CfgWrite::Skipped; }

class RdWrConfig {
public:
    static constexpr int kMaxLines = 30;
    static constexpr std::size_t kMaxValueLength = 100;

    // programFolder: where the settings file lives (the executable's folder).
    explicit RdWrConfig(std::filesystem::path programFolder);

    // Fills ConfigLines with up to 30 lines; 0 when the file is missing,
    // empty or cannot be read (lastReadState() tells which).
    std::int16_t ReadCfgFile(const std::string& file);
    // Line 1, or "" when the file gives no lines.
    std::string ReadCfgHeader(const std::string& file);
    // The value of the first line "key=...", at most 100 characters; "" when none.
    std::string ReadCfg(const std::string& file, const std::string& key);
    // Replaces the first line of the key, or appends one, and rewrites the file.
    CfgWrite WriteCfg(const std::string& file, const std::string& key, const std::string& value);
    // Makes the file hold just this one line. False when it cannot be written.
    bool CreateCfg(const std::string& file, const std::string& line);
    // Makes the file hold exactly these lines (the first 30), in one
    // replacement: a reader, a crash or a power cut finds the old file or the
    // whole new one.
    bool CreateCfg(const std::string& file, const std::vector<std::string>& lines);
    // Replaces line 1 with header and rewrites the file; nothing when the
    // file is missing or empty.
    CfgWrite WriteCfgHeader(const std::string& file, const std::string& header);
    // Writes slots 1..ConfigLineCount as the file's whole content. Every
    // rewrite above ends here, and carries a held password (see below).
    bool WriteCfgFile(const std::string& file);

    // A new stop password (stored form) the file has not taken yet: every
    // rewrite puts it in as PASSWORD, in place of the file's own line or
    // appended while there is room, and once one has, it is held no longer.
    // Until then it holds over what the file says; the next start would
    // otherwise bring the old password back.
    void HoldPassword(std::string stored) { unsavedPassword_ = std::move(stored); }
    const std::optional<std::string>& UnsavedPassword() const { return unsavedPassword_; }

    CfgFileState lastReadState() const { return lastReadState_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    // The file's full path; its name is looked up without regard to case.
    std::filesystem::path pathOf(const std::string& file) const;

    // The line buffer as last read or written (slot n is ConfigLines(n), 1-based).
    const std::string& ConfigLines(int slot) const { return configLines_.at(static_cast<std::size_t>(slot - 1)); }
    std::int16_t ConfigLineCount() const { return configLineCount_; }

private:
    // Reads the file before a rewrite; the outcome when there is nothing to
    // rewrite (missing, empty or unreadable), nothing when lines were read.
    std::optional<CfgWrite> readForRewrite(const std::string& file);
    // Index of the first of the valid slots that holds key=..., or -1.
    int findKey(const std::string& key) const;
    // Puts a held password into the slots; false when none is held or it
    // finds no room.
    bool carryUnsavedPassword();

    std::filesystem::path programFolder_;
    std::array<std::string, kMaxLines> configLines_{};
    std::int16_t configLineCount_ = 0;
    CfgFileState lastReadState_ = CfgFileState::Missing;
    std::optional<std::string> unsavedPassword_;
};

}  // namespace settings
