/*
 * Holds the three options of each scale as constant tables and maps a 1-based option index, or the
 * set of selected X options, to its entry. The zoom button switches between two fixed steps.
 */
#include "monitor/scale_options.h"

namespace monitor {

const std::array<ChartYScale, kScaleOptionCount> kChartYScales{{
    {"   0......10", 0.0, 10.0, 11, 4},
    {"   0......50", 0.0, 50.0, 11, 4},
    {"   0.....150", 0.0, 150.0, 7, 4},
}};

const std::array<GaugeScale, kScaleOptionCount> kGaugeScales{{
    {"   0 - 10", 10.0, 11, 4},
    {"   0 - 50", 50.0, 11, 4},
    {"   0 - 150", 150.0, 7, 4},
}};

// Quotients of doubles, so that the spans are the exact day fractions.
const std::array<XScale, kScaleOptionCount> kXScales{{
    {"2 Min", 1.0 / 720.0},
    {"1 Hour", 1.0 / 24.0},
    {"6 Hours", 1.0 / 4.0},
}};

namespace {

template <typename T>
std::optional<T> option(const std::array<T, kScaleOptionCount>& table, int index)
{
    // Indices are 1-based: index 2 gives table[1], while 0 or 4 give nothing.
    if (index < 1 || index > kScaleOptionCount)
        return std::nullopt;
    return table[static_cast<std::size_t>(index - 1)];
}

}  // namespace

std::optional<ChartYScale> OptionScaleChart_Click(int index) { return option(kChartYScales, index); }

std::optional<GaugeScale> OptionScaleGauge_Click(int index) { return option(kGaugeScales, index); }

// Only the first selected entry counts: {false, true, true} gives 1/24 of a day, one hour, the
// same as the second option alone.
std::optional<double> OptionScaleX_Click(const std::array<bool, kScaleOptionCount>& selected)
{
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            return kXScales[i].spanDays;
    return std::nullopt;
}

// Enlarging adds 825 twips and reducing subtracts the same amount, so two clicks restore the
// chart's height.
ZoomStep cmd_zoom_xy_Click(bool graphEnlarged)
{
    if (!graphEnlarged)
        return {kZoomHeightTwips, true, kReduceCaption};
    return {-kZoomHeightTwips, false, kEnlargeCaption};
}

}  // namespace monitor
