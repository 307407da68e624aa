#include "viewer/replay_event_text.h"

#include <cstring>

namespace viewer {

void ReplayEventText::clear()
{
    buf_.clear();
    start_ = 0;
    dropped_ = 0;
}

void ReplayEventText::append(std::string_view line)
{
    buf_ += line;
    buf_ += "\r\n";
    // The replay splits lines at every CR and LF, so each kept line holds
    // exactly one LF: its own end.
    while (buf_.size() - start_ > limit_) {
        const void* lf = std::memchr(buf_.data() + start_, '\n', buf_.size() - start_);
        const std::size_t next = static_cast<const char*>(lf) - buf_.data() + 1;
        if (next == buf_.size())
            break;  // the newest line alone
        start_ = next;
        ++dropped_;
    }
    // The dropped bytes go once they are as many as the limit: each byte is
    // moved at most once more, however many lines pass through.
    if (start_ >= limit_) {
        buf_.erase(0, start_);
        start_ = 0;
    }
}

std::string ReplayEventText::text() const
{
    const std::string_view kept = std::string_view(buf_).substr(start_);
    if (dropped_ == 0)
        return std::string(kept);
    std::string text = droppedLinesNote(dropped_) + "\r\n";
    text += kept;
    return text;
}

std::string droppedLinesNote(std::uint64_t lines)
{
    return lines == 1 ? std::string("1 earlier line is not shown !")
                      : std::to_string(lines) + " earlier lines are not shown !";
}

}  // namespace viewer
