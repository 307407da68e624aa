/*
 * Tests the axis helpers against fixed expected values: clock labels, steps and ticks for a time
 * axis counted in days (day 0 labels as 12/30), even and round-stepped ticks for a value axis, and
 * scale labels with a chosen decimal sign.
 */
#include "instruments/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace instruments;

TEST(AxisTicks, TimeLabelIsMonthDayWithoutLeadingZerosAndTheTime)
{
    struct Case {
        double days;
        const char* label;
    };
    // Half a second later still labels 12:00:05, yet 1e-10 below midnight labels the next day:
    // fractions of a second are dropped while tiny rounding dust is absorbed.
    const Case cases[] = {
        {8571.5000578704, "6/19 12:00:05"},  // a replayed line at 12:00:05.0
        {8571.5000636574, "6/19 12:00:05"},  // and one half a second later
        {45096.5, "6/19 12:00:00"},
        {0.0, "12/30 00:00:00"},
        {45292.0 + 1.0 / 86400, "1/1 00:00:01"},
        {45292.0 - 1e-10, "1/1 00:00:00"},  // rounding dust below midnight
        {-1.25, "12/28 18:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(TimeAxisLabel(c.days), c.label);
    }
    // Values with no calendar date give an empty label.
    EXPECT_EQ(TimeAxisLabel(NAN), "");
    EXPECT_EQ(TimeAxisLabel(1e300), "");
}

TEST(AxisTicks, DateTimeOfDaysReversesDaysSince1899)
{
    for (const common::LocalDateTime t : {common::LocalDateTime{2023, 6, 19, 12, 0, 5},
                                          common::LocalDateTime{1900, 3, 1, 0, 0, 0},
                                          common::LocalDateTime{2024, 2, 29, 23, 59, 59}}) {
        const auto back = DateTimeOfDays(common::DaysSince1899(t));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, t);
    }
}

TEST(AxisTicks, TimeStepIsTheSmallestClockStepThatFits)
{
    // The step is the smallest clock step at least window divided by label count: 2 minutes over
    // 10 labels needs 12 s, so 15 s; with 0 labels the whole window is one step.
    EXPECT_DOUBLE_EQ(TimeAxisStep(1.0 / 720, 10), 15.0 / 86400);  // 2 minutes
    EXPECT_DOUBLE_EQ(TimeAxisStep(1.0 / 24, 10), 600.0 / 86400);  // 1 hour
    EXPECT_DOUBLE_EQ(TimeAxisStep(0.25, 10), 3600.0 / 86400);     // 6 hours
    EXPECT_DOUBLE_EQ(TimeAxisStep(20.0, 10), 2.0);
    EXPECT_DOUBLE_EQ(TimeAxisStep(1.0 / 720, 0), 120.0 / 86400);  // one label at most
}

TEST(AxisTicks, TimeTicksAreWholeStepsInsideTheWindow)
{
    const double step = 15.0 / 86400;
    // From 12:00:01 to 12:02:00, whole 15 s steps run from 12:00:15 to 12:02:00, eight ticks; a
    // reversed window gives none.
    const auto ticks = TimeAxisTicks(45096.5 + 1.0 / 86400, 45096.5 + 1.0 / 720, step);
    ASSERT_EQ(ticks.size(), 8u);
    EXPECT_EQ(TimeAxisLabel(ticks.front()), "6/19 12:00:15");
    EXPECT_EQ(TimeAxisLabel(ticks.back()), "6/19 12:02:00");
    EXPECT_TRUE(TimeAxisTicks(2, 1, step).empty());
}

TEST(AxisTicks, EvenTicksIncludeBothEndsWithoutRoundingDust)
{
    EXPECT_EQ(EvenTicks(0, 150, 7), (std::vector<double>{0, 25, 50, 75, 100, 125, 150}));
    // The count is clamped: 1 still yields both ends and 5000 yields 1000.
    EXPECT_EQ(EvenTicks(0, 10, 11).size(), 11u);
    const auto t = EvenTicks(-0.3, 0.3, 3);
    EXPECT_EQ(t[1], 0.0);
    EXPECT_EQ(EvenTicks(0, 1, 1).size(), 2u);
    EXPECT_EQ(EvenTicks(0, 1, 5000).size(), 1000u);
    EXPECT_TRUE(EvenTicks(0, NAN, 5).empty());
}

TEST(AxisTicks, NiceTicksUseRoundSteps)
{
    double step = 0;
    EXPECT_EQ(NiceTicks(0, 120, 7, &step), (std::vector<double>{0, 20, 40, 60, 80, 100, 120}));
    EXPECT_EQ(step, 20.0);
    EXPECT_EQ(NiceTicks(-10, 15, 6), (std::vector<double>{-10, -5, 0, 5, 10, 15}));
    EXPECT_TRUE(NiceTicks(1, 1, 5).empty());
}

TEST(AxisTicks, ScaleLabels)
{
    EXPECT_EQ(ScaleLabel(37.5, '.'), "37.5");
    EXPECT_EQ(ScaleLabel(37.5, ','), "37,5");
    EXPECT_EQ(ScaleLabel(-75, '.'), "-75");
    // Negative zero and float noise such as 0.1 + 0.2 do not show in the label.
    EXPECT_EQ(ScaleLabel(-0.0, '.'), "0");
    EXPECT_EQ(ScaleLabel(0.1 + 0.2, '.'), "0.3");
    EXPECT_EQ(ScaleLabel(NAN, '.'), "");
}
