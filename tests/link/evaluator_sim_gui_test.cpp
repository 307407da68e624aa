// The built Evaluator simulator on a pty linked as ports/COM2, read through
// the serial port and decoded by the Evaluator link.

#include "link/evaluator_link.h"
#include "link/serial_port.h"

#include "recording_view.h"
#include "support/modal_watcher_gui.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using testsupport::waitUntil;

// Runs the simulator binary at EVALUATOR_SIM_PATH as a child process; the destructor kills one
// still running and waits up to 5 s so it does not outlive the test.
class EvaluatorSimTest : public ::testing::Test {
protected:
    ~EvaluatorSimTest() override
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
    }

    bool start(const QStringList& args)
    {
        sim.start(EVALUATOR_SIM_PATH, args);
        // Reports only that the process launched within 5 s, not that its options were accepted.
        return sim.waitForStarted(5000);
    }

    QString folderPath() const { return QString::fromStdString(folder.path().string()); }

    testsupport::TempFolder folder;
    QProcess sim;
};

TEST_F(EvaluatorSimTest, TelegramsFromTheSimulatorDecode)
{
    ASSERT_TRUE(start({"--link", folderPath(), "--com", "2", "--sensors", "4", "--rate", "400", "--param-interval",
                       "0.1", "--comma-interval", "0.1", "--alarms", "--alarm-period", "1", "--seed", "7"}));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    // The simulator's first stdout line names its pty slave device.
    const QString slave = QString::fromLocal8Bit(sim.readLine()).trimmed();
    EXPECT_TRUE(slave.startsWith("/dev/"));
    const std::filesystem::path link = folder / "ports" / "COM2";
    // Polls until the simulator has made ports/COM2, the link SerialPort resolves from the same
    // folder for port 2.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::is_symlink(link); }));

    common::MeasurementData data;
    linktest::RecordingView view;
    linktest::RecordingSink sink;
    evalink::EvaluatorLink evaluator(data, view, &sink);
    evalink::SerialPort port(folderPath());
    port.setCommPort(2);
    port.setSettings("57600,n,8,1");
    // Every commEvent is forwarded to the link as a byte view; the signed QByteArray size is cast
    // to size_t.
    QObject::connect(&port, &evalink::SerialPort::commEvent, [&](int code, const QByteArray& bytes) {
        evaluator.onComm(code, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    ASSERT_TRUE(port.open().ok());
    // Called after open so any telegram already half received is dropped.
    evaluator.portOpened();

    auto count = [&](auto pred) { return std::count_if(sink.lines.begin(), sink.lines.end(), pred); };
    // Lines are sorted by record code: 0 to 3 as sensor telegrams, 0x81 as parameters, 0x80 as
    // comma telegrams.
    auto sensors = [](const auto& l) { return l.second >= 0 && l.second <= 3; };
    auto parameters = [](const auto& l) { return l.second == 0x81; };
    auto commas = [](const auto& l) { return l.second == 0x80; };
    // Waits up to 15 s for at least 60 sensor lines and one line of each other kind.
    ASSERT_TRUE(waitUntil([&] { return count(sensors) >= 60 && count(parameters) >= 1 && count(commas) >= 1; }, 15000));
    port.close();

    // Every sink line must be of one of the three kinds, and nothing may be rejected.
    EXPECT_EQ(static_cast<std::size_t>(count(sensors) + count(parameters) + count(commas)), sink.lines.size());
    EXPECT_EQ(data.RejectCount, 0);
    EXPECT_TRUE(data.SensorCountKnown);
    EXPECT_EQ(data.parameters.SensorCount, 4);
    EXPECT_EQ(data.parameters.EvaSystemCode.size(), 5u);
    EXPECT_TRUE(data.PeakAccelPresent);
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "grey 5"), view.calls.end());
    // The view greys out sensor 5 but not sensor 4, in line with "--sensors 4".
    EXPECT_EQ(std::find(view.calls.begin(), view.calls.end(), "grey 4"), view.calls.end());
    for (const auto& line : sink.lines) {
        if (sensors(line)) {
            // Twelve words of 4 hex digits plus ":", a 2-digit code and CR LF: 48 + 5 = 53
            // characters.
            EXPECT_EQ(line.first.size(), 4u * 12u + 5u) << line.first;
        }
    }

    // terminate asks the process to stop, so it can remove its link and exit 0, which kill would
    // not allow.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));  // the simulator removed its link
}

TEST_F(EvaluatorSimTest, KeepsGoingWhenNobodyReads)
{
    // Far more than a pty holds, at a rate far above the line's.
    ASSERT_TRUE(start({"--count", "2000", "--rate", "100000"}));
    // With nobody reading, the simulator must still finish and report its drops on stderr instead
    // of blocking on the full pty.
    ASSERT_TRUE(sim.waitForFinished(15000));
    EXPECT_EQ(sim.exitCode(), 0);
    const QString summary = QString::fromLocal8Bit(sim.readAllStandardError());
    EXPECT_TRUE(summary.contains(" dropped")) << summary.toStdString();
    EXPECT_FALSE(summary.contains(", 0 dropped")) << summary.toStdString();
}

TEST_F(EvaluatorSimTest, RejectsBadOptionsAndExplainsItsOwn)
{
    // A sensor count of 17 must end with a nonzero exit code.
    ASSERT_TRUE(start({"--sensors", "17"}));
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_NE(sim.exitCode(), 0);

    ASSERT_TRUE(start({"--help"}));
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(sim.readAllStandardOutput());
    for (const char* option : {"--link", "--com", "--device", "--baud", "--sensors", "--words", "--alarms",
                               "--param-interval", "--comma-interval", "--seed", "--rate", "--count", "--duration"})
        EXPECT_TRUE(help.contains(option)) << option;
}

}  // namespace
