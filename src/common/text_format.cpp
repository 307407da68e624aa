/*
 * Turns doubles into the logger's number texts and reads numbers out of text. Every formatter goes
 * through toDecimal, which fixes the magnitude at 15 significant digits as a digit string times a
 * power of ten. FormatNumber rounds that with roundAway, and splitDecimal cuts it into integer and
 * fraction digits, so rounding works on decimal digits, never on binary fractions. Non-finite
 * values skip all this and print as NaN, Inf or -Inf.
 */
#include "common/text_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace common {

namespace {

// |x| as a whole number of decimal digits times a power of ten, taken at 15
// significant digits, so that 0.15 reads as 0.15 and not as 0.1499999...
struct Decimal {
    std::string digits;  // no leading zeros, "0" for zero
    int exp10 = 0;       // value = digits * 10^exp10
};

Decimal toDecimal(double ax)
{
    if (ax == 0.0)
        return {"0", 0};
    char buf[64];
    // One digit before the point and 14 after: 0.15 prints as 1.50000000000000e-01.
    std::snprintf(buf, sizeof buf, "%.14e", ax);
    // buf: d.dddddddddddddde[+-]XX
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int e = std::atoi(p + 1);
    Decimal d{digits, e - 14};
    // For 0.15 the trailing zeros move into the exponent: 150000000000000 at -15 becomes 15 at -2.
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exp10;
    }
    return d;
}

