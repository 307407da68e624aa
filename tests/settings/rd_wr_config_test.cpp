/*
 * Tests RdWrConfig, which reads and rewrites key=value lines of a settings file in one folder. The
 * fixture gives each test a fresh temporary folder and a RdWrConfig bound to it; a test puts raw
 * bytes in the file, calls the read or write methods, then compares the file's bytes with CR LF
 * joined lines. The rules pinned down: only the first 30 lines count, a read value is cut to 100
 * characters, and a missing or empty file is never written. A failed rewrite leaves the old file
 * whole, and a held password rides along with each rewrite until one succeeds.
 */
#include "settings/rd_wr_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_fixtures.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using settings::CfgFileState;
using settings::CfgWrite;
using settings::RdWrConfig;
using settingstest::crlf;
using testsupport::readFile;
using testsupport::writeFile;

// Mixed case on purpose: NameIsFoundWithoutRegardToCase stores the file under an upper-case name
// and still reaches it through this one.
const std::string kFile = "Ravo-derevu1.ini";
const std::string kHeader = "[RAVO-LOGGER Version 3.16_1]";

// n lines: the header and KEYi=i.
std::vector<std::string> numberedLines(int n)
{
    std::vector<std::string> lines{kHeader};
    for (int i = 2; i <= n; ++i)
        lines.push_back("KEY" + std::to_string(i) + "=" + std::to_string(i));
    return lines;
}

// dir is declared before cfg, so it is built first; cfg's initializer needs dir.path() to already
// exist.
class RdWrConfigTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    RdWrConfig cfg{dir.path()};
    fs::path file() const { return dir / kFile; }
    void put(const std::string& bytes) { writeFile(file(), bytes); }
    std::string content() const { return readFile(file()); }
};

// A missing file makes WriteCfg return Skipped and create nothing, so the folder stays empty.
TEST_F(RdWrConfigTest, NoFileReadsEmptyAndWriteLeavesFolderEmpty)
{
    EXPECT_EQ(cfg.ReadCfgHeader(kFile), "");
    EXPECT_EQ(cfg.lastReadState(), CfgFileState::Missing);
    EXPECT_EQ(cfg.ReadCfg(kFile, "COM"), "");
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "1"), CfgWrite::Skipped);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An empty file counts zero lines and is not written either, unlike a header-only file below.
TEST_F(RdWrConfigTest, EmptyFileIsNotWritten)
{
    put("");
    EXPECT_EQ(cfg.ReadCfgFile(kFile), 0);
    EXPECT_EQ(cfg.lastReadState(), CfgFileState::Empty);
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "1"), CfgWrite::Skipped);
    EXPECT_EQ(content(), "");
}

TEST_F(RdWrConfigTest, HeaderOnlyGetsTheKeyAppended)
{
    put(kHeader + "\r\n");
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "1"), CfgWrite::Written);
    EXPECT_EQ(content(), crlf({kHeader, "COM=1"}));
}

// name becomes the test's suffix in the instantiation lambda, so each name must be unique and use
// only letters, digits and underscores.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::string key;
    std::string expected;
};

