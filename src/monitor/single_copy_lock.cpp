#include "monitor/single_copy_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace monitor {

SingleCopyLock::SingleCopyLock(const std::filesystem::path& programFolder)
{
    const std::filesystem::path file = programFolder / kLockFileName;
    // A lock needs no write access: a lock file made once by the installation
    // still serves a folder that is read-only to the operator.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0)
        fd_ = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0)
        return;
    int rc;
    while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

SingleCopyLock::~SingleCopyLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
}

}  // namespace monitor
