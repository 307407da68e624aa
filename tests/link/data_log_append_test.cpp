#include "link/data_log_append.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_size_limit.h"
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

}  // namespace
