#pragma once
// Appending one line to a log file. Every line is its own open, write and
// close, so no file stays open between lines and another program may move or
// read the file at any time.
//
// Lines reach the disk through fdatasync. A sync costs milliseconds where a
// line costs microseconds, so a file is synced at most once a second while
// lines are written to it, and everything at once on request (the stop line,
// the exit): a power cut loses at most the last second of lines.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace evalink {

class LineFileWriter {
public:
    virtual ~LineFileWriter() = default;
    // Appends bytes to the file at path, creating it if needed. False when
    // the line could not be written whole.
    virtual bool appendLine(const std::string& path, std::string_view bytes) = 0;
    // Brings every line appended so far to the disk.
    virtual void syncNow() = 0;
};

// open(O_APPEND | O_CREAT), one write() of the whole line, close(). One write
// keeps a line from being torn by another appender; a short write (a full
// disk), a failed sync or a failed close counts as a failure, and a short
// write's part of the line is taken off the file again. Only a regular file
// is written: a named pipe or a device under the name is a failure.
class PosixLineFileWriter final : public LineFileWriter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Now = std::function<TimePoint()>;
    // Syncs the open file fd (named path); 0 when done, as fdatasync.
    using Sync = std::function<int(int fd, const std::string& path)>;
    static constexpr std::chrono::seconds kSyncInterval{1};

    PosixLineFileWriter();  // the steady clock and fdatasync
    PosixLineFileWriter(Now now, Sync sync);

    bool appendLine(const std::string& path, std::string_view bytes) override;
    void syncNow() override;

private:
    struct SyncState {
        std::string path;
        bool unsynced = false;               // lines written since the last sync
        std::optional<TimePoint> lastSync;  // none yet: the first line syncs at once
    };

    SyncState& stateOf(const std::string& path);
    bool due(const SyncState& s, TimePoint now) const;
    // Syncs the file through fd, or by opening it when fd is -1.
    bool sync(SyncState& s, int fd, TimePoint now);
    // Syncs the other files whose lines wait while their second is over, and
    // forgets the files that owe nothing.
    void syncOthersDue(const std::string& path, TimePoint now);

    Now now_;
    Sync sync_;
    std::vector<SyncState> files_;  // the day's data-log file and the event file, mostly
};

}  // namespace evalink
