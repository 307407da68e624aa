#pragma once
// A line appender for log-file tests: writes through the real POSIX appender,
// notes every attempt in a journal, and fails on demand for chosen paths.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/data_log_append.h"

namespace testsupport {

class RecordingLineWriter final : public evalink::LineFileWriter {
public:
    explicit RecordingLineWriter(std::vector<std::string>& journal) : journal_(journal) {}

    // Entries read "file <name>: <text>" or "failed <name>: <text>", where
    // name is the file's last path part and text the line from column 22 on.
    bool appendLine(const std::string& path, std::string_view bytes) override
    {
        const bool ok = failPaths.count(path) == 0 && real_.appendLine(path, bytes);
        std::string_view text = bytes.size() >= 23 ? bytes.substr(21, bytes.size() - 23) : bytes;
        journal_.push_back((ok ? "file " : "failed ") +
                           std::filesystem::path(path).filename().string() + ": " +
                           std::string(text));
        return ok;
    }

    // With journalSyncs, a request to sync is the entry "sync".
    void syncNow() override
    {
        if (journalSyncs)
            journal_.push_back("sync");
        real_.syncNow();
    }

    std::set<std::string> failPaths;
    bool journalSyncs = false;

private:
    std::vector<std::string>& journal_;
    evalink::PosixLineFileWriter real_;
};

}  // namespace testsupport
