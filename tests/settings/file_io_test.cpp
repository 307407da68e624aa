#include "settings/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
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

// The names in a folder, sorted: a stray temporary file shows here.
Lines namesIn(const fs::path& folder)
{
    Lines names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ino_t inodeOf(const fs::path& file)
{
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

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

// A folder or a named pipe left under "<name>.tmp", the name a temporary file
// once had, blocks nothing: the file, or its backup (links refused), is still
// replaced whole, a new file under its name, and the entry stays as it was.
TEST_F(FileIoTest, AnEntryUnderTheOldTemporaryNameDoesNotBlockTheSave)
{
    enum class Blocker { Folder, Pipe, PipeWithReader };
    struct Case {
        const char* name;
        settings::Links links;
        Blocker blocker;
        const char* what;
    };
    const Case cases[] = {
        {"Ravo-derevu1.ini", settings::Links::Follow, Blocker::Folder, "a folder"},
        {"Ravo-derevu1.ini", settings::Links::Follow, Blocker::Pipe, "a named pipe"},
        {"Ravo-derevu1.ini", settings::Links::Follow, Blocker::PipeWithReader, "a named pipe with a reader"},
        {"Ravo-derevu1.ini.bak", settings::Links::Refuse, Blocker::Folder, "a folder"},
        {"Ravo-derevu1.ini.bak", settings::Links::Refuse, Blocker::PipeWithReader, "a named pipe with a reader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.what + " under the old temporary name");
        testsupport::TempFolder folder;
        const fs::path target = folder / c.name;
        const fs::path blocked = folder / (std::string(c.name) + ".tmp");
        writeFile(target, "[Ravo-Derevu1]\r\nPASSWORD=site\r\nLOGDIR=/data\r\n");
        const ino_t before = inodeOf(target);
        std::optional<testsupport::NamedPipe> pipe;
        if (c.blocker == Blocker::Folder) {
            fs::create_directory(blocked);
            writeFile(blocked / "inside", "kept");
        } else {
            pipe.emplace(blocked);
            if (c.blocker == Blocker::PipeWithReader)
                pipe->openReader();
        }

        ASSERT_TRUE(settings::replaceFile(target, "[Ravo-Derevu1]\r\nPASSWORD=new\r\n", c.links));
        EXPECT_EQ(readFile(target), "[Ravo-Derevu1]\r\nPASSWORD=new\r\n");
        EXPECT_NE(inodeOf(target), before) << "rewritten in place";
        EXPECT_EQ(namesIn(folder.path()), (Lines{c.name, std::string(c.name) + ".tmp"}));
        if (pipe) {
            EXPECT_TRUE(pipe->stillAPipe());
            EXPECT_EQ(pipe->written(), "");
        } else {
            EXPECT_EQ(namesIn(blocked), Lines{"inside"});
            EXPECT_EQ(readFile(blocked / "inside"), "kept");
        }
    }
}

// A rename the folder refuses fails the save with the file as it was, although
// the file could be written in place: a half-written file must never be the
// price of a save. A folder shared as /tmp is (sticky, open to all) with a
// settings file open to all but owned by another user is such a folder.
TEST_F(FileIoTest, FailedRenameLeavesTheFileAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to be set up";
    const std::string old = "[Ravo-Derevu1]\r\nPASSWORD=site\r\n";
    for (const settings::Links links : {settings::Links::Follow, settings::Links::Refuse}) {
        SCOPED_TRACE(links == settings::Links::Follow ? "links followed" : "links refused");
        testsupport::TempFolder shared;
        const fs::path target = shared / "Ravo-derevu1.ini";
        writeFile(target, old);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);  // writable by all
        ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);  // open to all, sticky
        const ino_t before = inodeOf(target);
        testsupport::TempFolder own;  // the one folder handed over to the unprivileged user
        const auto run = testsupport::runUnprivileged(own.path(), [&] {
            testsupport::CaseFailures f;
            f.expect(settings::replaceable(target), "the file is not writable: the case shows nothing");
            f.expect(!settings::replaceFile(target, "[Ravo-Derevu1]\r\nPASSWORD=new\r\n", links),
                     "reported as saved");
            return f.text();
        });
        if (!run.ran)
            GTEST_SKIP() << run.failure;
        EXPECT_EQ(run.failure, "");
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(inodeOf(target), before);
        EXPECT_EQ(namesIn(shared.path()), Lines{"Ravo-derevu1.ini"});
    }
}

// A folder that takes no new file leaves the file itself as the one way to
// save; in place, a failure leaves what was written so far.
TEST_F(FileIoTest, ReadOnlyFolderWithWritableFileIsWrittenInPlace)
{
    writeFile(file(), "old");
    const ino_t before = inodeOf(file());
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const auto run = testsupport::runUnprivileged(dir.path(), [&] {
        testsupport::CaseFailures f;
        f.expect(settings::replaceFile(file(), "new"), "no rewrite in place");
        f.expectEq(readFile(file()), std::string("new"), "new content missing");
        {
            testsupport::FileSizeLimit limit(4);
            f.expect(!settings::replaceFile(file(), "line1\r\nline2\r\n"), "a cut-off write reported as saved");
        }
        return f.text();
    });
    if (!run.ran)
        GTEST_SKIP() << run.failure;
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(readFile(file()), "line");
    EXPECT_EQ(inodeOf(file()), before);
    EXPECT_EQ(namesIn(dir.path()), Lines{"settings.ini"});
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
// name a temporary file once had is never written into and never waited for:
// the file itself is refused; a pipe under the old temporary name is left
// alone and the file replaced.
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
