// Faults from outside, injected into the built logger while it measures: the
// log folder taken away, a full disk, the serial line hung up and plugged in
// again, the Modbus server killed and started again, a Modbus server that
// answers garbage, late or not at all. Each run ends with what the files
// hold, the message boxes the program showed (it writes each on standard
// error) and how it ended; while the Modbus server misbehaves, no telegram
// waits more than a second for its data line.

#include "child_process.h"
#include "logger_folder.h"

#include "link/telegrams.h"
#include "support/modbus_peer.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::LoggerFolder;
using e2e::waitFor;
namespace fs = std::filesystem;

const std::string kStartLine = "Measure Started at Main_Engine !";
const std::string kDataLineFailed = "Ravo-Derevu1: Directory for Logfile doesn't exist, start setup Installation ! 1";

// A twelve-word sensor telegram whose status words stay 0, so no status event
// writes a line of its own; `n` makes each one different.
std::string sensor(int code, int n)
{
    return linktest::sensorTelegram(code, {static_cast<std::uint16_t>(n), 0x0028, 0x07D0, 0x003C, 0x0005, 0x03B6,
                                           0x0000, 0x0000, 0x0000, 0x0258, 0x0000, 0x0006});
}

std::string withoutCrLf(const std::string& telegram) { return telegram.substr(0, telegram.size() - 2); }

// Telegrams number from..to-1, sensors in turn.
std::vector<std::string> telegrams(int from, int to)
{
    std::vector<std::string> t;
    for (int n = from; n < to; ++n)
        t.push_back(sensor(n % 16, n));
    return t;
}

std::string joined(const std::vector<std::string>& telegrams)
{
    std::string s;
    for (const auto& t : telegrams)
        s += t;
    return s;
}

std::vector<std::string> logged(const std::vector<std::string>& telegrams)
{
    std::vector<std::string> texts;
    for (const auto& t : telegrams)
        texts.push_back(withoutCrLf(t));
    return texts;
}

std::vector<std::string> dataTexts(const LoggerFolder& folder) { return e2e::dataTexts(folder.dataLog()); }

bool waitForDataLines(const LoggerFolder& folder, std::size_t count)
{
    return waitFor([&] { return dataTexts(folder).size() >= count; }, 10s);
}

// Feeds telegrams one at a time, each once the one before is in the
// data-log file, for about `duration`, and returns the longest any of them
// took to get there: how long the program stopped logging at most.
std::chrono::milliseconds longestLoggingPause(const LoggerFolder& folder, testsupport::PtyPair& line,
                                              std::vector<std::string>& sent, std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds longest{0};
    for (const auto end = Clock::now() + duration; Clock::now() < end;) {
        const int n = static_cast<int>(sent.size());
        sent.push_back(sensor(n % 16, n));
        const auto written = Clock::now();
        line.write(sent.back());
        if (!waitForDataLines(folder, sent.size()))
            return 10s;
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - written));
    }
    return longest;
}

constexpr std::chrono::milliseconds kLongestLoggingPause = 1s;

bool waitForMessages(const LoggerFolder& folder, std::size_t count)
{
    return waitFor([&] { return folder.shownMessages().size() >= count; }, 10s);
}

std::vector<std::string> textsOf(const std::vector<e2e::LogLine>& lines)
{
    std::vector<std::string> texts;
    for (const auto& line : lines)
        texts.push_back(line.text);
    return texts;
}

// Every line complete (CR LF) and in the layout: no line torn by a failed write.
void expectWholeLines(const fs::path& file)
{
    const std::string bytes = testsupport::readFile(file);
    EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << file << " ends in a torn line";
    for (const auto& line : e2e::readLogLines(file))
        EXPECT_TRUE(line.wellFormed) << file << ": " << line.text;
}

