// The operations of the gauge, the lamps and the xy plot that the windows
// rely on (their drawing is checked in instruments_render_gui_test.cpp).

#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"

#include "paint_counter.h"
#include "support/modal_watcher_gui.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace instruments;

// The colours are checked first, before any scale setting, so the pointer colour cannot depend on
// them. SetPointerColor sets only pointer 0; GetPointerColor gives 0 for an index that has no
// pointer.
TEST(LinearGauge, KeepsItsScaleColoursAndPosition)
{
    iLinearGaugeX gauge;
    gauge.SetPointerColor(0x00FF00);  // the design colour of sensor 2
    EXPECT_EQ(gauge.GetPointerColor(0), 0x00FF00u);
    EXPECT_EQ(gauge.GetPointerColor(1), 0u);  // there is no second pointer
    EXPECT_EQ(gauge.orientation(), Qt::Vertical);
    gauge.SetPositionMin(-75.0);
    gauge.SetPositionMax(150.0);
    gauge.SetTickMajorCount(7);
    gauge.SetTickMinorCount(4);
    // The position is set inside a BeginUpdate/EndUpdate bracket, and the value reads back once
    // the bracket is closed.
    gauge.BeginUpdate();
    gauge.SetPosition(-30.0);
    gauge.EndUpdate();
    EXPECT_EQ(gauge.PositionMin(), -75.0);
    EXPECT_EQ(gauge.PositionMax(), 150.0);
    EXPECT_EQ(gauge.Position(), -30.0);
    EXPECT_EQ(gauge.TickMajorCount(), 7);
    EXPECT_EQ(gauge.TickMinorCount(), 4);
    // Greyed and back, as the window does for an absent sensor.
    gauge.SetSectionColor1(0xFFFFFF);
    gauge.SetTickMajorColor(0xC0C0C0);
    gauge.SetTickMinorColor(0xC0C0C0);
    gauge.SetTickLabelColor(0xC0C0C0);
    EXPECT_EQ(gauge.SectionColor1(), 0xFFFFFFu);
    EXPECT_EQ(gauge.TickLabelColor(), 0xC0C0C0u);
    // Counts that cannot be drawn are taken into range.
    gauge.SetTickMajorCount(0);
    gauge.SetTickMinorCount(-1);
    EXPECT_EQ(gauge.TickMajorCount(), 2);
    EXPECT_EQ(gauge.TickMinorCount(), 0);
}

TEST(LinearGauge, APositionInsideABracketIsDrawnAtItsEnd)
{
    iLinearGaugeX gauge;
    // The gauge must be shown and exposed before the wait below, or no paint event could arrive at
    // all.
    gauge.resize(56, 160);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    PaintCounter counter;
    gauge.installEventFilter(&counter);
    QApplication::processEvents();
    // Paints caused by showing the gauge were counted before this line, so the counter is zeroed
    // only after they are processed.
    counter.paints = 0;
    gauge.BeginUpdate();
    gauge.SetPosition(42.0);
    QApplication::processEvents();
    // While the bracket is open, setting a position causes no paint, even after the event loop has
    // run.
    EXPECT_EQ(counter.paints, 0);
    gauge.EndUpdate();
    // waitUntil polls until the repaint that EndUpdate asks for arrives, so the test does not
    // depend on a fixed delay.
    EXPECT_TRUE(testsupport::waitUntil([&] { return counter.paints > 0; }));
}

TEST(Lamps, ActiveSwitchesBetweenTheOnAndOffColour)
{
    iLedRectangleX legend;
    legend.SetActiveColor(0xFF00FF);
    legend.SetInactiveColor(0x400040);
    legend.SetActive(true);
    EXPECT_TRUE(legend.Active());
    // shownColor is the active colour while Active is true and the inactive colour after
    // SetActive(false).
    EXPECT_EQ(legend.shownColor(), 0xFF00FFu);
    legend.SetActive(false);
    EXPECT_EQ(legend.shownColor(), 0x400040u);
    iLedRoundX lamp;
    lamp.SetActiveColor(0x0000FF);
    // SetInactiveColor is never called on this lamp, so its inactive colour is derived from the
    // active colour that was set.
    EXPECT_EQ(lamp.InactiveColor(), 0x000040u);  // a quarter until set
    lamp.SetActive(true);
    EXPECT_EQ(lamp.shownColor(), 0x0000FFu);
}

