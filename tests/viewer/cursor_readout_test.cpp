/*
 * Tests DisplayCursorValues, which reads each sensor's channels at a cursor index from a chart,
 * writes scaled words into SensorState and builds one gauge step per sensor for the selected
 * value. FakeChart answers from a map and records every channel read, returning NaN where no point
 * was set. Readout wires together an allocation, selectors and sensor state with a fixed set of
 * charted values. The cases check, for each value, the words, pointer colour, bar minimum, bar
 * position and box text. They also cover missing points, unticked sensors, temperature plot gaps
 * and the trace text.
 */
#include "viewer/cursor_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace viewer;

namespace {

// A (channel, index) pair absent from values reads as NaN, which the read-out treats as a sensor
// without a point at the cursor.
class FakeChart final : public ChartValues {
public:
    double ChannelValueAt(int channel, int index) const override
    {
        // reads is mutable so that this const override can log the order of reads, which
        // ValuesWithoutChannelsAreSkippedAndChannelsFollowTheAllocation checks.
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
        // Charts every value from 1 to 8 except 3, and ticks all 17 sensor entries, so each sensor
        // gets channels for seven values.
        std::array<bool, 9> values{false, true, true, false, true, true, true, true, true};
        std::array<bool, 17> all{};
        all.fill(true);
        allocation = allocateChannels(values, all);
        // Only indexes 1 to 8 are copied into valueEnabled; index 0 keeps whatever CursorSelectors
        // starts with.
        for (int k = 1; k <= 8; ++k)
            selectors.valueEnabled[k] = values[k];
        selectors.sensorTicked = all;
    }
    // Index 5 is where every case puts its chart points, and ',' is the decimal separator, as in
    // "2,5".
    CursorReadout run(int index = 5) { return DisplayCursorValues(index, allocation, selectors, chart, sensors, ','); }
};

// The gauge step of one sensor; fails the test when there is none or more than one.
CursorGauge gaugeOf(const CursorReadout& readout, int sensor)
{
    std::vector<CursorGauge> found;
    for (const CursorGauge& g : readout.gauges)
        if (g.sensor == sensor)
            found.push_back(g);
    EXPECT_EQ(found.size(), 1u) << "sensor " << sensor;
    // When the count is wrong, the first match or a default gauge is returned so the caller's own
    // checks still run.
    return found.empty() ? CursorGauge{} : found.front();
}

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
    // Each row gives the channel value at the cursor and the word, colour, bar minimum, bar
    // position and box text expected. For example, oil mist 25 is stored as word 25 but drawn at
    // 2.5 and shown as "2,5", reference 46 becomes word 460, and tenths 652 is drawn at 65.2.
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
        // Value 3 is uncharted in Readout's defaults, so it is ticked and the allocation rebuilt
        // before its channel can be looked up.
        r.selectors.valueEnabled[3] = true;  // value 3 charted for this table
        r.allocation = allocateChannels(r.selectors.valueEnabled, r.selectors.sensorTicked);
        r.selectors.selectedGauge = c.value;
        r.selectors.peakAccelPresent = c.peak;
        // Only sensor 3 gets a point; the other fifteen sensors read NaN.
        r.chart.values[{r.allocation.channel(3, c.value), 5}] = c.channelValue;
        const CursorReadout readout = r.run();
        EXPECT_EQ(r.sensors.word(3, c.word), c.wordValue);
        // One step per sensor; the others hold nothing here.
        EXPECT_EQ(readout.gauges.size(), 16u);
        const CursorGauge g = gaugeOf(readout, 3);
        EXPECT_EQ(g.pointerColor, c.color);
        EXPECT_EQ(g.positionMin, c.min);
        EXPECT_EQ(g.position, c.position);
        EXPECT_FALSE(g.positionAtMin);
        EXPECT_EQ(g.text, std::string(c.text));
    }
}

