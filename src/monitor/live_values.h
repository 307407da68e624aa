#pragma once
// The values part of the display tick: what one tick adds to the strip chart
// and writes to the gauges and value boxes, sampled from the sensor table.
// The tick keeps no state; the window applies the result inside one
// BeginUpdate / SetXNow ... EndUpdate bracket of the chart.

#include <cstdint>
#include <string>
#include <vector>

namespace common {
struct MeasurementData;
}

namespace monitor {

struct ChartPoint {
    int channel;
    double value;
};

// The selected value's look on the gauge of one sensor, written in the order
// PointerColor, PositionMin, BeginUpdate, Position, EndUpdate, then the box.
struct GaugeUpdate {
    int sensor;  // 1..16; gauge and value box sensor - 1
    std::uint32_t pointerColor;
    double positionMin;
    double position;
    std::string text;
};

struct DisplayValues {
    std::vector<ChartPoint> points;   // in the order they are added
    std::vector<GaugeUpdate> gauges;  // drawn sensors in ascending order
};

// Chart point of value 1..6 of a sensor.
double chartPoint(const common::MeasurementData& data, int sensor, int value);

// Gauge and value box of a sensor for the selected value 1..8; the patterns'
// decimal separator is the system's, StrText always writes ".".
GaugeUpdate gaugeUpdate(const common::MeasurementData& data, int sensor, int value, char decimalSeparator);
// The same for the word w that value 1..8 shows (for value 1 with peakAccel,
// a peak acceleration in tenths of g).
GaugeUpdate gaugeForWord(int sensor, int value, std::int16_t w, bool peakAccel, char decimalSeparator);

// The tick's gauge step alone: the gauge and value box of each drawn sensor,
// in ascending order, for the selected OptionDisplayGauge option (1..8; any
// other number gives none). Between measurements it runs by itself when the
// operator selects another option. The buffer of `out` is reused.
void computeGaugeValues(const common::MeasurementData& data, int selectedOption, char decimalSeparator,
                        std::vector<GaugeUpdate>& out);

// One tick's values for the selected OptionDisplayGauge option (1..8; any
// other number touches no gauge). Buffers of `out` are reused.
void computeDisplayValues(const common::MeasurementData& data, int selectedOption, char decimalSeparator,
                          DisplayValues& out);
DisplayValues computeDisplayValues(const common::MeasurementData& data, int selectedOption,
                                   char decimalSeparator);

}  // namespace monitor
