#pragma once
// Opening a file that the program writes. A named pipe or a device put under
// one of our file names would block open() or swallow the lines: a writer
// opens without blocking, takes only a regular file, and then writes as usual.

namespace common {

// open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666) that keeps the descriptor
// only for a regular file, with O_NONBLOCK cleared again. -1 otherwise, with
// errno set (EINVAL for an entry that is not a regular file). O_TRUNC is
// applied only after the check, so nothing else is ever truncated.
int openRegularFile(const char* path, int flags);

}  // namespace common
