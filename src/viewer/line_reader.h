#pragma once
// Reads a recorded file line by line in one pass, through a buffer of fixed
// size: no copy of the whole file is ever held, whatever the file holds.
//
// A line ends at LF, CR LF or a lone CR; the line end is not part of it. A
// last line without a line end is a line too. A line longer than kMaxLine
// bytes is cut there: the rest up to its line end is skipped. Any byte,
// NUL included, is part of a line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace viewer {

// Where the bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into buf: the count read, 0 at the end, -1 when reading failed.
    virtual std::ptrdiff_t read(char* buf, std::size_t n) = 0;
};

// A file opened for reading. Reading goes on as far as the file reaches at
// each read, so a file that grows or is cut meanwhile ends where it then ends.
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // path: the file name in the file system's encoding. False when it
    // cannot be opened or is no regular file (a pipe, a device, a folder);
    // size() is then 0.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    std::ptrdiff_t read(char* buf, std::size_t n) override;
    void close();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

class LineReader {
public:
    static constexpr std::size_t kMaxLine = 64 * 1024;
    static constexpr std::size_t kBufferSize = 1024 * 1024;

    // bufferSize: bytes read ahead, at least kMaxLine + 1.
    explicit LineReader(ByteSource& source, std::size_t bufferSize = kBufferSize);

    // Reads ahead the first bytes: false when the source cannot be read.
    bool prime();

    // The next line, valid until the next call; false at the end (or after a
    // failed read: failed() tells).
    bool next(std::string_view& line);
    bool failed() const { return failed_; }
    std::uint64_t linesRead() const { return lines_; }

private:
    // Moves the unread bytes to the front and reads more behind them; false
    // when nothing more came.
    bool refill();

    ByteSource& source_;
    const std::size_t capacity_;
    std::unique_ptr<char[]> buf_;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // end of the bytes read
    bool eof_ = false;
    bool failed_ = false;
    bool skipping_ = false;   // inside the rest of a cut line
    bool afterCr_ = false;    // the last line ended at a CR: an LF right after belongs to it
    std::uint64_t lines_ = 0;
};

}  // namespace viewer
