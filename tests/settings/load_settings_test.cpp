/*
 * Tests for LoadSettings, which reads the settings file in a temporary folder into a Config and a
 * baud string, probes the serial port through a FakeSettingsHost, and then repairs, appends to,
 * rebuilds or backs up that file. Each test writes a file through the fixture helpers, calls
 * load(), and checks three things: the bytes left on disk, the Config members, and the host's
 * recorded calls and boxes. The fixture's cfg, host and config live for the whole test, so a test
 * that loads more than once gets accumulated calls unless it resets them. FolderWatch records
 * through inotify how the file came into being. runUnprivileged runs the cases whose file or
 * folder permissions a privileged process would ignore.
 */
#include "settings/load_settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "settings/password.h"
#include "settings/settings_fixtures.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using settings::Config;
using settings::LoadSettings;
using settingstest::crlf;
using settingstest::FakeSettingsHost;
using testsupport::readFile;
using testsupport::writeFile;
using Lines = std::vector<std::string>;

// The exact first line a valid file must have; a rebuilt file always starts with it.
const std::string kHeader = "[RAVO-LOGGER Version 3.16_1]";
// Caption that every error box in these tests is expected to carry.
const std::string kCaption = "Ravo-logger.ini   File Error!!";

// Builds the whole expected box text around a message: boxText("x") gives "Please reenter settings
// with menu Setup, x !".
std::string boxText(const std::string& msg) { return "Please reenter settings with menu Setup, " + msg + " !"; }

class LoadSettingsTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    // Built from dir.path(), so dir must be declared above cfg to be constructed first.
    settings::RdWrConfig cfg{dir.path()};
    // Records each call as a string such as "port 3" or "open", and keeps the boxes shown and the
    // last start state.
    FakeSettingsHost host;
    Config config;
    // Receives the rate the port was actually set to, which can differ from config.BaudRate: with
    // no BAUDRATE line, config.BaudRate stays empty while baud becomes "9600".
    std::string baud;

    fs::path file() const { return dir / "Ravo-derevu1.ini"; }
    std::string content() const { return readFile(file()); }

    // A valid file, with lines replaced ("KEY" -> "KEY=value") or, for a value
    // of "-", left out.
    static Lines validLines(const std::map<std::string, std::string>& changes = {})
    {
        // Line order of a valid file; any line a load appends goes after LOGDIR, the last of
        // these.
        const std::vector<std::pair<std::string, std::string>> base = {
            {"COM", "3"},         {"BAUDRATE", "19200"}, {"INSTALLATION", "Aux_Engine"}, {"REFRESH", "1"},
            {"PASSWORD", "secret"}, {"AUTOSTART", "1"},    {"SWAPDATE", "1"},            {"LOGDIR", "/data/logs/"},
        };
        Lines lines{kHeader};
        // Keys absent from changes keep their base value, and a change of "-" drops the line:
        // {"COM","-"} gives the header plus seven lines.
        for (const auto& [key, value] : base) {
            const auto c = changes.find(key);
            if (c == changes.end())
                lines.push_back(key + "=" + value);
            else if (c->second != "-")
                lines.push_back(key + "=" + c->second);
        }
        return lines;
    }
    // Writes the lines with CRLF ends, as the rebuilt file has.
    void putValid(const std::map<std::string, std::string>& changes = {}) { writeFile(file(), crlf(validLines(changes))); }

    // Members that a load never reaches keep these.
    void presetMembers()
    {
        // Sentinel values that no load writes, so a test can see which members a load reached:
        // ComPort still 9 means loading ended before COM.
        config.Installation = "before";
        config.ComPort = 9;
        config.BaudRate = "before";
        config.RefreshMode = 3;
        config.Password = "before";
        config.LogDir = "before/";
        config.AutoStart = -5;
        config.SwapDate = -5;
        // Still "before" after a load means port setup was never reached.
        baud = "before";
    }
    // Calls the function under test with the fixture's members; host calls and boxes pile up
    // across calls.
    void load() { LoadSettings(config, baud, cfg, host); }
};

