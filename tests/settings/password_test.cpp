#include "settings/password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using settings::checkPassword;
using settings::hashPassword;
using settings::isHashedPassword;

TEST(Password, HashedFormFitsOneSettingsValueAndIsSalted)
{
    const auto a = hashPassword("tpx");
    const auto b = hashPassword("tpx");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->starts_with("$argon2id$"));
    EXPECT_LE(a->size(), 100u);
    EXPECT_EQ(a->find("tpx"), std::string::npos);
    EXPECT_NE(*a, *b);  // a fresh salt each time
    EXPECT_TRUE(isHashedPassword(*a));
}

TEST(Password, HashedFormChecksExactly)
{
    struct Case {
        std::string password;
        std::string typed;
        bool matches;
    };
    const Case cases[] = {
        {"tpx", "tpx", true},    {"tpx", "TPX", false},   {"tpx", "tpx ", false}, {"tpx", "", false},
        {"", "", true},          {"", " ", false},        {"Mist-42", "Mist-42", true},
        {"\xe9t\xe9", "\xe9t\xe9", true},                 {"\xe9t\xe9", "ete", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password + " / " + c.typed);
        const auto stored = hashPassword(c.password);
        ASSERT_TRUE(stored);
        EXPECT_EQ(checkPassword(c.typed, *stored), c.matches);
    }
}

TEST(Password, ClearTextOfAnOlderWriterMatchesCharacterByCharacter)
{
    struct Case {
        std::string stored;
        std::string typed;
        bool matches;
    };
    const Case cases[] = {
        {"tpx", "tpx", true}, {"tpx", "TPX", false}, {"tpx", "tp", false},
        {"tpx", "tpxx", false}, {"", "", true},     {"", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.typed);
        EXPECT_FALSE(isHashedPassword(c.stored));
        EXPECT_EQ(checkPassword(c.typed, c.stored), c.matches);
    }
}

TEST(Password, TheStoredHashIsNoPasswordItself)
{
    const auto stored = hashPassword("tpx");
    ASSERT_TRUE(stored);
    EXPECT_FALSE(checkPassword(*stored, *stored));
}

TEST(Password, BrokenHashIsNotTakenForTheHashedForm)
{
    const auto stored = hashPassword("tpx");
    ASSERT_TRUE(stored);
    EXPECT_FALSE(isHashedPassword(stored->substr(0, 40)));
    EXPECT_FALSE(isHashedPassword("$argon2id$"));
    EXPECT_FALSE(isHashedPassword("$argon2"));
}

TEST(Password, DefaultStoredFormIsTheHashOfTheBuildSetting)
{
    const auto stored = settings::defaultStopPasswordStoredForm();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(isHashedPassword(*stored));
    EXPECT_TRUE(checkPassword(TEST_DEFAULT_STOP_PASSWORD, *stored));
    EXPECT_FALSE(checkPassword(std::string(TEST_DEFAULT_STOP_PASSWORD) + "x", *stored));
}

}  // namespace
