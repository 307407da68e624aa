#pragma once
// The text of the extended message window, which receives a copy of every
// telegram while MessageMirrorOn is 1. It is emptied, not trimmed, when a
// telegram takes it past 60000 characters; the window shows text and caret.

#include <cstddef>
#include <string>
#include <string_view>

namespace evalink {

class MessageMirror {
public:
    static constexpr std::size_t kMaxChars = 60000;

    enum class Change {
        Appended,  // the telegram was added; the caret is at the end
        Emptied,   // the text passed the limit and is now empty; caret 0
    };

    Change append(std::string_view telegram);
    void clear();

    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }

private:
    std::string text_;
    std::size_t caret_ = 0;
};

}  // namespace evalink