// With no file present, the load writes the eight default lines, stores the default stop password
// only as a hash, and disables "Start" after telling the operator.
TEST_F(LoadSettingsTest, FirstStartBuildsTheDefaultFile)
{
    load();
    const Lines lines = settings::splitLines(content(), 100);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{kHeader, "COM=1", "BAUDRATE=9600", "INSTALLATION=Main_Engine", "REFRESH=2"}));
    ASSERT_TRUE(lines[5].starts_with("PASSWORD="));
    EXPECT_EQ(Lines(lines.begin() + 6, lines.end()), (Lines{"AUTOSTART=0", "SWAPDATE=0"}));
    EXPECT_TRUE(content().ends_with("\r\n"));

    // Skips "PASSWORD=", which is 9 characters, leaving the stored value.
    const std::string stored = lines[5].substr(9);
    EXPECT_TRUE(settings::isHashedPassword(stored));
    EXPECT_LE(stored.size(), 100u);
    EXPECT_EQ(config.Password, stored);
    EXPECT_TRUE(settings::checkPassword(TEST_DEFAULT_STOP_PASSWORD, config.Password));
    // No line ends in the clear default password, so the clear text is written nowhere.
    EXPECT_EQ(content().find(std::string("=") + TEST_DEFAULT_STOP_PASSWORD + "\r"), std::string::npos);

    EXPECT_EQ(config.ConfigFileName, "Ravo-derevu1.ini");
    EXPECT_EQ(config.ConfigHeader, kHeader);
    EXPECT_EQ(config.ComPort, 1);
    EXPECT_EQ(config.BaudRate, "9600");
    EXPECT_EQ(baud, "9600");
    EXPECT_EQ(config.Installation, "Main_Engine");
    EXPECT_EQ(config.RefreshMode, 2);
    // The default log folder is the settings folder itself, with a trailing slash added.
    EXPECT_EQ(config.LogDir, dir.path().string() + "/");
    EXPECT_EQ(config.AutoStart, 0);
    EXPECT_EQ(config.SwapDate, 0);

    // The port is set, then its settings, then opened and closed to probe it; only after that come
    // the box and "Start" off.
    EXPECT_EQ(host.calls, (Lines{"port 1", "settings 9600,n,8,1", "open", "close", "box", "start off"}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, kCaption);
    EXPECT_EQ(host.boxes[0].text, boxText("default Ravo-logger.ini file created !"));
    // A first start has no old file, so no backup is made.
    EXPECT_FALSE(fs::exists(dir / "Ravo-derevu1.ini.bak"));
}

// The changes to one name of a folder while a watch was on, in order.
class FolderWatch {
public:
    // Non-blocking, so eventsOf drains the queue and returns rather than waiting for further
    // events.
    explicit FolderWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE);
    }
    ~FolderWatch() { ::close(fd_); }
    // Drains every event queued since construction and keeps only those naming exactly `name`; a
    // file written under another name and renamed over the target shows up only as "replaced".
    Lines eventsOf(const std::string& name)
    {
        Lines seen;
        // Aligned so that each record cast to inotify_event starts on a proper boundary.
        alignas(inotify_event) char buf[8192];
        // Stops when read finds the queue empty (it returns -1 in non-blocking mode) or returns 0.
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
                const auto* e = reinterpret_cast<inotify_event*>(p);
                // Events with no name concern the watched folder itself.
                if (e->len == 0 || name != e->name)
                    continue;
                // Checked in this order, so an event carrying several bits is named by the first
                // one that matches.
                seen.push_back((e->mask & IN_CREATE)     ? "created"
                               : (e->mask & IN_MODIFY)   ? "written"
                               : (e->mask & IN_MOVED_TO) ? "replaced"
                                                         : "removed");
            }
        return seen;
    }

private:
    int fd_;
};

// The new file comes into being whole, in one replacement: a start killed at
// any point leaves no file, the old one, or the whole new one (never one
// without its stop password, which anyone could then stop the logger with).
TEST_F(LoadSettingsTest, RebuildReplacesTheFileOnceAndWhole)
{
    // Two starting points: no file at all, and a file from another version; both must end in a
    // single replacement.
    for (const std::string& old : {std::string(), crlf({"[RAVO-LOGGER Version 3.15_2]", "COM=4"})}) {
        SCOPED_TRACE(old.empty() ? "no file" : "another version");
        if (!old.empty())
            writeFile(file(), old);
        // Started after the old file is written, so that write is not recorded.
        FolderWatch watch(dir.path());
        load();
        // No "created" or "written" under the final name: the new content was written elsewhere
        // and moved in.
        EXPECT_EQ(watch.eventsOf("Ravo-derevu1.ini"), Lines{"replaced"});
        EXPECT_EQ(settings::splitLines(content(), 100).size(), 8u);
    }
}

TEST_F(LoadSettingsTest, ValidFileLoadsEveryMemberAndEnablesStart)
{
    putValid();
    const std::string before = content();
    load();
    // A file with nothing to repair is not rewritten at all.
    EXPECT_EQ(content(), before);
    EXPECT_EQ(config.ComPort, 3);
    EXPECT_EQ(config.BaudRate, "19200");
    EXPECT_EQ(baud, "19200");
    EXPECT_EQ(config.Installation, "Aux_Engine");
    EXPECT_EQ(config.RefreshMode, 1);
    EXPECT_EQ(config.Password, "secret");  // clear text of an older writer, read unchanged
    EXPECT_EQ(config.LogDir, "/data/logs/");
    EXPECT_EQ(config.AutoStart, 1);
    EXPECT_EQ(config.SwapDate, 1);
    // No box: the port probe succeeds and "Start" is enabled.
    EXPECT_EQ(host.calls, (Lines{"port 3", "settings 19200,n,8,1", "open", "close", "start on"}));
    // The probe leaves the port closed.
    EXPECT_FALSE(host.open);
}

