#pragma once
// The strip chart's channel scheme in logging mode and the operator's
// selections of values and sensors. The handlers decide which channels to
// show or hide and which boxes to set; the window's check boxes and the
// chart carry the state, reached through ChartSelectionView.

#include "common/measurement_data.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace monitor {

inline constexpr int kMonitoredSensors = common::kSensorCount;
inline constexpr int kDisplayValues = 8;  // values per sensor, 1..8
inline constexpr int kChartedValues = 6;  // values 1..6 have a live channel
inline constexpr int kLoggingChannelCount = kMonitoredSensors * kChartedValues;

// Colours are 24-bit numbers with red in the low byte.
using SensorColors = std::array<std::uint32_t, kMonitoredSensors>;

// The sensors' colours as the gauges carry them at design (index sensor - 1).
extern const SensorColors kDesignSensorColor;

// Captions of CheckChartDisplay(k) and OptionDisplayGauge(k), index k - 1.
extern const std::array<std::string_view, kDisplayValues> kChartDisplayCaptions;
extern const std::array<std::string_view, kDisplayValues> kGaugeOptionCaptions;
// Value 1 carries this caption while the sensors send peak acceleration.
inline constexpr std::string_view kPeakAccelCaption = "Peak accel. 1/10 g";

inline constexpr std::string_view kShowNoneCaption = "Show none in chart";
inline constexpr std::string_view kShowAllCaption = "Show all in chart";

// Channel of sensor 1..16 and value 1..6 in logging mode.
constexpr int loggingChannel(int sensor, int value) { return (sensor - 1) * kChartedValues + (value - 1); }

// "Value " + StrText(sensor) + the value's digit: "Value  11", "Value  166".
std::string channelName(int sensor, int value);
int valueLineStyle(int value);  // 0..4, value 1..8
int valueLineWidth(int value);  // 1 or 2, value 1..8

struct ChannelSpec {
    std::string name;
    std::uint32_t color;
    int lineStyle;
    int lineWidth;
};

// The 96 channels of logging mode in creation order (index = channel number).
std::vector<ChannelSpec> loggingChannels(const SensorColors& sensorColor);

// The sensors drawn and switched together: SensorCount once a parameter
// record gave it, otherwise 16; never more than 16, none for 0 or less.
int drawnSensorCount(std::int16_t sensorCount, bool sensorCountKnown);
int drawnSensorCount(const common::MeasurementData& data);

// Display tick interval and points per second from the REFRESH setting.
// An unknown setting leaves the interval as it is (nullopt) at rate 1.
struct DisplayTiming {
    std::optional<int> intervalMs;
    int rate;
    int historyLength() const { return rate * 86400; }  // one day of points
};
DisplayTiming InitChartTiming(int refreshMode);

// What the selection handlers need of the window.
class ChartSelectionView {
public:
    virtual ~ChartSelectionView() = default;
    virtual bool CheckChartDisplay(int value) const = 0;  // value 1..8 ticked
    virtual bool CheckShow(int sensor) const = 0;         // sensor 1..16 ticked
    // Sets the box; a change of state raises CheckShow_Click(sensor) as an
    // operator's click does.
    virtual void setCheckShow(int sensor, bool ticked) = 0;
    virtual void enableCheckShow(int sensor) = 0;
    virtual void SetChannelVisible(int channel, bool visible) = 0;
    virtual std::string CmdShowNoneCaption() const = 0;
    virtual void setCmdShowNoneCaption(std::string_view caption) = 0;
};

// The file-mode branches, which follow the replay's channel allocation. The
// viewer implements them; the window passes it while a file is loaded.
class FileModeSelection {
public:
    virtual ~FileModeSelection() = default;
    virtual void CheckChartDisplay_Click(ChartSelectionView& view, int value) = 0;
    virtual void CheckShow_Click(ChartSelectionView& view, int sensor) = 0;
    virtual void CmdShowNone_Click(ChartSelectionView& view) = 0;
};

// The selection handlers; fileMode is null in logging mode.
void CheckChartDisplay_Click(ChartSelectionView& view, int value, FileModeSelection* fileMode);
void CheckShow_Click(ChartSelectionView& view, int sensor, FileModeSelection* fileMode);
void CmdShowNone_Click(ChartSelectionView& view, const common::MeasurementData& data,
                       FileModeSelection* fileMode);

// The visibility steps that close InitChart, after the channels were created:
// every channel hidden, value 1 of every sensor shown, then every sensor box
// enabled and ticked and its ticked values shown. The caption stays.
void InitChartSelection(ChartSelectionView& view);

}  // namespace monitor
