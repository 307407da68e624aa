#pragma once
// A named pipe put where a writer expects its file. The writer must neither
// wait for a reader nor write into the pipe. Should an open wait all the
// same, a reader comes after 20 s, so the test fails instead of hanging.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class NamedPipe {
public:
    explicit NamedPipe(std::filesystem::path path);  // makes the pipe
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // Opens a reader at the other end (kept until the end), so that an open
    // for writing would succeed.
    void openReader();
    // What has been written into the pipe so far.
    std::string written();
    bool stillAPipe() const { return std::filesystem::is_fifo(path_); }

private:
    std::filesystem::path path_;
    int reader_ = -1;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread watchdog_;
};

}  // namespace testsupport
