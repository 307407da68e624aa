/*
 * Table-driven tests of the helpers that turn numbers into text and text into numbers, each
 * pinning the exact output for a list of inputs. Cases are walked in a loop, and the input is
 * streamed into each expectation so a failing row names itself. The rounding rules differ between
 * helpers: RoundToInt16 sends halves to the even neighbour, while FormatNumber sends them away
 * from zero. Other cases pin the separator, the sign of zero and behaviour outside the 16-bit
 * range.
 */
#include "common/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace common;

namespace {

// One row: an input and the exact text StrText must give, leading blank included.
struct TextCase {
    double x;
    const char* expected;
};

TEST(StrText, LeadingBlankNoTrailingZerosNoLeadingZero)
{
    // -0.0 must print like plain zero, with no minus sign. 0.1 + 0.2 is not exactly 0.3 in binary,
    // yet it must still print " .3".
    const TextCase cases[] = {
        {0, " 0"},      {5, " 5"},          {-5, "-5"},         {12.5, " 12.5"},
        {0.5, " .5"},   {-0.25, "-.25"},    {100, " 100"},      {409.5, " 409.5"},
        {-32768, "-32768"}, {0.1 + 0.2, " .3"}, {1.05, " 1.05"}, {-0.0, " 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrText(c.x), c.expected) << c.x;
}

TEST(PlainText, ZeroBeforeSeparatorAndSystemSeparator)
{
    EXPECT_EQ(PlainText(0), "0");
    EXPECT_EQ(PlainText(16), "16");
    EXPECT_EQ(PlainText(-3), "-3");
    EXPECT_EQ(PlainText(0.5), "0.5");
    // The second argument replaces the decimal point only; the zero before it is kept, as in
    // "0,5".
    EXPECT_EQ(PlainText(0.5, ','), "0,5");
    EXPECT_EQ(PlainText(-0.75, ','), "-0,75");
    EXPECT_EQ(PlainText(1920), "1920");
    // A nine-digit whole number must come out in full, with no exponent form.
    EXPECT_EQ(PlainText(412345678), "412345678");
}

TEST(RoundToInt16, HalvesGoToTheEvenNeighbour)
{
    // 2.4999 and 2.5001 show that only exact halves take the even rule; -0.4 must give 0.
    const struct {
        double x;
        int expected;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.4, -32768}, {-0.4, 0},
    };
    for (const auto& c : cases) {
        const auto r = RoundToInt16(c.x);
        // ASSERT stops at the first input with no value, so *r is never read from an empty
        // optional.
        ASSERT_TRUE(r.has_value()) << c.x;
        EXPECT_EQ(*r, c.expected) << c.x;
    }
}

TEST(RoundToInt16, OverflowIsReported)
{
    // Infinity and NaN must give no value, the same as finite values beyond the 16-bit range.
    for (double x : {32767.5, 32768.0, -32768.6, 40000.0, -1e9,
                     std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(RoundToInt16(x).has_value()) << x;
    // 32767.5 rounds to the even 32768: outside; -32768.5 rounds to -32768: inside.
    EXPECT_EQ(RoundToInt16(-32768.5).value_or(0), -32768);
}

TEST(LeadingValue, LongestLeadingNumber)
{
    // Blanks and tabs are skipped even inside the number ("1 2" gives 12), and an exponent with no
    // digits is dropped ("1e" gives 1). "&H" reads hex in either letter case, a comma ends the
    // number ("3,5" gives 3), and no number at all gives 0.
    const struct {
        const char* s;
        double expected;
    } cases[] = {
        {"", 0},          {"abc", 0},        {"7xyz", 7},      {"2.5", 2.5},
        {"  42", 42},     {"-12", -12},      {"+3", 3},        {"40000", 40000},
        {".5", 0.5},      {"1e3", 1000},     {"1e", 1},        {"1.5.6", 1.5},
        {"1 2", 12},      {"\t9", 9},        {"-", 0},         {"&H10", 16},
        {"&hff", 255},    {"&HFFFF", 65535}, {"&H", 0},        {"&HG", 0},
        {"&H1F zz", 31},  {"3,5", 3},        {"192.168.0.1", 192.168},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingValue(c.s), c.expected) << '"' << c.s << '"';
}

TEST(FormatNumber, PatternsRoundHalvesAwayFromZero)
{
    // '#' marks optional digits and '0' forced ones: "0000" pads 5 to "0005" but leaves 12345
    // whole. -0.04 rounds to "0.0" and loses its sign, and 99.95 carries into a new digit as
    // "100.0". 0.15 is stored just below the half in binary, yet it must still round up to "0.2".
    const struct {
        double x;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {12.34, "###0.0", "12.3"},   {0.05, "###0.0", "0.1"},     {0.15, "###0.0", "0.2"},
        {-0.15, "###0.0", "-0.2"},   {0.0, "###0.0", "0.0"},      {409.5, "###0.0", "409.5"},
        {12345.67, "###0.0", "12345.7"}, {-0.04, "###0.0", "0.0"}, {2.5, "###0", "3"},
        {-2.5, "###0", "-3"},        {0.4, "###0", "0"},          {1234, "###0", "1234"},
        {99.95, "##0.0", "100.0"},   {-7.5, "##0.0", "-7.5"},     {5, "0000", "0005"},
        {12345, "0000", "12345"},    {7, "00", "07"},             {59, "00", "59"},
        {3.25, "###0.0", "3.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.x, c.pattern), c.expected) << c.x << ' ' << c.pattern;
}

TEST(FormatNumber, UsesTheGivenSeparator)
{
    // 1.25 rounds away from zero to 1.3 before the separator is swapped; -75 gains the forced
    // decimal digit as ",0".
    EXPECT_EQ(FormatNumber(1.25, "###0.0", ','), "1,3");
    EXPECT_EQ(FormatNumber(-75, "###0.0", ','), "-75,0");
}

}  // namespace
