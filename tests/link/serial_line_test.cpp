/*
 * Checks the serial-line helpers: choosing a device path for a COM number, parsing the settings
 * string, and mapping open and read errno values and line error counters to statuses and event
 * codes. Each helper is called with given values and its result compared; only the path test
 * touches the disk, in a temporary folder.
 */
#include "link/serial_line.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using evalink::OpenStatus;
using evalink::ReadOutcome;

TEST(SerialDevicePath, PrefersTheLinkInThePortsFolder)
{
    testsupport::TempFolder folder;
    // With no ports link, COM n maps to /dev/ttyS(n-1): COM1 to ttyS0, COM16 to ttyS15.
    EXPECT_EQ(evalink::serialDevicePath(folder.path(), 1), "/dev/ttyS0");
    EXPECT_EQ(evalink::serialDevicePath(folder.path(), 16), "/dev/ttyS15");

    std::filesystem::create_directories(folder / "ports");
    std::filesystem::create_symlink("/dev/null", folder / "ports" / "COM3");
    // A ports/COMn entry wins, and the link's own path is returned, not its target.
    EXPECT_EQ(evalink::serialDevicePath(folder.path(), 3), folder / "ports" / "COM3");
    EXPECT_EQ(evalink::serialDevicePath(folder.path(), 4), "/dev/ttyS3");

    // A link whose device is gone is still this port: it must fail to open,
    // not fall back to another device.
    std::filesystem::create_symlink(folder / "gone", folder / "ports" / "COM5");
    EXPECT_EQ(evalink::serialDevicePath(folder.path(), 5), folder / "ports" / "COM5");
}

TEST(BaudFromSettings, AcceptsOnlyRateAndN81)
{
    EXPECT_EQ(evalink::baudFromSettings("9600,n,8,1"), 9600);
    EXPECT_EQ(evalink::baudFromSettings("19200,n,8,1"), 19200);
    EXPECT_EQ(evalink::baudFromSettings("38400,n,8,1"), 38400);
    EXPECT_EQ(evalink::baudFromSettings("57600,n,8,1"), 57600);
    // Only "rate,n,8,1" with rate 9600, 19200, 38400 or 57600 parses; any other rate, parity, data
    // bits, stop bits, sign or surrounding blank gives nullopt.
    for (const char* bad : {"", "9600", "9600,e,8,1", "9600,n,7,1", "9600,n,8,2", "9601,n,8,1", ",n,8,1",
                            "96x0,n,8,1", " 9600,n,8,1", "9600,n,8,1 ", "-9600,n,8,1"})
        EXPECT_EQ(evalink::baudFromSettings(bad), std::nullopt) << bad;
}

TEST(OpenErrorStatus, TellsMissingFromBusy)
{
    // ENOENT, ENXIO, ENODEV and EIO mean no such port, EBUSY and EWOULDBLOCK mean in use, and
    // other errors such as EACCES a plain failure.
    EXPECT_EQ(evalink::openErrorStatus(ENOENT), OpenStatus::NoSuchPort);
    EXPECT_EQ(evalink::openErrorStatus(ENXIO), OpenStatus::NoSuchPort);
    EXPECT_EQ(evalink::openErrorStatus(ENODEV), OpenStatus::NoSuchPort);
    EXPECT_EQ(evalink::openErrorStatus(EIO), OpenStatus::NoSuchPort);
    EXPECT_EQ(evalink::openErrorStatus(EBUSY), OpenStatus::InUse);
    EXPECT_EQ(evalink::openErrorStatus(EWOULDBLOCK), OpenStatus::InUse);
    EXPECT_EQ(evalink::openErrorStatus(EACCES), OpenStatus::Failed);
}

TEST(ClassifyRead, EndOfFileAndIoErrorMeanTheDeviceIsGone)
{
    EXPECT_EQ(evalink::classifyRead(5, 0), ReadOutcome::Data);
    // A read of 0 bytes means the device is gone, as EIO and ENXIO do; EAGAIN only means nothing
    // waiting, and EINTR has its own Interrupted outcome.
    EXPECT_EQ(evalink::classifyRead(0, 0), ReadOutcome::Vanished);
    EXPECT_EQ(evalink::classifyRead(-1, EIO), ReadOutcome::Vanished);
    EXPECT_EQ(evalink::classifyRead(-1, ENXIO), ReadOutcome::Vanished);
    EXPECT_EQ(evalink::classifyRead(-1, EAGAIN), ReadOutcome::NothingWaiting);
    EXPECT_EQ(evalink::classifyRead(-1, EINTR), ReadOutcome::Interrupted);
}

TEST(LineErrorEvents, OneEventPerCounterThatRose)
{
    // The five counters map in order to events 1001, 1004, 1006, 1008 and 1009; only a rise gives
    // an event, so counters that fall, as after a reset to zero, give none.
    const evalink::LineErrorCounts before{1, 2, 3, 4, 5};
    EXPECT_TRUE(evalink::lineErrorEvents(before, before).empty());
    EXPECT_EQ(evalink::lineErrorEvents(before, {2, 2, 3, 4, 5}), std::vector<int>{1001});
    EXPECT_EQ(evalink::lineErrorEvents(before, {1, 9, 3, 4, 5}), std::vector<int>{1004});
    EXPECT_EQ(evalink::lineErrorEvents(before, {1, 2, 4, 4, 5}), std::vector<int>{1006});
    EXPECT_EQ(evalink::lineErrorEvents(before, {1, 2, 3, 5, 5}), std::vector<int>{1008});
    EXPECT_EQ(evalink::lineErrorEvents(before, {1, 2, 3, 4, 6}), std::vector<int>{1009});
    // When all five rise, the events come in counter order.
    EXPECT_EQ(evalink::lineErrorEvents(before, {9, 9, 9, 9, 9}), (std::vector<int>{1001, 1004, 1006, 1008, 1009}));
    EXPECT_TRUE(evalink::lineErrorEvents(before, {0, 0, 0, 0, 0}).empty());
}

}  // namespace