// A file with LF line ends is accepted as is and not rewritten with CRLF.
TEST_F(LoadSettingsTest, LinuxLineEndsAreNoWrongHeader)
{
    std::string lf;
    for (const std::string& line : validLines())
        lf += line + "\n";
    writeFile(file(), lf);
    load();
    EXPECT_EQ(content(), lf);
    EXPECT_EQ(config.Installation, "Aux_Engine");
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.startEnabled, 1);
}

TEST_F(LoadSettingsTest, OtherVersionIsKeptAsBackupAndRebuilt)
{
    // Has a section and keys beyond the current format; none of them may survive the rebuild.
    const std::string old = crlf({"[RAVO-LOGGER Version 3.15_2]", "COM=4", "LOGDIR=/data/", "[Ravo-Derevu1]", "IPport=502"});
    writeFile(file(), old);
    load();
    // The backup holds the old file byte for byte.
    EXPECT_EQ(readFile(dir / "Ravo-derevu1.ini.bak"), old);
    EXPECT_EQ(settings::splitLines(content(), 100).size(), 8u);
    EXPECT_TRUE(content().starts_with(kHeader + "\r\nCOM=1\r\n"));
    EXPECT_EQ(content().find("Ravo-Derevu1"), std::string::npos);
    // LOGDIR from the old file is not carried over; the default folder is used.
    EXPECT_EQ(config.LogDir, dir.path().string() + "/");
    EXPECT_EQ(host.boxes.at(0).text, boxText("default Ravo-logger.ini file created !"));
}

// Besides what an editor adds (below), every difference makes another header.
TEST_F(LoadSettingsTest, HeaderComparisonIsExact)
{
    // Case, emptiness, leading blanks or tabs, trailing text, a doubled or partial mark, and other
    // added bytes all make a header of another version.
    const Lines headers = {"[ravo-logger Version 3.16_1]", "", " " + kHeader, "\t" + kHeader, kHeader + "x",
                           kHeader + " x", "\xEF\xBB\xBF\xEF\xBB\xBF" + kHeader, "\xEF\xBB" + kHeader,
                           "\xFF\xFE" + kHeader, kHeader + "\xC2\xA0"};
    for (const std::string& header : headers) {
        SCOPED_TRACE(header);
        Lines lines = validLines();
        lines[0] = header;
        writeFile(file(), crlf(lines));
        load();
        EXPECT_TRUE(content().starts_with(kHeader + "\r\nCOM=1\r\n"));
        // Each case overwrites the backup with the file as it stood before that load.
        EXPECT_EQ(readFile(dir / "Ravo-derevu1.ini.bak"), crlf(lines));
    }
}

// Editors save a UTF-8 byte-order mark in front, and blanks or tabs are
// easily left at the end of the line: the header is the same, the settings
// load as they stand, and the file is written back with the header alone.
TEST_F(LoadSettingsTest, HeaderSavedByAnEditorIsTheSameHeader)
{
    // One mark in front, trailing blanks or tabs, or both together, still count as the current
    // header.
    const Lines headers = {"\xEF\xBB\xBF" + kHeader, kHeader + " ", kHeader + "\t", "\xEF\xBB\xBF" + kHeader + " \t  "};
    for (const std::string& header : headers) {
        SCOPED_TRACE(header);
        // Reset per case, so boxes and startEnabled reflect this load only.
        host = FakeSettingsHost{};
        Lines lines = validLines({{"PASSWORD", "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA"}});
        lines[0] = header;
        // Lines after the known keys are kept by this rewrite, unlike by a rebuild.
        lines.push_back("[Ravo-Derevu1]");
        lines.push_back("IPport=502");
        writeFile(file(), crlf(lines));
        load();
        // Expected result: the same lines, with only the header replaced.
        lines[0] = kHeader;
        EXPECT_EQ(content(), crlf(lines));
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.startEnabled, 1);
        EXPECT_EQ(config.Password, "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA");
        EXPECT_EQ(config.AutoStart, 1);
        EXPECT_EQ(config.LogDir, "/data/logs/");
        // A rewrite of the header alone makes no backup.
        EXPECT_FALSE(fs::exists(dir / "Ravo-derevu1.ini.bak"));
    }
}

// An empty file is rebuilt; with nothing in it, no backup is kept.
TEST_F(LoadSettingsTest, EmptyFileIsRebuiltWithoutBackup)
{
    writeFile(file(), "");
    load();
    EXPECT_TRUE(content().starts_with(kHeader + "\r\n"));
    EXPECT_FALSE(fs::exists(dir / "Ravo-derevu1.ini.bak"));
}

