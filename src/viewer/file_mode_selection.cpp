/*
 * Shows and hides the chart's channels as the operator clicks the value boxes, the sensor boxes
 * and the "Show none" / "Show all" button, going by the allocation set for the loaded file.
 */
#include "viewer/file_mode_selection.h"

#include <algorithm>

namespace viewer {

FileModeChannels::FileModeChannels(SensorReadoutView& readout, std::function<int()> sensorCount)
    : readout_(readout), sensorCount_(std::move(sensorCount))
{
}

void FileModeChannels::showSensor(monitor::ChartSelectionView& view, int sensor, bool visible)
{
    // A sensor's channels are contiguous: ValuesPerSensor of them, starting at its first channel.
    const int first = allocation_.SensorFirstChannel[sensor];
    for (int c = first; c < first + allocation_.ValuesPerSensor; ++c)
        view.SetChannelVisible(c, visible);
}

void FileModeChannels::CheckChartDisplay_Click(monitor::ChartSelectionView& view, int value)
{
    // Values that are out of range or have no channels are ignored.
    if (value < 1 || value > kValues || !allocation_.valueCharted[value])
        return;
    const bool visible = view.CheckChartDisplay(value);
    // Only ticked sensors follow the value box; the channels of unticked sensors stay hidden.
    for (int s = 1; s <= kSensors; ++s)
        if (allocation_.SensorCharted[s] && view.CheckShow(s))
            view.SetChannelVisible(allocation_.channel(s, value), visible);
}

void FileModeChannels::CheckShow_Click(monitor::ChartSelectionView& view, int sensor)
{
    if (sensor < 1 || sensor > kSensors || !allocation_.SensorCharted[sensor])
        return;
    // A ticked sensor shows all its channels, whatever the value boxes say.
    const bool ticked = view.CheckShow(sensor);
    showSensor(view, sensor, ticked);
    if (!ticked)
        readout_.blankSensorReadout(sensor);
}

void FileModeChannels::CmdShowNone_Click(monitor::ChartSelectionView& view)
{
    // A count above 16 switches all 16 boxes; boxes above the count are left as they are.
    const int n = std::clamp(sensorCount_(), 0, kSensors);
    // The caption holds the button's state: it is swapped after each press.
    if (view.CmdShowNoneCaption() == monitor::kShowNoneCaption) {
        for (int s = 1; s <= n; ++s)
            view.setCheckShow(s, false);
        // Hides every channel, also those of sensors above the count.
        for (int c = 0; c < allocation_.ChartChannelCount; ++c)
            view.SetChannelVisible(c, false);
        view.setCmdShowNoneCaption(monitor::kShowAllCaption);
    } else {
        for (int s = 1; s <= n; ++s)
            if (allocation_.SensorCharted[s])
                view.setCheckShow(s, true);
        // Each value box is applied again, so that the channels shown follow the value boxes.
        for (int k = 1; k <= kValues; ++k)
            CheckChartDisplay_Click(view, k);
        view.setCmdShowNoneCaption(monitor::kShowNoneCaption);
    }
}

}  // namespace viewer
