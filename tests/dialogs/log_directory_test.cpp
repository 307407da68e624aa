/*
 * Checks two log-folder helpers: DirectoryPart keeps a path through its last slash, and LogDirFits
 * accepts folder texts of at most 100 characters.
 */
#include "dialogs/log_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogDirectory, DirectoryPartKeepsTheLastSlash)
{
    struct Case {
        std::string path;
        std::string dir;
    };
    const Case cases[] = {
        {"/var/log/ravo/20240203Vu_Main_Engine.nrd", "/var/log/ravo/"},
        {"/var/log/ravo/", "/var/log/ravo/"},
        {"/x.nrd", "/"},
        {"20240203Vu_Main_Engine.nrd", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::DirectoryPart(c.path), c.dir) << c.path;
}

TEST(LogDirectory, FitsWhatASettingsReadKeeps)
{
    // A slash, 98 letters and a slash make 100 characters and fit; 101 or 102 characters do not,
    // and the empty text fits.
    const std::string hundred = "/" + std::string(98, 'd') + "/";
    ASSERT_EQ(hundred.size(), 100u);
    EXPECT_TRUE(dialogs::LogDirFits(hundred));
    EXPECT_FALSE(dialogs::LogDirFits(hundred + "e/"));
    EXPECT_FALSE(dialogs::LogDirFits("/" + std::string(99, 'd') + "/"));
    EXPECT_TRUE(dialogs::LogDirFits(""));
}

}  // namespace