TEST_F(LoadSettingsTest, FileThatCannotBeReadIsReportedAndLeftAlone)
{
    // A folder under the file's name makes the read fail.
    fs::create_directory(file());
    presetMembers();
    load();
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(fs::exists(dir / "Ravo-derevu1.ini.bak"));
    // Only the box and "Start" off: the port is never touched and no member is loaded.
    EXPECT_EQ(host.calls, (Lines{"box", "start off"}));
    EXPECT_EQ(host.boxes.at(0).text, boxText("settings file cannot be read !"));
    EXPECT_EQ(host.boxes.at(0).caption, kCaption);
    EXPECT_EQ(config.Installation, "before");
    EXPECT_EQ(config.ComPort, 9);
}

// Value written after "COM=", port expected in memory, and the line expected in the file
// afterwards.
struct ComCase {
    std::string stored;
    int comPort;
    std::string fileLine;
};

// Names each generated case by its COM line in test output.
void PrintTo(const ComCase& c, std::ostream* os) { *os << "COM=" << c.stored; }

class ComTable : public LoadSettingsTest, public ::testing::WithParamInterface<ComCase> {};

// Unparsable or out-of-range values become 1 both in memory and in the file; values in range are
// rounded in memory but the line stays as written. For example "2.5" gives 2, "3.5" gives 4,
// "7xyz" gives 7, " 5" gives 5 and "&HA" gives 10.
TEST_P(ComTable, PortNumberIsRoundedAndKeptInRange)
{
    putValid({{"COM", GetParam().stored}});
    load();
    EXPECT_EQ(config.ComPort, GetParam().comPort);
    // CRLF on both sides, so the whole line must match.
    EXPECT_NE(content().find("\r\n" + GetParam().fileLine + "\r\n"), std::string::npos) << content();
    // The first host call sets the port to the loaded number.
    EXPECT_EQ(host.calls.at(0), "port " + std::to_string(GetParam().comPort));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.startEnabled, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComTable,
                         ::testing::Values(ComCase{"17", 1, "COM=1"}, ComCase{"0", 1, "COM=1"},
                                           ComCase{"abc", 1, "COM=1"}, ComCase{"-2", 1, "COM=1"},
                                           ComCase{"", 1, "COM=1"}, ComCase{"16", 16, "COM=16"},
                                           ComCase{"2.5", 2, "COM=2.5"}, ComCase{"3.5", 4, "COM=3.5"},
                                           ComCase{"7xyz", 7, "COM=7xyz"}, ComCase{" 5", 5, "COM= 5"},
                                           ComCase{"&HA", 10, "COM=&HA"}));

// A file without COM gets "COM=1" appended after the last line.
TEST_F(LoadSettingsTest, MissingComIsAppended)
{
    putValid({{"COM", "-"}});
    load();
    EXPECT_EQ(config.ComPort, 1);
    EXPECT_TRUE(content().ends_with("LOGDIR=/data/logs/\r\nCOM=1\r\n"));
}

struct RefreshCase {
    std::string stored;
    int refreshMode;
    bool rejected;
};

void PrintTo(const RefreshCase& c, std::ostream* os) { *os << "REFRESH=" << c.stored; }

class RefreshTable : public LoadSettingsTest, public ::testing::WithParamInterface<RefreshCase> {};

