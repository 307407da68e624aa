#include "link/data_log_append.h"

#include "common/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace evalink {

namespace {

// Cuts the last `count` bytes written through fd off the file again, as long
// as nothing was appended behind them meanwhile.
void dropTail(int fd, off_t count)
{
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat st {};
    if (end >= count && ::fstat(fd, &st) == 0 && st.st_size == end)
        (void)::ftruncate(fd, end - count);
}

// A NUL inside the name would silently shorten it to another file.
bool usableName(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

}  // namespace

PosixLineFileWriter::PosixLineFileWriter()
    : PosixLineFileWriter([] { return std::chrono::steady_clock::now(); },
                          [](int fd, const std::string&) { return ::fdatasync(fd); })
{
}

PosixLineFileWriter::PosixLineFileWriter(Now now, Sync sync) : now_(std::move(now)), sync_(std::move(sync)) {}

bool PosixLineFileWriter::appendLine(const std::string& path, std::string_view bytes)
{
    if (!usableName(path))
        return false;
    const int fd = common::openRegularFile(path.c_str(), O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return false;

    // One write of the whole line: an appender beside us can never tear it.
    ssize_t written = -1;
    do
        written = ::write(fd, bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);
    const bool whole = written >= 0 && static_cast<std::size_t>(written) == bytes.size();

    // A full disk takes what fits of the line and refuses the rest. Those
    // bytes go again: a line without its end would be glued to the next line
    // written (a start line after the operator has made room) and spoil both.
    if (written > 0 && !whole)
        dropTail(fd, static_cast<off_t>(written));

    bool synced = true;
    const TimePoint now = now_();
    if (whole) {
        SyncState& s = stateOf(path);
        s.unsynced = true;
        if (due(s, now))
            synced = sync(s, fd, now);
    }

    // close() can report a delayed write error (a full disk, a network
    // folder): that line is lost too.
    const bool closed = ::close(fd) == 0;
    syncOthersDue(path, now);
    return whole && synced && closed;
}

void PosixLineFileWriter::syncNow()
{
    const TimePoint now = now_();
    for (SyncState& s : files_)
        if (s.unsynced)
            (void)sync(s, -1, now);
}

PosixLineFileWriter::SyncState& PosixLineFileWriter::stateOf(const std::string& path)
{
    const auto it = std::find_if(files_.begin(), files_.end(), [&](const SyncState& s) { return s.path == path; });
    if (it != files_.end())
        return *it;
    return files_.emplace_back(SyncState{path, false, std::nullopt});
}

bool PosixLineFileWriter::due(const SyncState& s, TimePoint now) const
{
    return !s.lastSync || now - *s.lastSync >= kSyncInterval;
}

bool PosixLineFileWriter::sync(SyncState& s, int fd, TimePoint now)
{
    int own = -1;
    if (fd < 0) {
        // Not created again here: a file moved away or removed meanwhile has
        // nothing left to sync under its name.
        own = common::openRegularFile(s.path.c_str(), O_WRONLY | O_APPEND);
        if (own < 0) {
            s.unsynced = false;
            return false;
        }
        fd = own;
    }
    // A failed sync counts for the interval too: a failing disk is not asked
    // again at every line.
    const bool done = sync_(fd, s.path) == 0;
    if (own >= 0)
        ::close(own);
    s.lastSync = now;
    if (done)
        s.unsynced = false;
    return done;
}

void PosixLineFileWriter::syncOthersDue(const std::string& path, TimePoint now)
{
    for (SyncState& s : files_)
        if (s.unsynced && s.path != path && due(s, now))
            (void)sync(s, -1, now);
    // A file whose last sync is a second old owes nothing and is free to sync
    // at its next line.
    std::erase_if(files_, [&](const SyncState& s) { return !s.unsynced && due(s, now); });
}

}  // namespace evalink
