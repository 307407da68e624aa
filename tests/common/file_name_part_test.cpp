/*
 * FileNamePart turns Latin-1 settings text into a UTF-8 file name part. Each control character, as
 * IsControlCharacter defines it, and each slash becomes one underscore; every other byte is kept
 * as its character.
 */
#include "common/file_name_part.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::FileNamePart;

TEST(FileNamePart, LettersInTheFileSystemsEncodingControlsAndSlashAsUnderscore)
{
    struct Case {
        std::string settingsText;  // Latin-1 bytes, as the settings file holds them
        std::string part;          // UTF-8
    };
    // Each Latin-1 byte past ASCII becomes two UTF-8 bytes (0xFC becomes C3 BC). The NUL case is
    // built with an explicit length of 3, because a plain literal would end at the NUL.
    // Backslashes, spaces and dots pass through unchanged.
    const Case cases[] = {
        {"Main_Engine", "Main_Engine"},
        {"S\xFC" "d", "S\xC3\xBC" "d"},
        {"\xE4\xF6\xFC\xDF\xE9", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9"},
        {"\xC4\xD6\xDC", "\xC3\x84\xC3\x96\xC3\x9C"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},  // the first and last printable ones past ASCII
        {"Ship\t1", "Ship_1"},
        {"A\x01" "B\x1F" "C", "A_B_C"},
        {"Del\x7F", "Del_"},
        {"C1\x80\x9B\x9F", "C1___"},  // \x9B would start a terminal command
        {"Aux/Engine", "Aux_Engine"},
        {std::string("A\0B", 3), "A_B"},
        {"Ship 1 \\ B.2", "Ship 1 \\ B.2"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileNamePart(c.settingsText), c.part) << c.settingsText;
}

TEST(FileNamePart, ControlCharactersAreTheC0AndC1SetsAndDel)
{
    // Compared for every Latin-1 code point: 0x00 to 0x1F, then 0x7F to 0x9F.
    for (char32_t c = 0; c < 0x100; ++c)
        EXPECT_EQ(common::IsControlCharacter(c), c < 0x20 || (c >= 0x7F && c < 0xA0)) << static_cast<int>(c);
    EXPECT_FALSE(common::IsControlCharacter(U'\u20AC'));
}

}  // namespace
