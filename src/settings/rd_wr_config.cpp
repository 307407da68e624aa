/*
 * Keeps the settings file as an array of up to 30 line slots: each read loads the whole file into
 * the slots, and each rewrite edits them and writes every valid slot back through WriteCfgFile.
 * ReadCfgFile fills the slots and records how the file was found; ReadCfg and readForRewrite also
 * set the count of valid slots that findKey searches. Rewrites are refused on a missing, empty or
 * unreadable file, so only CreateCfg makes one. A held password is put into the slots on every
 * write and dropped once a write succeeds.
 */
#include "settings/rd_wr_config.h"

#include "settings/single_line.h"

#include <utility>

namespace settings {

RdWrConfig::RdWrConfig(std::filesystem::path programFolder) : programFolder_(std::move(programFolder)) {}

std::filesystem::path RdWrConfig::pathOf(const std::string& file) const
{
    return resolveNoCase(programFolder_, file);
}

std::int16_t RdWrConfig::ReadCfgFile(const std::string& file)
{
    // Slots are cleared first, so lines from a longer earlier read cannot survive into this one.
    configLines_.fill({});
    FileLines read = readLines(pathOf(file), kMaxLines);
    switch (read.status) {
    case ReadStatus::Missing:
        lastReadState_ = CfgFileState::Missing;
        return 0;
    case ReadStatus::Unreadable:
        lastReadState_ = CfgFileState::Unreadable;
        return 0;
    case ReadStatus::Read:
        break;
    }
    // A file that exists but gives no lines counts as Empty, which rewrites treat like a missing
    // one.
    lastReadState_ = read.lines.empty() ? CfgFileState::Empty : CfgFileState::Read;
    for (std::size_t i = 0; i < read.lines.size(); ++i)
        configLines_[i] = std::move(read.lines[i]);
    return static_cast<std::int16_t>(read.lines.size());
}

std::string RdWrConfig::ReadCfgHeader(const std::string& file)
{
    return ReadCfgFile(file) < 1 ? std::string() : configLines_[0];
}

int RdWrConfig::findKey(const std::string& key) const
{
    // The "=" in the prefix keeps key COM from matching a line such as COMPORT=2.
    const std::string prefix = key + "=";
    for (int i = 0; i < configLineCount_; ++i)
        if (configLines_[static_cast<std::size_t>(i)].starts_with(prefix))
            return i;
    return -1;
}

std::string RdWrConfig::ReadCfg(const std::string& file, const std::string& key)
{
    configLineCount_ = ReadCfgFile(file);
    const int i = findKey(key);
    if (i < 0)
        return {};
    // Skips "key=": for line "COM=3" and key "COM" the value starts at index 4, giving "3"; longer
    // values are cut at 100 characters.
    return configLines_[static_cast<std::size_t>(i)].substr(key.size() + 1, kMaxValueLength);
}

std::optional<CfgWrite> RdWrConfig::readForRewrite(const std::string& file)
{
    configLineCount_ = ReadCfgFile(file);
    if (configLineCount_ >= 1)
        return std::nullopt;
    return lastReadState_ == CfgFileState::Unreadable ? CfgWrite::Unreadable : CfgWrite::Skipped;
}

CfgWrite RdWrConfig::WriteCfg(const std::string& file, const std::string& key, const std::string& value)
{
    if (const auto refused = readForRewrite(file))
        return *refused;
    int i = findKey(key);
    if (i < 0) {
        // An absent key is appended only while fewer than 30 slots are in use.
        if (configLineCount_ >= kMaxLines)
            return CfgWrite::Full;
        i = configLineCount_++;
    }
    configLines_[static_cast<std::size_t>(i)] = key + "=" + singleLine(value);
    return WriteCfgFile(file) ? CfgWrite::Written : CfgWrite::WriteFailed;
}

bool RdWrConfig::CreateCfg(const std::string& file, const std::string& line)
{
    return CreateCfg(file, std::vector<std::string>{line});
}

bool RdWrConfig::CreateCfg(const std::string& file, const std::vector<std::string>& lines)
{
    configLineCount_ = 0;
    for (const std::string& line : lines) {
        // Lines past the 30th are dropped rather than written.
        if (configLineCount_ == kMaxLines)
            break;
        configLines_[static_cast<std::size_t>(configLineCount_++)] = singleLine(line);
    }
    return WriteCfgFile(file);
}

CfgWrite RdWrConfig::WriteCfgHeader(const std::string& file, const std::string& header)
{
    if (const auto refused = readForRewrite(file))
        return *refused;
    configLines_[0] = singleLine(header);
    return WriteCfgFile(file) ? CfgWrite::Written : CfgWrite::WriteFailed;
}

bool RdWrConfig::carryUnsavedPassword()
{
    if (!unsavedPassword_)
        return false;
    int i = findKey("PASSWORD");
    if (i < 0) {
        if (configLineCount_ >= kMaxLines)
            return false;
        i = configLineCount_++;
    }
    configLines_[static_cast<std::size_t>(i)] = "PASSWORD=" + singleLine(*unsavedPassword_);
    return true;
}

bool RdWrConfig::WriteCfgFile(const std::string& file)
{
    const bool carried = carryUnsavedPassword();
    std::string bytes;
    for (int i = 0; i < configLineCount_; ++i)
        bytes += configLines_[static_cast<std::size_t>(i)] + "\r\n";
    if (!replaceFile(pathOf(file), bytes))
        return false;
    // The held password is dropped only after the file was replaced, so a failed write still
    // carries it into the next rewrite.
    if (carried)
        unsavedPassword_.reset();
    return true;
}

}  // namespace settings
