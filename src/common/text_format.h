#pragma once
// Number texts as the logger writes them into boxes, files and settings.
// The core never asks the system for its decimal separator: the caller
// passes it in (the windows take it from the system locale).

#include <array>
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

// Value of every byte as a hex digit, -1 for a byte that is none; a table,
// because the telegram decoder looks up every character it receives.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int c = 0; c < 10; ++c)
        t['0' + c] = static_cast<std::int8_t>(c);
    for (int c = 0; c < 6; ++c) {
        t['A' + c] = static_cast<std::int8_t>(10 + c);
        t['a' + c] = static_cast<std::int8_t>(10 + c);
    }
    return t;
}();

// Value 0..15 of a hex digit (either case), -1 for any other character.
inline int hexDigitValue(char c)
{
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

// The number formed by the longest leading run of s that reads as a number;
// blanks and tabs are skipped, "&H" introduces hexadecimal digits; 0 when none.
double LeadingValue(std::string_view s);

// Formats x with a pattern such as "###0.0", "###0", "##0.0", "0000" or "00":
// "0" is a digit always shown, "#" a digit shown only when significant, "." the
// given separator. Rounded to the decimals shown, halves away from zero.
std::string FormatNumber(double x, std::string_view pattern, char decimalSeparator = '.');

}  // namespace common
