#pragma once
// Decisions of the serial port taken without a device: which device a port
// number means, what a settings text asks for, what an open or read result
// says and which line errors a change of the driver's counters reports.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace evalink {

// The event code raised when the device behind an open port vanishes (a USB
// adapter pulled, the far end of a pseudo-terminal closed): the port's
// control block can no longer be reached.
inline constexpr int kPortVanishedEvent = 1011;

// <programFolder>/ports/COM<n> when that entry exists (a link to a tty, a
// pty, ...; a dangling link is still chosen, so it fails to open rather than
// falling back to another device), else /dev/ttyS<n-1>.
std::filesystem::path serialDevicePath(const std::filesystem::path& programFolder, int commPort);

// The baud rate of a settings text "<rate>,n,8,1" with a rate the port
// supports; nullopt for anything else.
std::optional<int> baudFromSettings(std::string_view settings);

enum class OpenStatus { Opened, NoSuchPort, InUse, Failed };

// What a failed open(2) of the device means for the operator.
OpenStatus openErrorStatus(int err);

enum class ReadOutcome {
    Data,            // bytes arrived
    NothingWaiting,  // drained for now
    Interrupted,     // try again
    Vanished,        // the device is gone: end of file or an I/O error
};

ReadOutcome classifyRead(ssize_t result, int err);

// The driver's running counts of line errors.
struct LineErrorCounts {
    std::int64_t breaks = 0;
    std::int64_t framing = 0;
    std::int64_t overrun = 0;
    std::int64_t bufferOverrun = 0;
    std::int64_t parity = 0;
};

// One event code per kind of error whose count rose, in the order break,
// framing, overrun, receive buffer overflow, parity.
std::vector<int> lineErrorEvents(const LineErrorCounts& before, const LineErrorCounts& after);

}  // namespace evalink
