#pragma once
// Text procedures of the telegram decoder: cleaning, cutting and reading the
// hex word windows of a telegram. Positions are counted from 1, as the
// Evaluator's telegram layout counts them.

#include "common/text_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace evalink {

using common::hexDigitValue;

// Positions 2-3 read as a hex number 0..255, or -1 when they are not two hex digits.
int recordCodeOf(std::string_view telegram);

// From position `start` up to the first CR LF at or after it, every character
// that is not a hex digit becomes "0"; the text is then cut after that CR LF
// (kept whole when there is none). A CR LF whose CR stands just before start
// counts too, so the telegram's own end is never cleaned. Works on the given
// text and returns it.
std::string& CleanHexData(std::string& text, std::size_t start);

// The text before its first CR LF; the whole text when it has none.
std::string CutAtCrLf(std::string_view text);

// Index (0-based) where the telegram's CR LF begins, or its length when it has
// none: the first character that belongs to no word window.
std::size_t wordLimit(std::string_view telegram);

// The leading hex digits of the `width` characters at `position`, read as an
// unsigned number; characters at or past `limit` (0-based) are outside the
// window. 0 when the window has no leading digit.
inline std::uint32_t windowValue(std::string_view telegram, std::size_t position, std::size_t width,
                                 std::size_t limit)
{
    const std::size_t from = position - 1;
    const std::size_t end = std::min({from + width, limit, telegram.size()});
    if (from >= end)
        return 0;
    const char* p = telegram.data() + from;
    if (end - from == 4) {
        // The common case, a whole word of digits, without a branch per digit.
        const int a = hexDigitValue(p[0]), b = hexDigitValue(p[1]), c = hexDigitValue(p[2]), d = hexDigitValue(p[3]);
        if ((a | b | c | d) >= 0)
            return static_cast<std::uint32_t>((a << 12) | (b << 8) | (c << 4) | d);
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < end - from; ++i) {
        const int digit = hexDigitValue(p[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// A four-digit word as an unsigned number ANDed with the mask.
inline std::int16_t maskedWord(std::string_view telegram, std::size_t position, std::uint16_t mask,
                               std::size_t limit)
{
    return static_cast<std::int16_t>(windowValue(telegram, position, 4, limit) & mask);
}

// A four-digit word as a signed 16-bit two's-complement number (8000..FFFF are negative).
inline std::int16_t signedWord(std::string_view telegram, std::size_t position, std::size_t limit)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(windowValue(telegram, position, 4, limit)));
}

// The `count` characters at `position` as far as the text reaches ("" beyond it).
std::string textAt(std::string_view telegram, std::size_t position, std::size_t count);

}  // namespace evalink
