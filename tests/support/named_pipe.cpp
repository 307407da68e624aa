/*
 * Makes a FIFO at the given path and starts a watchdog thread. If the owner is not destroyed
 * within 20 s, the watchdog opens and closes the read end once, which lets a writer blocked in
 * open() go on. openReader() keeps a non-blocking read end for the life of the object, and
 * written() collects whatever is buffered. The destructor ends the watchdog through done_ and the
 * condition variable.
 */
#include "support/named_pipe.h"

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

NamedPipe::NamedPipe(std::filesystem::path path) : path_(std::move(path))
{
    // mkfifo fails when anything already exists at the path, and this throws.
    if (::mkfifo(path_.c_str(), 0666) != 0)
        throw std::runtime_error("cannot make the pipe " + path_.string());
    watchdog_ = std::thread([this] {
        std::unique_lock lock(m_);
        if (!cv_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            // Opening the read end non-blocking succeeds even with no writer, and for that moment
            // releases any writer blocked in open().
            const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
}

NamedPipe::~NamedPipe()
{
    {
        std::lock_guard lock(m_);
        // done_ is set under the lock, so the watchdog cannot check it and then miss the notify.
        done_ = true;
    }
    cv_.notify_one();
    watchdog_.join();
    if (reader_ >= 0)
        ::close(reader_);
}

void NamedPipe::openReader()
{
    // A reader that is already open is reused, and O_NONBLOCK lets the open succeed before any
    // writer exists.
    if (reader_ < 0)
        reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader_ < 0)
        throw std::runtime_error("cannot read the pipe " + path_.string());
}

std::string NamedPipe::written()
{
    std::string out;
    if (reader_ < 0)
        return out;
    char buf[4096];
    // Reading stops at end of file (no writer) or at -1 once the pipe is empty, so this returns
    // only what is buffered now.
    for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

}  // namespace testsupport
