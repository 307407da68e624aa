/*
 * Checks MainLayout::Form_Resize, which turns the client size in twips, the window state and the
 * tab height into a LayoutResult. Its optional fields are set only for geometry that the state
 * changes. The normal state restores the design geometry and takes the size as the new design
 * size. The maximized state stretches the frames and, on a wide enough screen, places the logo and
 * the slogan. The minimized state moves only the rows of the gauge tab.
 */
#include "monitor/main_layout.h"

#include <gtest/gtest.h>

using namespace monitor;

namespace {

TEST(MainLayout, NormalStatePutsTheDesignGeometryBackAndTakesTheNewSize)
{
    MainLayout layout;
    const LayoutResult r = layout.Form_Resize(19080, 10455, WindowState::Normal, 4815);
    // 10455 - 1215 - 10 = 9230.
    EXPECT_EQ(*r.Frame2Top, 10455 - 1215 - 10);
    EXPECT_EQ(*r.Frame1, design::Frame1);
    EXPECT_EQ(*r.iStripChartX1, design::iStripChartX1);
    EXPECT_EQ(*r.SSTab1Height, 4815);
    EXPECT_FALSE(*r.Image1Visible);
    EXPECT_FALSE(*r.Lbl_sloganVisible);
    // Rows of the gauge tab follow H3 = 4815 - 450.
    EXPECT_EQ(r.Frame3Height, 4365);
    EXPECT_EQ(r.rowReadyTop, 3510);
    EXPECT_EQ(r.gaugeHeight, 2365);
    EXPECT_EQ(r.cotLabelTop, 4415);
    EXPECT_EQ(r.plotHeight, 3815);

    layout.Form_Resize(20000, 11000, WindowState::Normal, 4815);
    EXPECT_EQ(layout.DesignWidth, 20000);
    EXPECT_EQ(layout.DesignHeight, 11000);
}

TEST(MainLayout, WideMaximizedScreenShowsLogoAndSlogan)
{
    MainLayout layout;
    const LayoutResult r = layout.Form_Resize(28800, 15000, WindowState::Maximized, 4815);
    ASSERT_TRUE(r.Image1Visible.has_value());
    EXPECT_TRUE(*r.Image1Visible);
    // A client width of 28800 puts the logo and the slogan at left 21652.5, while the logo keeps
    // its design top.
    EXPECT_DOUBLE_EQ(r.Image1->left, 21652.5);
    EXPECT_DOUBLE_EQ(r.Lbl_slogan->left, 21652.5);
    EXPECT_EQ(r.Image1->top, design::Image1.top);

    // Restoring hides them and puts the design geometry back.
    const LayoutResult n = layout.Form_Resize(19080, 10455, WindowState::Normal, *r.SSTab1Height);
    EXPECT_FALSE(*n.Image1Visible);
    EXPECT_EQ(*n.Image1, design::Image1);
    EXPECT_EQ(*n.Frame1, design::Frame1);
}

TEST(MainLayout, NarrowMaximizedScreenLeavesLogoAlone)
{
    MainLayout layout;
    const LayoutResult r = layout.Form_Resize(19200, 12000, WindowState::Maximized, 4815);
    // A width of 19200 is not wide enough, so logo fields stay unset and the logo is left as it
    // was.
    EXPECT_FALSE(r.Image1Visible.has_value());
    EXPECT_FALSE(r.Image1.has_value());
}

TEST(MainLayout, MaximizedWithDesignHeightKeepsTheGraphFrame)
{
    MainLayout layout;
    const LayoutResult r = layout.Form_Resize(19080, 10455, WindowState::Maximized, 4815);
    // A repeated maximized event must not build on the previous result, so the layout keeps no
    // running offsets.
    EXPECT_DOUBLE_EQ(r.Frame1->top, 4950);
    EXPECT_DOUBLE_EQ(r.Frame1->height, 4250);
    // A second maximized event gives exactly the same layout.
    const LayoutResult again = layout.Form_Resize(19080, 10455, WindowState::Maximized, *r.SSTab1Height);
    EXPECT_EQ(*again.Frame1, *r.Frame1);
    EXPECT_EQ(*again.iStripChartX1, *r.iStripChartX1);
    EXPECT_EQ(again.Frame3Height, r.Frame3Height);
}

TEST(MainLayout, MinimizedMovesNothingButTheRows)
{
    MainLayout layout;
    const LayoutResult r = layout.Form_Resize(0, 0, WindowState::Minimized, 5000);
    EXPECT_FALSE(r.Frame1.has_value());
    EXPECT_FALSE(r.Frame2Top.has_value());
    // 5000 - 450 = 4550, and a minimized event leaves the design size as it was.
    EXPECT_EQ(r.Frame3Height, 4550);
    EXPECT_EQ(layout.DesignWidth, design::kClientWidth);
}

}  // namespace
