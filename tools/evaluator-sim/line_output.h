#pragma once
// Where the simulated Evaluator sends: the master side of a new
// pseudo-terminal (optionally linked as <folder>/ports/COM<n>) or an existing
// serial device. Sending never blocks for long: a line nobody reads loses
// what is sent, as a real one does.

#include <string>

namespace sim {

class LineOutput {
public:
    LineOutput() = default;
    ~LineOutput();
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // Each returns false and fills error() on failure.
    bool openPty();
    bool linkSlave(const std::string& folder, int commPort);
    bool openDevice(const std::string& path, int baud);

    const std::string& slavePath() const { return slavePath_; }
    const std::string& linkPath() const { return linkPath_; }
    const std::string& error() const { return error_; }

    // Sends one telegram. A telegram that finds the line full is dropped
    // whole; one that has begun gets up to a second to finish.
    // Returns false when it was dropped.
    bool send(const std::string& telegram);

    // Removes the link made by linkSlave (if it still points to our slave)
    // and closes the line.
    void close();

private:
    bool fail(const std::string& what);

    int fd_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    std::string error_;
};

}  // namespace sim
