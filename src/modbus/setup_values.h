#pragma once
// The setup window's dealings with the settings: what its boxes show when it
// loads, what Save stores (with the limits it applies), the rule that locks
// the manual register frame while data is transmitted, the refresh rates, and
// the start, count and register boxes of the manual read and write.

#include "settings/tcp_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace modbus {

// The text boxes of the window that hold settings.
struct SetupBoxes {
    std::string Txt_IPadr;
    std::string Txt_IPport;
    std::string Txt_regbase;
    std::string Txt_regnumber;
    std::string Txt_sendbase;
    bool operator==(const SetupBoxes&) const = default;
};

inline constexpr double kMaxRegBase = 62300;
inline constexpr double kMaxManualStart = 65410;
inline constexpr double kMaxManualCount = 123;

// The boxes as the window loads them; a register count of 0 (missing key)
// becomes 123 first.
SetupBoxes boxesOnLoad(settings::TcpSettings& tcp, char decimalSeparator);

// Save: writes the keys with their spellings through writeIni, updates the
// settings values, and returns the boxes as they must show afterwards (a
// value beyond a limit is replaced by that limit).
using IniWriter = std::function<void(std::string_view key, std::string_view value)>;
SetupBoxes saveSettings(const SetupBoxes& boxes, settings::TcpSettings& tcp, const IniWriter& writeIni);

// The manual register frame is locked while any data type is transmitted.
struct TestFrameState {
    bool enabled;
    const char* caption;
};
TestFrameState testFrameRule(const settings::TcpSettings& tcp);

struct RefreshRate {
    std::uint8_t rate;  // TcpRefreshRate
    int intervalMs;     // of the Modbus tick
};
inline constexpr std::array<RefreshRate, 3> kRefreshRates = {{{0, 600}, {1, 450}, {2, 300}}};  // slow, medium, fast

// Start register and count of a manual read or write, from their boxes; a box
// beyond its range (start 0..65410, count 1..123) is to show the limit.
struct ManualBlock {
    std::int32_t start = 0;
    std::int16_t count = 0;
    std::optional<std::string> startBox;  // the limit, when the box is to show it
    std::optional<std::string> countBox;
};
ManualBlock manualBlock(std::string_view startText, std::string_view countText);

// A register box of the manual write: its value (a box outside 0..65535 sends
// 65535) and the box's text afterwards.
struct ManualRegister {
    std::int32_t value = 0;
    std::string box;
};
ManualRegister manualRegister(std::string_view boxText, char decimalSeparator);

}  // namespace modbus
