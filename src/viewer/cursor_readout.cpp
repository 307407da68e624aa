/*
 * Reads, for each charted sensor and each value that is enabled and charted, the chart's value at
 * the data index, scales it by its table factor and rounds it to 16 bits. A word that fits goes
 * into the sensor table under its table word, and a value 7 or 8 that fits marks the sensor's
 * temperature as present. Only the value selected for the gauges also yields a CursorGauge, built
 * from monitor::gaugeForWord, which the caller applies to the widgets.
 */
#include "viewer/cursor_readout.h"

#include "common/text_format.h"
#include "monitor/live_values.h"

#include <cmath>

namespace viewer {

namespace {

// The sensor-table word each chart value goes back to, and the factor that
// undoes the replay's whole units.
struct ValueWord {
    common::SensorWord word;
    double factor;
};
// Indexed by value number; entry 0 is never read, since the loop starts at value 1.
constexpr ValueWord kValueWords[kValues + 1] = {
    {common::Opacity, 0},        {common::Opacity, 10},      {common::OmcRelAlarm, 1},
    {common::Reference, 10},     {common::Temperature, 1},   {common::Oilmist, 1},
    {common::Transmission, 10},  {common::TempTenths, 1},    {common::TempDeviation, 1},
};

}  // namespace

CursorReadout DisplayCursorValues(int index, const ChannelAllocation& allocation, const CursorSelectors& selectors,
                                  const ChartValues& chart, common::SensorState& sensors, char sep)
{
    CursorReadout out;
    // Every sensor starts as a gap, so uncharted sensors and values without a point stay gaps.
    out.temperatureGaps.tenths.fill(true);
    out.temperatureGaps.deviation.fill(true);
    for (int s = 1; s <= kSensors; ++s) {
        if (!allocation.SensorCharted[s])
            continue;
        for (int k = 1; k <= kValues; ++k) {
            if (!selectors.valueEnabled[k] || !allocation.valueCharted[k])
                continue;
            const double v = chart.ChannelValueAt(allocation.channel(s, k), index);
            // Nothing there yet, or beyond 16 bits.
            const std::optional<std::int16_t> w = common::RoundToInt16(v * kValueWords[k].factor);
            if (w) {
                sensors.word(s, kValueWords[k].word) = *w;
                if (k == 7)
                    out.temperatureGaps.tenths[s] = false;
                else if (k == 8)
                    out.temperatureGaps.deviation[s] = false;
            }
            // Words are written for every charted value, but a gauge entry is made only for the
            // selected one.
            if (selectors.selectedGauge != k)
                continue;

            // The look of the value; without one, that of an empty bar.
            const monitor::GaugeUpdate look =
                monitor::gaugeForWord(s, k, w.value_or(0), selectors.peakAccelPresent, sep);
            const bool ticked = selectors.sensorTicked[s];
            // Every step starts unset; the caller applies only the steps filled in below.
            CursorGauge g{s, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt};
            // Values 1 to 6 colour the pointer of an unticked sensor too.
            if (k <= 6 || ticked)
                g.pointerColor = look.pointerColor;
            if (ticked) {
                // The minimum is set for value 1 only with peak acceleration, and for values 7 and
                // 8.
                if ((k == 1 && selectors.peakAccelPresent) || k >= 7)
                    g.positionMin = look.positionMin;
                if (w) {
                    g.position = look.position;
                    g.text = look.text;
                } else {
                    // With no word, the bar goes to the gauge's minimum and the box is emptied.
                    g.positionAtMin = true;
                    g.text = std::string();
                }
            }
            out.gauges.push_back(std::move(g));
        }
    }
    return out;
}

std::string cursorTraceText(int index, double x, char sep)
{
    return "cursor: " + common::PlainText(index, sep) + " " + common::PlainText(x, sep);
}

}  // namespace viewer
