#pragma once
// Number texts as the logger writes them into boxes, files and settings.
// The core never asks the system for its decimal separator: the caller
// passes it in (the windows take it from the system locale).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Decimal text with a leading blank for 0 or more, "-" for negatives, "." as
// separator, no trailing zeros and no zero before the separator (" .5", "-.25").
std::string StrText(double x);

// Decimal text without the leading blank, with the given separator and a zero
// before it for values between -1 and 1 ("0,5").
std::string PlainText(double x, char decimalSeparator = '.');

// Nearest signed 16-bit integer, halves to the even neighbour; nullopt when the
// value lies outside -32768..32767 (or is not a number): an overflow.
std::optional<std::int16_t> RoundToInt16(double x);

// Nearest whole number, halves to the even neighbour (no range check).
double RoundHalfEven(double x);

// Value 0..15 of a hex digit (either case), -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The number formed by the longest leading run of s that reads as a number;
// blanks and tabs are skipped, "&H" introduces hexadecimal digits; 0 when none.
double LeadingValue(std::string_view s);

// Formats x with a pattern such as "###0.0", "###0", "##0.0", "0000" or "00":
// "0" is a digit always shown, "#" a digit shown only when significant, "." the
// given separator. Rounded to the decimals shown, halves away from zero.
std::string FormatNumber(double x, std::string_view pattern, char decimalSeparator = '.');

}  // namespace common
