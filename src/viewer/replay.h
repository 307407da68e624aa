#pragma once
// The replay of a recorded data-log file into the strip chart, as a reader
// that owns no widget: one pass over the file, line by line; telegram lines
// grouped per second and plotted at X positions spread over that second;
// parameter records into the Evaluator parameters; every other line into
// the event box. Every 20001 lines the window lets pending events run, and
// the replay then reads the selectors, "Swap Month-Day" and "Stop Loading"
// anew (they change at no other time).

#include "common/measurement_data.h"
#include "monitor/live_values.h"
#include "viewer/chart_rows.h"
#include "viewer/line_reader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace viewer {

inline constexpr int kSensors = common::kSensorCount;
inline constexpr int kValues = 8;
// A file larger than this is grouped with the seconds field plus 1.
inline constexpr std::uint64_t kBigFileBytes = 50'000'000;
// Pending events run when the count of lines read exceeds this.
inline constexpr int kLinesBetweenEvents = 20000;
inline constexpr int kMaxGroupLines = 500;

// The chart channels of file mode: the sensors and values ticked when the
// replay starts, sensor by sensor, within a sensor value by value.
struct ChannelAllocation {
    std::int16_t ValuesPerSensor = 0;
    std::array<std::int16_t, kValues + 1> ValueChannelRank{};  // 1..8
    std::array<bool, kValues + 1> valueCharted{};              // 1..8: the value has channels
    std::array<bool, kSensors + 1> SensorCharted{};            // 1..16
    std::array<std::int16_t, kSensors + 1> SensorFirstChannel{};
    std::int16_t ChartedSensorCount = 0;
    std::int16_t ChartChannelCount = 0;

    // Channel of a charted sensor's charted value.
    int channel(int sensor, int value) const { return SensorFirstChannel[sensor] + ValueChannelRank[value]; }
};

ChannelAllocation allocateChannels(const std::array<bool, kValues + 1>& valueTicked,
                                   const std::array<bool, kSensors + 1>& sensorTicked);

// What the replay reads of the window.
struct ReplaySelection {
    std::array<bool, kValues + 1> valueTicked{};    // CheckChartDisplay(1..8)
    std::array<bool, kSensors + 1> sensorTicked{};  // CheckShow(1..16)
    bool swapMonthDay = false;
    bool stopLoading = false;  // "Stop Loading" chosen, or the program ends
};

// What the replay does to the window.
class ReplayView {
public:
    virtual ~ReplayView() = default;
    virtual ReplaySelection selection() const = 0;
    // Lets pending events run (every 20001 lines).
    virtual void letPendingEventsRun() = 0;
    // One line's points at X, inside one BeginUpdate / EndUpdate of the chart.
    virtual void plotPoints(double x, std::span<const monitor::ChartPoint> points) = 0;
    // Captions of CheckChartDisplay(1) and OptionDisplayGauge(1).
    virtual void setValueOneCaption(std::string_view caption) = 0;
    // A parameter record makes the menu "Evaluator" visible.
    virtual void showEvaluatorMenu() = 0;
    // The line and CR LF at the end of the event box.
    virtual void appendEventLine(std::string_view line) = 0;
};

struct ReplayResult {
    std::uint64_t lines = 0;
    std::uint64_t plottedLines = 0;
    std::uint64_t points = 0;
    bool stopped = false;     // "Stop Loading" (or the end of the program) ended it
    bool readFailed = false;  // reading the file failed before its end
    // The highest sensor count of this replay's parameter records; none when
    // the file held no parameter record.
    std::optional<std::int16_t> MaxSensorCountSeen;
    // Set when the chart kept only its newest rows of the file.
    std::optional<ChartCut> chartCut;
};

// Sensors 1..n keep their look at the end of a replay, the others are greyed:
// the replay's highest sensor count, or all 16 when the file named none (as
// live decoding shows all 16 before its first parameter record).
int sensorsShownAfterReplay(const ReplayResult& result);

// The event-box line when the chart kept only the newest data indexes of a
// file (one for each plotted sensor line): the times of the first and last
// line it shows and how many sensor lines of the file came before them,
// "Chart shows only 06-19-2023 04:12:07 to 06-25-2023 23:59:59, 1234 earlier
// sensor lines are not shown !".
std::string chartCutNote(const ChartCut& cut);

// The replay between its preparation (chart emptied, channels allocated) and
// its end steps (values 7 and 8 hidden, sensors greyed), which the window
// does. fileSize decides the big-file grouping, chartRowLimit (the data
// indexes the chart keeps) the chart cut. Writes the Evaluator parameters
// and PeakAccelPresent; value1CaptionMode (0 "Opacity", 1 "Peak accel. 1/10
// g") lives as long as the program.
ReplayResult DisplayFileData(LineReader& reader, std::uint64_t fileSize, std::int64_t chartRowLimit,
                             const ChannelAllocation& allocation, ReplayView& view, common::MeasurementData& data,
                             std::int16_t& value1CaptionMode);

}  // namespace viewer
