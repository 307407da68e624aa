#pragma once
// A pseudo-terminal pair standing in for a serial line: the test writes to the
// master, the program under test opens the slave (directly or through a link
// ports/COM<n> in its program folder).

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class PtyPair {
public:
    PtyPair();  // throws std::runtime_error when no pty can be had
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Links the slave as <folder>/ports/COM<n> (making ports/ when needed) and
    // returns the link.
    std::filesystem::path linkAs(const std::filesystem::path& folder, int commPort) const;

    // Writes all bytes to the master, waiting (up to a few seconds) while the
    // line is full; throws when they cannot be written.
    void write(std::string_view bytes) const;

    // Closes the master: whoever has the slave open sees the line hang up.
    void closeMaster();

private:
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace testsupport
