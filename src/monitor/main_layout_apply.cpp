/*
 * Copies one LayoutResult onto the main window's controls and converts its twips to pixels through
 * the twips geometry helpers. Optional fields are applied only when the result sets them. The
 * gauge-tab rows, the plot heights and the per-sensor lamps, labels and gauges are written on
 * every call. Controls on one row share that row's top, and each row's LED sits 20 twips below it.
 */
#include "monitor/main_layout_apply.h"

#include "common/twips.h"
#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"
#include "instruments/strip_chart.h"
#include "monitor/frm_main_controls.h"
#include "monitor/twips_geometry.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace monitor {

namespace {

using common::twipsToPx;

// Sets all four coordinates of the rectangle in one call, while the moveTw calls below set only a
// left or a top and pass std::nullopt for the other.
void setRectTw(QWidget* w, const TwRect& r) { placeTw(w, r.left, r.top, r.width, r.height); }

}  // namespace

void applyLayout(FrmMainControls& c, const LayoutResult& r)
{
    // Frame2, Frame7 and Frame_relais get only a new top, and Frame8 and Frame_x get only a new
    // left.
    if (r.Frame2Top)
        moveTw(c.Frame2, std::nullopt, *r.Frame2Top);
    if (r.Frame1)
        setRectTw(c.Frame1, *r.Frame1);
    if (r.Frame7Top)
        moveTw(c.Frame7, std::nullopt, *r.Frame7Top);
    if (r.Frame_relaisTop)
        moveTw(c.Frame_relais, std::nullopt, *r.Frame_relaisTop);
    if (r.Frame8Left)
        moveTw(c.Frame8, *r.Frame8Left, std::nullopt);
    if (r.Frame_xLeft)
        moveTw(c.Frame_x, *r.Frame_xLeft, std::nullopt);
    if (r.iStripChartX1)
        setRectTw(c.iStripChartX1, *r.iStripChartX1);
    // Only the tab's height is converted from twips; its current pixel width is passed back
    // unchanged.
    if (r.SSTab1Height)
        c.SSTab1->resize(c.SSTab1->width(), twipsToPx(*r.SSTab1Height));
    if (r.Image1)
        setRectTw(c.Image1, *r.Image1);
    if (r.Lbl_slogan)
        setRectTw(c.Lbl_slogan, *r.Lbl_slogan);
    if (r.Image1Visible)
        c.Image1->setVisible(*r.Image1Visible);
    if (r.Lbl_sloganVisible)
        c.Lbl_slogan->setVisible(*r.Lbl_sloganVisible);

    // Rows of the gauge tab; Frame3's own top is in tab coordinates.
    c.Frame3->resize(c.Frame3->width(), twipsToPx(r.Frame3Height));
    // The static_casts give the initializer list a single element type, because the controls are
    // of different classes.
    for (QWidget* w : {static_cast<QWidget*>(c.Label2), static_cast<QWidget*>(c.Label8)})
        moveTw(w, std::nullopt, r.rowReadyTop);
    // The LED goes 20 twips below its row's labels: a rowReadyTop of 1000 puts it at 1020.
    moveTw(c.iLedRectangleX3, std::nullopt, r.rowReadyTop + 20);
    for (QWidget* w : {static_cast<QWidget*>(c.Label4), static_cast<QWidget*>(c.Label6)})
        moveTw(w, std::nullopt, r.rowOpacityTop);
    moveTw(c.iLedRectangleX1, std::nullopt, r.rowOpacityTop + 20);
    for (QWidget* w : {static_cast<QWidget*>(c.Label5), static_cast<QWidget*>(c.Label7)})
        moveTw(w, std::nullopt, r.rowTemperatureTop);
    moveTw(c.iLedRectangleX2, std::nullopt, r.rowTemperatureTop + 20);
    moveTw(c.Frame5, std::nullopt, r.Frame5Top);
    moveTw(c.Frame4, std::nullopt, r.Frame4Top);
    // cotLabelTop includes the tab header, which is subtracted to give a top inside the tab: with
    // 3000 and a 375-twip header, these labels land at 2625.
    for (QWidget* w : {static_cast<QWidget*>(c.Lbl_ztemp), static_cast<QWidget*>(c.Lbl_ztemp1),
                       static_cast<QWidget*>(c.Lbl_tddiff), static_cast<QWidget*>(c.Lbl_tddiff1)})
        moveTw(w, std::nullopt, r.cotLabelTop - c.tabHeaderTwips);
    // Both plots keep their pixel width and take plotHeight as their height.
    for (QWidget* w : {static_cast<QWidget*>(c.iPlotX_cot), static_cast<QWidget*>(c.iPlotX_diff)})
        w->resize(w->width(), twipsToPx(r.plotHeight));
    // i runs from 0 to kSensors - 1 over each per-sensor control array, and each column gets the
    // same row tops as the row labels above.
    for (int i = 0; i < kSensors; ++i) {
        for (QWidget* w : {static_cast<QWidget*>(c.tled_palm[i]), static_cast<QWidget*>(c.tled_malm[i]),
                           static_cast<QWidget*>(c.Lbl_temp[i])})
            moveTw(w, std::nullopt, r.rowTemperatureTop);
        for (QWidget* w : {static_cast<QWidget*>(c.oled_palm[i]), static_cast<QWidget*>(c.oled_malm[i]),
                           static_cast<QWidget*>(c.Lbl_opa[i])})
            moveTw(w, std::nullopt, r.rowOpacityTop);
        for (QWidget* w : {static_cast<QWidget*>(c.sled_rdy[i]), static_cast<QWidget*>(c.sled_alminh[i])})
            moveTw(w, std::nullopt, r.rowReadyTop);
        // The ready label and the text readout take their own tops from the result rather than a
        // row top, and each gauge takes only a new height.
        moveTw(c.lbl_rdy[i], std::nullopt, r.lbl_rdyTop);
        moveTw(c.TextGauge[i], std::nullopt, r.TextGaugeTop);
        c.iLinearGaugeX1[i]->resize(c.iLinearGaugeX1[i]->width(), twipsToPx(r.gaugeHeight));
    }
}

}  // namespace monitor
