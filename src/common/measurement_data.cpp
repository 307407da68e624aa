/*
 * Gives the parameter words their display texts, the one part of the measurement records defined
 * outside the header.
 */
#include "common/measurement_data.h"

namespace common {

// Entry k labels EvaParameters::Words[k], so the texts follow ParameterWord order; a nineteenth
// text would not compile.
const std::array<const char*, kParameterWords> kParameterLabels = {
    "Main Alarmlevel",
    "Pre Alarmlevel",
    "Temp. Main Alarmlevel",
    "Temp. Pre Alarmlevel",
    "Digits for TRS dirty error",
    "Hysteresis TRS dirty",
    "Max. increase of opacity",
    "Main Alarmlevel2",
    "Sensor No. Alarm2",
    "First sensor Temp.Diff. measurement",
    "Number of sensors Temp.Diff. measurement",
    "Enable COT Temp.Diff measurement",
    "Alarmlevel Temp.Diff. measurement",
    "Pre Alarmlevel Temp.Diff. measurement",
    "Enable Temp.Diff measurement for alarm",
    "Temp.Diff.  Alarm inhibit temperature",
    "Temp. Main Alarmlevel2",
    "Temp. Pre Alarmlevel2",
};

}  // namespace common
