/*
 * Tests LineReader, which splits the bytes of a ByteSource into lines, and FileSource, which opens
 * only regular files. A reader gives lines through next() until it returns false. After that,
 * failed() tells whether a read error ended the lines, and linesRead() counts the lines given out.
 * The tests feed it StringSource, read in pieces of a chosen size and made to fail after a chosen
 * byte, or real files in a TempFolder that are grown, cut or locked while they are open.
 */
#include "viewer/line_reader.h"

#include "support/temp_folder.h"
#include "viewer/replay_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using viewer::LineReader;
using viewertest::StringSource;

namespace {

using Lines = std::vector<std::string>;

// Copies each line into its own std::string as it arrives. It also checks that linesRead() equals
// the number of lines given out; failed is written only when a pointer is passed.
Lines readAll(viewer::ByteSource& source, bool* failed = nullptr)
{
    LineReader reader(source);
    Lines lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    if (failed)
        *failed = reader.failed();
    EXPECT_EQ(reader.linesRead(), lines.size());
    return lines;
}

TEST(LineReader, EveryLineEndFormEndsOneLine)
{
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // CR, LF and CR LF each end one line, but LF then CR is two ends: "a\n\rb" gives a, "", b. A
    // last line without an end still counts, and a trailing end adds no empty line. "\r\r\n\n"
    // gives three empty lines: CR, then CR LF, then LF. NUL bytes stay inside a line.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"\r\r\n\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
    };
    // Pieces of one byte put every line end across two reads.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
        for (const Case& c : cases) {
            // With pieces of two bytes, line ends fall at varying offsets within a read. A piece
            // of 1 << 20 hands the whole input over in one read.
            StringSource source(c.bytes, piece);
            EXPECT_EQ(readAll(source), c.lines) << "piece " << piece;
        }
    }
}

TEST(LineReader, ALineLongerThan64KiBIsCutAndItsRestSkipped)
{
    // longLine must come back cut to kMaxLine. exact is just at the limit and stays whole. huge
    // spans more than three buffers, so its rest is skipped across several refills.
    const std::string longLine(LineReader::kMaxLine + 1000, 'x');
    const std::string exact(LineReader::kMaxLine, 'y');
    const std::string huge(3 * LineReader::kBufferSize + 17, 'z');  // longer than the buffer
    // The smallest buffer holds just one longest line.
    for (std::size_t buffer : {LineReader::kBufferSize, std::size_t{0}}) {
        StringSource source("a\r\n" + longLine + "\r\nb\n" + exact + "\r\n" + huge + "\rc", 4096);
        // The reader is built once with kBufferSize and once with 0; both must give the same six
        // lines.
        LineReader reader(source, buffer);
        Lines lines;
        std::string_view line;
        while (reader.next(line))
            lines.emplace_back(line);
        // The lines are a, the cut x line, b, exact, the cut z line and c. The "\rc" shows that a
        // lone CR still ends a skipped overlong line.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "a");
        EXPECT_TRUE(lines[1] == std::string(LineReader::kMaxLine, 'x')) << lines[1].size();
        EXPECT_EQ(lines[2], "b");
        EXPECT_TRUE(lines[3] == exact) << lines[3].size();
        EXPECT_TRUE(lines[4] == std::string(LineReader::kMaxLine, 'z')) << lines[4].size();
        EXPECT_EQ(lines[5], "c");
    }
}

// A file that ends inside a line longer than 64 KiB, without a line end:
// the cut line comes once and then the end. The loop is bounded, so that a
// reader that never answers "end" fails here instead of hanging.
TEST(LineReader, AFileEndingInsideAnOverlongLineEnds)
{
    const std::string overlong(LineReader::kMaxLine + 1, 'x');
    const std::string huge(3 * LineReader::kBufferSize + 17, 'z');
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {overlong, {std::string(LineReader::kMaxLine, 'x')}},
        {"a\r\n" + huge, {"a", std::string(LineReader::kMaxLine, 'z')}},
        {"a\r\n" + overlong + "\r\n" + huge,
         {"a", std::string(LineReader::kMaxLine, 'x'), std::string(LineReader::kMaxLine, 'z')}},
    };
    for (std::size_t piece : {std::size_t{4096}, std::size_t{1} << 20}) {
        for (const Case& c : cases) {
            StringSource source(c.bytes, piece);
            LineReader reader(source);
            Lines lines;
            std::string_view line;
            // The reader gets at most five lines beyond the expected count, so a reader that never
            // ends stops here.
            while (lines.size() < c.lines.size() + 5 && reader.next(line))
                lines.emplace_back(line);
            ASSERT_EQ(lines.size(), c.lines.size()) << "piece " << piece;
            EXPECT_TRUE(lines == c.lines) << "piece " << piece;
            // Once the reader has ended, next() stays false, and ending inside a cut line is not
            // counted as a failure.
            EXPECT_FALSE(reader.next(line));
            EXPECT_FALSE(reader.failed());
        }
    }
}