TEST(Plot, ChannelsAreNumberedAfterRemoveAllAndKeepSettingsThroughClearAllData)
{
    iPlotX plot;
    EXPECT_EQ(plot.channelCount(), 1);  // as designed
    plot.RemoveAllChannels();
    EXPECT_EQ(plot.channelCount(), 0);
    // AddChannel returns the new channel's index; after RemoveAllChannels the numbering starts
    // again at 0.
    EXPECT_EQ(plot.AddChannel(), 0);
    EXPECT_EQ(plot.AddChannel(), 1);
    // The reference is used after ClearAllData, so ClearAllData must keep the channel object and
    // empty only its points.
    PlotChannel& bars = plot.Channel(0);
    bars.SetTraceLineWidth(3);
    bars.SetChannelOption(true);
    bars.SetColor(0xC000C0);
    bars.SetTitleText("Signal absolut");
    plot.BeginUpdate();
    // AddXY returns the index of the point it added, and SetPointWidth addresses a point by that
    // index.
    EXPECT_EQ(bars.AddXY(1.0, 23.5), 0);
    bars.SetPointWidth(0, 0.5);
    EXPECT_EQ(bars.AddXY(2.0, 24.0), 1);
    bars.SetPointWidth(7, 0.5);  // no such point: ignored
    plot.EndUpdate();
    EXPECT_EQ(bars.pointWidth(0), 0.5);
    // A point that was never given a width reads 0.0.
    EXPECT_EQ(bars.pointWidth(1), 0.0);
    EXPECT_EQ(bars.pointY(0), 23.5);
    plot.ClearAllData();
    EXPECT_EQ(bars.pointCount(), 0);
    EXPECT_EQ(bars.TraceLineWidth(), 3);
    EXPECT_EQ(bars.Color(), 0xC000C0u);
    EXPECT_EQ(bars.TitleText(), "Signal absolut");
    EXPECT_TRUE(bars.ChannelOption());
}

TEST(Plot, ChannelsAndAxesThatDoNotExistAreDetached)
{
    iPlotX plot;
    plot.RemoveAllChannels();
    // On a plot with no channels, index 3 and index -1 give a detached channel, so these calls add
    // no channel.
    plot.Channel(3).AddXY(1, 1);
    plot.Channel(-1).SetColor(0xFF);
    EXPECT_EQ(plot.channelCount(), 0);
    EXPECT_EQ(plot.Channel(3).pointCount(), 0);  // nothing was kept
    // Y axis 1 does not exist; setting its minimum must leave axis 0 at its start value of 0.0.
    plot.YAxis(1).SetMin(-10.0);
    EXPECT_EQ(plot.YAxis(0).Min(), 0.0);
}

TEST(Plot, AxesKeepTheirRangeTitleAndSettings)
{
    iPlotX plot;
    PlotAxis& y = plot.YAxis(0);
    y.SetMin(-10.0);
    y.SetSpan(25.0);
    y.SetSpan(0.0);   // ignored
    y.SetSpan(NAN);   // ignored
    y.SetMin(INFINITY);  // ignored
    y.SetTitle("Temperature difference in degree C");
    y.SetMinorCount(4);
    y.SetAxisValueA(1.0);
    y.SetAxisCountA(4);
    y.SetAxisFlagA(true);
    y.SetAxisFlagF(false);
    // -10 and 25 survive because the later zero span, NaN span and infinite minimum were all
    // rejected.
    EXPECT_EQ(y.Min(), -10.0);
    EXPECT_EQ(y.Span(), 25.0);
    EXPECT_EQ(y.Title(), "Temperature difference in degree C");
    EXPECT_EQ(y.MinorCount(), 4);
    EXPECT_EQ(y.AxisValueA(), 1.0);
    EXPECT_EQ(y.AxisCountA(), 4);
    EXPECT_TRUE(y.AxisFlagA());
    plot.XAxis(0).SetSpan(17.0);
    EXPECT_EQ(plot.XAxis(0).Span(), 17.0);
    plot.SetTitleText("COT temperature diagram");
    // The title must survive SetInitSetting(0).
    plot.SetInitSetting(0);
    EXPECT_EQ(plot.TitleText(), "COT temperature diagram");
}
