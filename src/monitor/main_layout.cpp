/*
 * Works out the main window's geometry for one resize: scale ratios against the remembered design
 * size, then region positions for the maximized or normal state, then the gauge-tab rows from the
 * tab height. In the normal state it also stores SW and SH as the new design size, so later ratios
 * are relative to the last normal size. The minimized state sets no regions and derives the rows
 * from the tab height passed in.
 */
#include "monitor/main_layout.h"

namespace monitor {

LayoutResult MainLayout::Form_Resize(double SW, double SH, WindowState state, double currentSSTab1Height)
{
    LayoutResult r;
    r.ResizeRatioX = SW / DesignWidth;
    r.ResizeRatioY = SH / DesignHeight;
    double tabHeight = currentSSTab1Height;

    if (state == WindowState::Maximized) {
        // Frame2 sits 10 twips above the bottom. With SH 12000, its top is 12000 - 1215 - 10 =
        // 10775. With ResizeRatioY 1, Frame1 then gets top 4950 and height 10775 - 4950 - 30 =
        // 5795.
        const double frame2Top = SH - design::Frame2.height - 10;
        TwRect f1 = design::Frame1;
        f1.top = 4950 * r.ResizeRatioY;
        f1.height = frame2Top - f1.top - 30;
        f1.width = (19000 + 10) * r.ResizeRatioX;
        r.Frame2Top = frame2Top;
        r.Frame1 = f1;
        // Frame7Top and Frame_relaisTop both use Frame7's height, measured from Frame1's new
        // height.
        r.Frame7Top = f1.height - design::Frame7.height - 100;
        r.Frame8Left = f1.width - design::Frame8.width - 100;
        r.Frame_xLeft = f1.width - design::Frame_x.width - 100;
        r.Frame_relaisTop = f1.height - design::Frame7.height - 100;
        TwRect chart = design::iStripChartX1;
        chart.top = f1.top + 220;
        // The chart height follows the relay frame's new top, and its width follows Frame_x's new
        // left.
        chart.height = *r.Frame_relaisTop - 250;
        chart.width = *r.Frame_xLeft - 200;
        r.iStripChartX1 = chart;
        // The tab fills down to 120 twips above Frame1.
        tabHeight = f1.top - 120;
        r.SSTab1Height = tabHeight;
        // The image and slogan show only when the width beyond the tab exceeds 4600; they are
        // centred as a 4500-wide block. With SW 25000, the spare width is 5995 and left is 19005 +
        // 747.5 = 19752.5.
        if (SW - design::SSTab1.width > 4600) {
            const double left = design::SSTab1.width + (SW - design::SSTab1.width - 4500) / 2;
            r.Image1 = TwRect{left, design::Image1.top, design::Image1.width, design::Image1.height};
            r.Lbl_slogan = TwRect{left, design::Lbl_slogan.top, design::Lbl_slogan.width, design::Lbl_slogan.height};
            r.Image1Visible = true;
            r.Lbl_sloganVisible = true;
        }
    } else if (state == WindowState::Normal) {
        r.Frame2Top = SH - design::Frame2.height - 10;
        r.Frame1 = design::Frame1;
        r.Frame7Top = design::Frame7.top;
        r.Frame8Left = design::Frame8.left;
        r.Frame_xLeft = design::Frame_x.left;
        r.Frame_relaisTop = design::Frame_relais.top;
        r.iStripChartX1 = design::iStripChartX1;
        tabHeight = design::SSTab1.height;
        r.SSTab1Height = tabHeight;
        r.Image1 = design::Image1;
        r.Lbl_slogan = design::Lbl_slogan;
        r.Image1Visible = false;
        r.Lbl_sloganVisible = false;
        // Later ratios are taken against this size.
        DesignWidth = SW;
        DesignHeight = SH;
    }

    // With the design tab height 4815, H3 is 4365, rowReadyTop is 3510 and gaugeHeight is 2365.
    const double H3 = tabHeight - 450;
    r.Frame3Height = H3;
    r.rowReadyTop = H3 - 855;
    r.rowOpacityTop = H3 - 615;
    r.rowTemperatureTop = H3 - 375;
    r.lbl_rdyTop = H3 - 875;
    r.Frame5Top = H3 - 1370;
    r.Frame4Top = H3 - 1920;
    r.TextGaugeTop = H3 - 1700;
    r.gaugeHeight = H3 - 2000;
    r.cotLabelTop = tabHeight - 400;
    r.plotHeight = tabHeight - 1000;
    return r;
}

}  // namespace monitor
