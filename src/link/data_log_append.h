#pragma once
// Appending one line to a log file. Every line is its own open, write and
// close, so no file stays open between lines and another program may move or
// read the file at any time.

#include <string>
#include <string_view>

namespace evalink {

class LineFileWriter {
public:
    virtual ~LineFileWriter() = default;
    // Appends bytes to the file at path, creating it if needed. False when
    // the line could not be written whole.
    virtual bool appendLine(const std::string& path, std::string_view bytes) = 0;
};

// open(O_APPEND | O_CREAT), one write() of the whole line, close(). One write
// keeps a line from being torn by another appender; a short write (a full
// disk) or a failed close counts as a failure, and a short write's part of
// the line is taken off the file again.
class PosixLineFileWriter final : public LineFileWriter {
public:
    bool appendLine(const std::string& path, std::string_view bytes) override;
};

}  // namespace evalink