TEST(CursorReadout, AnUntickedSensorGetsItsWordsAndForValues1To6ItsColourOnly)
{
    struct Case {
        int value;
        common::SensorWord word;
        std::int16_t wordValue;
        std::optional<std::uint32_t> color;
    };
    const Case cases[] = {
        {2, common::OmcRelAlarm, 30, 0x00C000},
        {6, common::Transmission, 300, 0x808000},
        {7, common::TempTenths, 30, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Readout r;
        r.selectors.selectedGauge = c.value;
        // The sensor is unticked after the allocation was made, so it still owns channels and its
        // words are still written.
        r.selectors.sensorTicked[4] = false;
        r.chart.values[{r.allocation.channel(4, c.value), 5}] = 30;
        const CursorReadout readout = r.run();
        EXPECT_EQ(r.sensors.word(4, c.word), c.wordValue);
        const CursorGauge g = gaugeOf(readout, 4);
        // For values 1 to 6 the unticked sensor's gauge carries only the colour, and for value 7
        // it carries nothing; position, minimum and text stay unset in every case.
        EXPECT_EQ(g.pointerColor, c.color);
        EXPECT_FALSE(g.positionMin);
        EXPECT_FALSE(g.position);
        EXPECT_FALSE(g.positionAtMin);
        EXPECT_FALSE(g.text);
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
// overflow, must not end the read-out: the sensors after it still show. Its
// word stays, and its box and bar show nothing rather than what an earlier
// cursor position or another value left there.
TEST(CursorReadout, AChannelWithoutAPointEmptiesItsBoxAndTheReadOutGoesOn)
{
    Readout r;
    r.selectors.selectedGauge = 1;
    r.selectors.peakAccelPresent = true;
    // Preset words for sensors 2 and 5 show that a failed read leaves a word as it was instead of
    // clearing it.
    r.sensors.word(2, common::Opacity) = 777;
    r.sensors.word(5, common::Opacity) = 555;
    // A peak acceleration word is the channel value times ten, so 3277 gives 32770, above the
    // 32767 an int16_t can hold.
    r.chart.values[{r.allocation.channel(5, 1), 5}] = 3277;  // a peak acceleration whose tenfold is beyond 16 bits
    r.chart.values[{r.allocation.channel(16, 1), 5}] = 9;
    const CursorReadout readout = r.run();
    EXPECT_EQ(r.sensors.word(2, common::Opacity), 777);
    EXPECT_EQ(r.sensors.word(5, common::Opacity), 555);
    // Sensor 16 comes after both failures and still gets its word, 9 × 10 = 90.
    EXPECT_EQ(r.sensors.word(16, common::Opacity), 90);
    ASSERT_EQ(readout.gauges.size(), 16u);
    for (int s : {2, 5}) {
        SCOPED_TRACE(s);
        // Gauges come in sensor order, so sensor s is at index s - 1.
        const CursorGauge& g = readout.gauges[static_cast<std::size_t>(s - 1)];
        EXPECT_EQ(g.sensor, s);
        EXPECT_EQ(g.pointerColor, 0x000000u);
        EXPECT_EQ(g.positionMin, 0.0);
        EXPECT_FALSE(g.position);
        EXPECT_TRUE(g.positionAtMin);
        EXPECT_EQ(g.text, std::string());
    }
    const CursorGauge& last = readout.gauges[15];
    EXPECT_EQ(last.sensor, 16);
    EXPECT_EQ(last.position, 9.0);
    EXPECT_FALSE(last.positionAtMin);
    EXPECT_EQ(last.text, std::string("9"));
}

// Whatever value the gauges show, a sensor without a point at the cursor
// gets the value's look on an empty bar; the minimum is set where the value
// sets one. An unticked sensor keeps its bar and box, as it does with a value.
TEST(CursorReadout, EveryValueWithoutAPointShowsAnEmptyBarAndBox)
{
    struct Case {
        int value;
        bool peak;
        std::uint32_t color;
        std::optional<double> min;
    };
    const Case cases[] = {
        {1, false, 0x008000, std::nullopt}, {1, true, 0x000000, 0.0},  {2, false, 0x00C000, std::nullopt},
        {4, false, 0x0080FF, std::nullopt}, {5, false, 0x00FF00, std::nullopt},
        {6, false, 0x808000, std::nullopt}, {7, false, 0x0000FF, 0.0}, {8, false, 0xC000C0, -75.0},
    };
    for (const Case& c : cases) {
        // Gives each row a distinct trace, value × 10 plus 1 for peak, for example 11 for peak
        // acceleration.
        SCOPED_TRACE(c.value * 10 + c.peak);
        Readout r;
        r.selectors.selectedGauge = c.value;
        r.selectors.peakAccelPresent = c.peak;
        // Sensor 9 is unticked and, like every sensor in this test, has no point at the cursor.
        r.selectors.sensorTicked[9] = false;
        // A preset deviation word checks that a missing point leaves words untouched whichever
        // value is selected.
        r.sensors.word(7, common::TempDeviation) = 44;
        const CursorReadout readout = r.run();
        const CursorGauge ticked = gaugeOf(readout, 7);
        EXPECT_EQ(ticked.pointerColor, c.color);
        EXPECT_EQ(ticked.positionMin, c.min);
        EXPECT_FALSE(ticked.position);
        EXPECT_TRUE(ticked.positionAtMin);
        EXPECT_EQ(ticked.text, std::string());
        EXPECT_EQ(r.sensors.word(7, common::TempDeviation), 44);
        const CursorGauge unticked = gaugeOf(readout, 9);
        // As with a point present, an unticked sensor gets the colour only for values 1 to 6.
        EXPECT_EQ(unticked.pointerColor, c.value <= 6 ? std::optional<std::uint32_t>(c.color) : std::nullopt);
        EXPECT_FALSE(unticked.position);
        EXPECT_FALSE(unticked.positionAtMin);
        EXPECT_FALSE(unticked.text);
    }
}

// The temperature plots leave out the sensors whose temperature words were
// not read back here.
TEST(CursorReadout, SensorsWithoutTemperaturesAreGapsOfTheTemperaturePlots)
{
    Readout r;
    // Sensor 1 has tenths (value 7) and deviation (value 8) points, sensor 3 has only tenths and
    // the rest have none; a gap is true wherever no word was read back.
    r.chart.values[{r.allocation.channel(1, 7), 5}] = 521;
    r.chart.values[{r.allocation.channel(1, 8), 5}] = -3;
    r.chart.values[{r.allocation.channel(3, 7), 5}] = 600;  // no deviation point
    const CursorReadout readout = r.run();
    for (int s = 1; s <= 16; ++s) {
        EXPECT_EQ(readout.temperatureGaps.tenths[s], s != 1 && s != 3) << s;
        EXPECT_EQ(readout.temperatureGaps.deviation[s], s != 1) << s;
    }
}

TEST(CursorReadout, NoGaugeOptionSelectedWritesTheWordsOnly)
{
    Readout r;
    r.selectors.selectedGauge = 0;
    r.chart.values[{r.allocation.channel(1, 6), 5}] = 12;
    // Selecting 0 yields no gauges, but the transmission word is still written as 12 × 10 = 120.
    EXPECT_TRUE(r.run().gauges.empty());
    EXPECT_EQ(r.sensors.word(1, common::Transmission), 120);
}

TEST(CursorReadout, TraceText)
{
    // The time keeps its full fraction with the given separator in place of the point, and 8571.5
    // prints without padding zeros.
    EXPECT_EQ(cursorTraceText(17, 8571.50005787037, '.'), "cursor: 17 8571.50005787037");
    EXPECT_EQ(cursorTraceText(0, 8571.5, ','), "cursor: 0 8571,5");
}

}  // namespace