// Failure messages print only the case name, not the bytes, which may hold NUL or non-text bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadCfgTable : public RdWrConfigTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCfgTable, ReadsTheFirstExactMatch)
{
    put(GetParam().bytes);
    EXPECT_EQ(cfg.ReadCfg(kFile, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCfgTable,
    ::testing::Values(
        ReadCase{"near_misses_never_match", crlf({kHeader, "COMX=1", "COM =1", "com=3", " COM=4"}), "COM", ""},
        ReadCase{"first_of_two", crlf({kHeader, "COM=2", "X=1", "COM=5"}), "COM", "2"},
        ReadCase{"empty_value", crlf({kHeader, "LOGDIR="}), "LOGDIR", ""},
        ReadCase{"absent_key", crlf({kHeader, "COM=1"}), "LOGDIR", ""},
        ReadCase{"value_keeps_blanks_and_equals", crlf({kHeader, "X= a=b "}), "X", " a=b "},
        ReadCase{"value_cut_to_100", crlf({kHeader, "LOGDIR=" + std::string(150, 'v')}), "LOGDIR",
                 std::string(100, 'v')},
        ReadCase{"header_line_is_searched_too", crlf({"COM=9"}), "COM", "9"},
        ReadCase{"lf_line_ends", kHeader + "\nA=1\nCOM=4\n", "COM", "4"},
        ReadCase{"cr_line_ends", kHeader + "\rA=1\rCOM=4\r", "COM", "4"},
        ReadCase{"mixed_line_ends", kHeader + "\r\nA=1\nB=2\rCOM=4", "COM", "4"},
        ReadCase{"no_final_line_end", kHeader + "\r\nCOM=4", "COM", "4"},
        ReadCase{"odd_bytes_kept", kHeader + "\r\nINSTALLATION=\xe9\x1a" + std::string(1, '\0') + "\xff\r\n",
                 "INSTALLATION", "\xe9\x1a" + std::string(1, '\0') + "\xff"},
        ReadCase{"line_31_is_never_read", crlf(numberedLines(30)) + "COM=3\r\n", "COM", ""},
        ReadCase{"line_30_is_read", crlf(numberedLines(29)) + "COM=3\r\n", "COM", "3"}),
    [](const auto& info) { return std::string(info.param.name); });

// COM=5 further down stays as it was; only the first exact match changes, the same line ReadCfg
// would return.
TEST_F(RdWrConfigTest, WriteReplacesOnlyTheFirstDuplicate)
{
    put(crlf({kHeader, "COM=2", "BAUDRATE=9600", "COM=5"}));
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "7"), CfgWrite::Written);
    EXPECT_EQ(content(), crlf({kHeader, "COM=7", "BAUDRATE=9600", "COM=5"}));
}

// Blank, whitespace-only and section lines keep their places, every line end (LF, CR LF, none at
// the end) becomes CR LF, and a new key goes after the last line.
TEST_F(RdWrConfigTest, ForeignLinesStayInPlaceAndLineEndsBecomeCrLf)
{
    put(kHeader + "\nCOM=2\n\n[Ravo-Derevu1]\nIPport=502\r\n  \nREFRESH=2");
    EXPECT_EQ(cfg.WriteCfg(kFile, "REFRESH", "3"), CfgWrite::Written);
    EXPECT_EQ(cfg.WriteCfg(kFile, "LOGDIR", "/data/"), CfgWrite::Written);
    EXPECT_EQ(content(), crlf({kHeader, "COM=2", "", "[Ravo-Derevu1]", "IPport=502", "  ", "REFRESH=3", "LOGDIR=/data/"}));
}

// Writing keeps all 150 characters; only reading cuts to 100.
TEST_F(RdWrConfigTest, LongValueIsWrittenWholeAndReadCut)
{
    put(crlf({kHeader}));
    const std::string value(150, 'x');
    ASSERT_EQ(cfg.WriteCfg(kFile, "LOGDIR", value), CfgWrite::Written);
    EXPECT_EQ(content(), crlf({kHeader, "LOGDIR=" + value}));
    EXPECT_EQ(cfg.ReadCfg(kFile, "LOGDIR"), value.substr(0, 100));
}

// A new key would make 31 lines, so WriteCfg returns Full and leaves the bytes untouched.
TEST_F(RdWrConfigTest, ThirtyLinesWithoutTheKeyRefuseToGrow)
{
    const std::string before = crlf(numberedLines(30));
    put(before);
    EXPECT_EQ(cfg.ReadCfg(kFile, "COM"), "");
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "1"), CfgWrite::Full);
    EXPECT_EQ(content(), before);
    // A key that is there can still change.
    EXPECT_EQ(cfg.WriteCfg(kFile, "KEY30", "x"), CfgWrite::Written);
    EXPECT_EQ(cfg.ReadCfg(kFile, "KEY30"), "x");
}

// 29 lines plus COM makes exactly 30, so the next new key is already refused.
TEST_F(RdWrConfigTest, TwentyNineLinesTakeOneMore)
{
    put(crlf(numberedLines(29)));
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "1"), CfgWrite::Written);
    EXPECT_EQ(cfg.ConfigLineCount(), 30);
    EXPECT_EQ(cfg.WriteCfg(kFile, "BAUDRATE", "9600"), CfgWrite::Full);
}

