/*
 * Tests that cot_temperature turns the sensor group chosen by three parameter words (first sensor,
 * count, alarm level) into one redraw for two plots. The redraw holds an x span, clear flags for
 * the absolute and difference plots, a range text, bar lists, value texts and an alarm line. The
 * tests also check the fixed plot settings from cot_temp_init. Each test builds its readings with
 * the helper group, which fills all sixteen sensors, so only the parameter words and any gaps
 * decide what is drawn.
 */
#include "monitor/temperature_plots.h"

#include "common/measurement_data.h"

#include <gtest/gtest.h>

using namespace monitor;
using common::MeasurementData;

namespace {

// Sensor s reads 20.5 + s degrees and a deviation of (s - 8) tenths.
MeasurementData group(std::int16_t first, std::int16_t count, std::int16_t alarmLevel = 55)
{
    MeasurementData d;
    for (int s = 1; s <= 16; ++s) {
        d.sensors.word(s, common::TempTenths) = static_cast<std::int16_t>(200 + 10 * s + 5);
        d.sensors.word(s, common::TempDeviation) = static_cast<std::int16_t>(s - 8);
    }
    // Bars are placed by position within the group, not by sensor number. The alarm level is in
    // tenths, so the -25 used below yields an alarm line at -2.5.
    d.parameters.Words[common::EvaTdFirstSensor] = first;
    d.parameters.Words[common::EvaTdSensorCount] = count;
    d.parameters.Words[common::EvaTdAlarmLevel] = alarmLevel;
    return d;
}

TEST(CotTempInit, PlotSettings)
{
    const TemperaturePlotSetup setup = cot_temp_init();
    ASSERT_EQ(setup.cot.channels.size(), 1u);
    EXPECT_EQ(setup.cot.channels[0].color, 0x0000FFu);
    EXPECT_EQ(setup.cot.channels[0].traceLineWidth, 3);
    EXPECT_EQ(setup.cot.channels[0].titleText, "Signal absolut");
    EXPECT_EQ(setup.cot.titleText, "COT temperature diagram");
    EXPECT_DOUBLE_EQ(setup.cot.xAxis.span, 2.0);
    EXPECT_DOUBLE_EQ(setup.cot.yAxis.min, 0.0);
    EXPECT_DOUBLE_EQ(setup.cot.yAxis.span, 120.0);
    EXPECT_EQ(setup.cot.yAxis.minorCount, 5);
    EXPECT_EQ(setup.cot.yAxis.title, "Temperature in degree C");

    ASSERT_EQ(setup.diff.channels.size(), 2u);
    EXPECT_EQ(setup.diff.channels[0].color, 0xC000C0u);
    EXPECT_EQ(setup.diff.channels[1].color, 0x0000FFu);
    EXPECT_EQ(setup.diff.channels[1].traceLineWidth, 3);
    EXPECT_FALSE(setup.diff.channels[1].titleText.has_value());
    EXPECT_EQ(setup.diff.titleText, "COT temperature difference");
    EXPECT_DOUBLE_EQ(setup.diff.yAxis.min, -10.0);
    EXPECT_DOUBLE_EQ(setup.diff.yAxis.span, 25.0);
    EXPECT_EQ(setup.diff.yAxis.minorCount, 4);
    EXPECT_EQ(setup.diff.yAxis.axisCountA, 4);
    EXPECT_EQ(setup.diff.yAxis.title, "Temperature difference in degree C");
}

TEST(CotTemperature, WholeTableGroup)
{
    // The count here is 16, so xSpan is 17, one more than the count. The alarm line has 18 points,
    // x = 0..17, two more than the count.
    const TemperatureRedraw r = cot_temperature(group(1, 16, -25), '.');
    EXPECT_EQ(r.xSpan, 17.0);
    EXPECT_TRUE(r.clearCot);
    EXPECT_TRUE(r.clearDiff);
    EXPECT_EQ(r.rangeText, "S1 - S16: ");
    ASSERT_EQ(r.cotBars.size(), 16u);
    ASSERT_EQ(r.diffBars.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const PlotBar& c = r.cotBars[static_cast<std::size_t>(k)];
        const PlotBar& d = r.diffBars[static_cast<std::size_t>(k)];
        EXPECT_DOUBLE_EQ(c.x, k + 1);
        EXPECT_DOUBLE_EQ(c.y, (200 + 10 * (k + 1) + 5) / 10.0);
        EXPECT_EQ(c.pointIndex, k);
        EXPECT_DOUBLE_EQ(c.width, 0.5);
        EXPECT_DOUBLE_EQ(d.x, k + 1);
        // For k = 0 (sensor 1) the deviation is 1 - 8 = -7 tenths, so the bar height is -0.7.
        EXPECT_DOUBLE_EQ(d.y, (k + 1 - 8) / 10.0);
        EXPECT_EQ(d.pointIndex, k);
    }
    ASSERT_TRUE(r.cotText && r.diffText);
    EXPECT_EQ(r.cotText->substr(0, 12), "21.5C 22.5C ");
    // Each value here prints as five characters plus a space, for example "21.5C ", so 16 values
    // give 96 characters.
    EXPECT_EQ(r.cotText->size(), 16u * 6);
    EXPECT_EQ(r.diffText->substr(0, 12), "-0.7C -0.6C ");
    ASSERT_EQ(r.alarmLine.size(), 18u);
    for (int x = 0; x <= 17; ++x) {
        EXPECT_DOUBLE_EQ(r.alarmLine[static_cast<std::size_t>(x)].x, x);
        EXPECT_DOUBLE_EQ(r.alarmLine[static_cast<std::size_t>(x)].y, -2.5);
    }
}

// A sensor without a reading of the moment shown gets no bar and no value
// in the text; the bars of the others keep their places and count their
// points on from the last bar drawn.
TEST(CotTemperature, SensorsWithoutAReadingAreGaps)
{
    TemperatureGaps gaps;
    gaps.tenths[4] = true;
    gaps.tenths[6] = true;
    gaps.deviation[6] = true;
    gaps.deviation[9] = true;  // outside the group
    // Group 4..7. Gap flags are indexed by sensor number, so tenths[4] blanks sensor 4, which is
    // the first bar slot (x 1). The deviation gap at 9 lies outside the group and changes nothing,
    // which leaves three difference bars for sensors 4, 5 and 7.
    const TemperatureRedraw r = cot_temperature(group(4, 4), '.', gaps);
    ASSERT_EQ(r.cotBars.size(), 2u);
    EXPECT_DOUBLE_EQ(r.cotBars[0].x, 2);  // sensor 5
    EXPECT_EQ(r.cotBars[0].pointIndex, 0);
    EXPECT_DOUBLE_EQ(r.cotBars[1].x, 4);  // sensor 7
    EXPECT_EQ(r.cotBars[1].pointIndex, 1);
    // A sensor without a reading still takes its slot in the text as "--.-C".
    EXPECT_EQ(r.cotText, "--.-C 25.5C --.-C 27.5C ");
    ASSERT_EQ(r.diffBars.size(), 3u);
    EXPECT_DOUBLE_EQ(r.diffBars[2].x, 4);
    EXPECT_EQ(r.diffBars[2].pointIndex, 2);
    EXPECT_EQ(r.diffText, "-0.4C -0.3C --.-C -0.1C ");
    // Four sensors give six alarm-line points.
    EXPECT_EQ(r.alarmLine.size(), 6u);
}

TEST(CotTemperature, ValueTextsWithTheSystemSeparator)
{
    MeasurementData d = group(4, 2);
    d.sensors.word(4, common::TempTenths) = 235;
    d.sensors.word(5, common::TempTenths) = 240;
    d.sensors.word(4, common::TempDeviation) = -32;
    // 1000 tenths prints as "100.0C", so a value text is not fixed at six characters.
    d.sensors.word(5, common::TempDeviation) = 1000;
    TemperatureRedraw r = cot_temperature(d, '.');
    EXPECT_EQ(r.rangeText, "S4 - S5: ");
    EXPECT_EQ(r.cotText, "23.5C 24.0C ");
    EXPECT_EQ(r.diffText, "-3.2C 100.0C ");
    EXPECT_DOUBLE_EQ(r.cotBars[0].y, 23.5);
    EXPECT_DOUBLE_EQ(r.diffBars[0].y, -3.2);
    // The separator argument changes only the texts; bar heights stay plain numbers.
    r = cot_temperature(d, ',');
    EXPECT_EQ(r.cotText, "23,5C 24,0C ");
}

TEST(CotTemperature, EmptyGroupOnlySetsTheSpans)
{
    struct Case {
        std::int16_t first, count;
        double span;
    };
    // The span is always count + 1, even when first is below 1 or count is not positive: counts 0,
    // 4, 2 and -1 give 1, 5, 3 and 0. No such group clears or draws anything.
    for (const Case& c : {Case{1, 0, 1.0}, Case{0, 4, 5.0}, Case{-3, 2, 3.0}, Case{5, -1, 0.0}}) {
        const TemperatureRedraw r = cot_temperature(group(c.first, c.count), '.');
        EXPECT_EQ(r.xSpan, c.span);
        EXPECT_FALSE(r.clearCot);
        EXPECT_FALSE(r.rangeText);
        EXPECT_TRUE(r.cotBars.empty());
        EXPECT_FALSE(r.cotText);
        EXPECT_FALSE(r.clearDiff);
        EXPECT_TRUE(r.alarmLine.empty());
    }
}

TEST(CotTemperature, GroupBeyondSensor16StopsAtTheFirstMissingSensor)
{
    // Group 12..19. Only sensors 12 to 16 exist, so the bars stop at x 5. The last bar is sensor
    // 16: (200 + 160 + 5) / 10 = 36.5.
    const TemperatureRedraw r = cot_temperature(group(12, 8), '.');
    EXPECT_EQ(r.xSpan, 9.0);
    EXPECT_TRUE(r.clearCot);
    // The range text still names the nominal end, S19.
    EXPECT_EQ(r.rangeText, "S12 - S19: ");
    ASSERT_EQ(r.cotBars.size(), 5u);  // sensors 12..16
    EXPECT_DOUBLE_EQ(r.cotBars.back().x, 5.0);
    EXPECT_DOUBLE_EQ(r.cotBars.back().y, 36.5);
    // Everything after the failing sensor keeps what it showed.
    EXPECT_FALSE(r.cotText);
    EXPECT_FALSE(r.clearDiff);
    EXPECT_TRUE(r.diffBars.empty());
    EXPECT_FALSE(r.diffText);
    EXPECT_TRUE(r.alarmLine.empty());

    // A group that starts beyond sensor 16 still clears the absolute plot and prints its range,
    // but draws no bar.
    const TemperatureRedraw beyond = cot_temperature(group(17, 1), '.');
    EXPECT_TRUE(beyond.clearCot);
    EXPECT_EQ(beyond.rangeText, "S17 - S17: ");
    EXPECT_TRUE(beyond.cotBars.empty());
    EXPECT_FALSE(beyond.cotText);

    const TemperatureRedraw last = cot_temperature(group(16, 1), '.');
    EXPECT_EQ(last.cotBars.size(), 1u);
    // Sensor 16 has deviation 16 - 8 = 8 tenths, printed without a leading minus as "0.8C ".
    EXPECT_EQ(last.diffText, "0.8C ");
    EXPECT_EQ(last.alarmLine.size(), 3u);
}

TEST(CotTemperature, SixteenBitOverflowEndsTheRedraw)
{
    // N + 1 does not fit: not even the spans change.
    TemperatureRedraw r = cot_temperature(group(1, 32767), '.');
    EXPECT_FALSE(r.xSpan);
    EXPECT_FALSE(r.clearCot);
    // F + N - 1 does not fit: the absolute plot was already emptied.
    r = cot_temperature(group(30000, 5000), '.');
    // The span 5000 + 1 = 5001 fits in 16 bits, but the last sensor 30000 + 4999 = 34999 is above
    // 32767.
    EXPECT_EQ(r.xSpan, 5001.0);
    EXPECT_TRUE(r.clearCot);
    EXPECT_FALSE(r.rangeText);
    EXPECT_TRUE(r.cotBars.empty());
}

}  // namespace
