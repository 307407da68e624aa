/*
 * Checks the monitor's scale choices. Indices 1 to 3 pick a chart Y axis and a gauge scale that
 * share the same maximum and tick counts. Three option flags pick an X span in days. The XY zoom
 * button switches between enlarged and reduced. Out-of-range indices, or no selected option, give
 * an empty result. The zoom state lives with the caller, which passes the returned flag into the
 * next click.
 */
#include "monitor/scale_options.h"

#include <gtest/gtest.h>

using namespace monitor;

namespace {

TEST(ScaleOptions, ChartYAxisAndGauges)
{
    struct Case {
        int index;
        const char* chartCaption;
        const char* gaugeCaption;
        double max;
        int major;
    };
    // Index 3 drops to 7 major ticks where indices 1 and 2 use 11; the minor count is 4 in every
    // case.
    for (const Case& c : {Case{1, "   0......10", "   0 - 10", 10.0, 11}, Case{2, "   0......50", "   0 - 50", 50.0, 11},
                          Case{3, "   0.....150", "   0 - 150", 150.0, 7}}) {
        const auto y = OptionScaleChart_Click(c.index);
        ASSERT_TRUE(y);
        EXPECT_EQ(y->caption, c.chartCaption);
        EXPECT_EQ(y->min, 0.0);
        EXPECT_EQ(y->max, c.max);
        EXPECT_EQ(y->tickMajorCount, c.major);
        EXPECT_EQ(y->tickMinorCount, 4);

        const auto g = OptionScaleGauge_Click(c.index);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->caption, c.gaugeCaption);
        EXPECT_EQ(g->positionMax, c.max);
        EXPECT_EQ(g->tickMajorCount, c.major);
        EXPECT_EQ(g->tickMinorCount, 4);
    }
    for (int outside : {0, 4, -1}) {
        EXPECT_FALSE(OptionScaleChart_Click(outside));
        EXPECT_FALSE(OptionScaleGauge_Click(outside));
    }
}

TEST(ScaleOptions, XSpanOfTheFirstSelectedOption)
{
    // Spans are in days: 2 minutes is 2 / (24 * 60) = 1/720, 1 hour is 1/24, and 6 hours is 6/24 =
    // 0.25.
    EXPECT_EQ(OptionScaleX_Click({true, false, false}), 1.0 / 720.0);
    EXPECT_EQ(OptionScaleX_Click({false, true, false}), 1.0 / 24.0);
    EXPECT_EQ(OptionScaleX_Click({false, false, true}), 0.25);
    // With two options set, the earlier one wins.
    EXPECT_EQ(OptionScaleX_Click({false, true, true}), 1.0 / 24.0);
    EXPECT_FALSE(OptionScaleX_Click({false, false, false}));
    EXPECT_EQ(kXScales[0].caption, "2 Min");
    EXPECT_EQ(kXScales[1].caption, "1 Hour");
    EXPECT_EQ(kXScales[2].caption, "6 Hours");
    EXPECT_DOUBLE_EQ(kXScales[0].spanDays * 24 * 60, 2.0);
}

TEST(ScaleOptions, ZoomTwiceGivesTheFirstHeightAndCaptionBack)
{
    float height = 4000.0f;
    bool enlarged = false;
    const ZoomStep first = cmd_zoom_xy_Click(enlarged);
    EXPECT_EQ(first.caption, "Reduce XY graph");
    EXPECT_EQ(first.heightDeltaTwips, 825.0f);
    height += first.heightDeltaTwips;
    enlarged = first.graphEnlarged;
    EXPECT_TRUE(enlarged);

    const ZoomStep second = cmd_zoom_xy_Click(enlarged);
    height += second.heightDeltaTwips;
    EXPECT_EQ(second.caption, "Enlarge XY graph");
    EXPECT_FALSE(second.graphEnlarged);
    // The second delta must cancel the first: 4000 + 825 = 4825, and 4825 - 825 = 4000.
    EXPECT_EQ(height, 4000.0f);
}

}  // namespace
