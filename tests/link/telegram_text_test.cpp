/*
 * Checks the text helpers the decoder builds on: cleaning the hex part of a telegram in place and
 * cutting it at the first CR LF, reading the record code, reading a hex word from a window,
 * masking or signing such a word, and taking a text field that may run past the end. Positions
 * given to the word and text readers count the ':' as 1.
 */
#include "link/telegram_text.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char* text;
    std::size_t start;
    const char* expected;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)) << " from " << c.start; }

class CleanHexDataCases : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanHexDataCases, CleansFromStartToTheCrLfAndCutsThere)
{
    std::string text = GetParam().text;
    const std::string& result = evalink::CleanHexData(text, GetParam().start);
    EXPECT_EQ(result, GetParam().expected);
    // The result is the argument itself, changed in place, not a copy.
    EXPECT_EQ(&result, &text);
}

// From the start on, non-hex characters become '0' and hex digits of either case stay, so :81text!
// cleaned from 2 becomes :810e000. Everything after the first CR LF is cut off, and text with no
// CR LF is cleaned to its end.
INSTANTIATE_TEST_SUITE_P(
    Texts, CleanHexDataCases,
    ::testing::Values(CleanCase{"", 4, ""}, CleanCase{":0312G4\r\n", 4, ":031204\r\n"},
                      CleanCase{":0312g-aF\r\n", 4, ":031200aF\r\n"},
                      CleanCase{":0312\r\nXY\r\n", 4, ":0312\r\n"},          // cut after the first CR LF
                      CleanCase{":0312 Z", 4, ":031200"},                // no CR LF: all of it
                      CleanCase{":0X12\rZ\r\n", 4, ":0X1200\r\n"},         // a lone CR is no digit
                      CleanCase{":ab\r\n", 4, ":ab\r\n"},                  // CR LF right at start
                      CleanCase{":ab", 4, ":ab"},                          // start beyond the text
                      CleanCase{":81text!\r\n", 2, ":810e000\r\n"},
                      CleanCase{":81xy\r\n", 6, ":81xy\r\n"},           // CR just before start
                      CleanCase{":81xy\r\nz\r\n", 6, ":81xy\r\n"}));

TEST(CutAtCrLf, GivesTheTextBeforeTheFirstCrLf)
{
    EXPECT_EQ(evalink::CutAtCrLf(""), "");
    EXPECT_EQ(evalink::CutAtCrLf(":0312\r\n"), ":0312");
    // A lone CR is not a cut point; only a CR LF is.
    EXPECT_EQ(evalink::CutAtCrLf(":03\r12\r\nAB\r\n"), ":03\r12");
    EXPECT_EQ(evalink::CutAtCrLf(":0312"), ":0312");
    EXPECT_EQ(evalink::CutAtCrLf("\r\n"), "");
}

TEST(RecordCode, ReadsTwoHexDigitsAtPositionsTwoAndThree)
{
    // Positions 2 and 3 follow the ':' at position 1. Either case reads, and a non-digit or a
    // missing digit gives -1.
    EXPECT_EQ(evalink::recordCodeOf(":0A12\r\n"), 0x0A);
    EXPECT_EQ(evalink::recordCodeOf(":0a12\r\n"), 0x0A);
    EXPECT_EQ(evalink::recordCodeOf(":81"), 0x81);
    EXPECT_EQ(evalink::recordCodeOf(":ff"), 0xFF);
    EXPECT_EQ(evalink::recordCodeOf(":G1\r\n"), -1);
    EXPECT_EQ(evalink::recordCodeOf(":1G\r\n"), -1);
    EXPECT_EQ(evalink::recordCodeOf(":\r\n"), -1);
    EXPECT_EQ(evalink::recordCodeOf(":1"), -1);
    EXPECT_EQ(evalink::recordCodeOf(""), -1);
}

struct WindowCase {
    const char* telegram;
    std::size_t position;
    std::uint32_t expected;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.telegram)) << " at " << c.position; }

class WordWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WordWindows, ReadTheDigitsInsideTheTelegram)
{
    const std::string t = GetParam().telegram;
    // Each window reads up to four digits from the position, stopping at the CR, at a non-digit or
    // at the end.
    EXPECT_EQ(evalink::windowValue(t, GetParam().position, 4, evalink::wordLimit(t)), GetParam().expected);
}

// In :001234567 position 8 holds 5, so the window reads 5, 6 and 7, then meets the CR, giving
// 0x567.
INSTANTIATE_TEST_SUITE_P(
    Windows, WordWindows,
    ::testing::Values(WindowCase{":00ABCD\r\n", 4, 0xABCD}, WindowCase{":00abcd\r\n", 4, 0xABCD},
                      WindowCase{":00FF\r\n", 4, 0xFF},            // fewer than four digits
                      WindowCase{":00F\r\n", 4, 0xF}, WindowCase{":00\r\n", 4, 0},  // the CR ends every window
                      WindowCase{":00", 4, 0},                      // past the end
                      WindowCase{":00ABCD", 4, 0xABCD},             // no CR LF at all
                      WindowCase{":0012G4\r\n", 4, 0x12},           // stops at a non-digit
                      WindowCase{":001234567\r\n", 8, 0x567}));

TEST(WordConversions, MaskAndSign)
{
    const std::string t = ":00FFFFFFF6\r\n";
    const std::size_t limit = evalink::wordLimit(t);
    // The two words are FFFF and FFF6: masking keeps 12 or 14 bits of the first, and signing reads
    // them as -1 and -10.
    EXPECT_EQ(evalink::maskedWord(t, 4, 0x0FFF, limit), 4095);
    EXPECT_EQ(evalink::maskedWord(t, 4, 0x3FFF, limit), 16383);
    EXPECT_EQ(evalink::signedWord(t, 4, limit), -1);
    EXPECT_EQ(evalink::signedWord(t, 8, limit), -10);
    // Limit 7 is the position of the last digit before the CR.
    EXPECT_EQ(evalink::signedWord(":008000\r\n", 4, 7), -32768);
    EXPECT_EQ(evalink::signedWord(":007FFF\r\n", 4, 7), 32767);
}

TEST(TextAt, TakesWhatTheTelegramHas)
{
    EXPECT_EQ(evalink::textAt(":81ABCDEFG", 4, 5), "ABCDE");
    // Five characters are asked for but only four remain, CR LF included.
    EXPECT_EQ(evalink::textAt(":81AB\r\n", 4, 5), "AB\r\n");
    // Position 9 lies past the seven characters, so nothing is taken.
    EXPECT_EQ(evalink::textAt(":81AB\r\n", 9, 13), "");
}

}  // namespace
