#pragma once
// A real out-of-memory failure that holds for root as well: an address-space
// limit (RLIMIT_AS, as `ulimit -v` sets it) on the test's own process, a
// little above what the process already uses, so that one large allocation
// fails with ENOMEM while small ones still succeed.

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace testsupport {

// The process's present address-space size in bytes (VmSize); 0 when unknown.
inline std::size_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:"))
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// While alive, the process may map at most headroom bytes more than it had
// mapped when this was made; ok() says whether the limit took effect.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t headroom)
    {
        const std::size_t inUse = addressSpaceInUse();
        if (inUse == 0 || getrlimit(RLIMIT_AS, &old_) != 0)
            return;
        rlimit limit = old_;
        limit.rlim_cur = inUse + headroom;
        ok_ = (old_.rlim_max == RLIM_INFINITY || limit.rlim_cur <= old_.rlim_max) && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (ok_)
            setrlimit(RLIMIT_AS, &old_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool ok() const { return ok_; }

private:
    rlimit old_{};
    bool ok_ = false;
};

}  // namespace testsupport
