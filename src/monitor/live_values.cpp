/*
 * Turns the raw 16-bit sensor words of the measurement data into what a tick draws: a chart value
 * for values 1..6 and, for values 1..8, a gauge colour, minimum, position and box text.
 * computeDisplayValues adds the chart points for every drawn sensor, then the gauges through
 * computeGaugeValues, which goes through gaugeUpdate to gaugeForWord. When PeakAccelPresent is
 * set, value 1 reads PeakAccel instead of Opacity. No state is kept between calls.
 */
#include "monitor/live_values.h"

#include "common/measurement_data.h"
#include "common/text_format.h"
#include "monitor/chart_channels.h"

namespace monitor {

namespace {

using common::SensorWord;

// A word of 253 gives 25.3.
double tenths(std::int16_t w) { return static_cast<double>(w) / 10.0; }

std::int16_t word(const common::MeasurementData& data, int sensor, SensorWord w)
{
    return data.sensors.word(sensor, w);
}

}  // namespace

// Values 1, 3 and 6 are scaled by tenths; 2, 4 and 5 are plotted as the raw word. Any other value
// plots 0.0.
double chartPoint(const common::MeasurementData& data, int sensor, int value)
{
    switch (value) {
    case 1:
        return tenths(word(data, sensor, data.PeakAccelPresent ? common::PeakAccel : common::Opacity));
    case 2:
        return word(data, sensor, common::OmcRelAlarm);
    case 3:
        return tenths(word(data, sensor, common::Reference));
    case 4:
        return word(data, sensor, common::Temperature);
    case 5:
        return word(data, sensor, common::Oilmist);  // tenths of mg/l, as received
    case 6:
        return tenths(word(data, sensor, common::Transmission));
    default:
        return 0.0;
    }
}

GaugeUpdate gaugeUpdate(const common::MeasurementData& data, int sensor, int value, char sep)
{
    // Indexed by value - 1, so this order must match the cases of gaugeForWord.
    static constexpr SensorWord kWords[] = {common::Opacity,      common::OmcRelAlarm, common::Reference,
                                            common::Temperature,  common::Oilmist,     common::Transmission,
                                            common::TempTenths,   common::TempDeviation};
    // An out-of-range value gives an update with colour 0, position 0 and empty text.
    if (value < 1 || value > kDisplayValues)
        return {sensor, 0, 0.0, 0.0, {}};
    const SensorWord k = value == 1 && data.PeakAccelPresent ? common::PeakAccel : kWords[value - 1];
    return gaugeForWord(sensor, value, word(data, sensor, k), data.PeakAccelPresent, sep);
}

GaugeUpdate gaugeForWord(int sensor, int value, std::int16_t w, bool peakAccel, char sep)
{
    // Example for value 5 with w = 42: the gauge sits at 4.2 and the box shows 4.2 with the system
    // separator. For value 2, w = 42 sets both to 42.
    switch (value) {
    case 1:
        if (peakAccel)
            return {sensor, 0x000000, 0.0, tenths(w), common::FormatNumber(tenths(w), "###0", sep)};
        return {sensor, 0x008000, 0.0, tenths(w), common::StrText(tenths(w))};
    case 2:
        return {sensor, 0x00C000, 0.0, double(w), common::StrText(w)};
    case 3:
        // The box shows the undivided word, ten times the gauge.
        return {sensor, 0xC0C000, 0.0, tenths(w), common::StrText(w)};
    case 4:
        return {sensor, 0x0080FF, 0.0, double(w), common::StrText(w)};
    case 5:
        return {sensor, 0x00FF00, 0.0, tenths(w), common::FormatNumber(tenths(w), "###0.0", sep)};
    case 6:
        return {sensor, 0x808000, 0.0, tenths(w), common::StrText(w)};
    case 7:
        return {sensor, 0x0000FF, 0.0, tenths(w), common::FormatNumber(tenths(w), "###0.0", sep)};
    case 8:
        // The gauge takes the undivided tenths against its -75 minimum.
        return {sensor, 0xC000C0, -75.0, double(w), common::FormatNumber(tenths(w), "###0.0", sep)};
    default:
        return {sensor, 0, 0.0, 0.0, {}};
    }
}

void computeGaugeValues(const common::MeasurementData& data, int selectedOption, char sep,
                        std::vector<GaugeUpdate>& out)
{
    // Cleared first, so an option outside 1..kDisplayValues leaves an empty list.
    out.clear();
    if (selectedOption < 1 || selectedOption > kDisplayValues)
        return;
    // Sensors 1..n in ascending order, one update each.
    const int n = drawnSensorCount(data);
    for (int s = 1; s <= n; ++s)
        out.push_back(gaugeUpdate(data, s, selectedOption, sep));
}

void computeDisplayValues(const common::MeasurementData& data, int selectedOption, char sep, DisplayValues& out)
{
    // Only points is cleared here; computeGaugeValues clears gauges itself. Points run sensor by
    // sensor, each sensor's values 1..kChartedValues in turn.
    out.points.clear();
    const int n = drawnSensorCount(data);
    // Hidden channels get their points too, so they show their history when shown.
    for (int s = 1; s <= n; ++s)
        for (int k = 1; k <= kChartedValues; ++k)
            out.points.push_back({loggingChannel(s, k), chartPoint(data, s, k)});
    computeGaugeValues(data, selectedOption, sep, out.gauges);
}

DisplayValues computeDisplayValues(const common::MeasurementData& data, int selectedOption, char sep)
{
    DisplayValues out;
    computeDisplayValues(data, selectedOption, sep, out);
    return out;
}

}  // namespace monitor
