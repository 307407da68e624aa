/*
 * Checks how names are screened before saving: FirstUnstorableCharacter scans a UTF-32 name and
 * returns the first refused code point, or nothing, and UnstorableCharacterText turns that code
 * point into the message box text. Per these cases, Latin-1 letters and symbols pass, while C0
 * controls, DEL, C1 controls and anything above U+00FF are refused.
 */
#include "dialogs/installation_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using dialogs::FirstUnstorableCharacter;
using dialogs::UnstorableCharacterText;

TEST(InstallationName, FirstCharacterTheSettingsFileCannotHold)
{
    struct Case {
        std::u32string name;
        std::optional<char32_t> refused;
    };
    // U+00A0 and U+00FF are the accepted ends of the upper Latin-1 range. U+0100 is the first code
    // point past it.
    const Case cases[] = {
        {U"Main_Engine", std::nullopt},
        {U"S\u00FCd \u00C4\u00D6\u00DC\u00E4\u00F6\u00DF\u00E9", std::nullopt},  // Latin-1 letters
        {U"\u00A0\u00FF", std::nullopt},
        {U"Motor\u20AC \u21162", U'\u20AC'},  // the first of two
        {U"Ship \U0001F6A2", U'\U0001F6A2'},
        {U"Ship\t1", U'\t'},
        {U"A\u0001", U'\u0001'},
        {U"Del\u007F", U'\u007F'},
        {U"C1\u009B", U'\u009B'},
        {U"\u0100", U'\u0100'},  // just past Latin-1
        {U"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstUnstorableCharacter(c.name), c.refused);
}

TEST(InstallationName, TheBoxNamesTheCharacterOrTheCodeOfAControlCharacter)
{
    EXPECT_EQ(UnstorableCharacterText(U'\u20AC'), "character \"\xE2\x82\xAC\" cannot be stored !");
    EXPECT_EQ(UnstorableCharacterText(U'\u2116'), "character \"\xE2\x84\x96\" cannot be stored !");
    EXPECT_EQ(UnstorableCharacterText(U'\U0001F6A2'), "character \"\xF0\x9F\x9A\xA2\" cannot be stored !");
    // Control characters appear as a U+ code with four hex digits. Other characters appear in
    // quotes as their UTF-8 bytes.
    EXPECT_EQ(UnstorableCharacterText(U'\t'), "character U+0009 cannot be stored !");
    EXPECT_EQ(UnstorableCharacterText(U'\u007F'), "character U+007F cannot be stored !");
    EXPECT_EQ(UnstorableCharacterText(U'\u009B'), "character U+009B cannot be stored !");
}

}  // namespace
