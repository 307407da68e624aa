/*
 * Tests how, in file mode, the value boxes, the sensor boxes and the Show None/Show All button
 * drive chart channel visibility through FileModeChannels. FakeWindow keeps the box states, the
 * caption, per-channel visibility and the set of blanked readouts. Like the window, it raises
 * CheckShow_Click whenever code changes a sensor box, so the chains of calls through setCheckShow
 * are exercised. The allocation is built once from the boxes at construction, and every channel
 * starts visible.
 */
#include "viewer/file_mode_selection.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace viewer;

namespace {

// The window's boxes and the chart's visibility; a box set from code raises
// its handler, as in the window.
class FakeWindow final : public monitor::ChartSelectionView, public SensorReadoutView {
public:
    std::array<bool, 17> show{};
    std::array<bool, 9> values{};
    std::vector<bool> visible;
    std::string caption{monitor::kShowNoneCaption};
    std::set<int> blanked;
    std::unique_ptr<FileModeChannels> fileMode;
    int sensorCount = 16;

    FakeWindow(std::array<bool, 9> ticked, std::array<bool, 17> sensors)
    {
        values = ticked;
        show = sensors;
        // The sensor count is read through a callback, so a test can change it after construction,
        // as the Show None test does with 4 and then 40.
        fileMode = std::make_unique<FileModeChannels>(*this, [this] { return sensorCount; });
        fileMode->setAllocation(allocateChannels(ticked, sensors));
        visible.assign(static_cast<std::size_t>(fileMode->allocation().ChartChannelCount), true);
    }

    bool CheckChartDisplay(int value) const override { return values.at(static_cast<std::size_t>(value)); }
    bool CheckShow(int sensor) const override { return show.at(static_cast<std::size_t>(sensor)); }
    // Setting a box to the state it already has raises no click.
    void setCheckShow(int sensor, bool ticked) override
    {
        if (show.at(static_cast<std::size_t>(sensor)) == ticked)
            return;
        show[static_cast<std::size_t>(sensor)] = ticked;
        monitor::CheckShow_Click(*this, sensor, fileMode.get());
    }
    void enableCheckShow(int) override {}
    void SetChannelVisible(int channel, bool v) override { visible.at(static_cast<std::size_t>(channel)) = v; }
    std::string CmdShowNoneCaption() const override { return caption; }
    void setCmdShowNoneCaption(std::string_view c) override { caption = c; }
    void blankSensorReadout(int sensor) override { blanked.insert(sensor); }

