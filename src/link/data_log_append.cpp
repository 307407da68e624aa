#include "link/data_log_append.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

bool PosixLineFileWriter::appendLine(const std::string& path, std::string_view bytes)
{
    // A NUL inside the name would silently shorten it to another file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;

    int fd = -1;
    do
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;

    // One write of the whole line: an appender beside us can never tear it.
    ssize_t written = -1;
    do
        written = ::write(fd, bytes.data(), bytes.size());
    while (written < 0 && errno == EINTR);

    // A full disk takes what fits of the line and refuses the rest. Those
    // bytes go again: a line without its end would be glued to the next line
    // written (a start line after the operator has made room) and spoil both.
    if (written > 0 && static_cast<std::size_t>(written) < bytes.size())
        dropTail(fd, static_cast<off_t>(written));

    // close() can report a delayed write error (a full disk, a network
    // folder): that line is lost too.
    const bool closed = ::close(fd) == 0;
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size() && closed;
}

}  // namespace evalink
