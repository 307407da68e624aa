#pragma once
// The event codes and the text each one puts into the event box.

#include <cstdint>
#include <optional>
#include <string>

namespace monitor {

inline constexpr std::int16_t kFirstEventCode = 1;
inline constexpr std::int16_t kLastEventCode = 42;

// The box text of an EventCode, with the sensor number written into the
// sensor codes; nullopt for a value that is no code (0, 43, negatives).
std::optional<std::string> EventBoxText(std::int16_t code, std::int16_t sensnr);

}  // namespace monitor
