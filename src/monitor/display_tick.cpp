/*
 * Fills a DisplayTick from one MeasurementData sample: the chart and gauge values, the temperature
 * redraw, then the status, which StatusDetection carries from tick to tick.
 */
#include "monitor/display_tick.h"

#include "common/measurement_data.h"

namespace monitor {

void computeDisplayTick(const common::MeasurementData& data, int selectedOption, char decimalSeparator,
                        StatusDetection& status, DisplayTick& out)
{
    computeDisplayValues(data, selectedOption, decimalSeparator, out.values);
    out.temperature = cot_temperature(data, decimalSeparator);
    status.evaluate(data.sensors, out.status);
}

}  // namespace monitor
