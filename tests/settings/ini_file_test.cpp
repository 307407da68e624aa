/*
 * Tests ReadIni and WriteIni, which read and write single keys of the "Ravo-Derevu1" section in a
 * settings file found by folder. Section and key names match without regard to case. Read values
 * are trimmed and cut to 69 characters, and a write changes or adds only one line, keeping the
 * other bytes and line ends. SharedFileTest covers the case where the main store of RdWrConfig
 * already keeps Ravo-derevu1.ini in the same folder; both stores then use that one file.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"
#include "settings/settings_fixtures.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using settings::ReadIni;
using settings::WriteIni;
using settingstest::crlf;
using testsupport::readFile;
using testsupport::writeFile;

// This header is the first line the main store writes; keys under it belong to its own section,
// not to Ravo-Derevu1.
const std::string kHeader = "[RAVO-LOGGER Version 3.16_1]";

class IniTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    // The name ReadIni and WriteIni use when no shared main file is present.
    fs::path ini() const { return dir / "Ravo-Derevu1.ini"; }
};

TEST_F(IniTest, MissingFileSectionOrKeyReadsEmpty)
{
    // A missing file, a missing section, a missing key and an empty value all read as "".
    EXPECT_EQ(ReadIni(dir.path(), "IPAdr"), "");
    writeFile(ini(), crlf({"[Other]", "IPAdr=1.2.3.4"}));
    EXPECT_EQ(ReadIni(dir.path(), "IPAdr"), "");
    writeFile(ini(), crlf({"[Ravo-Derevu1]", "IPport=502", "IPAdr="}));
    EXPECT_EQ(ReadIni(dir.path(), "REGBase"), "");
    EXPECT_EQ(ReadIni(dir.path(), "IPAdr"), "");
}

TEST_F(IniTest, WriteCreatesFileAndSection)
{
    // A new file gets the section header and the key, each line ending in CRLF.
    ASSERT_TRUE(WriteIni(dir.path(), "IPAdr", "192.168.0.10"));
    EXPECT_EQ(readFile(ini()), crlf({"[Ravo-Derevu1]", "IPAdr=192.168.0.10"}));
    ASSERT_TRUE(WriteIni(dir.path(), "IPPort", "502"));
    EXPECT_EQ(readFile(ini()), crlf({"[Ravo-Derevu1]", "IPAdr=192.168.0.10", "IPPort=502"}));
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "502");
}

TEST_F(IniTest, SectionAndKeyMatchWithoutRegardToCase)
{
    // On read, spaces around the key and the value are dropped, so "  IPport  =  502  " gives
    // "502".
    writeFile(ini(), crlf({"[RAVO-DEREVU1]", "ipenatrs=1", "  IPport  =  502  "}));
    EXPECT_EQ(ReadIni(dir.path(), "IPenaTRS"), "1");
    EXPECT_EQ(ReadIni(dir.path(), "IPPORT"), "502");
    // The rewrite replaces the whole line, so its surrounding spaces do not survive.
    ASSERT_TRUE(WriteIni(dir.path(), "IpenaTRS", "0"));
    // The key keeps the spelling it has in the file.
    EXPECT_EQ(readFile(ini()), crlf({"[RAVO-DEREVU1]", "ipenatrs=0", "  IPport  =  502  "}));
}

TEST_F(IniTest, ReadIsCutTo69Characters)
{
    // The full 80 characters are stored; only the read is cut.
    ASSERT_TRUE(WriteIni(dir.path(), "IPAdr", std::string(80, 'a')));
    EXPECT_EQ(ReadIni(dir.path(), "IPAdr"), std::string(69, 'a'));
    EXPECT_NE(readFile(ini()).find(std::string(80, 'a')), std::string::npos);
}

TEST_F(IniTest, WriteTouchesOnlyItsOwnLine)
{
    // The file mixes \n, \r and \r\n line ends and holds a \xff byte; all stay as they were.
    const std::string before = "; note\n[Other]\r\nIPport=1\n\n[ravo-derevu1]\rIPport=502\r\nREGBase=1\n\r\n[Last]\nx=\xff";
    writeFile(ini(), before);
    ASSERT_TRUE(WriteIni(dir.path(), "IPPort", "503"));
    ASSERT_TRUE(WriteIni(dir.path(), "REGView", "1"));
    // REGView goes after the section's last key, ahead of the blank line, with a CRLF end.
    EXPECT_EQ(readFile(ini()),
              "; note\n[Other]\r\nIPport=1\n\n[ravo-derevu1]\rIPport=503\r\nREGBase=1\nREGView=1\r\n\r\n[Last]\nx=\xff");
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "503");
}

TEST_F(IniTest, FirstSectionAndFirstKeyWin)
{
    // Reading stops at the end of the first matching section and takes the first IPport, so
    // REGView in the second section is not seen. Writing likewise adds REGView to the first
    // section.
    writeFile(ini(), crlf({"[Ravo-Derevu1]", "IPport=1", "IPport=2", "[Ravo-Derevu1]", "IPport=3", "REGView=1"}));
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "1");
    EXPECT_EQ(ReadIni(dir.path(), "REGView"), "");
    ASSERT_TRUE(WriteIni(dir.path(), "REGView", "0"));
    EXPECT_EQ(readFile(ini()),
              crlf({"[Ravo-Derevu1]", "IPport=1", "IPport=2", "REGView=0", "[Ravo-Derevu1]", "IPport=3", "REGView=1"}));
}

TEST_F(IniTest, CommentsAndLinesWithoutEqualsAreNoKeys)
{
    // Lines starting with ";" and lines without "=" are skipped; only "IPport=7" matches.
    writeFile(ini(), crlf({"[Ravo-Derevu1]", ";IPport=1", "IPport", "IPport=7"}));
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "7");
}

// A hand-edited file may begin with blank lines; the first section is still found.
TEST_F(IniTest, BlankLinesBeforeTheFirstSection)
{
    for (const std::string lead : {"\n", "\r\n", "\r", "\n\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(lead));
        writeFile(ini(), lead + crlf({"[Ravo-Derevu1]", "IPport=502"}));
        EXPECT_EQ(ReadIni(dir.path(), "IPport"), "502");
        ASSERT_TRUE(WriteIni(dir.path(), "IPPort", "503"));
        EXPECT_EQ(readFile(ini()), lead + crlf({"[Ravo-Derevu1]", "IPport=503"}));
    }
}

TEST_F(IniTest, SectionAppendedToAFileWithoutFinalLineEnd)
{
    // A CRLF is added after "COM=1" before the section is appended, so the two lines do not merge.
    writeFile(ini(), kHeader + "\r\nCOM=1");
    ASSERT_TRUE(WriteIni(dir.path(), "IPAdr", "h"));
    EXPECT_EQ(readFile(ini()), crlf({kHeader, "COM=1", "[Ravo-Derevu1]", "IPAdr=h"}));
}

TEST_F(IniTest, FileThatCannotBeReadIsNotWritten)
{
    // A folder where the file should be makes it unreadable, and nothing is written. A missing
    // folder also fails the write.
    fs::create_directory(ini());
    EXPECT_FALSE(WriteIni(dir.path(), "IPAdr", "x"));
    EXPECT_EQ(ReadIni(dir.path(), "IPAdr"), "");
    EXPECT_FALSE(WriteIni(dir / "missing", "IPAdr", "x"));
}

TEST_F(IniTest, ReadOnlyFileIsNotWritten)
{
    const std::string locked = crlf({"[Ravo-Derevu1]", "IPAdr=10.0.0.1"});
    writeFile(ini(), locked);
    fs::permissions(ini(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    // WriteIni runs without privileges so the read-only mode takes effect; if the helper cannot
    // run it, the test is skipped.
    const auto run = testsupport::runUnprivileged(dir.path(), [&] {
        return WriteIni(dir.path(), "IPAdr", "10.0.0.2") ? "written" : "";
    });
    if (!run.ran)
        GTEST_SKIP() << run.failure;
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(readFile(ini()), locked);
}

// Started from its own folder, the program's two stores share one file.
class SharedFileTest : public IniTest {
protected:
    // The main store works on the same folder as ReadIni and WriteIni.
    settings::RdWrConfig cfg{dir.path()};
    fs::path settingsFile() const { return dir / "Ravo-derevu1.ini"; }
    static std::string mainLines()
    {
        return crlf({kHeader, "COM=1", "BAUDRATE=9600", "INSTALLATION=Main_Engine", "REFRESH=2", "PASSWORD=p",
                     "AUTOSTART=0", "SWAPDATE=0"});
    }
};

TEST_F(SharedFileTest, SectionGoesAfterTheMainLinesOfTheSameFile)
{
    writeFile(settingsFile(), mainLines());
    // With the main file present, iniPath points at it rather than at Ravo-Derevu1.ini.
    EXPECT_EQ(settings::iniPath(dir.path()), settingsFile());
    ASSERT_TRUE(WriteIni(dir.path(), "IPAdr", "10.0.0.1"));
    ASSERT_TRUE(WriteIni(dir.path(), "IPPort", "502"));
    EXPECT_FALSE(fs::exists(ini()));
    EXPECT_EQ(readFile(settingsFile()), mainLines() + crlf({"[Ravo-Derevu1]", "IPAdr=10.0.0.1", "IPPort=502"}));

    // The main keys belong to the header's own section, not to ours.
    EXPECT_EQ(ReadIni(dir.path(), "COM"), "");
    // And the main store carries the section through its rewrites.
    ASSERT_EQ(cfg.WriteCfg("Ravo-derevu1.ini", "COM", "2"), settings::CfgWrite::Written);
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "502");
}

TEST_F(SharedFileTest, LogDirAppendedAfterTheSectionIsSeenAsOneOfItsKeys)
{
    writeFile(settingsFile(), mainLines() + crlf({"[Ravo-Derevu1]", "IPport=502"}));
    // The main store appends LOGDIR after the section's lines, so ReadIni reads it as a key of
    // Ravo-Derevu1, and the main store still reads it as its own.
    ASSERT_EQ(cfg.WriteCfg("Ravo-derevu1.ini", "LOGDIR", "/data/"), settings::CfgWrite::Written);
    EXPECT_EQ(ReadIni(dir.path(), "LOGDIR"), "/data/");
    ASSERT_TRUE(WriteIni(dir.path(), "REGView", "1"));
    EXPECT_TRUE(readFile(settingsFile()).ends_with("IPport=502\r\nLOGDIR=/data/\r\nREGView=1\r\n"));
    EXPECT_EQ(cfg.ReadCfg("Ravo-derevu1.ini", "LOGDIR"), "/data/");
}

TEST_F(SharedFileTest, RebuildForAWrongHeaderDropsTheSection)
{
    // The header names another version, so LoadSettings rewrites the file starting with kHeader,
    // and the old section is gone.
    writeFile(settingsFile(), crlf({"[RAVO-LOGGER Version 3.15]", "COM=1", "[Ravo-Derevu1]", "IPport=502"}));
    settingstest::FakeSettingsHost host;
    settings::Config config;
    std::string baud;
    settings::LoadSettings(config, baud, cfg, host);
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "");
    EXPECT_TRUE(readFile(settingsFile()).starts_with(kHeader));
}

TEST_F(SharedFileTest, FromAnotherFolderTheKeysGoToThatFolder)
{
    writeFile(settingsFile(), mainLines());
    testsupport::TempFolder elsewhere;
    // From another folder, a new file Ravo-Derevu1.ini is created there; the shared file in dir
    // stays as it was.
    ASSERT_TRUE(WriteIni(elsewhere.path(), "IPport", "502"));
    EXPECT_EQ(readFile(elsewhere / "Ravo-Derevu1.ini"), crlf({"[Ravo-Derevu1]", "IPport=502"}));
    EXPECT_EQ(readFile(settingsFile()), mainLines());
    EXPECT_EQ(ReadIni(dir.path(), "IPport"), "");
}

}  // namespace
