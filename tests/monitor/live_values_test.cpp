/*
 * Checks computeDisplayValues, which turns one measurement table, the selected gauge option and
 * the decimal separator into chart points and gauge updates. Each drawn sensor gives six points on
 * channels (s - 1) * 6 + k - 1. Gauges are filled only for options 1 to 8. The number of drawn
 * sensors is the parameter record's sensor count limited to 0..16 when that count is known, and 16
 * when it is not. An overload fills a caller's DisplayValues and replaces what it held before.
 */
#include "monitor/live_values.h"

#include "common/measurement_data.h"

#include <gtest/gtest.h>

using namespace monitor;
using common::MeasurementData;

namespace {

// Sensor s gets the words s*100 + k, so every point tells where it came from.
MeasurementData numberedTable(std::int16_t sensorCount, bool known)
{
    // All 16 sensors are filled whatever the count, so each test shows which of them the function
    // actually reads.
    MeasurementData d;
    for (int s = 1; s <= 16; ++s)
        for (int k = 1; k <= common::kSensorWords; ++k)
            d.sensors.word(s, k) = static_cast<std::int16_t>(s * 100 + k);
    d.parameters.SensorCount = sensorCount;
    d.SensorCountKnown = known;
    return d;
}

// One row of the gauge table. option and word select the value, raw is the stored word, peakAccel
// sets PeakAccelPresent, and the last four fields are the expected pointer colour, minimum,
// position and text.
struct GaugeCase {
    const char* name;
    int option;
    common::SensorWord word;
    std::int16_t raw;
    bool peakAccel;
    char separator;
    std::uint32_t color;
    double minimum;
    double position;
    const char* text;
};

// Lets a failing case print only its name.
void PrintTo(const GaugeCase& c, std::ostream* os) { *os << c.name; }

class GaugeOption : public testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeOption, PointerColourMinimumPositionAndText)
{
    const GaugeCase& c = GetParam();
    MeasurementData d;
    d.SensorCountKnown = true;
    d.parameters.SensorCount = 2;
    d.PeakAccelPresent = c.peakAccel;
    // With SensorCount 2, gauges[1] is sensor 2, the only sensor given a value.
    d.sensors.word(2, c.word) = c.raw;

    const DisplayValues v = computeDisplayValues(d, c.option, c.separator);
    ASSERT_EQ(v.gauges.size(), 2u);
    const GaugeUpdate& g = v.gauges[1];
    EXPECT_EQ(g.sensor, 2);
    EXPECT_EQ(g.pointerColor, c.color);
    EXPECT_DOUBLE_EQ(g.positionMin, c.minimum);
    EXPECT_DOUBLE_EQ(g.position, c.position);
    EXPECT_EQ(g.text, c.text);
}

