/*
 * Tests iStripChartX: channel numbering and visibility, data rows, history length and capacity,
 * axis limits, the visible window, the cursor moved by keys and mouse with its readout box, update
 * brackets and drawing at odd sizes. ChartFixture gives the chart a ManualClock, so SetXNow stamps
 * each row with a time the test has set. Each tick sets the clock first, then calls SetXNow and
 * one AddPoint per channel inside a BeginUpdate/EndUpdate bracket. That order builds exactly one
 * row per tick.
 */
#include "instruments/strip_chart.h"

#include "paint_counter.h"
#include "support/modal_watcher_gui.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using instruments::iStripChartX;

namespace {

// A chart with `channels` channels fed `ticks` rows, one second apart from
// 19 June 2023 12:00:00, each channel's value being its number plus the row.
struct ChartFixture {
    // Declared before chart, so the chart is destroyed first and never outlives the clock pointer
    // that setClock gives it.
    common::ManualClock clock{common::LocalDateTime{2023, 6, 19, 12, 0, 0}};
    iStripChartX chart;

    explicit ChartFixture(int channels = 3)
    {
        chart.setClock(&clock);
        chart.resize(800, 300);
        // The chart's own channels and data are removed first, so the channels added below are
        // numbered from 0.
        chart.RemoveAllChannels();
        chart.ClearAllData();
        for (int c = 0; c < channels; ++c)
            chart.AddChannel(QString("Value  %1").arg(c), 0x0000FF, 0, 1);
    }

    void tick(int row)
    {
        // Minutes are row / 60 % 60 and seconds are row % 60, so row 150 is 12:02:30. The hour
        // never advances, so the times would repeat after 3600 rows; the tests stay far below
        // that.
        clock.set({2023, 6, 19, 12, row / 60 % 60, row % 60});
        chart.BeginUpdate();
        chart.SetXNow();
        for (int c = 0; c < chart.channelCount(); ++c)
            chart.AddPoint(c, -1, c + row);
        chart.EndUpdate();
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick(i);
    }
};


}  // namespace

TEST(StripChart, ChannelsAreNumberedInCreationOrderAfterTheChartWasEmptied)
{
    ChartFixture f(2);
    f.ticks(3);
    f.chart.RemoveAllChannels();
    f.chart.ClearAllData();
    EXPECT_EQ(f.chart.channelCount(), 0);
    EXPECT_EQ(f.chart.dataCount(), 0);
    EXPECT_EQ(f.chart.AddChannel("Value  11", 0xFF0000, 0, 2), 0);
    EXPECT_EQ(f.chart.AddChannel("Value  12", 0xFF0000, 1, 1), 1);
    EXPECT_EQ(f.chart.channelName(0), "Value  11");
    EXPECT_EQ(f.chart.channelLineWidth(0), 2);
    EXPECT_EQ(f.chart.channelLineStyle(1), 1);
    EXPECT_EQ(f.chart.channelColor(1), 0xFF0000u);
    // A newly added channel is visible without being set.
    EXPECT_TRUE(f.chart.channelVisible(1));
}

TEST(StripChart, AHiddenChannelKeepsItsPointsAndTakesNewOnes)
{
    ChartFixture f(2);
    f.ticks(2);
    f.chart.SetChannelVisible(1, false);
    f.tick(2);
    EXPECT_FALSE(f.chart.channelVisible(1));
    f.chart.SetChannelVisible(1, true);
    // The values 1, 2 and 3 include row 2, which was added while the channel was hidden.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.chart.ChannelValueAt(1, i), 1.0 + i);
    // A channel number out of range changes nothing.
    f.chart.SetChannelVisible(7, false);
    f.chart.SetChannelVisible(-1, false);
    // An index with no channel reads as not visible.
    EXPECT_FALSE(f.chart.channelVisible(7));
}

