#pragma once
// The scale options of the main window as data: the Y range of the strip
// chart, the gauges' full scale, the chart's visible time span and the
// enlarge/reduce button. The window applies what these return.

#include <array>
#include <optional>
#include <string_view>

namespace monitor {

inline constexpr int kScaleOptionCount = 3;

// One option of "Y-Axis scale": SetYAxisRange(min, max), then the tick counts.
struct ChartYScale {
    std::string_view caption;
    double min;
    double max;
    int tickMajorCount;
    int tickMinorCount;
};

// One option of "Gauges scale": PositionMax, TickMajorCount, TickMinorCount,
// in that order on each gauge; the minimum and the pointer stay as they are.
struct GaugeScale {
    std::string_view caption;
    double positionMax;
    int tickMajorCount;
    int tickMinorCount;
};

// One option of "X-Axis scale": the visible window of the chart in days.
struct XScale {
    std::string_view caption;
    double spanDays;
};

extern const std::array<ChartYScale, kScaleOptionCount> kChartYScales;
extern const std::array<GaugeScale, kScaleOptionCount> kGaugeScales;
extern const std::array<XScale, kScaleOptionCount> kXScales;

// The option of OptionScaleChart_Click / OptionScaleGauge_Click; nothing for
// an index outside 1..3 (the handler then changes nothing).
std::optional<ChartYScale> OptionScaleChart_Click(int index);
std::optional<GaugeScale> OptionScaleGauge_Click(int index);

// OptionScaleX_Click: the span of the first selected option (1, 2, 3 in that
// order), whatever index the caller passed; nothing when none is selected.
// The window sets XAxisSpan to it and XAxisMin to 0.0 right after.
std::optional<double> OptionScaleX_Click(const std::array<bool, kScaleOptionCount>& selected);

inline constexpr std::string_view kEnlargeCaption = "Enlarge XY graph";
inline constexpr std::string_view kReduceCaption = "Reduce XY graph";
inline constexpr float kZoomHeightTwips = 825.0f;

// cmd_zoom_xy_Click: how much the chart's height changes (its top stays), the
// new GraphEnlarged and the button's new caption.
struct ZoomStep {
    float heightDeltaTwips;
    bool graphEnlarged;
    std::string_view caption;
};
ZoomStep cmd_zoom_xy_Click(bool graphEnlarged);

}  // namespace monitor