TEST(LineReader, AFailedReadEndsTheLinesAndIsTold)
{
    StringSource source("one\r\ntwo\r\nthr", 4);
    // With 4-byte pieces, the first 12 bytes are "one\r\n" (5), "two\r\n" (5) and "th" (2). So
    // "th" arrives as the last, cut line.
    source.failAfter(12);
    bool failed = false;
    // What came before the failure counts, the cut line too.
    EXPECT_EQ(readAll(source, &failed), (Lines{"one", "two", "th"}));
    EXPECT_TRUE(failed);

    // failed is overwritten on every readAll, so false here comes from this clean source alone.
    StringSource clean("one\r\n");
    EXPECT_EQ(readAll(clean, &failed), (Lines{"one"}));
    EXPECT_FALSE(failed);
}

class FileSourceTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
};

TEST_F(FileSourceTest, OpensReadsAndTellsItsSize)
{
    testsupport::writeFile(dir / "day.nrd", "a\r\nb\r\n");
    viewer::FileSource source;
    ASSERT_TRUE(source.open((dir / "day.nrd").string()));
    EXPECT_EQ(source.size(), 6u);
    LineReader reader(source);
    // prime() is called before the first next() and must succeed on a readable file.
    EXPECT_TRUE(reader.prime());
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "a");
}

// Only a regular file opens: a pipe would read as empty (or hold the window),
// a device such as /dev/zero as endless; none of them blocks the open.
TEST_F(FileSourceTest, OnlyARegularFileOpens)
{
    std::filesystem::create_directory(dir / "folder.nrd");
    ASSERT_EQ(::mkfifo((dir / "pipe.nrd").c_str(), 0600), 0);
    testsupport::writeFile(dir / "day.nrd", "a\r\n");
    std::filesystem::create_symlink(dir / "pipe.nrd", dir / "to_pipe.nrd");
    std::filesystem::create_symlink(dir / "day.nrd", dir / "to_day.nrd");
    struct Case {
        std::filesystem::path path;
        bool opens;
    };
    const Case cases[] = {
        {dir / "none.nrd", false}, {dir / "folder.nrd", false}, {dir / "pipe.nrd", false},
        {dir / "to_pipe.nrd", false}, {"/dev/zero", false},     {"/dev/null", false},
        {dir / "day.nrd", true},   {dir / "to_day.nrd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        viewer::FileSource source;
        EXPECT_EQ(source.open(c.path.string()), c.opens);
        EXPECT_EQ(source.isOpen(), c.opens);
        // Every refused path leaves size() at 0; the two opening paths report the 3 bytes of
        // "a\r\n".
        EXPECT_EQ(source.size(), c.opens ? 3u : 0u);
    }
}

// Run as root, the case runs in a child that drops to an unprivileged user.
TEST_F(FileSourceTest, AFileWithoutReadPermissionCannotBeOpened)
{
    const auto path = dir / "locked.nrd";
    testsupport::writeFile(path, "#06-19-2023 12:00:05 :0200\r\n");
    ::chmod(dir.path().c_str(), 0755);
    const auto opens = [&] {
        viewer::FileSource source;
        return source.open(path.string());
    };
    // 1: opened, 0: refused, 2: no unprivileged user to be.
    const auto opensAsAnotherUser = [&](mode_t mode) {
        ::chmod(path.c_str(), mode);
        if (::geteuid() != 0)
            return opens() ? 1 : 0;
        // The child switches to group and user 65534 before opening, and reports the result
        // through its exit code. -1 means fork or waitpid failed, or the child did not exit
        // normally.
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            ::_exit(opens() ? 1 : 0);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    };
    const int readable = opensAsAnotherUser(0644);
    if (readable == 2)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(readable, 1);
    // Mode 0200 gives write permission to the owner only, so the other user must be refused.
    EXPECT_EQ(opensAsAnotherUser(0200), 0);
}

TEST_F(FileSourceTest, AFileThatGrowsOrIsCutWhileItIsReadEndsWhereItThenEnds)
{
    const auto path = dir / "day.nrd";
    std::string first;
    // 20000 lines make the file larger than the part the first next() has taken in.
    for (int i = 0; i < 20000; ++i)
        first += "line " + std::to_string(i) + "\r\n";
    testsupport::writeFile(path, first);

    {
        viewer::FileSource source;
        ASSERT_TRUE(source.open(path.string()));
        LineReader reader(source);
        std::string_view line;
        ASSERT_TRUE(reader.next(line));
        // Appended behind what the first read took: read on to the new end.
        std::ofstream(path, std::ios::app | std::ios::binary) << "added\r\n";
        std::string last;
        while (reader.next(line))
            last = line;
        EXPECT_EQ(last, "added");
        // The 20000 written lines plus "added" give 20001.
        EXPECT_EQ(reader.linesRead(), 20001u);
        EXPECT_FALSE(reader.failed());
    }
    {
        std::string big;
        for (int i = 0; i < 200000; ++i)
            big += "line " + std::to_string(i) + "\r\n";
        testsupport::writeFile(path, big);
        viewer::FileSource source;
        ASSERT_TRUE(source.open(path.string()));
        LineReader reader(source);
        std::string_view line;
        ASSERT_TRUE(reader.next(line));
        // Cutting the file to 10 bytes must end the reading without setting failed(). Lines the
        // reader has already taken in may still come out, so the count lies strictly between 1 and
        // 200000.
        std::filesystem::resize_file(path, 10);  // cut behind the first buffer
        std::uint64_t count = 1;
        while (reader.next(line))
            ++count;
        EXPECT_GT(count, 1u);
        EXPECT_LT(count, 200000u);
        EXPECT_FALSE(reader.failed());
    }
}

}  // namespace