TEST(StripChart, SetXNowTakesTheClockAndChannelValueAtGivesTheValueAdded)
{
    ChartFixture f(1);
    f.chart.BeginUpdate();
    f.chart.SetXNow();
    f.chart.AddPoint(0, -1, 123.4);
    f.chart.EndUpdate();
    // SetX and AddPoint without a bracket still add a row, which is why dataCount reaches 2.
    f.chart.SetX(8571.5000578704);
    f.chart.AddPoint(0, -1, -3276.8);
    ASSERT_EQ(f.chart.dataCount(), 2);
    // SetXNow stores the clock's time as a day count from DaysSince1899.
    EXPECT_EQ(f.chart.XValueAt(0), common::DaysSince1899(f.clock.now()));
    EXPECT_EQ(f.chart.ChannelValueAt(0, 0), 123.4);
    EXPECT_EQ(f.chart.XValueAt(1), 8571.5000578704);
    EXPECT_EQ(f.chart.ChannelValueAt(0, 1), -3276.8);
    // Reading a channel that does not exist, or a row that does not exist, gives NaN rather than
    // failing.
    EXPECT_TRUE(std::isnan(f.chart.ChannelValueAt(1, 0)));
    EXPECT_TRUE(std::isnan(f.chart.XValueAt(2)));
}

TEST(StripChart, BadPointsAreDropped)
{
    ChartFixture f(1);
    f.chart.SetX(1.0);
    // No row appears, even though SetX was called, because each point is rejected: channel 5 does
    // not exist, and NaN and infinity are refused values.
    f.chart.AddPoint(5, -1, 1.0);
    f.chart.AddPoint(0, -1, NAN);
    f.chart.AddPoint(0, -1, INFINITY);
    EXPECT_EQ(f.chart.dataCount(), 0);
}

TEST(StripChart, HistoryLengthDropsTheOldestPointsAndCapacityGivesRoomAgain)
{
    ChartFixture f(2);
    f.chart.SetHistoryLength(100);
    f.ticks(150);
    // Worked numbers: 150 rows with a history of 100 keep rows 50 to 149. Channel 0 therefore
    // starts at 0 + 50 = 50, and channel 1 ends at 1 + 149 = 150.
    ASSERT_EQ(f.chart.dataCount(), 100);
    EXPECT_EQ(f.chart.ChannelValueAt(0, 0), 50.0);
    EXPECT_EQ(f.chart.ChannelValueAt(1, 99), 150.0);
    // Ignored: 0 and negative lengths.
    f.chart.SetHistoryLength(0);
    f.chart.SetHistoryLength(-3);
    EXPECT_EQ(f.chart.historyLength(), 100);
    EXPECT_EQ(f.chart.keptDataCount(), 100);
    // A file's capacity replaces the logging history.
    f.chart.SetDataCapacityLow(21000000);
    f.chart.SetDataCapacityHigh(22500000);
    f.chart.SetDataCapacity(22000000);
    EXPECT_EQ(f.chart.keptDataCount(), 22000000);
    f.ticks(300);
    EXPECT_EQ(f.chart.dataCount(), 400);
    f.chart.SetHistoryLength(2000000000);
    // A history larger than the store allows is capped at kMaxRowLimit.
    EXPECT_EQ(f.chart.keptDataCount(), instruments::ChartStore::kMaxRowLimit);
}

TEST(StripChart, ScalesIgnoreValuesThatCannotBeDrawn)
{
    ChartFixture f;
    f.chart.SetYAxisRange(0.0, 10.0);
    // An empty range (5 to 5) and a NaN bound are both rejected, so 0 to 10 stays.
    f.chart.SetYAxisRange(5.0, 5.0);
    f.chart.SetYAxisRange(NAN, 1.0);
    EXPECT_EQ(f.chart.yAxisMin(), 0.0);
    EXPECT_EQ(f.chart.yAxisMax(), 10.0);
    // 1/720 of a day is 120 seconds; a zero or negative span is rejected.
    f.chart.SetXAxisSpan(1.0 / 720);
    f.chart.SetXAxisSpan(0.0);
    f.chart.SetXAxisSpan(-1.0);
    EXPECT_EQ(f.chart.xAxisSpan(), 1.0 / 720);
    f.chart.SetXAxisMin(0.0);
    EXPECT_EQ(f.chart.xAxisMin(), 0.0);
}

