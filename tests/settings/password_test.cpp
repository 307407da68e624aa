#include "settings/password.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/address_space_limit.h"
#include "support/costly_hash.h"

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

// A check that cannot get the memory its hash asks for (a process limit, as
// `ulimit -v` sets) says so, and is told apart from a text that does not
// match: both make libsodium answer -1. Run in a child process whose address
// space has room for less than the hash needs.
TEST(Password, ACheckThatCannotGetItsMemoryIsToldApartFromAWrongPassword)
{
    using settings::matchPassword;
    using settings::PasswordMatch;
    const std::string stored = testsupport::costlyHash("tpx");  // some 38 MiB
    ASSERT_EQ(settings::checkCost(stored), settings::CheckCost::Higher);
    EXPECT_EQ(matchPassword("tpx", stored), PasswordMatch::Matches);
    EXPECT_EQ(matchPassword("tpX", stored), PasswordMatch::Differs);

    constexpr int kNoLimit = 77;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        testsupport::AddressSpaceLimit limit(std::size_t{16} << 20);
        if (!limit.ok())
            ::_exit(kNoLimit);
        int failures = 0;
        for (const char* typed : {"tpx", "tpX"})
            failures += matchPassword(typed, stored) != PasswordMatch::NoMemory;
        failures += checkPassword("tpx", stored);
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == kNoLimit)
        GTEST_SKIP() << "no address-space limit here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
