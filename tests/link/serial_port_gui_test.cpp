// The serial port on a real pseudo-terminal, linked as ports/COM3 of a
// temporary program folder, with the Evaluator link decoding what arrives.

#include "link/evaluator_link.h"
#include "link/serial_port.h"

#include "recording_view.h"
#include "support/modal_watcher_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"
#include "telegrams.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using evalink::OpenStatus;
using evalink::SerialPort;
using linktest::sensorTelegram;
using testsupport::waitUntil;

// Gives the temporary folder's path as the QString the port is built with, so the expected device
// path can be built the same way.
QString folderOf(const testsupport::TempFolder& f)
{
    return QString::fromStdString(f.path().string());
}

// Each test starts with the pty linked as COM3 of the folder and the port set to number 3 at
// 57600,n,8,1 but not yet open. Every commEvent code is recorded in events and its bytes are
// handed to the link, so tests can check both what the port signalled and what the decoder made of
// it.
class SerialPortTest : public ::testing::Test {
protected:
    SerialPortTest()
    {
        pty.linkAs(folder.path(), 3);
        port.setCommPort(3);
        port.setSettings("57600,n,8,1");
        QObject::connect(&port, &SerialPort::commEvent, [this](int code, const QByteArray& bytes) {
            events.push_back(code);
            // QByteArray's size is signed, hence the cast to the size_t the string_view needs.
            link.onComm(code, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        });
    }

    // Members are built in declaration order: the folder must exist before the port is given its
    // path, and data, view and sink must exist before the link that refers to them.
    testsupport::TempFolder folder;
    testsupport::PtyPair pty;
    SerialPort port{folderOf(folder)};
    common::MeasurementData data;
    linktest::RecordingView view;
    linktest::RecordingSink sink;
    evalink::EvaluatorLink link{data, view, &sink};
    std::vector<int> events;
};

TEST_F(SerialPortTest, TelegramsWrittenToTheLineAreDecoded)
{
    const SerialPort::OpenResult opened = port.open();
    ASSERT_TRUE(opened.ok()) << opened.text.toStdString();
    EXPECT_TRUE(port.isOpen());
    // linkAs with number 3 names the pty ports/COM3 below the folder, and devicePath reports that
    // link path rather than the pty's own name.
    EXPECT_EQ(port.devicePath(), folderOf(folder) + "/ports/COM3");

    const std::string a = sensorTelegram(0x00, {0x0123, 0x0456, 0x0789, 0xFFF6, 0x0010, 0x0999, 0x00A1});
    const std::string b = sensorTelegram(0x0A, std::vector<std::uint16_t>(12, 0x0042));
    // Only the first five characters go out first, and the test waits for their event. That splits
    // the telegram across two reads, so the framer must join them; b follows in the same write as
    // the rest of a.
    pty.write(a.substr(0, 5));
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    pty.write(a.substr(5) + b);
    ASSERT_TRUE(waitUntil([&] { return sink.lines.size() == 2; }));

    EXPECT_EQ(sink.lines[0].first, a);
    EXPECT_EQ(sink.lines[1].first, b);
    // Sensor code 0x00 is sensor 1: its fourth word 0xFFF6 is read signed as -10 and its seventh
    // word 0xA1 is the status word, while code 0x0A fills sensor 11.
    EXPECT_EQ(data.sensors.word(1, common::Temperature), -10);
    EXPECT_EQ(data.sensors.word(1, common::StatusWord), 0xA1);
    EXPECT_EQ(data.sensors.word(11, common::PeakAccel), 0x42);
    EXPECT_EQ(link.CommErrorText(), "no error");
    for (int code : events)
        EXPECT_EQ(code, 2);  // a pty counts no line errors
}

TEST_F(SerialPortTest, EveryByteArrivesInOrder)
{
    ASSERT_TRUE(port.open().ok());
    std::string stream;
    std::vector<std::string> sent;
    // Every thousandth telegram (i = 999, 1999, 2999) is a parameter telegram and the rest cycle
    // through the sixteen sensor codes; the words are masked to twelve bits so they vary from
    // telegram to telegram.
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint16_t> words(12);
        for (int k = 0; k < 12; ++k)
            words[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>((i * 13 + k) & 0x0FFF);
        sent.push_back(i % 1000 == 999 ? linktest::parameterTelegram("10", words)
                                       : sensorTelegram(i % 16, words));
        stream += sent.back();
    }
    // Far more than the line buffers: the writer waits while the port drains it.
    std::thread writer([&] { pty.write(stream); });
    const bool all = waitUntil([&] { return sink.lines.size() == sent.size(); }, 20000);
    // The writer is joined before the assertion, since a std::thread that is still joinable when
    // destroyed ends the program.
    writer.join();
    ASSERT_TRUE(all) << sink.lines.size() << " of " << sent.size();
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(sink.lines[i].first, sent[i]) << "telegram " << i;
}

TEST_F(SerialPortTest, APortWhoseDeviceIsMissingFailsToOpen)
{
    // COM7 is a link whose target does not exist, so the name is there but the device is not.
    std::filesystem::create_symlink(folder / "no-such-device", folder / "ports" / "COM7");
    port.setCommPort(7);
    const SerialPort::OpenResult r = port.open();
    EXPECT_EQ(r.status, OpenStatus::NoSuchPort);
    EXPECT_FALSE(r.text.isEmpty());
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPortTest, APortInUseFailsToOpenAlsoThroughAnotherLink)
{
    ASSERT_TRUE(port.open().ok());
    SerialPort same(folderOf(folder));
    same.setCommPort(3);
    EXPECT_EQ(same.open().status, OpenStatus::InUse);

    // The port must see that the device, not just the name, is busy.
    pty.linkAs(folder.path(), 4);  // another name for the same device
    SerialPort other(folderOf(folder));
    other.setCommPort(4);
    EXPECT_EQ(other.open().status, OpenStatus::InUse);
    EXPECT_FALSE(other.isOpen());

    // Once the first port closes, the device is free under the other name.
    port.close();
    EXPECT_TRUE(other.open().ok());
}

TEST_F(SerialPortTest, AVanishedDeviceGivesOneLineEventAndNoBusyLoop)
{
    ASSERT_TRUE(port.open().ok());
    // Closing the master side hangs up the slave that the port has open.
    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int>{evalink::kPortVanishedEvent});
    EXPECT_EQ(link.CommErrorText(), "DCB-Error");
    EXPECT_FALSE(port.isReceiving());
    // The port stops listening but leaves the closing to its owner.
    EXPECT_TRUE(port.isOpen());  // until the measurement closes it

