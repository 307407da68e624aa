/*
 * Implements the telegram text helpers on plain std::string or string_view. Each result depends
 * only on the text and the arguments, and only CleanHexData changes the text.
 */
#include "link/telegram_text.h"

#include <algorithm>

namespace evalink {

int recordCodeOf(std::string_view telegram)
{
    if (telegram.size() < 3)
        return -1;
    const int high = hexDigitValue(telegram[1]);
    const int low = hexDigitValue(telegram[2]);
    if (high < 0 || low < 0)
        return -1;
    // ":81..." gives 8 * 16 + 1 = 129.
    return high * 16 + low;
}

std::string& CleanHexData(std::string& text, std::size_t start)
{
    // Start 0 and start 1 both begin cleaning at index 0.
    const std::size_t from = start > 0 ? start - 1 : 0;
    if (from >= text.size())
        return text;
    // A CR LF that begins just before start is still the telegram's end: its
    // LF must not turn into a "0".
    const std::size_t crlf = text.find("\r\n", from > 0 ? from - 1 : 0);
    // With start 4 and CR LF at index 2, from is 3, end is max(2, 3) = 3 and nothing is cleaned.
    // The text is then cut to length 4.
    const std::size_t end = crlf == std::string::npos ? text.size() : std::max(crlf, from);
    for (std::size_t i = from; i < end; ++i)
        if (hexDigitValue(text[i]) < 0)
            text[i] = '0';
    if (crlf != std::string::npos)
        text.resize(crlf + 2);
    return text;
}

std::string CutAtCrLf(std::string_view text)
{
    return std::string(text.substr(0, text.find("\r\n")));
}

std::size_t wordLimit(std::string_view telegram)
{
    const std::size_t crlf = telegram.find("\r\n");
    return crlf == std::string_view::npos ? telegram.size() : crlf;
}

std::string textAt(std::string_view telegram, std::size_t position, std::size_t count)
{
    // Position 0 wraps around to the largest size_t and also yields an empty text.
    if (position - 1 >= telegram.size())
        return {};
    return std::string(telegram.substr(position - 1, count));
}

}  // namespace evalink