TEST_F(RdWrConfigTest, LongFileIsReadAsItsFirst30LinesAndRewrittenSo)
{
    for (int lines : {35, 1000}) {
        SCOPED_TRACE(lines);
        put(crlf(numberedLines(lines)));
        EXPECT_EQ(cfg.ReadCfgFile(kFile), 30);
        EXPECT_EQ(cfg.ConfigLines(30), "KEY30=30");
        ASSERT_EQ(cfg.WriteCfg(kFile, "KEY2", "x"), CfgWrite::Written);
        std::vector<std::string> expected = numberedLines(30);
        expected[1] = "KEY2=x";
        EXPECT_EQ(content(), crlf(expected));
    }
}

// CreateCfg discards every old line and section, leaving only the header.
TEST_F(RdWrConfigTest, CreateReplacesEverything)
{
    put(crlf({"[old]", "COM=3", "[Ravo-Derevu1]", "IPport=502"}));
    ASSERT_TRUE(cfg.CreateCfg(kFile, kHeader));
    EXPECT_EQ(content(), crlf({kHeader}));
}

// The rewrite goes back to the name found on disk; no second file under kFile appears.
TEST_F(RdWrConfigTest, NameIsFoundWithoutRegardToCase)
{
    writeFile(dir / "RAVO-DEREVU1.INI", crlf({kHeader, "COM=4"}));
    EXPECT_EQ(cfg.ReadCfg(kFile, "COM"), "4");
    ASSERT_EQ(cfg.WriteCfg(kFile, "COM", "5"), CfgWrite::Written);
    EXPECT_EQ(readFile(dir / "RAVO-DEREVU1.INI"), crlf({kHeader, "COM=5"}));
    EXPECT_FALSE(fs::exists(file()));
}

// A folder in the file's place reads as Unreadable, and WriteCfg refuses instead of replacing it.
TEST_F(RdWrConfigTest, FileThatCannotBeReadIsLeftAlone)
{
    fs::create_directory(file());  // a folder where the file should be
    EXPECT_EQ(cfg.ReadCfgHeader(kFile), "");
    EXPECT_EQ(cfg.lastReadState(), CfgFileState::Unreadable);
    EXPECT_EQ(cfg.WriteCfg(kFile, "COM", "1"), CfgWrite::Unreadable);
    EXPECT_TRUE(fs::is_directory(file()));
}

// Covers a folder that does not exist and a folder path that is a plain file.
TEST_F(RdWrConfigTest, WritesIntoAMissingFolderFail)
{
    RdWrConfig nowhere(dir / "missing");
    EXPECT_FALSE(nowhere.CreateCfg(kFile, kHeader));
    writeFile(dir / "plain", "x");
    RdWrConfig underAFile(dir / "plain");
    EXPECT_FALSE(underAFile.CreateCfg(kFile, kHeader));
    EXPECT_FALSE(underAFile.WriteCfgFile(kFile));
}