    void clickValue(int k, bool ticked)
    {
        values[static_cast<std::size_t>(k)] = ticked;
        monitor::CheckChartDisplay_Click(*this, k, fileMode.get());
    }
    void clickSensor(int s, bool ticked) { setCheckShow(s, ticked); }
    // Looks up sensor s, value k through the current allocation to find its channel's visibility.
    bool channelShown(int s, int k) const
    {
        return visible[static_cast<std::size_t>(fileMode->allocation().channel(s, k))];
    }
};

// Every value but 3 is charted; index 0 is false.
const std::array<bool, 9> kUsualValues{false, true, true, false, true, true, true, true, true};
std::array<bool, 17> allSensors()
{
    std::array<bool, 17> s{};
    s.fill(true);
    // Index 0 is not a sensor and stays unticked.
    s[0] = false;
    return s;
}

TEST(FileModeSelection, AValueBoxShowsOrHidesThatValueOfTheTickedSensors)
{
    FakeWindow w(kUsualValues, allSensors());
    w.clickSensor(2, false);
    // Sensor 2 was cleared first, so this value click leaves its channels alone.
    w.clickValue(4, false);
    EXPECT_FALSE(w.channelShown(1, 4));
    EXPECT_FALSE(w.channelShown(16, 4));
    EXPECT_TRUE(w.channelShown(1, 5));
    w.clickSensor(2, true);
    EXPECT_TRUE(w.channelShown(2, 4));  // ticking a sensor shows all its channels
    w.clickSensor(3, false);
    w.clickValue(4, true);
    EXPECT_TRUE(w.channelShown(1, 4));
    EXPECT_FALSE(w.channelShown(3, 4));  // cleared sensors are left as they are
    // A value without channels (3) does nothing.
    const std::vector<bool> before = w.visible;
    w.clickValue(3, true);
    EXPECT_EQ(w.visible, before);
}

TEST(FileModeSelection, ClearingASensorHidesItsChannelsAndBlanksItsReadout)
{
    FakeWindow w(kUsualValues, allSensors());
    w.clickSensor(5, false);
    for (int k : {1, 2, 4, 5, 6, 7, 8})
        EXPECT_FALSE(w.channelShown(5, k)) << k;
    EXPECT_TRUE(w.channelShown(4, 8));
    EXPECT_TRUE(w.channelShown(6, 1));
    // blanked is never emptied, so sensor 5 still being the only entry after it is ticked again
    // shows that ticking blanks nothing.
    EXPECT_EQ(w.blanked, std::set<int>{5});
    w.clickSensor(5, true);
    EXPECT_TRUE(w.channelShown(5, 8));
    EXPECT_EQ(w.blanked, std::set<int>{5});
}

TEST(FileModeSelection, SensorsWithoutChannelsAreLeftAlone)
{
    // Only sensors 1, 2 and 5 are ticked, so seven channels each gives 21 in all.
    std::array<bool, 17> some{};
    some[1] = some[2] = some[5] = true;
    FakeWindow w(kUsualValues, some);
    EXPECT_EQ(w.visible.size(), 21u);
    // show is set directly and the handler called, bypassing setCheckShow's change check, for
    // sensor 3, which has no channels.
    w.show[3] = true;
    monitor::CheckShow_Click(w, 3, w.fileMode.get());
    w.show[3] = false;
    monitor::CheckShow_Click(w, 3, w.fileMode.get());
    EXPECT_TRUE(w.blanked.empty());
    EXPECT_EQ(w.visible, std::vector<bool>(21, true));
}

TEST(FileModeSelection, ShowNoneAndShowAllSwitchTheFirstNSensors)
{
    FakeWindow w(kUsualValues, allSensors());
    w.sensorCount = 4;
    // Value 2 is unticked before Show None so the later Show All can be seen to follow the value
    // boxes.
    w.clickValue(2, false);
    monitor::CmdShowNone_Click(w, common::MeasurementData{}, w.fileMode.get());
    // The first click hides: the caption turns to Show All, and only sensors 1 to 4 are cleared.
    EXPECT_EQ(w.caption, monitor::kShowAllCaption);
    for (int s = 1; s <= 4; ++s)
        EXPECT_FALSE(w.show[static_cast<std::size_t>(s)]);
    EXPECT_TRUE(w.show[5]);
    EXPECT_EQ(w.visible, std::vector<bool>(w.visible.size(), false));  // every channel hidden
    EXPECT_EQ(w.blanked, (std::set<int>{1, 2, 3, 4}));

    monitor::CmdShowNone_Click(w, common::MeasurementData{}, w.fileMode.get());
    EXPECT_EQ(w.caption, monitor::kShowNoneCaption);
    for (int s = 1; s <= 4; ++s)
        EXPECT_TRUE(w.show[static_cast<std::size_t>(s)]);
    // Then each value as its box says, for every ticked sensor.
    EXPECT_TRUE(w.channelShown(1, 1));
    EXPECT_FALSE(w.channelShown(1, 2));
    // Sensor 9 lies beyond the count of 4 but stayed ticked, so its channels also follow the value
    // boxes.
    EXPECT_TRUE(w.channelShown(9, 8));
    EXPECT_FALSE(w.channelShown(9, 2));

    w.sensorCount = 40;  // taken as 16
    // The caption is back at Show None, so this click clears sensors again, now as far as 16.
    monitor::CmdShowNone_Click(w, common::MeasurementData{}, w.fileMode.get());
    EXPECT_FALSE(w.show[16]);
}

}  // namespace