TEST(StripChart, TheWindowFollowsTheNewestPoint)
{
    ChartFixture f(1);
    f.chart.SetXAxisSpan(1.0 / 720);
    f.chart.SetXAxisMin(0.0);
    EXPECT_EQ(f.chart.visibleXRange().first, 0.0);  // empty: from XAxisMin
    f.ticks(200);
    // After 200 rows the window ends on the newest x and is exactly one span wide.
    const auto [left, right] = f.chart.visibleXRange();
    EXPECT_EQ(right, f.chart.XValueAt(199));
    EXPECT_NEAR(right - left, 1.0 / 720, 1e-9);
}

TEST(StripChart, TheCursorMovesByKeysAndMouseAndReportsEachMove)
{
    ChartFixture f(1);
    f.chart.SetXAxisSpan(1.0 / 720);  // 120 s over 120 points
    f.ticks(120);
    f.chart.show();
    QSignalSpy moves(&f.chart, &iStripChartX::CursorChange);
    // -1 means there is no cursor.
    EXPECT_EQ(f.chart.CursorIndex(), -1);

    f.chart.setCursorIndex(10);
    EXPECT_EQ(f.chart.CursorIndex(), 10);
    // Each real move emits CursorChange once. Setting the same index, or an out-of-range index,
    // emits nothing.
    EXPECT_EQ(moves.count(), 1);
    f.chart.setCursorIndex(10);  // no move, no event
    f.chart.setCursorIndex(500);  // out of range: ignored
    EXPECT_EQ(moves.count(), 1);

    QTest::keyClick(&f.chart, Qt::Key_Right);
    EXPECT_EQ(f.chart.CursorIndex(), 11);
    QTest::keyClick(&f.chart, Qt::Key_Left);
    QTest::keyClick(&f.chart, Qt::Key_Left);
    EXPECT_EQ(f.chart.CursorIndex(), 9);
    QTest::keyClick(&f.chart, Qt::Key_Home);
    EXPECT_EQ(f.chart.CursorIndex(), 0);
    QTest::keyClick(&f.chart, Qt::Key_Left);  // stays at the first index, no event
    QTest::keyClick(&f.chart, Qt::Key_End);
    EXPECT_EQ(f.chart.CursorIndex(), 119);
    // The six moves are: set 10, Right, Left, Left, Home and End. The Left pressed at index 0
    // emits nothing.
    EXPECT_EQ(moves.count(), 6);

    // A click puts the cursor on the data index nearest to the mouse.
    const QRectF plot = f.chart.plotArea();
    const auto [left, right] = f.chart.visibleXRange();
    const double wanted = f.chart.XValueAt(60);
    // The x value is mapped linearly into the plot area: left edge plus the fraction of the
    // visible range times the width, rounded to a pixel.
    const int px = static_cast<int>(std::lround(plot.left() + (wanted - left) / (right - left) * plot.width()));
    QTest::mouseClick(&f.chart, Qt::LeftButton, {}, QPoint(px, static_cast<int>(plot.center().y())));
    EXPECT_EQ(f.chart.CursorIndex(), 60);
    EXPECT_EQ(moves.count(), 7);
    EXPECT_EQ(f.chart.XValueAt(f.chart.CursorIndex()), wanted);
}

