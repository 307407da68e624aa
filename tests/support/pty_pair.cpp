/*
 * Provides a pseudo-terminal pair that stands in for a serial line. The constructor opens the
 * master, sets it to non-blocking, and sets the slave side to raw mode. linkAs() makes a "COM<n>"
 * symlink to the slave under a ports folder for the code under test to open. write() feeds bytes
 * into the master. closeMaster(), also called by the destructor, closes the master end.
 */
#include "support/pty_pair.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

PtyPair::PtyPair()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // grantpt and unlockpt must both succeed before the slave can be opened.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const char* name = ::ptsname(master_);
    if (!name)
        throw std::runtime_error("ptsname failed");
    slavePath_ = name;
    // Non-blocking, so a line nobody drains makes write() give up instead of hanging.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    // Raw on the slave side, so no byte is translated or held back; the
    // settings stay with the pty after this descriptor closes.
    const int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        throw std::runtime_error("cannot open pty slave");
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::close(slave);
}

PtyPair::~PtyPair()
{
    closeMaster();
}

// create_directories accepts an existing folder, but create_symlink throws if the link already
// exists.
std::filesystem::path PtyPair::linkAs(const std::filesystem::path& folder, int commPort) const
{
    const std::filesystem::path ports = folder / "ports";
    std::filesystem::create_directories(ports);
    const std::filesystem::path link = ports / ("COM" + std::to_string(commPort));
    std::filesystem::create_symlink(slavePath_, link);
    return link;
}

// Blocks until every byte is written. On EAGAIN it waits up to 5 s for room, then throws.
void PtyPair::write(std::string_view bytes) const
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) > 0)
                continue;
        }
        throw std::runtime_error("cannot write to pty master");
    }
}

void PtyPair::closeMaster()
{
    // The descriptor is reset to -1, so a second call, including the one in the destructor, does
    // nothing.
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

}  // namespace testsupport
