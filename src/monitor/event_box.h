#pragma once
// The text of the main window's event box, kept here so that its length
// limit does not depend on the widget that shows it.

#include <cstddef>
#include <string>
#include <string_view>

namespace monitor {

class EventBox {
public:
    static constexpr std::size_t kKeptChars = 60000;

    // Cuts the text to its last 60000 characters when it is longer (the cut
    // may fall inside a line), then appends line.
    void cutAndAppend(std::string_view line);
    // Appends without any limit (the replay of a recorded file fills it so).
    void append(std::string_view text) { text_ += text; }
    void clear() { text_.clear(); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace monitor
