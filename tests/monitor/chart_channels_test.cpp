/*
 * Checks the naming, order, colours and line styles of the chart's 96 logging channels, which are
 * 16 sensors with 6 values each, along with the selector captions and the display timing for each
 * refresh mode. The selection handlers are run against a fake window that stores the value boxes,
 * sensor boxes, button caption and channel visibility. Like the real window, this fake re-raises
 * CheckShow_Click whenever code changes a sensor box. When a file-mode object is passed in, each
 * handler must hand over to it instead of touching the channels.
 */
#include "monitor/chart_channels.h"

#include "common/measurement_data.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace monitor;

namespace {

// The name is "Value", two spaces, then the sensor and value numbers joined without padding, so
// sensor 10 with value 1 gives "Value  101".
TEST(ChartChannels, Names)
{
    struct Case {
        int sensor, value;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, "Value  11"},   {16, 6, "Value  166"}, {10, 1, "Value  101"},
        {10, 6, "Value  106"}, {3, 7, "Value  37"},   {12, 8, "Value  128"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channelName(c.sensor, c.value), c.name);
}

// The channel of sensor s, value k is (s - 1) × 6 + k - 1; for example, sensor 16 value 6 is
// channel 95, the last one. Values 1..5 get styles 0..4 and value 6 gets style 0 again. Value 1 is
// drawn 2 wide and the others 1 wide. Values 7 and 8 still have a style and width even though they
// have no logging channel.
TEST(ChartChannels, LoggingSchemeInCreationOrder)
{
    const std::vector<ChannelSpec> channels = loggingChannels(kDesignSensorColor);
    ASSERT_EQ(channels.size(), 96u);
    const int styles[] = {0, 1, 2, 3, 4, 0};
    const int widths[] = {2, 1, 1, 1, 1, 1};
    for (int s = 1; s <= 16; ++s)
        for (int k = 1; k <= 6; ++k) {
            const int ch = loggingChannel(s, k);
            ASSERT_EQ(ch, (s - 1) * 6 + k - 1);
            const ChannelSpec& created = channels[static_cast<std::size_t>(ch)];
            EXPECT_EQ(created.name, channelName(s, k));
            EXPECT_EQ(created.color, kDesignSensorColor[static_cast<std::size_t>(s - 1)]);
            EXPECT_EQ(created.lineStyle, styles[k - 1]);
            EXPECT_EQ(created.lineWidth, widths[k - 1]);
        }
    EXPECT_EQ(channels.front().name, "Value  11");
    EXPECT_EQ(channels.back().name, "Value  166");
    EXPECT_EQ(valueLineStyle(7), 0);
    EXPECT_EQ(valueLineWidth(8), 1);
}

// All six channels of a sensor take the colour at index sensor - 1 of the array passed in, so
// changing index 9 recolours sensor 10 and leaves sensor 11 unchanged.
TEST(ChartChannels, ColoursComeFromTheGivenSensorColours)
{
    SensorColors colors = kDesignSensorColor;
    colors[9] = 0x123456;  // the legend lamp of sensor 10 was re-coloured
    const std::vector<ChannelSpec> channels = loggingChannels(colors);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(channels[static_cast<std::size_t>(loggingChannel(10, k))].color, 0x123456u);
    EXPECT_EQ(channels[static_cast<std::size_t>(loggingChannel(11, 1))].color, 0xFFFF00u);
}

TEST(ChartChannels, DesignSensorColours)
{
    const SensorColors expected{0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0x4080FF, 0x008080, 0x800080, 0xFF00FF,
                                0x404080, 0x000000, 0xFFFF00, 0xFF8000, 0x000080, 0x008000, 0x808040, 0x804000};
    // Compares all sixteen entries at once, in sensor order.
    EXPECT_EQ(kDesignSensorColor, expected);
}

TEST(ChartChannels, SelectorCaptions)
{
    EXPECT_EQ(kChartDisplayCaptions[4], "Oilmist 1/10 mg/l");
    EXPECT_EQ(kGaugeOptionCaptions[4], "Oilmist mg/l");
    EXPECT_EQ(kChartDisplayCaptions[1], "OMC rel. to Alarmlevel");
    EXPECT_EQ(kChartDisplayCaptions[6], "Value 7");
    EXPECT_EQ(kGaugeOptionCaptions[6], "Temperature 1/10 deg.");
    EXPECT_EQ(kGaugeOptionCaptions[7], "Temperature deviation");
}

// Mode 1 gives 250 ms at rate 4, mode 2 gives 500 ms at rate 2, and modes 3 and 0 give 1000 ms at
// rate 1. Any other mode has no interval and rate 1.
TEST(ChartChannels, DisplayTimingFromRefreshMode)
{
    struct Case {
        int mode;
        std::optional<int> interval;
        int rate;
    };
    const Case cases[] = {{1, 250, 4}, {2, 500, 2}, {3, 1000, 1}, {0, 1000, 1}, {4, std::nullopt, 1}, {-1, std::nullopt, 1}};
    for (const Case& c : cases) {
        const DisplayTiming t = InitChartTiming(c.mode);
        EXPECT_EQ(t.intervalMs, c.interval) << c.mode;
        EXPECT_EQ(t.rate, c.rate) << c.mode;
    }
    // For mode 1, 345600 equals 4 × 86400.
    EXPECT_EQ(InitChartTiming(1).historyLength(), 345600);
}

// The window's boxes and the chart's visibility; setting a box from code
// raises its handler as the window does.
class FakeView : public ChartSelectionView {
public:
    // Arrays are indexed from 1 to match the sensor and value numbers, so element 0 is unused.
    std::array<bool, 17> show{};    // 1..16
    std::array<bool, 9> values{};   // 1..8
    std::array<bool, 17> enabled{};
    std::array<bool, 96> visible{};
    std::string caption{kShowNoneCaption};
    std::vector<int> raisedClicks;
    FileModeSelection* fileMode = nullptr;