class LoggerFault : public ::testing::Test {
protected:
    void startMeasuring()
    {
        line.linkAs(folder.path(), 1);
        logger = folder.startLogger();
        ASSERT_TRUE(folder.waitForStartLine()) << testsupport::readFile(folder.path() / "logger.err");
    }
    // SIGTERM ends the program as File > Exit does; it must end cleanly.
    void endLogger()
    {
        logger->signal(SIGTERM);
        ASSERT_EQ(logger->waitExit(20s), 0) << testsupport::readFile(folder.path() / "logger.err");
    }
    fs::path dataLogFile() const
    {
        const auto files = folder.dataLogFiles();
        return files.empty() ? fs::path() : files.front();
    }

    LoggerFolder folder;
    testsupport::PtyPair line;
    std::unique_ptr<ChildProcess> logger;
};

// The folder goes while the program measures (a USB stick pulled, a network
// share gone): the next data line fails, the measurement ends without the
// password, the operator is told once, and nothing is written anywhere after.
TEST_F(LoggerFault, LogFolderRemovedDuringAMeasurement)
{
    startMeasuring();
    const auto before = telegrams(0, 3);
    line.write(joined(before));
    ASSERT_TRUE(waitForDataLines(folder, before.size()));
    EXPECT_EQ(dataTexts(folder), logged(before));

    fs::remove_all(folder.logDir());
    // One chunk: the box of the first failure is shown while the rest waits.
    line.write(joined(telegrams(3, 8)));
    ASSERT_TRUE(waitForMessages(folder, 1)) << testsupport::readFile(folder.path() / "logger.err");
    EXPECT_FALSE(fs::exists(folder.logDir()));

    // The folder back: the stopped measurement writes nothing into it.
    fs::create_directory(folder.logDir());
    endLogger();
    EXPECT_EQ(folder.shownMessages(), std::vector<std::string>{kDataLineFailed});
    EXPECT_TRUE(fs::is_empty(folder.logDir()));
}

