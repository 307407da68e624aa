#pragma once
// The read-out at the chart's data cursor in file mode: every charted value
// of every charted sensor at the cursor's data index goes back into the
// sensor table, and the value selected under "Gauges displayed values" onto
// each sensor's gauge and value box.

#include "common/measurement_data.h"
#include "monitor/temperature_plots.h"
#include "viewer/replay.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

// The chart as the read-out reads it.
class ChartValues {
public:
    virtual ~ChartValues() = default;
    // What the channel holds at the data index; NaN when it holds nothing there.
    virtual double ChannelValueAt(int channel, int index) const = 0;
};

// The selectors as the read-out reads them.
struct CursorSelectors {
    std::array<bool, kValues + 1> valueEnabled{};   // CheckChartDisplay(k) enabled: value k has channels
    int selectedGauge = 0;                          // the OptionDisplayGauge selected, 0 for none
    std::array<bool, kSensors + 1> sensorTicked{};  // CheckShow(1..16)
    bool peakAccelPresent = false;
};

// One sensor's gauge and value box, each step only where it is set, in the
// order PointerColor, PositionMin, BeginUpdate / Position / EndUpdate, text.
struct CursorGauge {
    int sensor = 0;
    std::optional<std::uint32_t> pointerColor;
    std::optional<double> positionMin;
    std::optional<double> position;
    bool positionAtMin = false;  // no value to show: the bar goes to the gauge's minimum
    std::optional<std::string> text;
};

struct CursorReadout {
    std::vector<CursorGauge> gauges;
    // Sensors whose temperature words hold nothing of this moment: the
    // temperature plots show no bar for them.
    monitor::TemperatureGaps temperatureGaps;
};

// Writes the words of the charted values into `sensors` and gives the gauge
// steps. A value with no point at or before the index (a sensor whose first
// line comes later in the file), or whose word would not fit 16 bits, writes
// no word; if it is the value the gauges show, the sensor's value box is
// emptied and its bar put at the gauge's minimum, so that nothing of another
// moment or another value stays there. The read-out goes on with the next value.
CursorReadout DisplayCursorValues(int index, const ChannelAllocation& allocation, const CursorSelectors& selectors,
                                  const ChartValues& chart, common::SensorState& sensors, char decimalSeparator);

// The trace line of a cursor move: "cursor: 17 8571.50005787037".
std::string cursorTraceText(int index, double x, char decimalSeparator);

}  // namespace viewer
