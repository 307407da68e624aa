#include "settings/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "settings/settings_fixtures.h"
#include "support/file_size_limit.h"
#include "support/named_pipe.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using settings::ReadStatus;
using testsupport::readFile;
using testsupport::writeFile;

using Lines = std::vector<std::string>;

TEST(SplitLines, EveryLineEndFormCountsOnce)
{
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"\r\r\n\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::splitLines(c.bytes, 30), c.lines) << c.bytes;
    EXPECT_EQ(settings::splitLines("1\n2\n3\n4", 2), (Lines{"1", "2"}));
}

class FileIoTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    fs::path file() const { return dir / "settings.ini"; }
    long entries() const { return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()); }
};

TEST_F(FileIoTest, ReadTellsMissingFromUnreadable)
{
    EXPECT_EQ(settings::readLines(file(), 30).status, ReadStatus::Missing);
    EXPECT_EQ(settings::readLines(dir / "no" / "such", 30).status, ReadStatus::Missing);
    writeFile(dir / "plain", "x");
    EXPECT_EQ(settings::readLines(dir / "plain" / "below", 30).status, ReadStatus::Missing);

    fs::create_directory(file());
    EXPECT_EQ(settings::readLines(file(), 30).status, ReadStatus::Unreadable);
    EXPECT_EQ(settings::readBytes(file()).status, ReadStatus::Unreadable);
}

TEST_F(FileIoTest, FileWithoutReadPermissionIsUnreadable)
{
    writeFile(file(), "H\r\n");
    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::replace);
    const auto run = testsupport::runUnprivileged(dir.path(), [&] {
        return settings::readLines(file(), 30).status == ReadStatus::Unreadable ? "" : "read without permission";
    });
    if (!run.ran)
        GTEST_SKIP() << run.failure;
    EXPECT_EQ(run.failure, "");
}

TEST_F(FileIoTest, FifoIsUnreadableAndDoesNotHang)
{
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(settings::readLines(file(), 30).status, ReadStatus::Unreadable);
}

TEST_F(FileIoTest, EndlessDeviceIsUnreadable)
{
    // /dev/zero never ends and has no line ends: the size bound must stop it.
    EXPECT_EQ(settings::readLines("/dev/zero", 30).status, ReadStatus::Unreadable);
}

TEST_F(FileIoTest, OversizedFileIsUnreadableUnlessItsLinesComeFirst)
{
    writeFile(file(), std::string(settings::kMaxSettingsBytes + 1, 'x'));
    EXPECT_EQ(settings::readLines(file(), 30).status, ReadStatus::Unreadable);
    EXPECT_EQ(settings::readBytes(file()).status, ReadStatus::Unreadable);

    // 30 short lines in front of a huge tail: the tail is never needed.
    std::string bytes;
    for (int i = 0; i < 30; ++i)
        bytes += "K=" + std::to_string(i) + "\r\n";
    writeFile(file(), bytes + std::string(settings::kMaxSettingsBytes * 2, 'x'));
    const settings::FileLines read = settings::readLines(file(), 30);
    ASSERT_EQ(read.status, ReadStatus::Read);
    ASSERT_EQ(read.lines.size(), 30u);
    EXPECT_EQ(read.lines.back(), "K=29");
}

TEST_F(FileIoTest, LongLineWithinTheBoundIsReadWhole)
{
    const std::string line(200000, 'v');
    writeFile(file(), "H\r\n" + line);
    const settings::FileLines read = settings::readLines(file(), 30);
    ASSERT_EQ(read.status, ReadStatus::Read);
    EXPECT_EQ(read.lines, (Lines{"H", line}));
}

TEST_F(FileIoTest, ReplaceCreatesAndReplacesWithoutLeftovers)
{
    ASSERT_TRUE(settings::replaceFile(file(), "one\r\n"));
    ASSERT_TRUE(settings::replaceFile(file(), "two\r\n"));
    EXPECT_EQ(readFile(file()), "two\r\n");
    EXPECT_EQ(entries(), 1);
}

