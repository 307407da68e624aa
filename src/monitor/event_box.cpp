/*
 * Keeps only the newest 60000 characters before each append; a text of exactly 60000 characters is
 * kept whole.
 */
#include "monitor/event_box.h"

namespace monitor {

void EventBox::cutAndAppend(std::string_view line)
{
    if (text_.size() > kKeptChars)
        text_.erase(0, text_.size() - kKeptChars);
    text_ += line;
}

}  // namespace monitor
