/*
 * Keeps the extended message window's text and its caret position.
 */
#include "link/message_mirror.h"

namespace evalink {

MessageMirror::Change MessageMirror::append(std::string_view telegram)
{
    text_.append(telegram);
    // Checked after appending: 59990 characters plus a 20-character telegram leaves nothing.
    if (text_.size() > kMaxChars) {
        clear();
        return Change::Emptied;
    }
    caret_ = text_.size();
    return Change::Appended;
}

void MessageMirror::clear()
{
    text_.clear();
    caret_ = 0;
}

}  // namespace evalink
