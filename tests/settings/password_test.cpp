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

// The stored form with other parameters put in; the salt and hash stay, so
// the string is as well formed as one the scheme made.
std::string withParameters(const std::string& stored, const std::string& parameters)
{
    const auto from = stored.find("$m=");
    const auto to = stored.find('$', from + 1);
    return stored.substr(0, from + 1) + parameters + stored.substr(to);
}

TEST(Password, CheckCostFollowsTheStoredParameters)
{
    const std::string ours = hashPassword("tpx").value();
    struct Case {
        std::string stored;
        settings::CheckCost cost;
    };
    using settings::CheckCost;
    const Case cases[] = {
        {ours, CheckCost::Ours},
        {"tpx", CheckCost::Ours},  // clear text
        {"", CheckCost::Ours},
        {withParameters(ours, "m=19456,t=2,p=1"), CheckCost::Ours},
        {withParameters(ours, "m=8192,t=1,p=1"), CheckCost::Ours},
        {withParameters(ours, "m=19456,t=2,p=4"), CheckCost::Ours},
        {withParameters(ours, "m=19457,t=2,p=1"), CheckCost::Higher},
        {withParameters(ours, "m=19456,t=3,p=1"), CheckCost::Higher},
        {withParameters(ours, "m=262144,t=10,p=1"), CheckCost::Higher},  // 256 MiB exactly
        {withParameters(ours, "m=262145,t=1,p=1"), CheckCost::Refused},
        {withParameters(ours, "m=1048576,t=10,p=1"), CheckCost::Refused},
        {"$argon2i$v=19$m=1048576,t=4,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g",
         CheckCost::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(settings::checkCost(c.stored), c.cost);
    }
}

// A hash that needs more than 256 MiB is never computed, so even the right
// password does not match it. (Made once with m = 256 MiB + 1 KiB, t = 1.)
TEST(Password, HashBeyondTheMemoryBoundMatchesNothing)
{
    const std::string stored =
        "$argon2id$v=19$m=262145,t=1,p=1$6ts/uoVUlLWm4AK4rGxgaA$7KZo+wl3z/YlX4gza16B5Q9sEZs58K/MPSqT0oYgfY8";
    EXPECT_TRUE(isHashedPassword(stored));
    EXPECT_FALSE(checkPassword("tpx", stored));
    EXPECT_FALSE(checkPassword(stored, stored));
}

}  // namespace