// Mounts a small tmpfs on a folder for the life of the object, where the
// test may (root, or a mount namespace of its own); unmounts it lazily, so
// a logger still holding a file there cannot keep it.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& where, const std::string& size) : where_(where)
    {
        const std::string options = "size=" + size + ",mode=0755";
        if (::mount("ravo-full", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

private:
    fs::path where_;
    bool mounted_ = false;
    std::string error_;
};

std::uint64_t freeBytes(const fs::path& p)
{
    struct statvfs s {};
    return ::statvfs(p.c_str(), &s) == 0 ? static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize : 0;
}

// The data-log file fills a small file system while telegrams arrive: every
// line that fitted is there, whole; the one that did not fit leaves no part
// of itself (a torn line would be glued to the next start line); the
// measurement ends and the operator is told once.
TEST_F(LoggerFault, DiskFullUnderTheDataLogFile)
{
    SmallFileSystem disk(folder.logDir(), "16k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.error() << "); DataLogFileOnAFullDevice covers the fault";
    // Four pages: one for the filler, one each for the event file and the
    // data-log file; the data-log file can grow to one page.
    testsupport::writeFile(folder.logDir() / "filler", std::string(8192, 'x'));
    startMeasuring();
    ASSERT_EQ(e2e::readLogLines(folder.eventFile()).size(), 1u);

    const auto sent = telegrams(0, 80);  // more than 4096 bytes of lines
    line.write(joined(sent));
    ASSERT_TRUE(waitForMessages(folder, 1)) << testsupport::readFile(folder.path() / "logger.err");
    const std::string bytes = testsupport::readFile(dataLogFile());
    endLogger();

    EXPECT_EQ(folder.shownMessages(), std::vector<std::string>{kDataLineFailed});
    expectWholeLines(dataLogFile());
    EXPECT_EQ(testsupport::readFile(dataLogFile()), bytes) << "a line written after the failure";
    const auto texts = dataTexts(folder);
    ASSERT_LT(texts.size(), sent.size());
    EXPECT_GT(texts.size(), 40u);
    // The telegrams in order up to the first that did not fit, and that one
    // could not have fitted: nothing is lost that could be written.
    EXPECT_EQ(texts, logged(std::vector<std::string>(sent.begin(), sent.begin() + texts.size())));
    EXPECT_LT(freeBytes(folder.logDir()), 21 + sent[texts.size()].size());
    EXPECT_EQ(textsOf(e2e::readLogLines(folder.eventFile())), std::vector<std::string>{kStartLine});
}

// Where no file system can be mounted, /dev/full stands in for the
// data-log file during the measurement: a write that gets no room.
TEST_F(LoggerFault, DataLogFileOnAFullDevice)
{
    startMeasuring();
    const auto before = telegrams(0, 2);
    line.write(joined(before));
    ASSERT_TRUE(waitForDataLines(folder, before.size()));
    const fs::path file = dataLogFile();
    const fs::path kept = folder.path() / "kept.nrd";
    fs::rename(file, kept);
    fs::create_symlink("/dev/full", file);

    line.write(joined(telegrams(2, 6)));
    ASSERT_TRUE(waitForMessages(folder, 1)) << testsupport::readFile(folder.path() / "logger.err");
    endLogger();

    EXPECT_EQ(folder.shownMessages(), std::vector<std::string>{kDataLineFailed});
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "/dev/full");
    const auto lines = e2e::readLogLines(kept);
    EXPECT_EQ(e2e::dataTexts(lines), logged(before));
    EXPECT_EQ(textsOf(lines).front(), kStartLine);
    expectWholeLines(kept);
    EXPECT_EQ(textsOf(e2e::readLogLines(folder.eventFile())), std::vector<std::string>{kStartLine});
}

// The serial line hangs up under the program (a USB adapter pulled) and a
// new one appears under the same name (plugged in again). The program goes on
// measuring without a crash or a busy loop; it hears the new line once the
// port is opened again, at the next start of a measurement.
TEST_F(LoggerFault, SerialLineClosedUnderTheProgramAndOpenedAgain)
{
    startMeasuring();
    const auto before = telegrams(0, 4);
    line.write(joined(before));
    ASSERT_TRUE(waitForDataLines(folder, before.size()));

    line.closeMaster();
    EXPECT_TRUE(e2e::waitForIdle(*logger, 10s)) << "the program spins after the line hung up";
    testsupport::PtyPair again;
    fs::remove(folder.path() / "ports" / "COM1");
    again.linkAs(folder.path(), 1);
    // Still measuring: the exit writes its stop line.
    endLogger();
    EXPECT_EQ(textsOf(folder.dataLog()), std::vector<std::string>({kStartLine, withoutCrLf(before[0]),
                                                                   withoutCrLf(before[1]), withoutCrLf(before[2]),
                                                                   withoutCrLf(before[3]), "Measure Stopped"}));
    EXPECT_TRUE(folder.shownMessages().empty());

    // The next start opens the port again, on the new line.
    logger = folder.startLogger();
    ASSERT_TRUE(waitFor([&] {
        const auto texts = textsOf(folder.dataLog());
        return std::count(texts.begin(), texts.end(), kStartLine) == 2;
    }, 20s));
    const auto after = telegrams(4, 8);
    again.write(joined(after));
    ASSERT_TRUE(waitForDataLines(folder, before.size() + after.size()));
    endLogger();
    auto all = before;
    all.insert(all.end(), after.begin(), after.end());
    EXPECT_EQ(dataTexts(folder), logged(all));
}

// The Modbus server: a tools/modbus-server process on a port of its own.
class ModbusServerProcess {
public:
    ModbusServerProcess(const fs::path& output, int port)
        : output_(output),
          process_(std::make_unique<ChildProcess>(e2e::ChildOptions{
              .args = {MODBUS_SERVER_PATH, "--port", std::to_string(port)}, .stdoutFile = output}))
    {
    }
    // The port it listens on; nothing when it did not start.
    std::optional<int> port() const
    {
        std::optional<int> found;
        waitFor(
            [&] {
                static const std::regex listening(R"(listening on [^:]*:(\d+)\n)");
                const std::string out = testsupport::readFile(output_);
                std::smatch m;
                if (std::regex_search(out, m, listening))
                    found = std::stoi(m[1]);
                return found.has_value();
            },
            10s);
        return found;
    }
    // The values of the last write of `count` registers from `start`.
    std::vector<long> lastWrite(int start) const
    {
        const std::regex write("write " + std::to_string(start) + R"(\.\.\d+ \(\d+ registers\):([ \d]*)\n)");
        const std::string out = testsupport::readFile(output_);
        std::vector<long> values;
        for (std::sregex_iterator it(out.begin(), out.end(), write), end; it != end; ++it) {
            values.clear();
            std::istringstream v((*it)[1].str());
            for (long x; v >> x;)
                values.push_back(x);
        }
        return values;
    }
    void kill() const
    {
        process_->signal(SIGKILL);
        process_->waitExit(10s);
    }

private:
    fs::path output_;
    std::unique_ptr<ChildProcess> process_;
};

// Register 3 of the linear data: the OMC of sensor 3, word 2 of its telegram.
std::string sensor3WithOmc(std::uint16_t omc)
{
    return linktest::sensorTelegram(0x02, {0x0014, omc, 0x07D0, 0x003C, 0x0005, 0x03B6, 0x0000, 0x0000, 0x0000,
                                           0x00EB, 0x0000, 0x0006});
}

// The server killed while the program measures and exports, then started
// again on its port: every telegram is still logged and the program ends
// cleanly. (The reconnect itself comes after 40 s; it is tested with a short
// interval in tests/modbus, ModbusExport.AServerStoppedAndStartedAgain...)
TEST_F(LoggerFault, ModbusServerKilledAndStartedAgain)
{
    ModbusServerProcess server(folder.path() / "server.out", 0);
    const std::optional<int> port = server.port();
    ASSERT_TRUE(port);
    folder.addModbusSection(*port);
    startMeasuring();

    std::vector<std::string> sent = {sensor3WithOmc(40)};
    line.write(sent.back());
    ASSERT_TRUE(waitFor([&] { return server.lastWrite(1000).size() == 113 && server.lastWrite(1000)[3] == 40; }, 10s))
        << testsupport::readFile(folder.path() / "server.out");

    server.kill();
    for (std::uint16_t omc : {41, 42, 43}) {
        sent.push_back(sensor3WithOmc(omc));
        line.write(sent.back());
        ASSERT_TRUE(waitForDataLines(folder, sent.size()));
    }
    EXPECT_LT(longestLoggingPause(folder, line, sent, 2s), kLongestLoggingPause);
    ModbusServerProcess restarted(folder.path() / "restarted.out", *port);
    ASSERT_EQ(restarted.port(), port);
    for (std::uint16_t omc : {44, 45}) {
        sent.push_back(sensor3WithOmc(omc));
        line.write(sent.back());
        ASSERT_TRUE(waitForDataLines(folder, sent.size()));
    }
    EXPECT_LT(longestLoggingPause(folder, line, sent, 1s), kLongestLoggingPause);
    endLogger();
    EXPECT_EQ(dataTexts(folder), logged(sent));
    EXPECT_EQ(textsOf(folder.dataLog()).back(), "Measure Stopped");
    EXPECT_TRUE(folder.shownMessages().empty());
}

// A server that answers every request with garbage, then floods the
// connection with bytes nobody asked for: garbage is no acknowledgement, so
// the program sends nothing more (no second request while one is open, and
// none after its time-out until the reconnect); it goes on logging.
TEST_F(LoggerFault, ModbusServerThatAnswersGarbage)
{
    testsupport::ModbusPeer peer;
    peer.setReply(testsupport::ModbusPeer::Reply::Garbage);
    folder.addModbusSection(peer.port());
    startMeasuring();

    std::vector<std::string> sent = telegrams(0, 16);
    line.write(joined(sent));
    ASSERT_TRUE(waitFor([&] { return peer.requestCount() >= 1; }, 10s));
    peer.sendUnasked(1 << 20);
    // Through the reply's time-out and the flood.
    EXPECT_LT(longestLoggingPause(folder, line, sent, 3s), kLongestLoggingPause);
    for (int round = 1; round <= 3; ++round) {
        const int from = static_cast<int>(sent.size());
        const auto more = telegrams(from, from + 16);
        line.write(joined(more));
        sent.insert(sent.end(), more.begin(), more.end());
        ASSERT_TRUE(waitForDataLines(folder, sent.size()));
    }
    endLogger();
    EXPECT_EQ(peer.requestCount(), 1u);
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(dataTexts(folder), logged(sent));
    EXPECT_TRUE(folder.shownMessages().empty());
}

// A server that answers each block late (within the reply time-out, so the
// export goes on at its pace) or not at all (the time-out, then refused
// writes until the reconnect): the measurement never waits for it.
TEST_F(LoggerFault, ModbusServerThatAnswersLateOrNotAtAll)
{
    using Reply = testsupport::ModbusPeer::Reply;
    const struct {
        const char* name;
        Reply reply;
        int delayMs;
        std::size_t fewestRequests, mostRequests;
    } cases[] = {
        {"late", Reply::Answer, 1200, 2, 100},
        {"never", Reply::Silent, 0, 1, 1},
    };
    for (const auto& c : cases) {
        LoggerFolder run;
        testsupport::PtyPair serial;
        testsupport::ModbusPeer peer;
        peer.setReply(c.reply);
        peer.setDelay(std::chrono::milliseconds(c.delayMs));
        run.addModbusSection(peer.port(), true);
        serial.linkAs(run.path(), 1);
        const auto program = run.startLogger();
        ASSERT_TRUE(run.waitForStartLine()) << testsupport::readFile(run.path() / "logger.err");
        ASSERT_TRUE(waitFor([&] { return peer.requestCount() >= 1; }, 10s)) << c.name;

        std::vector<std::string> sent;
        EXPECT_LT(longestLoggingPause(run, serial, sent, 4s), kLongestLoggingPause) << c.name;
        EXPECT_GE(peer.requestCount(), c.fewestRequests) << c.name;
        EXPECT_LE(peer.requestCount(), c.mostRequests) << c.name;

        program->signal(SIGTERM);
        ASSERT_EQ(program->waitExit(20s), 0) << c.name;
        EXPECT_EQ(dataTexts(run), logged(sent)) << c.name;
        EXPECT_TRUE(run.shownMessages().empty()) << c.name;
    }
}

// An unattended measurement whose log folder goes: the failure box stays
// open, nobody there to press OK. The export must not wait for it: the
// server goes on receiving blocks, here from a server that answers each in
// 250 ms and a box that opens while a block waits for its reply.
TEST_F(LoggerFault, AFailureBoxLeftOpenDoesNotStopTheExport)
{
    testsupport::ModbusPeer peer;
    peer.setDelay(std::chrono::milliseconds(250));
    folder.addModbusSection(peer.port(), true);
    startMeasuring();
    ASSERT_TRUE(waitFor([&] { return peer.requestCount() >= 2; }, 10s));

    fs::remove_all(folder.logDir());
    const std::size_t before = peer.requestCount();
    ASSERT_TRUE(waitFor([&] { return peer.requestCount() > before; }, 10s));
    line.write(sensor(0, 1));
    ASSERT_TRUE(waitForMessages(folder, 1)) << testsupport::readFile(folder.path() / "logger.err");
    const std::size_t atBox = peer.requestCount();
    EXPECT_TRUE(waitFor([&] { return peer.requestCount() >= atBox + 4; }, 10s))
        << peer.requestCount() - atBox << " blocks while the box was open";
    endLogger();
    EXPECT_EQ(folder.shownMessages(), std::vector<std::string>{kDataLineFailed});
}

}  // namespace