    FakeView()
    {
        show.fill(true);
        // As in the design, every value box is ticked except value 3; entry 0 is the unused slot.
        values = {false, true, true, false, true, true, true, true, true};  // design: 3 clear
    }

    bool CheckChartDisplay(int value) const override { return values.at(static_cast<std::size_t>(value)); }
    bool CheckShow(int sensor) const override { return show.at(static_cast<std::size_t>(sensor)); }
    // Raises the handler only when the tick actually changes, so setting a box to its current
    // state raises nothing.
    void setCheckShow(int sensor, bool ticked) override
    {
        if (show.at(static_cast<std::size_t>(sensor)) == ticked)
            return;
        show[static_cast<std::size_t>(sensor)] = ticked;
        raisedClicks.push_back(sensor);
        CheckShow_Click(*this, sensor, fileMode);
    }
    void enableCheckShow(int sensor) override { enabled.at(static_cast<std::size_t>(sensor)) = true; }
    void SetChannelVisible(int channel, bool v) override { visible.at(static_cast<std::size_t>(channel)) = v; }
    std::string CmdShowNoneCaption() const override { return caption; }
    void setCmdShowNoneCaption(std::string_view c) override { caption = c; }

    bool shown(int sensor, int value) const { return visible[static_cast<std::size_t>(loggingChannel(sensor, value))]; }
    // The values of a sensor that are shown, as a set.
    std::set<int> shownValues(int sensor) const
    {
        std::set<int> out;
        for (int k = 1; k <= 6; ++k)
            if (shown(sensor, k))
                out.insert(k);
        return out;
    }
};

// Sets the parameter sensor count and whether that count is known.
common::MeasurementData counted(std::int16_t count, bool known)
{
    common::MeasurementData d;
    d.parameters.SensorCount = count;
    d.SensorCountKnown = known;
    return d;
}

// On start-up every sensor shows the ticked values 1, 2, 4, 5 and 6 and its box is enabled.
// Ticking value 3 afterwards shows it only for sensors whose box is ticked.
TEST(ChartSelection, InitChartWithDesignSelectionsAndTickingReference)
{
    FakeView view;
    view.visible.fill(true);
    InitChartSelection(view);
    for (int s = 1; s <= 16; ++s) {
        EXPECT_EQ(view.shownValues(s), (std::set<int>{1, 2, 4, 5, 6})) << s;
        EXPECT_TRUE(view.enabled[static_cast<std::size_t>(s)]);
    }
    EXPECT_EQ(view.caption, kShowNoneCaption);

    view.show[7] = false;  // sensor 7 not ticked: it keeps its channels as they are
    view.SetChannelVisible(loggingChannel(7, 3), false);
    view.values[3] = true;
    CheckChartDisplay_Click(view, 3, nullptr);
    for (int s = 1; s <= 16; ++s)
        EXPECT_EQ(view.shown(s, 3), s != 7) << s;
}

// Value 1 is shown even with its box cleared, while value 2 follows its box. Every sensor gets
// ticked through setCheckShow, so only sensors 5 and 9, which were unticked, raise their handler.
TEST(ChartSelection, InitChartShowsOpacityWhateverItsBoxAndTicksEverySensor)
{
    FakeView view;
    view.values[1] = false;
    view.values[2] = false;
    view.show[5] = false;
    view.show[9] = false;
    view.caption = std::string(kShowAllCaption);
    InitChartSelection(view);
    for (int s = 1; s <= 16; ++s) {
        EXPECT_EQ(view.shownValues(s), (std::set<int>{1, 4, 5, 6})) << s;
        EXPECT_TRUE(view.show[static_cast<std::size_t>(s)]);
    }
    EXPECT_EQ(view.raisedClicks, (std::vector<int>{5, 9}));
    EXPECT_EQ(view.caption, kShowAllCaption) << "InitChart keeps the button's caption";
}

// Clearing a value hides it for all 16 sensors whatever their boxes say. Ticking it again goes by
// each sensor's box, so sensor 2, cleared without its handler, stays hidden.
TEST(ChartSelection, ClearingAValueHidesItForAllSensorsTickingShowsOnlyTicked)
{
    FakeView view;
    InitChartSelection(view);
    view.show[2] = false;  // cleared without its handler: its channels are still shown

    view.values[5] = false;
    CheckChartDisplay_Click(view, 5, nullptr);
    for (int s = 1; s <= 16; ++s)
        EXPECT_FALSE(view.shown(s, 5)) << s;

    view.values[5] = true;
    CheckChartDisplay_Click(view, 5, nullptr);
    for (int s = 1; s <= 16; ++s)
        EXPECT_EQ(view.shown(s, 5), s != 2) << s;
}

// In logging mode there are only six values per sensor, so clearing value 7 or 8 changes no
// channel.
TEST(ChartSelection, ValuesSevenAndEightDoNothingInLoggingMode)
{
    FakeView view;
    InitChartSelection(view);
    const auto before = view.visible;
    for (int k : {7, 8}) {
        view.values[static_cast<std::size_t>(k)] = false;
        CheckChartDisplay_Click(view, k, nullptr);
    }
    EXPECT_EQ(view.visible, before);
}

// Unticking a sensor hides all six of its channels. Ticking it again only shows its ticked values:
// values whose box is clear keep their channels as they are, so value 3, which was made visible by
// hand, stays shown, and value 6 stays hidden.
TEST(ChartSelection, SensorBoxShowsItsTickedValuesAndHidesAllSix)
{
    FakeView view;
    InitChartSelection(view);
    view.setCheckShow(4, false);
    EXPECT_TRUE(view.shownValues(4).empty());
    EXPECT_EQ(view.shownValues(5), (std::set<int>{1, 2, 4, 5, 6}));

    // A channel of an unticked value stays as it is when the sensor is ticked.
    view.SetChannelVisible(loggingChannel(4, 3), true);
    view.values[6] = false;
    view.setCheckShow(4, true);
    EXPECT_EQ(view.shownValues(4), (std::set<int>{1, 2, 3, 4, 5}));
}

// The first click unticks sensors 1..count (1..4 here) and switches the caption to show-all. The
// second click ticks sensors 1..count again and restores the caption. Sensors above the count are
// not touched either way.
TEST(ChartSelection, ShowNoneAndShowAllWithAKnownCount)
{
    FakeView view;
    InitChartSelection(view);
    const auto four = counted(4, true);

    CmdShowNone_Click(view, four, nullptr);
    EXPECT_EQ(view.caption, kShowAllCaption);
    for (int s = 1; s <= 16; ++s) {
        EXPECT_EQ(view.show[static_cast<std::size_t>(s)], s > 4) << s;
        EXPECT_EQ(view.shownValues(s), (s > 4 ? std::set<int>{1, 2, 4, 5, 6} : std::set<int>{})) << s;
    }

    CmdShowNone_Click(view, four, nullptr);
    EXPECT_EQ(view.caption, kShowNoneCaption);
    for (int s = 1; s <= 16; ++s) {
        EXPECT_TRUE(view.show[static_cast<std::size_t>(s)]);
        EXPECT_EQ(view.shownValues(s), (std::set<int>{1, 2, 4, 5, 6})) << s;
    }
}

// An unknown count is treated as 16, and a known count is capped at 16, so both cases untick every
// sensor and hide all 96 channels.
TEST(ChartSelection, ShowNoneCountsSixteenWhenUnknownAndNeverMore)
{
    for (const auto& data : {counted(3, false), counted(40, true)}) {
        FakeView view;
        InitChartSelection(view);
        CmdShowNone_Click(view, data, nullptr);
        for (int s = 1; s <= 16; ++s)
            EXPECT_FALSE(view.show[static_cast<std::size_t>(s)]) << s;
        for (bool v : view.visible)
            EXPECT_FALSE(v);
    }
}

TEST(ChartSelection, AnyOtherCaptionShowsAll)
{
    FakeView view;
    view.caption = "something else";
    view.show.fill(false);
    CmdShowNone_Click(view, counted(2, true), nullptr);
    EXPECT_EQ(view.caption, kShowNoneCaption);
    EXPECT_EQ(view.shownValues(2), (std::set<int>{1, 2, 4, 5, 6}));
    EXPECT_TRUE(view.shownValues(3).empty());
}

// The viewer's branches: every handler goes there while a file is loaded.
class RecordingFileMode : public FileModeSelection {
public:
    std::vector<std::string> calls;
    void CheckChartDisplay_Click(ChartSelectionView&, int value) override
    {
        calls.push_back("value " + std::to_string(value));
    }
    void CheckShow_Click(ChartSelectionView&, int sensor) override { calls.push_back("sensor " + std::to_string(sensor)); }
    void CmdShowNone_Click(ChartSelectionView&) override { calls.push_back("none"); }
};

// With a file-mode object given, each handler only forwards to it: no channel visibility and no
// caption changes.
TEST(ChartSelection, FileModeGoesToTheViewersBranches)
{
    FakeView view;
    RecordingFileMode fileMode;
    view.fileMode = &fileMode;
    const auto before = view.visible;
    CheckChartDisplay_Click(view, 8, &fileMode);
    CheckShow_Click(view, 3, &fileMode);
    CmdShowNone_Click(view, counted(16, true), &fileMode);
    EXPECT_EQ(fileMode.calls, (std::vector<std::string>{"value 8", "sensor 3", "none"}));
    EXPECT_EQ(view.visible, before);
    EXPECT_EQ(view.caption, kShowNoneCaption);
}

}  // namespace
