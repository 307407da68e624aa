/*
 * Takes the serial port's decisions without touching a device: the device path for a port number,
 * the baud rate of a settings text, and what errno values from open and read mean. It also turns
 * rises in the driver's error counters into event codes. Only the path choice looks at the file
 * system, and only for a directory entry.
 */
#include "link/serial_line.h"

#include "link/telegram_framer.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>

namespace evalink {

std::filesystem::path serialDevicePath(const std::filesystem::path& programFolder, int commPort)
{
    const std::filesystem::path linked = programFolder / "ports" / ("COM" + std::to_string(commPort));
    std::error_code ec;
    // symlink_status, not status, so a dangling link still counts as existing; ec keeps a failed
    // lookup from throwing, and the entry then reads as absent.
    if (std::filesystem::exists(std::filesystem::symlink_status(linked, ec)))
        return linked;
    // Port numbers start at 1 here: commPort 3 gives /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(commPort - 1);
}

std::optional<int> baudFromSettings(std::string_view settings)
{
    static constexpr std::array<int, 8> kRates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    const std::size_t comma = settings.find(',');
    // Only the exact suffix ",n,8,1" passes, so "9600,N,8,1" and "9600,n,8,1," both fail.
    if (comma == std::string_view::npos || settings.substr(comma) != ",n,8,1")
        return std::nullopt;
    int rate = 0;
    const char* first = settings.data();
    const char* last = first + comma;
    const auto [ptr, ec] = std::from_chars(first, last, rate);
    // from_chars must consume every character up to the comma: "96x0" stops early and fails, and a
    // parsed rate such as 9601 still fails the table below.
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    for (int r : kRates)
        if (r == rate)
            return rate;
    return std::nullopt;
}

OpenStatus openErrorStatus(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:  // a serial device node without its hardware
        return OpenStatus::NoSuchPort;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenStatus::InUse;
    default:
        return OpenStatus::Failed;
    }
}

ReadOutcome classifyRead(ssize_t result, int err)
{
    if (result > 0)
        return ReadOutcome::Data;
    if (result == 0)
        return ReadOutcome::Vanished;
    if (err == EINTR)
        return ReadOutcome::Interrupted;
    if (err == EAGAIN || err == EWOULDBLOCK)
        return ReadOutcome::NothingWaiting;
    // Any other error, EIO included, is treated as the device being gone.
    return ReadOutcome::Vanished;
}

std::vector<int> lineErrorEvents(const LineErrorCounts& before, const LineErrorCounts& after)
{
    std::vector<int> events;
    if (after.breaks > before.breaks)
        events.push_back(kCommEventBreak);
    if (after.framing > before.framing)
        events.push_back(kCommEventFrame);
    if (after.overrun > before.overrun)
        events.push_back(kCommEventOverrun);
    if (after.bufferOverrun > before.bufferOverrun)
        events.push_back(kCommEventRxOver);
    if (after.parity > before.parity)
        events.push_back(kCommEventParity);
    return events;
}

}  // namespace evalink
