#pragma once
// What the Evaluator parameter window shows: the kind of system its system
// code stands for, and the texts of its 19 parameter boxes, from the latest
// parameter record.

#include "common/measurement_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dialogs {

struct SystemCaption {
    std::string_view caption;
    std::uint32_t color;  // red in the low byte
};

// The first row of the system-code table whose code equals the text exactly
// (case and blanks count); "Unknown System connected" in blue for any other.
SystemCaption LookupSystemCode(std::string_view systemCode);

// Alarm level 2 at this value means the second alarm is switched off.
inline constexpr std::int16_t kAlarmLevel2Off = 100;

inline constexpr int kParameterBoxCount = 19;

struct ParameterBox {
    const char* name;       // the text box
    const char* labelName;  // its label
    int column;             // 0 left, 1 right
    int row;                // 0 at the top
    std::string label;
    std::string text;
};

// The boxes in window order (left column top to bottom, then the right one):
// numbers as the Evaluator sent them, "-" for negatives, no leading blank;
// "OFF" for alarm level 2 at 100.
std::array<ParameterBox, kParameterBoxCount> ParameterBoxes(const common::EvaParameters& p,
                                                            char decimalSeparator);

}  // namespace dialogs
