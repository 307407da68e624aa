#include "common/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

int openRegularFile(const char* path, int flags)
{
    const bool truncate = (flags & O_TRUNC) != 0;
    const int openFlags = (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    do
        fd = ::open(path, openFlags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;

    // F_SETFL takes the status flags whole: those we opened with, less
    // O_NONBLOCK (one call fewer per line than reading them back first).
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (::fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK) != 0)
        error = errno;
    else if (truncate && ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace common