    // A hung-up device is readable for ever; a notifier still listening would
    // fire on every pass of the event loop.
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(events.size(), 1u);
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPortTest, ClosingInsideTheNotificationStopsFurtherEvents)
{
    // Connected after the fixture's recorder, so the first event is recorded before the port
    // closes; Qt calls slots in the order they were connected.
    QObject::connect(&port, &SerialPort::commEvent, [this] { port.close(); });
    ASSERT_TRUE(port.open().ok());
    pty.write(":80a\r\n");
    ASSERT_TRUE(waitUntil([&] { return !events.empty(); }));
    pty.write(":80b\r\n");
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    // Only the first telegram's receive event arrives; the second was written after the close.
    EXPECT_EQ(events, std::vector<int>{2});
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPortTest, WhatArrivedWhileClosedIsNotDelivered)
{
    ASSERT_TRUE(port.open().ok());
    port.close();
    // Nothing reads the line now, so these bytes wait there; the reopen below must not pass them
    // on.
    pty.write(":80 while closed\r\n");
    ASSERT_TRUE(port.open().ok());
    pty.write(":80 while open\r\n");
    ASSERT_TRUE(waitUntil([&] { return !sink.lines.empty(); }));
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].first, ":80 while open\r\n");
}

TEST_F(SerialPortTest, PortNumberAndSettingsAreKeptWhileOpen)
{
    // Both are refused and the earlier settings stay: parity e and baud 12345 are not accepted.
    EXPECT_FALSE(port.setSettings("57600,e,8,1"));
    EXPECT_FALSE(port.setSettings("12345,n,8,1"));
    EXPECT_EQ(port.settings(), "57600,n,8,1");
    ASSERT_TRUE(port.open().ok());
    EXPECT_FALSE(port.setCommPort(5));
    EXPECT_EQ(port.commPort(), 3);
    // A second open of an open port fails with Failed and leaves the first open untouched.
    EXPECT_EQ(port.open().status, OpenStatus::Failed);  // already open
    EXPECT_TRUE(port.isOpen());
}

TEST_F(SerialPortTest, EveryBaudRateOfTheSettingsOpens)
{
    for (const char* s : {"9600,n,8,1", "19200,n,8,1", "38400,n,8,1", "57600,n,8,1"}) {
        ASSERT_TRUE(port.setSettings(s));
        EXPECT_TRUE(port.open().ok()) << s;
        // Closing before the next pass matters, because an open port refuses a second open.
        port.close();
    }
}

}  // namespace