// After rounding, 1 to 3 is accepted: "2.5" gives 2 and passes, while "3.5" gives 4 and is
// rejected. A rejected value is rewritten as 2 in the file, reported in a box, and "Start" is
// disabled.
TEST_P(RefreshTable, RefreshOutsideOneToThreeIsReplacedAndReported)
{
    putValid({{"REFRESH", GetParam().stored}});
    load();
    EXPECT_EQ(config.RefreshMode, GetParam().refreshMode);
    if (GetParam().rejected) {
        EXPECT_NE(content().find("\r\nREFRESH=2\r\n"), std::string::npos);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, boxText("check setup chart, refresh time !"));
        EXPECT_EQ(host.startEnabled, 0);
    } else {
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(host.startEnabled, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefreshTable,
                         ::testing::Values(RefreshCase{"5", 2, true}, RefreshCase{"0", 2, true},
                                           RefreshCase{"", 2, true}, RefreshCase{"3.5", 2, true},
                                           RefreshCase{"1", 1, false}, RefreshCase{"3", 3, false},
                                           RefreshCase{"2.5", 2, false}));

// config.BaudRate stays empty, yet the port is set to 9600 and the line is appended.
TEST_F(LoadSettingsTest, MissingBaudRateIsAppendedAndPortRunsAt9600)
{
    putValid({{"BAUDRATE", "-"}});
    load();
    EXPECT_EQ(config.BaudRate, "");
    EXPECT_EQ(baud, "9600");
    EXPECT_TRUE(content().ends_with("LOGDIR=/data/logs/\r\nBAUDRATE=9600\r\n"));
    EXPECT_EQ(host.calls.at(1), "settings 9600,n,8,1");
    EXPECT_EQ(host.startEnabled, 1);
}

// An empty value is rewritten where it stands, right after COM, rather than appended.
TEST_F(LoadSettingsTest, EmptyBaudRateIsRewrittenInPlace)
{
    putValid({{"BAUDRATE", ""}});
    load();
    EXPECT_EQ(config.BaudRate, "");
    EXPECT_EQ(baud, "9600");
    EXPECT_NE(content().find("COM=3\r\nBAUDRATE=9600\r\n"), std::string::npos);
}

// A port that fails to open is reported and "Start" disabled, but the remaining keys still load.
TEST_F(LoadSettingsTest, PortNotAvailableIsReportedAndTheRestLoads)
{
    putValid();
    host.openFails = true;
    load();
    EXPECT_EQ(host.boxes.at(0).text, boxText("serial Port not available !"));
    EXPECT_EQ(host.startEnabled, 0);
    EXPECT_EQ(config.Installation, "Aux_Engine");
    EXPECT_EQ(config.SwapDate, 1);

    // A port that opens but will not close again counts the same.
    FakeSettingsHost closing;
    closing.closeFails = true;
    LoadSettings(config, baud, cfg, closing);
    EXPECT_EQ(closing.boxes.at(0).text, boxText("serial Port not available !"));
}

// A port already open is closed before it is set up again.
TEST_F(LoadSettingsTest, OpenPortIsClosedBeforeSetUp)
{
    putValid();
    host.open = true;
    load();
    EXPECT_EQ(host.calls, (Lines{"close", "port 3", "settings 19200,n,8,1", "open", "close", "start on"}));
}

// Each load shows at most one box, the one for its last message.
TEST_F(LoadSettingsTest, OnlyTheLastMessageIsShown)
{
    host.openFails = true;
    load();  // created, then the port: the port wins
    EXPECT_EQ(host.boxes.at(0).text, boxText("serial Port not available !"));

    putValid({{"REFRESH", "9"}});
    FakeSettingsHost second;
    second.openFails = true;
    LoadSettings(config, baud, cfg, second);  // port, then refresh: refresh wins
    ASSERT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(second.boxes[0].text, boxText("check setup chart, refresh time !"));
}

// Values above 1, and unparsable ones, give 0 in memory ("1.5" rounds to 2, so 0), a negative
// value is kept, and the file is never changed.
TEST_F(LoadSettingsTest, FlagsAboveOneMeanZeroInMemoryOnly)
{
    struct Case {
        std::string stored;
        int value;
    };
    for (const Case& c : {Case{"2", 0}, Case{"-1", -1}, Case{"1", 1}, Case{"0", 0}, Case{"1.5", 0}, Case{"x", 0}}) {
        SCOPED_TRACE(c.stored);
        putValid({{"AUTOSTART", c.stored}, {"SWAPDATE", c.stored}});
        const std::string before = content();
        load();
        EXPECT_EQ(config.AutoStart, c.value);
        EXPECT_EQ(config.SwapDate, c.value);
        EXPECT_EQ(content(), before);
    }
}

// LOGDIR is used without a slash added; without a LOGDIR line the default folder is used and not
// written to the file.
TEST_F(LoadSettingsTest, LogDirIsUsedAsWrittenAndDefaultIsNotSaved)
{
    putValid({{"LOGDIR", "/data/logs"}});
    load();
    EXPECT_EQ(config.LogDir, "/data/logs");

    putValid({{"LOGDIR", "-"}});
    const std::string before = content();
    load();
    EXPECT_EQ(config.LogDir, dir.path().string() + "/");
    EXPECT_EQ(content(), before);
}

struct OverflowCase {
    std::string key;
    // members expected to hold new values; the rest keep the preset
    bool comPort, installation, refreshMode, password, autoStart;
    // Whether the port was probed, meaning any host call at all.
    bool portTested;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.key << "=40000"; }

class OverflowTable : public LoadSettingsTest, public ::testing::WithParamInterface<OverflowCase> {};

// 40000 does not fit in sixteen bits, so loading ends at that key with no box, no start change and
// no rewrite. In the table the port probe comes after COM and before REFRESH.
TEST_P(OverflowTable, ValueOutsideSixteenBitsEndsLoadingThere)
{
    const OverflowCase& c = GetParam();
    putValid({{c.key, "40000"}});
    const std::string before = content();
    presetMembers();
    host.startEnabled = 1;  // stands for "Start" enabled by an earlier load
    load();
    EXPECT_EQ(content(), before);
    EXPECT_EQ(config.ComPort, c.comPort ? 3 : 9);
    EXPECT_EQ(config.Installation, c.installation ? "Aux_Engine" : "before");
    EXPECT_EQ(config.RefreshMode, c.refreshMode ? 1 : 3);
    EXPECT_EQ(config.Password, c.password ? "secret" : "before");
    EXPECT_EQ(config.AutoStart, c.autoStart ? 1 : -5);
    // SWAPDATE is either the key that stops loading or comes after it, so it is never reached.
    EXPECT_EQ(config.SwapDate, -5);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.startEnabled, 1);
    EXPECT_EQ(!host.calls.empty(), c.portTested);
    // Neither enabled nor disabled.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "start on") +
                  std::count(host.calls.begin(), host.calls.end(), "start off"),
              0);
}

