#pragma once
// One display tick as data, in the order the window applies it: the chart
// points and gauges, the temperature plots, then the status lamps and reports.
// The window applies each part as its own guarded step, so a failure in one
// never keeps the next from running.

#include "monitor/live_values.h"
#include "monitor/status_detection.h"
#include "monitor/temperature_plots.h"

namespace monitor {

struct DisplayTick {
    DisplayValues values;
    TemperatureRedraw temperature;
    StatusTick status;
};

// Samples the tables once for the whole tick; `status` keeps the reported
// states from tick to tick. Buffers of `out` are reused.
void computeDisplayTick(const common::MeasurementData& data, int selectedOption, char decimalSeparator,
                        StatusDetection& status, DisplayTick& out);

}  // namespace monitor