// Opacity 1234 is shown as position 123.4 with text " 123.4"; 120 gives " 12", without decimals.
// Peak acceleration 37 gives 3.7 but text "4", and -25 gives "-3". Only oilmist and
// temperature-deviation texts use the separator. Temperature deviation -30 keeps position -30 with
// a minimum of -75, while its text is "-3.0".
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeOption,
    testing::Values(
        GaugeCase{"Opacity", 1, common::Opacity, 1234, false, '.', 0x008000, 0.0, 123.4, " 123.4"},
        GaugeCase{"OpacityWhole", 1, common::Opacity, 120, false, '.', 0x008000, 0.0, 12.0, " 12"},
        GaugeCase{"OpacityKeepsPointOnCommaSystem", 1, common::Opacity, 1234, false, ',', 0x008000, 0.0, 123.4,
                  " 123.4"},
        GaugeCase{"PeakAccel", 1, common::PeakAccel, 37, true, '.', 0x000000, 0.0, 3.7, "4"},
        GaugeCase{"PeakAccelNegative", 1, common::PeakAccel, -25, true, '.', 0x000000, 0.0, -2.5, "-3"},
        GaugeCase{"OmcRelAlarm", 2, common::OmcRelAlarm, 73, false, '.', 0x00C000, 0.0, 73.0, " 73"},
        GaugeCase{"Reference", 3, common::Reference, 456, false, '.', 0xC0C000, 0.0, 45.6, " 456"},
        GaugeCase{"TemperatureNegative", 4, common::Temperature, -5, false, '.', 0x0080FF, 0.0, -5.0, "-5"},
        GaugeCase{"Oilmist", 5, common::Oilmist, 25, false, '.', 0x00FF00, 0.0, 2.5, "2.5"},
        GaugeCase{"OilmistComma", 5, common::Oilmist, 25, false, ',', 0x00FF00, 0.0, 2.5, "2,5"},
        GaugeCase{"OilmistZero", 5, common::Oilmist, 0, false, '.', 0x00FF00, 0.0, 0.0, "0.0"},
        GaugeCase{"Transmission", 6, common::Transmission, 987, false, '.', 0x808000, 0.0, 98.7, " 987"},
        GaugeCase{"TempTenths", 7, common::TempTenths, 235, false, '.', 0x0000FF, 0.0, 23.5, "23.5"},
        GaugeCase{"TempDeviation", 8, common::TempDeviation, -30, false, '.', 0xC000C0, -75.0, -30.0, "-3.0"},
        GaugeCase{"TempDeviationRoundsAway", 8, common::TempDeviation, -35, false, ',', 0xC000C0, -75.0, -35.0,
                  "-3,5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayValues, ChartPointsOfEveryDrawnSensorInOrder)
{
    // Count 0 with the count not yet known still draws all 16 sensors: 16 * 6 = 96 points.
    const MeasurementData d = numberedTable(0, false);  // no parameter record yet: 16 drawn
    const DisplayValues v = computeDisplayValues(d, 2, '.');
    ASSERT_EQ(v.points.size(), 96u);
    for (int s = 1; s <= 16; ++s) {
        const auto at = [&](int k) { return v.points[static_cast<std::size_t>((s - 1) * 6 + k - 1)]; };
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(at(k).channel, (s - 1) * 6 + k - 1);
        EXPECT_DOUBLE_EQ(at(1).value, (s * 100 + 1) / 10.0);  // Opacity / 10
        EXPECT_DOUBLE_EQ(at(2).value, s * 100 + 2);           // OmcRelAlarm
        EXPECT_DOUBLE_EQ(at(3).value, (s * 100 + 3) / 10.0);  // Reference / 10
        EXPECT_DOUBLE_EQ(at(4).value, s * 100 + 4);           // Temperature
        EXPECT_DOUBLE_EQ(at(5).value, s * 100 + 5);           // Oilmist, undivided
        EXPECT_DOUBLE_EQ(at(6).value, (s * 100 + 6) / 10.0);  // Transmission / 10
    }
    ASSERT_EQ(v.gauges.size(), 16u);
    for (int s = 1; s <= 16; ++s)
        EXPECT_EQ(v.gauges[static_cast<std::size_t>(s - 1)].sensor, s);
}

// 20 and 255 are limited to 16, -1 draws nothing, and an unknown count draws 16 whatever it says.
TEST(DisplayValues, SensorCountDecidesTheDrawnSensors)
{
    struct Case {
        std::int16_t count;
        bool known;
        std::size_t drawn;
    };
    const Case cases[] = {
        {0, true, 0}, {3, true, 3}, {16, true, 16}, {20, true, 16}, {255, true, 16}, {-1, true, 0}, {3, false, 16},
    };
    for (const Case& c : cases) {
        const DisplayValues v = computeDisplayValues(numberedTable(c.count, c.known), 7, '.');
        EXPECT_EQ(v.points.size(), c.drawn * 6) << c.count << " known " << c.known;
        EXPECT_EQ(v.gauges.size(), c.drawn) << c.count << " known " << c.known;
        if (!v.points.empty()) {
            // The last channel is drawn * 6 - 1, e.g. 17 for 3 sensors.
            EXPECT_EQ(v.points.back().channel, static_cast<int>(c.drawn * 6 - 1));
        }
    }
}

// When peak acceleration is present, word 14 replaces opacity on both chart and gauge. For sensor
// 1 the point is (100 + 14) / 10 = 11.4; without it the point is 101 / 10 = 10.1.
TEST(DisplayValues, PeakAccelReplacesOpacityOnChartAndGaugeOfEverySensor)
{
    MeasurementData d = numberedTable(4, true);
    d.PeakAccelPresent = true;
    DisplayValues v = computeDisplayValues(d, 1, '.');
    for (int s = 1; s <= 4; ++s) {
        EXPECT_DOUBLE_EQ(v.points[static_cast<std::size_t>((s - 1) * 6)].value, (s * 100 + 14) / 10.0);
        EXPECT_EQ(v.gauges[static_cast<std::size_t>(s - 1)].pointerColor, 0x000000u);
    }
    d.PeakAccelPresent = false;
    v = computeDisplayValues(d, 1, '.');
    EXPECT_DOUBLE_EQ(v.points[0].value, 10.1);
    EXPECT_EQ(v.gauges[0].pointerColor, 0x008000u);
    EXPECT_EQ(v.gauges[0].text, " 10.1");
}

// Options outside 1..8 leave the gauges untouched, but the chart still gets all 96 points.
TEST(DisplayValues, NoSelectedOptionTouchesNoGauge)
{
    for (int option : {0, 9, -1}) {
        const DisplayValues v = computeDisplayValues(numberedTable(16, true), option, '.');
        EXPECT_EQ(v.points.size(), 96u);
        EXPECT_TRUE(v.gauges.empty()) << option;
    }
}

// The second call with 2 sensors leaves 12 points, not 96 + 12, so old entries are cleared first.
TEST(DisplayValues, ReusedBuffersHoldOnlyTheLatestTick)
{
    DisplayValues v;
    computeDisplayValues(numberedTable(16, true), 3, '.', v);
    computeDisplayValues(numberedTable(2, true), 3, '.', v);
    EXPECT_EQ(v.points.size(), 12u);
    EXPECT_EQ(v.gauges.size(), 2u);
}

}  // namespace