// Splits a decimal into its integer digits (may be empty) and fraction digits.
void splitDecimal(const Decimal& d, std::string& intPart, std::string& fracPart)
{
    if (d.exp10 >= 0) {
        intPart = d.digits == "0" ? "" : d.digits + std::string(static_cast<std::size_t>(d.exp10), '0');
        fracPart.clear();
        return;
    }
    const auto fracLen = static_cast<std::size_t>(-d.exp10);
    std::string padded = d.digits;
    // Padding keeps at least one integer digit: 15 at -2 becomes 015, split into 0 and 15, and
    // that 0 is then dropped.
    if (padded.size() <= fracLen)
        padded.insert(0, fracLen - padded.size() + 1, '0');
    intPart = padded.substr(0, padded.size() - fracLen);
    fracPart = padded.substr(padded.size() - fracLen);
    while (!intPart.empty() && intPart.front() == '0')
        intPart.erase(0, 1);
    while (!fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
}

// Rounds to `decimals` places, halves away from zero (the value is a magnitude).
Decimal roundAway(Decimal d, int decimals)
{
    if (d.exp10 >= -decimals)
        return d;
    // keep is the count of digits before the cut; below zero the value cannot reach half of the
    // last place and rounds to 0.
    const int drop = -decimals - d.exp10;
    const int keep = static_cast<int>(d.digits.size()) - drop;
    // With keep 0 the first digit decides: 0.5 at no places keeps 0, rounds up and gives 1.
    const char roundDigit = (keep >= 0) ? d.digits[static_cast<std::size_t>(keep)] : '0';
    std::string kept = keep > 0 ? d.digits.substr(0, static_cast<std::size_t>(keep)) : "0";
    if (roundDigit >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // A carry through all nines adds a digit: 9.96 to one place keeps 99 and becomes 100 at
        // -1, that is 10.0.
        if (i < 0)
            kept.insert(0, 1, '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    while (kept.size() > 1 && kept.front() == '0')
        kept.erase(0, 1);
    return {kept, -decimals};
}

std::string nonFiniteText(double x)
{
    if (std::isnan(x))
        return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string StrText(double x)
{
    if (!std::isfinite(x))
        return nonFiniteText(x);
    std::string intPart, fracPart;
    splitDecimal(toDecimal(std::fabs(x)), intPart, fracPart);
    std::string out = (x < 0 && (!intPart.empty() || !fracPart.empty())) ? "-" : " ";
    if (intPart.empty() && fracPart.empty())
        return out + "0";
    out += intPart;
    if (!fracPart.empty())
        out += "." + fracPart;
    return out;
}

std::string PlainText(double x, char decimalSeparator)
{
    if (!std::isfinite(x))
        return nonFiniteText(x);
    std::string intPart, fracPart;
    splitDecimal(toDecimal(std::fabs(x)), intPart, fracPart);
    // Zero, -0.0 included, has no sign; -0.5 with ',' gives -0,5.
    if (intPart.empty() && fracPart.empty())
        return "0";
    std::string out = x < 0 ? "-" : "";
    out += intPart.empty() ? "0" : intPart;
    if (!fracPart.empty())
        out += decimalSeparator + fracPart;
    return out;
}

double RoundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double r = std::round(x);  // halves away from zero
    // Only an exact half takes the even neighbour: 2.5 gives 2*round(1.25) = 2, 3.5 gives 4, -2.5
    // gives -2.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

std::optional<std::int16_t> RoundToInt16(double x)
{
    // Rounding comes before the range check: 32767.5 rounds to the even 32768 and overflows, and
    // infinities fail as well.
    const double r = RoundHalfEven(x);
    if (!(r >= -32768.0 && r <= 32767.0))  // NaN fails both
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

double LeadingValue(std::string_view s)
{
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && isBlank(s[i]))
            ++i;
    };
    skipBlanks();
    // Blanks may stand between hex digits and no sign applies: "&H 1F" reads as 31, "&HFFFF" as
    // 65535.
    if (i + 1 < s.size() && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h')) {
        i += 2;
        double value = 0;
        for (;; ++i) {
            skipBlanks();
            if (i >= s.size() || hexDigitValue(s[i]) < 0)
                break;
            value = value * 16 + hexDigitValue(s[i]);
        }
        return value;
    }

    std::string clean;
    bool digits = false;
    // Blanks after the sign and between digits are skipped, so "- 1 2.5" reads as -12.5; text with
    // no digit at all gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        clean += s[i++];
    for (skipBlanks(); i < s.size() && s[i] >= '0' && s[i] <= '9'; skipBlanks()) {
        clean += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        clean += s[i++];
        for (skipBlanks(); i < s.size() && s[i] >= '0' && s[i] <= '9'; skipBlanks()) {
            clean += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // E or D marks an exponent, kept only when digits follow: "1.5D3" gives 1500, "2E+" gives 2.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        while (j < s.size() && isBlank(s[j]))
            ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        bool expDigits = false;
        for (; j < s.size(); ++j) {
            if (isBlank(s[j]))
                continue;
            if (s[j] < '0' || s[j] > '9')
                break;
            exponent += s[j];
            expDigits = true;
        }
        if (expDigits)
            clean += exponent;
    }
    // strtod reads the cleaned text whole; an exponent beyond a double's range gives infinity.
    const double v = std::strtod(clean.c_str(), nullptr);
    return v == 0.0 ? 0.0 : v;  // never -0
}

std::string FormatNumber(double x, std::string_view pattern, char decimalSeparator)
{
    if (!std::isfinite(x))
        return nonFiniteText(x);
    const auto dot = pattern.find('.');
    const std::string_view intPattern = pattern.substr(0, dot);
    const std::string_view fracPattern =
        dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
    // Integer digits are always all shown; the count of '0' marks only sets a minimum width, so 42
    // under "0000" gives 0042.
    int minInt = 0;
    for (char c : intPattern)
        if (c == '0')
            ++minInt;
    int mandatoryFrac = 0, decimals = 0;
    for (char c : fracPattern) {
        if (c == '0')
            ++mandatoryFrac;
        if (c == '0' || c == '#')
            ++decimals;
    }

    // Halves go away from zero here, unlike RoundHalfEven: 2.25 under "###0.0" gives 2.3, 2.5
    // under "###0" gives 3.
    const Decimal rounded = roundAway(toDecimal(std::fabs(x)), decimals);
    std::string intPart, fracPart;
    splitDecimal(rounded, intPart, fracPart);
    const bool zero = intPart.empty() && fracPart.empty();
    if (static_cast<int>(intPart.size()) < minInt)
        intPart.insert(0, static_cast<std::size_t>(minInt) - intPart.size(), '0');
    if (static_cast<int>(fracPart.size()) < mandatoryFrac)
        fracPart.append(static_cast<std::size_t>(mandatoryFrac) - fracPart.size(), '0');

    // A value that rounds to zero shows no sign.
    std::string out = (x < 0 && !zero) ? "-" : "";
    out += intPart;
    // A pattern ending in the point keeps it, 5 under "0." giving 5., while 3 under "0.#" gives
    // plain 3.
    if (dot != std::string_view::npos && (!fracPart.empty() || mandatoryFrac > 0 || decimals == 0))
        out += decimalSeparator + fracPart;
    return out;
}

}  // namespace common
