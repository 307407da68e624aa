#include "link/data_log_append.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_size_limit.h"
#include "support/named_pipe.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

TEST(PosixLineFileWriter, CreatesThenAppends)
{
    TempFolder dir;
    const std::string path = (dir / "20230619Vu_Main_Engine.nrd").string();
    evalink::PosixLineFileWriter w;
    ASSERT_TRUE(w.appendLine(path, "#first\r\n"));
    // Bytes are written as they are, 8-bit characters included.
    ASSERT_TRUE(w.appendLine(path, "#second \xB0" "C\r\n"));
    EXPECT_EQ(readFile(path), "#first\r\n#second \xB0" "C\r\n");
}

TEST(PosixLineFileWriter, AppendsToAnExistingFile)
{
    TempFolder dir;
    const auto path = dir / "events_Ravo.txt";
    testsupport::writeFile(path, "#old line\r\n");
    evalink::PosixLineFileWriter w;
    ASSERT_TRUE(w.appendLine(path.string(), "#new line\r\n"));
    EXPECT_EQ(readFile(path), "#old line\r\n#new line\r\n");
}

TEST(PosixLineFileWriter, FailuresAreReported)
{
    TempFolder dir;
    std::filesystem::create_directory(dir / "a_folder");
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing folder", (dir / "missing" / "x.nrd").string()},
        {"path is a folder", (dir / "a_folder").string()},
        {"full disk", "/dev/full"},
        {"empty name", ""},
    };
    evalink::PosixLineFileWriter w;
    for (const Case& c : cases)
        EXPECT_FALSE(w.appendLine(c.path, "#line\r\n")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(PosixLineFileWriter, NulInTheNameFailsWithoutWritingAShorterName)
{
    TempFolder dir;
    const std::string path = (dir / "a").string() + std::string("\0b.nrd", 6);
    evalink::PosixLineFileWriter w;
    EXPECT_FALSE(w.appendLine(path, "#line\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(PosixLineFileWriter, ReadOnlyFileFails)
{
    TempFolder dir;
    const auto path = dir / "ro.nrd";
    testsupport::writeFile(path, "#kept\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const auto run = testsupport::runUnprivileged(dir.path(), [&] {
        evalink::PosixLineFileWriter w;
        return w.appendLine(path.string(), "#line\r\n") ? "appended" : "";
    });
    if (!run.ran)
        GTEST_SKIP() << run.failure;
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(readFile(path), "#kept\r\n");
}

// A line that finds no room for its whole (a full disk: here a file size
// limit, which takes what fits and refuses the rest) fails and leaves no part
// of itself, so the next line written after room is made starts a line of its
// own. A line that fits exactly is written.
TEST(PosixLineFileWriter, ALineThatDoesNotFitLeavesNoPartOfItself)
{
    TempFolder dir;
    const auto path = dir / "20230619Vu_Main_Engine.nrd";
    const std::string first = "#06-19-2023 12:00:05 Measure Started at Main_Engine !\r\n";
    const std::string line = "#06-19-2023 12:00:06 :00001400280\r\n";
    evalink::PosixLineFileWriter w;
    ASSERT_TRUE(w.appendLine(path.string(), first));
    {
        testsupport::FileSizeLimit limit(first.size() + line.size() - 1);
        EXPECT_FALSE(w.appendLine(path.string(), line));
        EXPECT_EQ(readFile(path), first);
        EXPECT_FALSE(w.appendLine(path.string(), line));
        EXPECT_EQ(readFile(path), first);
    }
    {
        testsupport::FileSizeLimit limit(first.size() + line.size());
        EXPECT_TRUE(w.appendLine(path.string(), line));
    }
    EXPECT_EQ(readFile(path), first + line);
}

// Several appenders at once (another program reading the day's file may
// append too): each line arrives whole, never interleaved with another.
TEST(PosixLineFileWriter, LinesFromParallelAppendersAreNeverTorn)
{
    TempFolder dir;
    const std::string path = (dir / "shared.nrd").string();
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&path, t] {
            evalink::PosixLineFileWriter w;
            const std::string line =
                "#" + std::string(200, static_cast<char>('a' + t)) + "\r\n";
            for (int i = 0; i < kLines; ++i)
                EXPECT_TRUE(w.appendLine(path, line));
        });
    for (auto& th : threads)
        th.join();

    const std::string all = readFile(path);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kLines * 203));
    for (std::size_t at = 0; at < all.size(); at += 203) {
        const std::string line = all.substr(at, 203);
        ASSERT_EQ(line[0], '#');
        ASSERT_EQ(line.substr(201), "\r\n");
        ASSERT_EQ(line.find_first_not_of(line[1], 1), 201u) << "torn line at " << at;
    }
}

