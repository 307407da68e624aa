#pragma once
// The event box's text while a recorded file is replayed: the file's lines
// that are no telegram lines, each followed by CR LF. A file can hold far
// more of them than a text box shows in reasonable time, so the box keeps the
// newest lines up to a limit, as live mode keeps its newest, and drops the
// oldest whole lines first: never a line from the middle, never a part of
// one. A first line then tells how many earlier lines are not shown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace viewer {

class ReplayEventText {
public:
    // Bytes of the file's lines (with their CR LF) the box keeps.
    static constexpr std::size_t kDefaultLimit = 4 * 1024 * 1024;

    explicit ReplayEventText(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    void clear();
    // The line and CR LF at the end; the oldest lines go when the kept ones
    // pass the limit (a single line longer than the limit is kept alone).
    void append(std::string_view line);
    // Lines dropped so far.
    std::uint64_t droppedLines() const { return dropped_; }
    // The box's text: the note on the dropped lines, if any, then the kept lines.
    std::string text() const;

private:
    std::size_t limit_;
    std::string buf_;         // kept lines from start_ on; what lies before start_ was dropped
    std::size_t start_ = 0;
    std::uint64_t dropped_ = 0;
};

// "12 earlier lines are not shown !" ("1 earlier line is not shown !"): the
// first line of a box that left out lines.
std::string droppedLinesNote(std::uint64_t lines);

}  // namespace viewer
