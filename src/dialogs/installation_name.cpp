/*
 * Checks a name character by character against what a single-byte (Latin-1) file can hold, and
 * builds the message that names the first character that cannot be stored.
 */
#include "dialogs/installation_name.h"

#include "common/file_name_part.h"

#include <cstdio>

namespace dialogs {

std::optional<char32_t> FirstUnstorableCharacter(std::u32string_view name)
{
    // "é" (U+00E9) passes and "€" (U+20AC) fails, because the test is above 0xFF.
    for (const char32_t c : name)
        if (c > 0xFF || common::IsControlCharacter(c))
            return c;
    return std::nullopt;
}

std::string UnstorableCharacterText(char32_t c)
{
    std::string text = "character ";
    if (common::IsControlCharacter(c)) {
        char code[16];
        // %04X pads the code to four hex digits, so code 27 prints as "U+001B".
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        text += code;
    } else {
        text += '"';
        common::AppendUtf8(text, c);
        text += '"';
    }
    return text + " cannot be stored !";
}

}  // namespace dialogs