INSTANTIATE_TEST_SUITE_P(Keys, OverflowTable,
                         ::testing::Values(OverflowCase{"COM", false, false, false, false, false, false},
                                           OverflowCase{"REFRESH", true, true, false, false, false, true},
                                           OverflowCase{"AUTOSTART", true, true, true, true, false, true},
                                           OverflowCase{"SWAPDATE", true, true, true, true, true, true}),
                         [](const auto& info) { return info.param.key; });

TEST_F(LoadSettingsTest, RoundingDecidesTheSixteenBitEdge)
{
    // -32768.5 rounds to -32768 (even) and still fits; 32767.5 rounds to 32768 and does not.
    putValid({{"COM", "-32768.5"}, {"REFRESH", "32767.5"}});
    presetMembers();
    load();
    // -32768 fits in sixteen bits but is no port number, so it becomes 1; REFRESH then stops
    // loading, and RefreshMode keeps its preset 3.
    EXPECT_EQ(config.ComPort, 1);
    EXPECT_EQ(config.RefreshMode, 3);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LoadSettingsTest, PortRejectingItsSettingsEndsLoading)
{
    for (bool rejectPort : {true, false}) {
        putValid();
        presetMembers();
        FakeSettingsHost rejecting;
        // One run rejects the port number, the other rejects the port settings.
        rejecting.rejectCommPort = rejectPort;
        rejecting.rejectSettings = !rejectPort;
        LoadSettings(config, baud, cfg, rejecting);
        // BAUDRATE was already read; INSTALLATION never was.
        EXPECT_EQ(config.BaudRate, "19200");
        EXPECT_EQ(config.Installation, "before");
        EXPECT_TRUE(rejecting.boxes.empty());
        // "Start" was neither enabled nor disabled.
        EXPECT_EQ(rejecting.startEnabled, -1);
    }
}

TEST_F(LoadSettingsTest, AppendToAFullFileEndsLoading)
{
    Lines lines = validLines({{"BAUDRATE", "-"}});
    // Pads the file to 30 lines, so appending the BAUDRATE line ends loading.
    while (lines.size() < 30)
        lines.push_back("");
    writeFile(file(), crlf(lines));
    presetMembers();
    load();
    EXPECT_EQ(config.ComPort, 3);
    EXPECT_EQ(config.BaudRate, "");
    // Loading ended before port setup, so baud was never written.
    EXPECT_EQ(baud, "before");
    EXPECT_TRUE(host.calls.empty());
    // The padded file is left unchanged.
    EXPECT_EQ(content(), crlf(lines));
}

