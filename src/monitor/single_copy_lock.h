#pragma once
// One copy of the logger per program folder: two copies there would write
// into the same data-log and event files. The lock is an flock on a lock file
// in the program folder, held for the life of the process; the system drops
// it when the process ends in any way, so a crash leaves no stale lock.

#include <filesystem>

namespace monitor {

inline constexpr char kLockFileName[] = "Ravo-Derevu1.lock";
inline constexpr char kAlreadyRunningText[] = "program already running !";

class SingleCopyLock {
public:
    enum class State {
        Held,           // this process holds the lock
        HeldElsewhere,  // another copy runs from this folder
        Unavailable,    // no lock file can be opened (a read-only folder without one)
    };

    explicit SingleCopyLock(const std::filesystem::path& programFolder);
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace monitor