TEST_F(FileIoTest, ReplaceKeepsPermissions)
{
    writeFile(file(), "old");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(settings::replaceFile(file(), "new"));
    EXPECT_EQ(fs::status(file()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileIoTest, ReplaceThroughASymlinkUpdatesItsTarget)
{
    fs::create_directory(dir / "real");
    writeFile(dir / "real" / "target.ini", "old");
    fs::create_symlink(dir / "real" / "target.ini", file());
    ASSERT_TRUE(settings::replaceFile(file(), "new"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(dir / "real" / "target.ini"), "new");
}

TEST_F(FileIoTest, FailedWriteLeavesTheOldFileWhole)
{
    writeFile(file(), "old content\r\n");
    {
        testsupport::FileSizeLimit limit(4);
        EXPECT_FALSE(settings::replaceFile(file(), "much longer new content\r\n"));
    }
    EXPECT_EQ(readFile(file()), "old content\r\n");
    EXPECT_EQ(entries(), 1);
}

TEST_F(FileIoTest, WithoutRoomForATemporaryFileTheFileIsWrittenInPlace)
{
    // A folder under the temporary name stands for a folder that takes no new file.
    fs::path blocker = file();
    blocker += ".tmp";
    fs::create_directory(blocker);
    writeFile(file(), "old content\r\n");
    ASSERT_TRUE(settings::replaceFile(file(), "new\r\n"));
    EXPECT_EQ(readFile(file()), "new\r\n");

    // In place, a failure leaves what was written so far.
    {
        testsupport::FileSizeLimit limit(4);
        EXPECT_FALSE(settings::replaceFile(file(), "line1\r\nline2\r\n"));
    }
    EXPECT_EQ(readFile(file()), "line");
}

TEST_F(FileIoTest, ReadOnlyFolderWithWritableFileIsWrittenInPlace)
{
    writeFile(file(), "old");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const auto run = testsupport::runUnprivileged(dir.path(), [&] {
        return settings::replaceFile(file(), "new") ? "" : "no rewrite in place";
    });
    if (!run.ran)
        GTEST_SKIP() << run.failure;
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(readFile(file()), "new");
    EXPECT_EQ(entries(), 1);
}

// A site locks its settings with a read-only file in a writable folder: the
// temporary file and its rename would get past the lock, so nothing is written.
TEST_F(FileIoTest, ReadOnlyFileIsNotReplaced)
{
    writeFile(file(), "locked\r\n");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const auto run = testsupport::runUnprivileged(dir.path(), [&] {
        testsupport::CaseFailures f;
        f.expect(!settings::replaceable(file()), "taken for replaceable");
        f.expect(settings::replaceable(dir / "new.ini"), "a new file taken for not replaceable");
        f.expect(!settings::replaceFile(file(), "new\r\n"), "replaced");
        return f.text();
    });
    if (!run.ran)
        GTEST_SKIP() << run.failure;
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(readFile(file()), "locked\r\n");
    EXPECT_EQ(entries(), 1);
}

TEST_F(FileIoTest, WriteToAFullDeviceFails)
{
    fs::create_symlink("/dev/full", file());
    EXPECT_FALSE(settings::replaceFile(file(), "anything\r\n"));
    EXPECT_TRUE(fs::is_symlink(file()));
}

// A named pipe under the file's own name (a backup name, say) or under the
// temporary name is never written into and never waited for: the file itself
// is refused; a pipe under the temporary name only blocks that name, as a
// folder there does, and the file is written in place.
TEST_F(FileIoTest, NamedPipeIsNeitherWrittenNorWaitedFor)
{
    fs::path temp = file();
    temp += ".tmp";
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "with a reader" : "without a reader");
        {
            testsupport::NamedPipe pipe(file());
            if (reader)
                pipe.openReader();
            EXPECT_FALSE(settings::replaceFile(file(), "new\r\n"));
            EXPECT_EQ(pipe.written(), "");
            EXPECT_TRUE(pipe.stillAPipe());
        }
        fs::remove(file());
        writeFile(file(), "old\r\n");
        {
            testsupport::NamedPipe pipe(temp);
            if (reader)
                pipe.openReader();
            EXPECT_TRUE(settings::replaceFile(file(), "new\r\n"));
            EXPECT_EQ(readFile(file()), "new\r\n");
            EXPECT_EQ(pipe.written(), "");
            EXPECT_TRUE(pipe.stillAPipe());
        }
        fs::remove(temp);
        fs::remove(file());
    }
}

TEST_F(FileIoTest, NamesResolveWithoutRegardToCase)
{
    EXPECT_EQ(settings::resolveNoCase(dir.path(), "Ravo-Derevu1.ini"), dir / "Ravo-Derevu1.ini");
    writeFile(dir / "ravo-DEREVU1.INI", "");
    writeFile(dir / "Ravo-derevu1.ini", "");
    EXPECT_EQ(settings::resolveNoCase(dir.path(), "Ravo-Derevu1.ini"), dir / "Ravo-derevu1.ini");
    writeFile(dir / "Ravo-Derevu1.ini", "");
    EXPECT_EQ(settings::resolveNoCase(dir.path(), "Ravo-Derevu1.ini"), dir / "Ravo-Derevu1.ini");
    EXPECT_EQ(settings::resolveNoCase(dir / "missing", "a.ini"), dir / "missing" / "a.ini");
}

}  // namespace
