/*
 * Lays out the logging-mode chart as one channel per sensor and charted value, sensor-major, and
 * decides visibility from two sets of boxes. A channel is shown only when both its value box and
 * its sensor box are ticked. Unticking either box hides the channel, and ticking a box shows only
 * the channels whose other box is ticked. The handlers read and write that state only through
 * ChartSelectionView. While a file is loaded, each handler passes its click to FileModeSelection
 * and does nothing else.
 */
#include "monitor/chart_channels.h"

#include "common/measurement_data.h"
#include "common/text_format.h"

#include <algorithm>

namespace monitor {

const SensorColors kDesignSensorColor{
    0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0x4080FF, 0x008080, 0x800080, 0xFF00FF,
    0x404080, 0x000000, 0xFFFF00, 0xFF8000, 0x000080, 0x008000, 0x808040, 0x804000,
};

const std::array<std::string_view, kDisplayValues> kChartDisplayCaptions{
    "Opacity",     "OMC rel. to Alarmlevel", "Reference", "Temperature",
    "Oilmist 1/10 mg/l", "Transmission", "Value 7", "Value 8",
};

const std::array<std::string_view, kDisplayValues> kGaugeOptionCaptions{
    "Opacity",      "OMC rel. to Alarmlevel", "Reference",             "Temperature",
    "Oilmist mg/l", "Transmission",           "Temperature 1/10 deg.", "Temperature deviation",
};

namespace {

// Values 6 to 8 share style 0 with value 1; only value 1 gets the width-2 line.
constexpr std::array<int, kDisplayValues> kLineStyle{0, 1, 2, 3, 4, 0, 0, 0};
constexpr std::array<int, kDisplayValues> kLineWidth{2, 1, 1, 1, 1, 1, 1, 1};

// Out-of-range values are clamped rather than refused: value 0 reads entry 0, and value 9 reads
// entry 7.
std::size_t valueIndex(int value) { return static_cast<std::size_t>(std::clamp(value, 1, kDisplayValues) - 1); }

void showTickedValues(ChartSelectionView& view, int sensor)
{
    for (int k = 1; k <= kChartedValues; ++k)
        if (view.CheckChartDisplay(k))
            view.SetChannelVisible(loggingChannel(sensor, k), true);
}

void hideSensor(ChartSelectionView& view, int sensor)
{
    for (int k = 1; k <= kChartedValues; ++k)
        view.SetChannelVisible(loggingChannel(sensor, k), false);
}

}  // namespace

std::string channelName(int sensor, int value)
{
    return "Value " + common::StrText(sensor) + std::to_string(value);
}

int valueLineStyle(int value) { return kLineStyle[valueIndex(value)]; }

int valueLineWidth(int value) { return kLineWidth[valueIndex(value)]; }

std::vector<ChannelSpec> loggingChannels(const SensorColors& sensorColor)
{
    std::vector<ChannelSpec> channels;
    channels.reserve(kLoggingChannelCount);
    // The push order must match loggingChannel so that the vector index equals the channel number;
    // for example, sensor 2 value 3 is pushed ninth, at index (2-1)*6+(3-1) = 8.
    for (int s = 1; s <= kMonitoredSensors; ++s)
        for (int k = 1; k <= kChartedValues; ++k)
            channels.push_back({channelName(s, k), sensorColor[static_cast<std::size_t>(s - 1)],
                                valueLineStyle(k), valueLineWidth(k)});
    return channels;
}

int drawnSensorCount(std::int16_t sensorCount, bool sensorCountKnown)
{
    if (!sensorCountKnown)
        return kMonitoredSensors;
    // A clamp, not a check: a count of -3 gives 0 sensors, and one above kMonitoredSensors gives
    // kMonitoredSensors.
    return std::clamp<int>(sensorCount, 0, kMonitoredSensors);
}

int drawnSensorCount(const common::MeasurementData& data)
{
    return drawnSensorCount(data.parameters.SensorCount, data.SensorCountKnown);
}

DisplayTiming InitChartTiming(int refreshMode)
{
    // The interval times the rate is always one second, so historyLength holds one day: mode 1
    // gives 250 ms at 4 points per second, or 4*86400 = 345600 points.
    switch (refreshMode) {
    case 1:
        return {250, 4};
    case 2:
        return {500, 2};
    case 0:
    case 3:
        return {1000, 1};
    default:
        return {std::nullopt, 1};
    }
}

void CheckChartDisplay_Click(ChartSelectionView& view, int value, FileModeSelection* fileMode)
{
    if (fileMode) {
        fileMode->CheckChartDisplay_Click(view, value);
        return;
    }
    if (value < 1 || value > kChartedValues)
        return;  // values 7 and 8 have no live channel
    // Unticking a value hides it even for sensors whose box is still ticked.
    if (!view.CheckChartDisplay(value)) {
        // Hidden for every sensor, ticked or not.
        for (int s = 1; s <= kMonitoredSensors; ++s)
            view.SetChannelVisible(loggingChannel(s, value), false);
        return;
    }
    // Sensors whose box is unticked keep their channel hidden.
    for (int s = 1; s <= kMonitoredSensors; ++s)
        if (view.CheckShow(s))
            view.SetChannelVisible(loggingChannel(s, value), true);
}

void CheckShow_Click(ChartSelectionView& view, int sensor, FileModeSelection* fileMode)
{
    if (fileMode) {
        fileMode->CheckShow_Click(view, sensor);
        return;
    }
    if (sensor < 1 || sensor > kMonitoredSensors)
        return;
    if (view.CheckShow(sensor))
        showTickedValues(view, sensor);
    else
        hideSensor(view, sensor);
}

void CmdShowNone_Click(ChartSelectionView& view, const common::MeasurementData& data,
                       FileModeSelection* fileMode)
{
    if (fileMode) {
        fileMode->CmdShowNone_Click(view);
        return;
    }
    const int n = drawnSensorCount(data);
    // The button's current caption, compared as text, decides the direction: "Show none" unticks
    // and hides, and the button then reads "Show all", and the other way round. Only the first
    // drawnSensorCount sensors are switched.
    if (view.CmdShowNoneCaption() == kShowNoneCaption) {
        for (int s = 1; s <= n; ++s) {
            view.setCheckShow(s, false);
            hideSensor(view, s);
        }
        view.setCmdShowNoneCaption(kShowAllCaption);
    } else {
        for (int s = 1; s <= n; ++s) {
            view.setCheckShow(s, true);
            showTickedValues(view, s);
        }
        view.setCmdShowNoneCaption(kShowNoneCaption);
    }
}

// Order matters: every channel is hidden first, so that only the value-1 channels and the values
// ticked for each sensor end up visible.
void InitChartSelection(ChartSelectionView& view)
{
    for (int ch = 0; ch < kLoggingChannelCount; ++ch)
        view.SetChannelVisible(ch, false);
    // Opacity is shown whatever its box says; the box only rules later clicks.
    for (int s = 1; s <= kMonitoredSensors; ++s)
        view.SetChannelVisible(loggingChannel(s, 1), true);
    for (int s = 1; s <= kMonitoredSensors; ++s) {
        view.enableCheckShow(s);
        view.setCheckShow(s, true);
        showTickedValues(view, s);
    }
}

}  // namespace monitor
