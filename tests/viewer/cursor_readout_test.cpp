#include "viewer/cursor_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace viewer;

namespace {

class FakeChart final : public ChartValues {
public:
    double ChannelValueAt(int channel, int index) const override
    {
        reads.push_back(channel);
        const auto it = values.find({channel, index});
        return it == values.end() ? std::nan("") : it->second;
    }
    std::map<std::pair<int, int>, double> values;
    mutable std::vector<int> reads;
};

struct Readout {
    ChannelAllocation allocation;
    CursorSelectors selectors;
    FakeChart chart;
    common::SensorState sensors;

    Readout()
    {
        std::array<bool, 9> values{false, true, true, false, true, true, true, true, true};
        std::array<bool, 17> all{};
        all.fill(true);
        allocation = allocateChannels(values, all);
        for (int k = 1; k <= 8; ++k)
            selectors.valueEnabled[k] = values[k];
        selectors.sensorTicked = all;
    }
    std::vector<CursorGauge> run(int index = 5) { return DisplayCursorValues(index, allocation, selectors, chart, sensors, ','); }
};

TEST(CursorReadout, WordsGaugesAndBoxesOfTheSelectedValue)
{
    struct Case {
        const char* name;
        int value;
        bool peak;
        double channelValue;
        common::SensorWord word;
        std::int16_t wordValue;
        std::uint32_t color;
        std::optional<double> min;
        double position;
        const char* text;
    };
    const Case cases[] = {
        {"reference", 3, false, 46, common::Reference, 460, 0xC0C000, std::nullopt, 46.0, " 460"},
        {"oil mist", 5, false, 25, common::Oilmist, 25, 0x00FF00, std::nullopt, 2.5, "2,5"},
        {"deviation", 8, false, -30, common::TempDeviation, -30, 0xC000C0, -75.0, -30, "-3,0"},
        {"peak accel", 1, true, 4, common::Opacity, 40, 0x000000, 0.0, 4, "4"},
        {"opacity", 1, false, 12, common::Opacity, 120, 0x008000, std::nullopt, 12, " 12"},
        {"omc", 2, false, 77, common::OmcRelAlarm, 77, 0x00C000, std::nullopt, 77, " 77"},
        {"temperature", 4, false, -10, common::Temperature, -10, 0x0080FF, std::nullopt, -10, "-10"},
        {"transmission", 6, false, 95, common::Transmission, 950, 0x808000, std::nullopt, 95, " 950"},
        {"tenths", 7, false, 652, common::TempTenths, 652, 0x0000FF, 0.0, 65.2, "65,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Readout r;
        r.selectors.valueEnabled[3] = true;  // value 3 charted for this table
        r.allocation = allocateChannels(r.selectors.valueEnabled, r.selectors.sensorTicked);
        r.selectors.selectedGauge = c.value;
        r.selectors.peakAccelPresent = c.peak;
        r.chart.values[{r.allocation.channel(3, c.value), 5}] = c.channelValue;
        const std::vector<CursorGauge> gauges = r.run();
        EXPECT_EQ(r.sensors.word(3, c.word), c.wordValue);
        ASSERT_EQ(gauges.size(), 1u);  // the other sensors hold nothing here
        EXPECT_EQ(gauges[0].sensor, 3);
        EXPECT_EQ(gauges[0].pointerColor, c.color);
        EXPECT_EQ(gauges[0].positionMin, c.min);
        EXPECT_EQ(gauges[0].position, c.position);
        EXPECT_EQ(gauges[0].text, std::string(c.text));
    }
}

TEST(CursorReadout, AnUntickedSensorGetsItsWordsAndForValues1To6ItsColourOnly)
{
    for (int value : {2, 7}) {
        Readout r;
        r.selectors.selectedGauge = value;
        r.selectors.sensorTicked[4] = false;
        r.chart.values[{r.allocation.channel(4, value), 5}] = 30;
        const std::vector<CursorGauge> gauges = r.run();
        EXPECT_EQ(r.sensors.word(4, value == 2 ? common::OmcRelAlarm : common::TempTenths), 30);
        if (value == 2) {
            ASSERT_EQ(gauges.size(), 1u);
            EXPECT_EQ(gauges[0].pointerColor, 0x00C000u);
            EXPECT_FALSE(gauges[0].position);
            EXPECT_FALSE(gauges[0].text);
        } else {
            ASSERT_EQ(gauges.size(), 1u);
            EXPECT_FALSE(gauges[0].pointerColor);
            EXPECT_FALSE(gauges[0].position);
        }
    }
}

TEST(CursorReadout, ValuesWithoutChannelsAreSkippedAndChannelsFollowTheAllocation)
{
    Readout r;
    // Values 3 and 5 have no channels: value 4 is read from the channel after value 2's.
    std::array<bool, 9> values{false, true, true, false, true, false, true, true, true};
    r.allocation = allocateChannels(values, r.selectors.sensorTicked);
    r.selectors.valueEnabled = values;
    r.chart.values[{r.allocation.channel(1, 4), 5}] = 61;
    r.run();
    EXPECT_EQ(r.allocation.channel(1, 4), 2);
    EXPECT_EQ(r.sensors.word(1, common::Temperature), 61);
    // 16 sensors of 6 values each, in ascending order.
    ASSERT_EQ(r.chart.reads.size(), 96u);
    EXPECT_EQ(r.chart.reads[0], 0);
    EXPECT_EQ(r.chart.reads[2], 2);
    EXPECT_EQ(r.chart.reads.back(), 95);
}

// A sensor that has no point yet at the cursor, or a value whose word would
// overflow, must not end the read-out: the sensors after it still show.
TEST(CursorReadout, AChannelWithoutAPointLeavesItsValueAndTheReadOutGoesOn)
{
    Readout r;
    r.selectors.selectedGauge = 1;
    r.selectors.peakAccelPresent = true;
    r.sensors.word(2, common::Opacity) = 777;
    r.sensors.word(5, common::Opacity) = 555;
    r.chart.values[{r.allocation.channel(5, 1), 5}] = 3277;  // a peak acceleration whose tenfold is beyond 16 bits
    r.chart.values[{r.allocation.channel(16, 1), 5}] = 9;
    const std::vector<CursorGauge> gauges = r.run();
    EXPECT_EQ(r.sensors.word(2, common::Opacity), 777);
    EXPECT_EQ(r.sensors.word(5, common::Opacity), 555);
    EXPECT_EQ(r.sensors.word(16, common::Opacity), 90);
    ASSERT_EQ(gauges.size(), 1u);
    EXPECT_EQ(gauges[0].sensor, 16);
    EXPECT_EQ(gauges[0].text, std::string("9"));
}

TEST(CursorReadout, NoGaugeOptionSelectedWritesTheWordsOnly)
{
    Readout r;
    r.selectors.selectedGauge = 0;
    r.chart.values[{r.allocation.channel(1, 6), 5}] = 12;
    EXPECT_TRUE(r.run().empty());
    EXPECT_EQ(r.sensors.word(1, common::Transmission), 120);
}

TEST(CursorReadout, TraceText)
{
    EXPECT_EQ(cursorTraceText(17, 8571.50005787037, '.'), "cursor: 17 8571.50005787037");
    EXPECT_EQ(cursorTraceText(0, 8571.5, ','), "cursor: 0 8571,5");
}

}  // namespace
