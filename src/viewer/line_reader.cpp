#include "viewer/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewer {

FileSource::~FileSource() { close(); }

bool FileSource::open(const std::string& path)
{
    close();
    // Only a regular file is replayed: a pipe, a device or a folder would
    // read as an empty or an endless file. Looked at before it is opened, as
    // opening a device can already act on it (a serial line raises its modem
    // lines), and again once open, in case the name was replaced meanwhile.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Plain reads, never a mapping: a file cut while it is read must end
    // the replay, not the program. Not blocking, so that even a pipe put in
    // the file's place meanwhile cannot hold the window.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
}

std::ptrdiff_t FileSource::read(char* buf, std::size_t n)
{
    if (fd_ < 0)
        return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, buf, n);
        if (got >= 0)
            return got;
        if (errno != EINTR)
            return -1;
    }
}

void FileSource::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

LineReader::LineReader(ByteSource& source, std::size_t bufferSize)
    : source_(source), capacity_(std::max(bufferSize, kMaxLine + 1)), buf_(new char[capacity_])
{
}

bool LineReader::prime()
{
    refill();
    return !failed_;
}

bool LineReader::refill()
{
    if (eof_)
        return false;
    if (begin_ > 0) {
        std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::ptrdiff_t got = source_.read(buf_.get() + end_, capacity_ - end_);
    if (got <= 0) {
        eof_ = true;
        failed_ = got < 0;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

bool LineReader::next(std::string_view& line)
{
    for (;;) {
        if (afterCr_) {
            if (begin_ == end_ && !refill())
                return false;
            if (buf_[begin_] == '\n')
                ++begin_;
            afterCr_ = false;
        }
        const char* from = buf_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', available));
        const char* stop = lf ? lf : from + available;
        // A CR before the LF (or before the end of what was read) ends the line there.
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(stop - from)));
        const char* lineEnd = cr ? cr : lf;
        if (lineEnd) {
            const auto length = static_cast<std::size_t>(lineEnd - from);
            begin_ += length + 1;
            if (cr) {
                if (cr + 1 < buf_.get() + end_)
                    begin_ += cr[1] == '\n' ? 1 : 0;
                else
                    afterCr_ = true;  // the LF, if any, is still to be read
            }
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            line = std::string_view(from, std::min(length, kMaxLine));
            ++lines_;
            return true;
        }
        if (skipping_) {
            begin_ = end_;
            if (!refill())
                return false;
            continue;
        }
        if (available >= kMaxLine) {
            line = std::string_view(from, kMaxLine);
            begin_ += kMaxLine;
            skipping_ = true;
            ++lines_;
            return true;
        }
        if (!refill()) {
            if (available == 0)
                return false;
            line = std::string_view(buf_.get() + begin_, available);
            begin_ = end_;
            ++lines_;
            return true;
        }
    }
}

}  // namespace viewer