// A named pipe or a device under a log file's name is refused at once: the
// open must not wait for a reader, and no line may go into the pipe.
TEST(PosixLineFileWriter, OnlyARegularFileIsWritten)
{
    TempFolder dir;
    testsupport::NamedPipe pipe(dir / "events_Ravo.txt");
    evalink::PosixLineFileWriter w;
    EXPECT_FALSE(w.appendLine((dir / "events_Ravo.txt").string(), "#no reader\r\n"));
    pipe.openReader();  // a reader at the other end would take the line
    EXPECT_FALSE(w.appendLine((dir / "events_Ravo.txt").string(), "#reader\r\n"));
    EXPECT_EQ(pipe.written(), "");
    EXPECT_TRUE(pipe.stillAPipe());
    EXPECT_FALSE(w.appendLine("/dev/null", "#device\r\n"));
}

// The syncs a writer asks for, on a clock the test moves.
class SyncedWriterTest : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;

    void at(double seconds) { now = Clock::time_point{} + std::chrono::milliseconds(static_cast<long>(seconds * 1000)); }
    std::string path(const char* name) const { return (dir / name).string(); }
    // The file names synced so far, emptied; each sync must be of the file itself.
    std::vector<std::string> takeSyncs() { return std::exchange(synced, {}); }

    TempFolder dir;
    Clock::time_point now{};
    std::vector<std::string> synced;
    int syncResult = 0;
    evalink::PosixLineFileWriter writer{[this] { return now; },
                                        [this](int fd, const std::string& p) {
                                            struct stat byFd {}, byName {};
                                            const bool same = ::fstat(fd, &byFd) == 0 && ::stat(p.c_str(), &byName) == 0 &&
                                                              byFd.st_ino == byName.st_ino;
                                            synced.push_back(same ? std::filesystem::path(p).filename().string()
                                                                  : "wrong file " + p);
                                            return syncResult;
                                        }};
};

TEST_F(SyncedWriterTest, AFileIsSyncedAtItsFirstLineThenAtMostOnceASecond)
{
    struct Line {
        double at;
        bool syncs;
    };
    const Line lines[] = {{0.0, true}, {0.2, false}, {0.999, false}, {1.0, true},
                          {1.5, false}, {2.1, true}, {7.0, true}, {7.3, false}};
    for (const Line& l : lines) {
        at(l.at);
        ASSERT_TRUE(writer.appendLine(path("day.nrd"), "#line\r\n"));
        EXPECT_EQ(takeSyncs(), l.syncs ? std::vector<std::string>{"day.nrd"} : std::vector<std::string>{})
            << "line at " << l.at;
    }
    EXPECT_EQ(readFile(dir / "day.nrd").size(), 7u * std::size(lines));
}

// The event file gets a line now and then; one that came within its second is
// synced by the next line of any file once that second is over, or at once on
// request.
TEST_F(SyncedWriterTest, ALineWithinTheSecondIsSyncedOnceTheSecondIsOver)
{
    at(0.0);
    ASSERT_TRUE(writer.appendLine(path("events_Ravo.txt"), "#first event\r\n"));
    at(0.4);
    ASSERT_TRUE(writer.appendLine(path("events_Ravo.txt"), "#second event\r\n"));
    ASSERT_TRUE(writer.appendLine(path("day.nrd"), "#data\r\n"));
    EXPECT_EQ(takeSyncs(), (std::vector<std::string>{"events_Ravo.txt", "day.nrd"}));
    at(0.9);
    ASSERT_TRUE(writer.appendLine(path("day.nrd"), "#data\r\n"));
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{});
    at(1.0);
    ASSERT_TRUE(writer.appendLine(path("day.nrd"), "#data\r\n"));
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{"events_Ravo.txt"});
    at(1.4);
    ASSERT_TRUE(writer.appendLine(path("day.nrd"), "#data\r\n"));
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{"day.nrd"});

    // Nothing owed: no sync at all.
    writer.syncNow();
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{});
    at(1.5);
    ASSERT_TRUE(writer.appendLine(path("day.nrd"), "#stop\r\n"));
    ASSERT_TRUE(writer.appendLine(path("events_Ravo.txt"), "#stop\r\n"));
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{});
    writer.syncNow();
    const auto stopSyncs = takeSyncs();
    EXPECT_EQ(std::set<std::string>(stopSyncs.begin(), stopSyncs.end()),
              (std::set<std::string>{"day.nrd", "events_Ravo.txt"}));
    EXPECT_EQ(stopSyncs.size(), 2u);
}

TEST_F(SyncedWriterTest, AFailedSyncFailsItsLine)
{
    syncResult = -1;
    EXPECT_FALSE(writer.appendLine(path("day.nrd"), "#line\r\n"));
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{"day.nrd"});
}

TEST_F(SyncedWriterTest, AFileRemovedBeforeItsSyncIsNotMadeAgain)
{
    at(0.0);
    ASSERT_TRUE(writer.appendLine(path("old.nrd"), "#line\r\n"));
    at(0.5);
    ASSERT_TRUE(writer.appendLine(path("old.nrd"), "#line\r\n"));
    takeSyncs();
    std::filesystem::remove(dir / "old.nrd");
    writer.syncNow();
    EXPECT_EQ(takeSyncs(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir / "old.nrd"));
}

}  // namespace
