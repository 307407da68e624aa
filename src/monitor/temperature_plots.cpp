/*
 * Builds the fixed setup of the two COT temperature plots and, on each redraw, turns the
 * measurement data into bars, value texts and an alarm line. cot_temperature reads the group's
 * first sensor and sensor count from the parameters and fills a TemperatureRedraw step by step. It
 * returns at the first bound it fails, so the later fields keep their defaults. The clear flags
 * tell the caller which plots were rebuilt.
 */
#include "monitor/temperature_plots.h"

#include "common/measurement_data.h"
#include "common/text_format.h"
#include "monitor/chart_channels.h"

#include <limits>

namespace monitor {

TemperaturePlotSetup cot_temp_init()
{
    TemperaturePlotSetup setup;
    setup.cot = PlotSetup{
        .channels = {{.traceLineWidth = 3, .channelOption = true, .color = 0x0000FF, .titleText = "Signal absolut"}},
        .titleText = "COT temperature diagram",
        .initSetting = 0,
        .xAxis = {.min = 0.0, .span = 2.0, .axisFlagB = false},
        .yAxis = {.min = 0.0, .span = 120.0, .axisValueA = 30.0, .axisCountA = std::nullopt, .minorCount = 5,
                  .axisFlagF = false, .axisFlagC = false, .axisFlagD = false,
                  .title = "Temperature in degree C", .axisFlagE = false, .axisFlagA = true},
    };
    // The difference plot has a second, untitled channel with channelOption false, and its Y axis
    // starts at -10 with a span of 25.
    setup.diff = PlotSetup{
        .channels = {{.traceLineWidth = 3, .channelOption = true, .color = 0xC000C0, .titleText = "Signal absolut"},
                     {.traceLineWidth = 3, .channelOption = false, .color = 0x0000FF, .titleText = std::nullopt}},
        .titleText = "COT temperature difference",
        .initSetting = 0,
        .xAxis = {.min = 0.0, .span = 2.0, .axisFlagB = false},
        .yAxis = {.min = -10.0, .span = 25.0, .axisValueA = 1.0, .axisCountA = 4, .minorCount = 4,
                  .axisFlagF = false, .axisFlagC = false, .axisFlagD = false,
                  .title = "Temperature difference in degree C", .axisFlagE = false, .axisFlagA = true},
    };
    return setup;
}

namespace {

bool fitsInt16(int x)
{
    // The range of a signed 16-bit integer, -32768 to 32767; results outside it end the redraw
    // early.
    return x >= std::numeric_limits<std::int16_t>::min() && x <= std::numeric_limits<std::int16_t>::max();
}

// Adds the bars of one sensor word for the group and builds its value text;
// false when the group ran past the table (the bars drawn so far stay).
bool addBars(const common::MeasurementData& data, int first, int count, common::SensorWord word,
             const std::array<bool, 17>& gaps, char sep, std::vector<PlotBar>& bars, std::string& text)
{
    for (int k = 0; k < count; ++k) {
        const int sensor = first + k;
        // A sensor past kMonitoredSensors ends the group at once, and the bars and text already
        // added stay in the output.
        if (sensor > kMonitoredSensors)
            return false;
        // A gap adds a placeholder to the text and no bar, but its x slot stays empty, because bar
        // positions come from k.
        if (gaps[static_cast<std::size_t>(sensor)]) {
            text += "--.-C ";
            continue;
        }
        // Words are tenths of a degree: 235 gives 23.5, drawn at x = k + 1.
        const double y = static_cast<double>(data.sensors.word(sensor, word)) / 10.0;
        // The third field is the number of bars already added, so the drawn bars are numbered
        // without gaps.
        bars.push_back({static_cast<double>(k + 1), y, static_cast<int>(bars.size()), 0.5});
        text += common::FormatNumber(y, "##0.0", sep) + "C ";
    }
    return true;
}

}  // namespace

TemperatureRedraw cot_temperature(const common::MeasurementData& data, char sep, const TemperatureGaps& gaps)
{
    TemperatureRedraw r;
    const int first = data.parameters.word(common::EvaTdFirstSensor);
    const int count = data.parameters.word(common::EvaTdSensorCount);

    // The span is count + 1, so bars at x = 1 to count have a margin on each side. A count whose
    // successor exceeds 16 bits leaves everything unset.
    if (!fitsInt16(count + 1))
        return r;
    r.xSpan = static_cast<double>(count + 1);
    // A first sensor below 1, or a count below 1, keeps the span but clears neither plot and draws
    // nothing.
    if (first < 1 || count < 1)
        return r;

    r.clearCot = true;
    // Example: first 3 and count 4 give last 6, and the range text runs from S3 to S6.
    const int last = first + count - 1;
    if (!fitsInt16(last))
        return r;
    r.rangeText = "S" + common::PlainText(first, sep) + " - S" + common::PlainText(last, sep) + ": ";

    std::string cotText;
    // If the group runs past the table, the COT text is not stored and the difference plot is
    // neither cleared nor filled, though the partial COT bars remain.
    if (!addBars(data, first, count, common::TempTenths, gaps.tenths, sep, r.cotBars, cotText))
        return r;
    r.cotText = std::move(cotText);

    r.clearDiff = true;
    std::string diffText;
    // Cannot run past 16 now.
    addBars(data, first, count, common::TempDeviation, gaps.deviation, sep, r.diffBars, diffText);
    r.diffText = std::move(diffText);

    const double level = static_cast<double>(data.parameters.word(common::EvaTdAlarmLevel)) / 10.0;
    // One point per integer x from 0 to count + 1 spans the whole axis at the alarm level; a level
    // word of 600 gives 60.0 degrees.
    for (int x = 0; x <= count + 1; ++x)
        r.alarmLine.push_back({static_cast<double>(x), level});
    return r;
}

}  // namespace monitor