// The box at the cursor reads one channel, yellow on red: the one nearest to
// the click, kept while the keys move the cursor.
TEST(StripChart, TheCursorBoxShowsTheValueOfTheChannelUnderTheCursor)
{
    ChartFixture f(3);
    f.chart.SetXAxisSpan(1.0 / 720);
    // With the scale from 0 to 150, channel 0 sits at 20.5, channel 1 at 75, and channel 2
    // alternates between 130 and 131 by row.
    f.chart.SetYAxisRange(0, 150);
    for (int row = 0; row < 120; ++row) {
        f.clock.set({2023, 6, 19, 12, row / 60, row % 60});
        f.chart.BeginUpdate();
        f.chart.SetXNow();
        f.chart.AddPoint(0, -1, 20.5);
        f.chart.AddPoint(1, -1, 75);
        f.chart.AddPoint(2, -1, 130 + row % 2);
        f.chart.EndUpdate();
    }
    f.chart.show();
    EXPECT_EQ(f.chart.cursorReadoutText(), "");  // no cursor yet
    f.chart.setCursorIndex(60);
    EXPECT_EQ(f.chart.cursorChannel(), 0);  // until a click: the first visible channel
    EXPECT_EQ(f.chart.cursorReadoutText(), "Value  0: 20.5");

    const QRectF plot = f.chart.plotArea();
    // yOf maps a value on the 0 to 150 scale to a pixel row, so 75 lands on the middle of the plot
    // area.
    const auto yOf = [&](double v) { return static_cast<int>(plot.bottom() - v / 150.0 * plot.height()); };
    const int px = static_cast<int>(plot.center().x());
    // 125 is 5 away from channel 2 and 50 away from channel 1, so the click picks channel 2.
    QTest::mouseClick(&f.chart, Qt::LeftButton, {}, QPoint(px, yOf(125)));
    EXPECT_EQ(f.chart.cursorChannel(), 2);
    const int index = f.chart.CursorIndex();
    // The readout is the channel name, a colon and the value at the cursor; channel 2's value
    // follows the parity of the index.
    EXPECT_EQ(f.chart.cursorReadoutText(), QString("Value  2: %1").arg(130 + index % 2));
    QTest::keyClick(&f.chart, Qt::Key_Right);
    EXPECT_EQ(f.chart.cursorReadoutText(), QString("Value  2: %1").arg(130 + (index + 1) % 2));
    // 80 is nearest to channel 1's 75, so this click switches the readout to channel 1.
    QTest::mouseClick(&f.chart, Qt::LeftButton, {}, QPoint(px, yOf(80)));
    EXPECT_EQ(f.chart.cursorReadoutText(), "Value  1: 75");

    // Drawn in yellow on red at the top of the plotting area.
    QImage image(f.chart.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        // drawChart paints into an image directly, so the colours can be sampled without waiting
        // for a window paint. Only the top 20 pixel rows of the plot area are scanned.
        f.chart.drawChart(painter, QRectF(f.chart.rect()));
    }
    int red = 0, yellow = 0;
    for (int y = static_cast<int>(plot.top()); y < static_cast<int>(plot.top()) + 20; ++y)
        for (int x = static_cast<int>(plot.left()); x < static_cast<int>(plot.right()); ++x) {
            const QRgb p = image.pixel(x, y);
            red += p == qRgb(255, 0, 0);
            // Red must match exactly, while yellow is matched by thresholds because the smoothed
            // text edges blend into the red.
            yellow += qRed(p) > 200 && qGreen(p) > 160 && qBlue(p) < 80;  // the text, smoothed
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(yellow, 10);

    // The first data index has its box too.
    f.chart.setCursorIndex(0);
    // The channel chosen by the last click is kept when the cursor moves to index 0.
    EXPECT_EQ(f.chart.cursorReadoutText(), "Value  1: 75");

    // On a scale that does not start at 0, at the same data index: the box
    // takes the other channel and is drawn anew.
    f.chart.SetYAxisRange(100, 140);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.chart));
    PaintCounter counter;
    f.chart.installEventFilter(&counter);
    QApplication::processEvents();
    counter.paints = 0;
    const QRectF scaled = f.chart.plotArea();
    const int px0 = static_cast<int>(std::lround(scaled.left()));
    QTest::mouseClick(&f.chart, Qt::LeftButton, {}, QPoint(px0, static_cast<int>(scaled.top() + 2)));
    EXPECT_EQ(f.chart.CursorIndex(), 0);
    EXPECT_EQ(f.chart.cursorReadoutText(), "Value  2: 130");
    // Changing the chosen channel at the same index must still cause a repaint.
    EXPECT_TRUE(testsupport::waitUntil([&] { return counter.paints > 0; }));
    f.chart.removeEventFilter(&counter);

    // A hidden channel is not read; without any visible channel there is no box.
    f.chart.SetChannelVisible(2, false);
    // Hiding the chosen channel moves the readout to the first visible channel: 0 here, then 1
    // once 0 is hidden too.
    EXPECT_EQ(f.chart.cursorChannel(), 0);
    f.chart.SetChannelVisible(0, false);
    EXPECT_EQ(f.chart.cursorChannel(), 1);
    f.chart.SetChannelVisible(1, false);
    EXPECT_EQ(f.chart.cursorReadoutText(), "");
}