// The new text is longer than before.size(), so the limit makes the write fail; one directory
// entry afterwards shows no temporary file stayed.
TEST_F(RdWrConfigTest, FailedRewriteLeavesTheOldFileWhole)
{
    const std::string before = crlf({kHeader, "COM=1", "BAUDRATE=9600"});
    put(before);
    {
        testsupport::FileSizeLimit limit(before.size());
        EXPECT_EQ(cfg.WriteCfg(kFile, "INSTALLATION", "Main_Engine"), CfgWrite::WriteFailed);
    }
    EXPECT_EQ(content(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

// A new password the file has not taken yet goes with every rewrite, whatever
// the rewrite was for, and is held no longer once the file has it. A rewrite
// that cannot carry it (a full file without the key) still writes its own
// line; a write that does not happen keeps it held.
TEST(RdWrConfigHeldPassword, EveryRewriteCarriesItUntilOneSucceeds)
{
    using Lines = std::vector<std::string>;
    // before and after use nullopt for "no file"; write gets the old file's CR LF text, or "" when
    // there is none.
    struct Case {
        const char* what;
        std::optional<Lines> before;  // nullopt: no file
        std::function<bool(RdWrConfig&, const std::string& before)> write;
        bool written;
        std::optional<Lines> after;
        bool stillHeld;
    };
    // The expected file after writing KEY2 into a 30-line file: PASSWORD=new has no room and is
    // left out.
    const auto full = [] {
        Lines lines = numberedLines(30);
        lines[1] = "KEY2=x";
        return lines;
    };
    const Case cases[] = {
        {"a key written, in place of the file's password", Lines{kHeader, "COM=1", "PASSWORD=old", "AUTOSTART=0"},
         [](RdWrConfig& c, const std::string&) { return c.WriteCfg(kFile, "COM", "2") == CfgWrite::Written; }, true,
         Lines{kHeader, "COM=2", "PASSWORD=new", "AUTOSTART=0"}, false},
        {"a key written, the password appended", Lines{kHeader, "COM=1"},
         [](RdWrConfig& c, const std::string&) { return c.WriteCfg(kFile, "COM", "2") == CfgWrite::Written; }, true,
         Lines{kHeader, "COM=2", "PASSWORD=new"}, false},
        {"the header rewritten", Lines{"[old]", "PASSWORD=old"},
         [](RdWrConfig& c, const std::string&) { return c.WriteCfgHeader(kFile, kHeader) == CfgWrite::Written; },
         true, Lines{kHeader, "PASSWORD=new"}, false},
        {"a file made anew", std::nullopt,
         [](RdWrConfig& c, const std::string&) { return c.CreateCfg(kFile, Lines{kHeader, "PASSWORD=default"}); },
         true, Lines{kHeader, "PASSWORD=new"}, false},
        {"a file made of one line", std::nullopt,
         [](RdWrConfig& c, const std::string&) { return c.CreateCfg(kFile, kHeader); }, true,
         Lines{kHeader, "PASSWORD=new"}, false},
        {"the lines as read written back", Lines{kHeader, "PASSWORD=old"},
         [](RdWrConfig& c, const std::string&) {
             // The read loads the file's lines, so WriteCfgFile has something to write back; its
             // result is not needed.
             c.ReadCfg(kFile, "COM");
             return c.WriteCfgFile(kFile);
         },
         true, Lines{kHeader, "PASSWORD=new"}, false},
        {"a full file without the key: its own line only", numberedLines(30),
         [](RdWrConfig& c, const std::string&) { return c.WriteCfg(kFile, "KEY2", "x") == CfgWrite::Written; }, true,
         full(), true},
        {"no file", std::nullopt,
         [](RdWrConfig& c, const std::string&) { return c.WriteCfg(kFile, "COM", "2") == CfgWrite::Written; }, false,
         std::nullopt, true},
        {"a rewrite that fails", Lines{kHeader, "COM=1", "PASSWORD=old"},
         [](RdWrConfig& c, const std::string& before) {
             // The rewrite is the same size as the old file (COM=2 and PASSWORD=new match their
             // old lengths), so one byte less is enough to make it fail.
             testsupport::FileSizeLimit limit(before.size() - 1);
             return c.WriteCfg(kFile, "COM", "2") == CfgWrite::Written;
         },
         false, Lines{kHeader, "COM=1", "PASSWORD=old"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh folder and config per case, so a password held by one case cannot reach the
        // next.
        testsupport::TempFolder dir;
        if (k.before)
            writeFile(dir / kFile, crlf(*k.before));
        RdWrConfig cfg(dir.path());
        cfg.HoldPassword("new");
        EXPECT_EQ(k.write(cfg, k.before ? crlf(*k.before) : ""), k.written);
        if (k.after)
            EXPECT_EQ(readFile(dir / kFile), crlf(*k.after));
        else
            EXPECT_FALSE(fs::exists(dir / kFile));
        // The held password is gone only after a write that put it in the file.
        EXPECT_EQ(cfg.UnsavedPassword(), k.stillHeld ? std::optional<std::string>("new") : std::nullopt);
    }
}

}  // namespace