TEST_F(LoadSettingsTest, FailedRewriteEndsLoadingWithTheOldFileWhole)
{
    putValid({{"COM", "0"}});
    const std::string before = content();
    presetMembers();
    {
        // One byte below the old file's size; the repaired line "COM=1" is as long as "COM=0", so
        // the rewrite cannot complete.
        testsupport::FileSizeLimit limit(before.size() - 1);
        load();
    }
    EXPECT_EQ(content(), before);
    EXPECT_EQ(config.ComPort, 1);  // set before the write that failed
    EXPECT_EQ(config.BaudRate, "before");
    // Loading ended before the port was touched.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LoadSettingsTest, RebuildThatCannotBeWrittenEndsLoadingSilently)
{
    // Points at a folder that does not exist, so the rebuild cannot be written.
    settings::RdWrConfig nowhere(dir / "missing");
    presetMembers();
    LoadSettings(config, baud, nowhere, host);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(config.ComPort, 9);
    // The load does not create the folder.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A read-only settings file is how a site locks its settings: a valid one
// loads as any other; whatever loading would correct, append or rebuild, the
// file stays as it is and loading ends there without a box, "Start" keeping
// its state.
TEST_F(LoadSettingsTest, ReadOnlyFileIsNeverRewritten)
{
    struct Case {
        std::string what;
        Lines lines;
        // Where loading ended, as seen by which members left their presets.
        int comPort;  // where loading ended
        // True when loading reaches AUTOSTART.
        bool loadsAll;
    };
    Lines otherVersion = validLines();
    otherVersion[0] = "[RAVO-LOGGER Version 3.15_2]";
    Lines withMark = validLines({{"COM", "1"}});
    withMark[0] = "\xEF\xBB\xBF" + kHeader;
    // A header-only rewrite that fails does not stop loading; every other correction does, right
    // where it was due. A rebuild ends before COM, which is why that case expects the preset 9.
    const Case cases[] = {
        {"nothing to correct", validLines({{"COM", "1"}}), 1, true},
        {"port number corrected", validLines({{"COM", "17"}}), 1, false},
        {"baud rate appended", validLines({{"BAUDRATE", "-"}}), 3, false},
        {"refresh corrected", validLines({{"REFRESH", "5"}}), 3, false},
        {"other version rebuilt", otherVersion, 9, false},
        {"header saved with a byte-order mark", withMark, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left the file read-only, so write permission is restored before
        // writing.
        if (fs::exists(file()))
            fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
        writeFile(file(), crlf(c.lines));
        // Read permission only, for everyone.
        fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                        fs::perm_options::replace);
        presetMembers();
        // Runs without privileges, since a privileged process could write despite the permissions;
        // the checks run inside and come back as text.
        const auto run = testsupport::runUnprivileged(dir.path(), [&] {
            load();
            testsupport::CaseFailures f;
            f.expect(host.boxes.empty(), "a box was shown");
            f.expectEq(host.startEnabled, c.loadsAll ? 1 : -1, "\"Start\" was switched");
            f.expectEq(config.ComPort, c.comPort, "loading ended elsewhere");
            f.expectEq(config.AutoStart, c.loadsAll ? 1 : -5, "loading went on to AUTOSTART, or did not");
            return f.text();
        });
        // Skipped where an unprivileged run cannot be had.
        if (!run.ran)
            GTEST_SKIP() << run.failure;
        EXPECT_EQ(run.failure, "");
        EXPECT_EQ(content(), crlf(c.lines));
        // Only the settings file is in the folder: no backup and no leftover file from the
        // rewrite.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// The old file is replaced only once its copy is safe; when the copy cannot be
// made the operator is told, "Start" is disabled and the file stays.
TEST(LoadSettingsBackup, BackupThatCannotBeMadeIsReportedAndTheFileLeftAlone)
{
    // Link::Dangling points at a path in the other folder where no file exists yet.
    enum class Link { None, ToFile, Dangling };  // a symbolic link under the copy's name, out of the folder
    struct Case {
        std::string what;
        std::string tail;  // after the old file's lines
        bool copyBlocked;  // a folder under the copy's name
        bool folderReadOnly;
        Link link = Link::None;
    };
    std::string manyLines;
    // Thirty complete lines, followed by a tail longer than kMaxSettingsBytes.
    for (int i = 0; i < 30; ++i)
        manyLines += "X" + std::to_string(i) + "=1\r\n";
    const Case cases[] = {
        {"a folder in the copy's place", "", true, false},
        // Its first 30 lines read, but the copy would need the whole file.
        {"a file over 1 MiB", manyLines + std::string(settings::kMaxSettingsBytes, 'x'), false, false},
        {"a folder that takes no new file", "", false, true},
        {"a link to a file elsewhere in the copy's place", "", false, false, Link::ToFile},
        {"a link to no file yet elsewhere in the copy's place", "", false, false, Link::Dangling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder dir;
        testsupport::TempFolder elsewhere;
        const fs::path file = dir / "Ravo-derevu1.ini";
        const fs::path bak = dir / "Ravo-derevu1.ini.bak";
        const std::string old = crlf({"[RAVO-LOGGER Version 3.15_2]", "COM=4", "LOGDIR=/data/"}) + c.tail;
        writeFile(file, old);
        if (c.copyBlocked)
            fs::create_directory(bak);
        const fs::path pointedAt = elsewhere / "target";
        if (c.link == Link::ToFile)
            writeFile(pointedAt, "someone else's file\n");
        if (c.link != Link::None)
            fs::create_symlink(pointedAt, bak);
        // The owner can list the folder but not create files in it.
        if (c.folderReadOnly)
            fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);

        const auto loadOnce = [&] {
            settings::RdWrConfig cfg{dir.path()};
            FakeSettingsHost host;
            Config config;
            std::string baud;
            LoadSettings(config, baud, cfg, host);
            testsupport::CaseFailures f;
            f.expectEq(host.calls, Lines{"box", "start off"}, "not one box and \"Start\" off");
            f.expect(!host.boxes.empty() && host.boxes[0].caption == kCaption &&
                         host.boxes[0].text == boxText("settings file could not be backed up !"),
                     "wrong box");
            // 0 is the value a fresh Config holds here, so COM was never reached.
            f.expectEq(config.ComPort, 0, "loading went on");
            return f.text();
        };
        // A read-only folder stops only unprivileged writers.
        if (c.folderReadOnly) {
            const auto run = testsupport::runUnprivileged(dir.path(), loadOnce);
            if (!run.ran)
                GTEST_SKIP() << run.failure;
            EXPECT_EQ(run.failure, "");
        } else {
            EXPECT_EQ(loadOnce(), "");
        }
        EXPECT_EQ(readFile(file), old);
        if (c.link == Link::None) {
            // No regular backup file was made in the copy's place.
            EXPECT_FALSE(fs::is_regular_file(bak));
            continue;
        }
        // Nothing written through the link, nor beside what it points at.
        EXPECT_TRUE(fs::is_symlink(bak));
        std::vector<fs::path> outside(fs::directory_iterator(elsewhere.path()), fs::directory_iterator());
        if (c.link == Link::ToFile) {
            // The other folder holds only the link's target, and its content is untouched.
            EXPECT_EQ(outside, std::vector<fs::path>{pointedAt});
            EXPECT_EQ(readFile(pointedAt), "someone else's file\n");
        } else {
            // The target of the dangling link was not created.
            EXPECT_TRUE(outside.empty());
        }
    }
}

// The first load rewrites REFRESH=5 as 2 and disables "Start"; the second reads the repaired file
// and enables it. The box count stays 1 because the host keeps boxes from both loads.
TEST_F(LoadSettingsTest, SecondLoadAfterAFixEnablesStart)
{
    putValid({{"REFRESH", "5"}});
    load();
    EXPECT_EQ(host.startEnabled, 0);
    // Cleared, so back() is the last call of the second load.
    host.calls.clear();
    load();  // the file now says REFRESH=2
    EXPECT_EQ(host.startEnabled, 1);
    EXPECT_EQ(host.calls.back(), "start on");
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(LoadSettingsTest, APasswordTheFileDidNotTakeHoldsOverWhatTheFileSays)
{
    struct Case {
        const char* what;
        std::function<void()> file;
    };
    const Case cases[] = {
        {"a password in the file", [this] { putValid(); }},
        {"no password line", [this] { putValid({{"PASSWORD", "-"}}); }},
        {"no file: built with the default", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first, so the third case starts with no file and the load builds one.
        fs::remove(file());
        c.file();
        // In every case the held hash replaces whatever password the file gives.
        cfg.HoldPassword("$argon2id$held");
        load();
        EXPECT_EQ(config.Password, "$argon2id$held");
    }
    // A new RdWrConfig holds no password, so the file's value applies again.
    cfg = settings::RdWrConfig(dir.path());  // nothing held
    putValid();
    load();
    EXPECT_EQ(config.Password, "secret");
}

// Whatever a load repairs in the file, the rewrite carries a password the file
// did not take, so that the next start asks for it; a load that repairs
// nothing leaves the file as it is and the password held.
TEST_F(LoadSettingsTest, EveryRepairOfALoadCarriesAHeldPassword)
{
    const std::string held = "$argon2id$held";
    struct Case {
        const char* what;
        Lines before;
        Lines after;
    };
    Lines editedHeader = validLines();
    editedHeader[0] = kHeader + " ";
    Lines otherVersion = validLines();
    otherVersion[0] = "[RAVO-LOGGER Version 3.15]";
    // Every case that rewrites or rebuilds the file stores the held hash on its PASSWORD line; the
    // last case rewrites nothing.
    const Case cases[] = {
        {"a port out of range", validLines({{"COM", "0"}}), validLines({{"COM", "1"}, {"PASSWORD", held}})},
        {"an empty baud rate", validLines({{"BAUDRATE", ""}}),
         validLines({{"BAUDRATE", "9600"}, {"PASSWORD", held}})},
        {"a refresh out of range", validLines({{"REFRESH", "9"}}),
         validLines({{"REFRESH", "2"}, {"PASSWORD", held}})},
        {"a header saved by an editor", editedHeader, validLines({{"PASSWORD", held}})},
        {"another version's file, rebuilt", otherVersion,
         {kHeader, "COM=1", "BAUDRATE=9600", "INSTALLATION=Main_Engine", "REFRESH=2", "PASSWORD=" + held,
          "AUTOSTART=0", "SWAPDATE=0"}},
        {"nothing to repair", validLines(), validLines()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file(), crlf(c.before));
        cfg = settings::RdWrConfig(dir.path());
        cfg.HoldPassword(held);
        load();
        EXPECT_EQ(content(), crlf(c.after));
        EXPECT_EQ(config.Password, held);
        // The password is still unsaved only when the file came out unchanged.
        EXPECT_EQ(cfg.UnsavedPassword().has_value(), c.after == c.before);
    }
}

}  // namespace
