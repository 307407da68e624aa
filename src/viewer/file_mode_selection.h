#pragma once
// The value and sensor selectors while a file is loaded: they show and hide
// the channels of the replay's allocation; values and sensors without
// channels are left alone.

#include "monitor/chart_channels.h"
#include "viewer/replay.h"

#include <functional>

namespace viewer {

// A sensor's gauge and value box, as a cleared sensor box blanks them.
class SensorReadoutView {
public:
    virtual ~SensorReadoutView() = default;
    // TextGauge emptied; the gauge set to 0.0 (BeginUpdate, Position, EndUpdate).
    virtual void blankSensorReadout(int sensor) = 0;
};

class FileModeChannels final : public monitor::FileModeSelection {
public:
    // sensorCount: the sensors "Show none" / "Show all" switch, read at each press.
    FileModeChannels(SensorReadoutView& readout, std::function<int()> sensorCount);

    void setAllocation(const ChannelAllocation& allocation) { allocation_ = allocation; }
    const ChannelAllocation& allocation() const { return allocation_; }

    void CheckChartDisplay_Click(monitor::ChartSelectionView& view, int value) override;
    void CheckShow_Click(monitor::ChartSelectionView& view, int sensor) override;
    void CmdShowNone_Click(monitor::ChartSelectionView& view) override;

private:
    void showSensor(monitor::ChartSelectionView& view, int sensor, bool visible);

    SensorReadoutView& readout_;
    std::function<int()> sensorCount_;
    ChannelAllocation allocation_;
};

}  // namespace viewer