TEST(StripChart, TheCursorStaysOnItsDataWhileOlderPointsAreDropped)
{
    ChartFixture f(1);
    f.chart.SetHistoryLength(50);
    f.ticks(50);
    f.chart.setCursorIndex(10);
    const double x = f.chart.XValueAt(10);
    for (int i = 50; i < 55; ++i)
        f.tick(i);
    // Five new rows drop the five oldest, so the cursor moves from index 10 to 5 and stays on the
    // same x.
    EXPECT_EQ(f.chart.CursorIndex(), 5);
    EXPECT_EQ(f.chart.XValueAt(5), x);
    for (int i = 55; i < 61; ++i)
        f.tick(i);
    // Six more rows drop 11 in all, which removes the cursor's row.
    EXPECT_EQ(f.chart.CursorIndex(), -1);  // its data is gone
    f.chart.setCursorIndex(3);
    f.chart.ClearAllData();
    EXPECT_EQ(f.chart.CursorIndex(), -1);
}

TEST(StripChart, MovingTheCursorOutOfTheWindowScrollsAndEndFollowsAgain)
{
    ChartFixture f(1);
    // 60/86400 of a day is one minute; 1200 rows at one per second make 20 minutes of history.
    f.chart.SetXAxisSpan(60.0 / 86400);  // one minute of a 20-minute history
    f.ticks(1200);
    f.chart.setCursorIndex(100);
    auto [left, right] = f.chart.visibleXRange();
    const double x = f.chart.XValueAt(100);
    EXPECT_TRUE(x >= left && x <= right);
    f.tick(1200);  // the window stays with the cursor
    // While the cursor is set, a new row does not scroll the window; End moves the cursor to the
    // last row and the window follows the newest point again.
    EXPECT_EQ(f.chart.visibleXRange().second, right);
    QTest::keyClick(&f.chart, Qt::Key_End);
    EXPECT_EQ(f.chart.visibleXRange().second, f.chart.XValueAt(f.chart.dataCount() - 1));
}

TEST(StripChart, ADoubleClickRaisesChartToggle)
{
    ChartFixture f;
    f.chart.show();
    QSignalSpy toggles(&f.chart, &iStripChartX::ChartToggle);
    // The click is in the middle of the 800 by 300 chart; one double-click must emit ChartToggle
    // exactly once.
    QTest::mouseDClick(&f.chart, Qt::LeftButton, {}, QPoint(400, 150));
    EXPECT_EQ(toggles.count(), 1);
    f.chart.SetToggleOption(!f.chart.ToggleOption());
    EXPECT_TRUE(f.chart.ToggleOption());
}

TEST(StripChart, DrawingWaitsForTheEndOfTheBracket)
{
    ChartFixture f(96);
    f.chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.chart));
    PaintCounter counter;
    f.chart.installEventFilter(&counter);
    QApplication::processEvents();
    counter.paints = 0;
    f.chart.BeginUpdate();
    f.chart.SetX(45096.5);
    for (int c = 0; c < 96; ++c)
        f.chart.AddPoint(c, -1, c);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    f.chart.EndUpdate();
    // An EndUpdate with no open bracket must not break the repaint of the balanced one before it.
    f.chart.EndUpdate();  // unbalanced: ignored
    EXPECT_TRUE(testsupport::waitUntil([&] { return counter.paints > 0; }));
}

TEST(StripChart, AnEmptyOrTinyChartDrawsWithoutTrouble)
{
    ChartFixture f(0);
    for (QSize size : {QSize(800, 300), QSize(3, 3), QSize(0, 0)}) {
        // An empty size gets a 1 by 1 image so the painter has a device, while drawChart still
        // receives the empty rectangle.
        QImage image(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
        QPainter painter(&image);
        f.chart.drawChart(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // The test passes if none of the three draws crashes.
    SUCCEED();
}
