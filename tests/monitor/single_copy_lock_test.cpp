/*
 * Checks that SingleCopyLock allows one copy per folder. A lock that gets the folder's lock file
 * reports Held. A second lock made while the first lives reports HeldElsewhere, and destroying the
 * first frees the folder. In a folder that cannot be written, an existing lock file still locks,
 * while a missing file gives Unavailable and none is created. Those checks go through
 * runUnprivileged, and the test is skipped when that cannot run.
 */
#include "monitor/single_copy_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using monitor::SingleCopyLock;
using State = SingleCopyLock::State;

TEST(SingleCopyLock, OneCopyPerFolderForAsLongAsItLives)
{
    testsupport::TempFolder a;
    testsupport::TempFolder b;
    auto first = std::make_unique<SingleCopyLock>(a.path());
    EXPECT_EQ(first->state(), State::Held);
    EXPECT_TRUE(fs::exists(a / monitor::kLockFileName));
    // The temporary lock is destroyed at the end of the statement, so only the first lock goes on
    // holding the folder.
    EXPECT_EQ(SingleCopyLock(a.path()).state(), State::HeldElsewhere);
    EXPECT_EQ(SingleCopyLock(b.path()).state(), State::Held);  // another folder is another program

    first.reset();
    EXPECT_EQ(SingleCopyLock(a.path()).state(), State::Held);
}

// A folder the operator may not write: the lock file the installation made
// still serves; without one there is nothing to lock and the program runs.
TEST(SingleCopyLock, ReadOnlyFolderLocksThroughAnExistingLockFile)
{
    testsupport::TempFolder withFile;
    testsupport::TempFolder without;
    { SingleCopyLock make(withFile.path()); }
    fs::permissions(withFile / monitor::kLockFileName, fs::perms::owner_read | fs::perms::group_read |
                                                           fs::perms::others_read, fs::perm_options::replace);
    for (const auto* dir : {&withFile, &without})
        fs::permissions(dir->path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);

    // Builds a check that returns an empty string on success; a Held lock must also turn away a
    // second lock in the same folder.
    const auto check = [](const fs::path& folder, State expected) {
        return [folder, expected] {
            SingleCopyLock lock(folder);
            if (lock.state() != expected)
                return std::string("state ") + std::to_string(static_cast<int>(lock.state()));
            return expected == State::Held && SingleCopyLock(folder).state() != State::HeldElsewhere
                       ? std::string("a second copy was let in")
                       : std::string();
        };
    };
    for (const auto& [folder, expected] : {std::pair{withFile.path(), State::Held}, {without.path(), State::Unavailable}}) {
        SCOPED_TRACE(folder.string());
        const auto run = testsupport::runUnprivileged(folder, check(folder, expected));
        if (!run.ran)
            GTEST_SKIP() << run.failure;
        EXPECT_EQ(run.failure, "");
    }
    // The Unavailable case must leave the unwritable folder without a lock file.
    EXPECT_FALSE(fs::exists(without / monitor::kLockFileName));
}

}  // namespace
