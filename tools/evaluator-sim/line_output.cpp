/*
 * Opens the line the simulator writes to, either the master side of a fresh pseudo-terminal or an
 * existing serial device, and sends telegrams on it without waiting long. openPty fills
 * slavePath_, which linkSlave then points a COM<n> symlink at, so linkSlave needs a successful
 * openPty first. close removes that link only while it still targets slavePath_. Every failure
 * goes through fail, which records the step and the errno text in error_ and returns false, so
 * callers can chain with ||.
 */
#include "line_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Puts a descriptor into raw 8N1 mode with no hardware flow control and with modem lines ignored;
// a speed of 0 leaves the baud rate as it is, which is how openPty uses it on the slave.
bool rawLine(int fd, speed_t speed)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // cfmakeraw does not touch two stop bits or RTS/CTS flow control, so they are cleared here
    // along with parity.
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    if (speed != 0 && (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0))
        return false;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// Maps the accepted baud numbers to termios constants; 0 marks an unsupported rate, which
// openDevice turns into EINVAL.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

}  // namespace

LineOutput::~LineOutput()
{
    close();
}

bool LineOutput::fail(const std::string& what)
{
    // Must run right after the failing call, while errno still belongs to it; openDevice and
    // linkSlave set errno themselves before calling it for checks that are not system calls.
    error_ = what + ": " + std::strerror(errno);
    return false;
}

bool LineOutput::openPty()
{
    // O_NONBLOCK on the master is what lets send see EAGAIN instead of blocking when nobody reads
    // the slave.
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return fail("posix_openpt");
    if (::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0)
        return fail("grantpt/unlockpt");
    const char* name = ::ptsname(fd_);
    if (!name)
        return fail("ptsname");
    slavePath_ = name;
    // Raw on the slave side until the reader sets its own terms.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        return fail(slavePath_);
    // The slave is opened only to set its terms and is closed again; the master descriptor keeps
    // the pty in existence.
    const bool ok = rawLine(slave, 0);
    ::close(slave);
    return ok || fail("raw mode on " + slavePath_);
}

bool LineOutput::linkSlave(const std::string& folder, int commPort)
{
    const std::string ports = folder + "/ports";
    // An existing ports folder is accepted, so several runs can share one folder under different
    // COM numbers.
    if (::mkdir(ports.c_str(), 0755) != 0 && errno != EEXIST)
        return fail(ports);
    const std::string link = ports + "/COM" + std::to_string(commPort);
    struct stat st{};
    // lstat looks at the link itself, so a link whose target, an earlier run's slave, is already
    // gone is still found and replaced.
    if (::lstat(link.c_str(), &st) == 0) {
        // A link left by an earlier run is replaced; anything else is not ours.
        if (!S_ISLNK(st.st_mode)) {
            errno = EEXIST;
            return fail(link);
        }
        ::unlink(link.c_str());
    }
    // linkPath_ is set only once the symlink exists, so close never unlinks a path this object did
    // not create.
    if (::symlink(slavePath_.c_str(), link.c_str()) != 0)
        return fail(link);
    linkPath_ = link;
    return true;
}

bool LineOutput::openDevice(const std::string& path, int baud)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return fail(path);
    const speed_t speed = speedOf(baud);
    if (speed == 0) {
        errno = EINVAL;
        return fail("baud rate " + std::to_string(baud));
    }
    return rawLine(fd_, speed) || fail("line settings on " + path);
}

bool LineOutput::send(const std::string& telegram)
{
    const char* p = telegram.data();
    std::size_t left = telegram.size();
    bool begun = false;
    while (left > 0) {
        // A partial write advances p and left and loops; begun records that part of the telegram
        // is already on the line.
        const ssize_t n = ::write(fd_, p, left);
        if (n > 0) {
            begun = true;
            p += n;
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN before any byte went out drops the telegram whole; after a partial write it waits
        // up to 1000 ms for room so the telegram is not cut short. A zero return or any other
        // error also ends here.
        if (n < 0 && errno == EAGAIN && begun) {
            pollfd w{fd_, POLLOUT, 0};
            if (::poll(&w, 1, 1000) > 0 && (w.revents & POLLOUT))
                continue;
        }
        return false;  // line full, or nobody at the other end
    }
    return true;
}

void LineOutput::close()
{
    if (!linkPath_.empty()) {
        char target[4096];
        // A link that now points elsewhere, for example one replaced by another run, is left in
        // place and only forgotten.
        const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_)
            ::unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        // Resetting fd_ makes a second close, such as the destructor's after main's, do nothing.
        fd_ = -1;
    }
}

}  // namespace sim
