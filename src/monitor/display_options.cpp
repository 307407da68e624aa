/*
 * Puts the main window's display controls to work. It applies the scale choices that scale_options
 * computes to the chart and gauges, and serves as the ChartSelectionView through which the
 * chart_channels handlers read and set the boxes and channel visibility. fileMode_ is called at
 * each signal, not stored, so every click goes to the file viewer or to logging mode according to
 * the state at that moment. graphEnlarged_ is shared by the zoom button and graphResized, which
 * keep the button's caption in step with the chart's height.
 */
#include "monitor/display_options.h"

#include "common/qt_text.h"
#include "common/twips.h"
#include "instruments/linear_gauge.h"
#include "instruments/strip_chart.h"
#include "monitor/frm_main_controls.h"
#include "monitor/scale_options.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace monitor {

namespace {

using common::fromQt;
using common::toQt;

}  // namespace

DisplayOptions::DisplayOptions(FrmMainControls& controls, const common::MeasurementData& data,
                               std::function<FileModeSelection*()> fileMode)
    : c_(controls), data_(data), fileMode_(std::move(fileMode))
{
    // Connected once, here, so every later setChecked made from code also runs the handlers.
    connectControls();
}

DisplayOptions::~DisplayOptions() = default;

void DisplayOptions::connectControls()
{
    // A box or option changed from code raises its handler as a click does.
    for (int k = 1; k <= 3; ++k) {
        // toggled fires for the option turned off as well as the one turned on; the `on` filter
        // runs each handler once per change.
        connect(c_.OptionScaleX[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OptionScaleX_Click();
        });
        connect(c_.OptionScaleChart[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                OptionScaleChart_Click(k);
        });
        connect(c_.OptionScaleGauge[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                OptionScaleGauge_Click(k);
        });
    }
    // All eight value boxes are connected, although only values 1 to 6 have logging channels; in
    // logging mode, values 7 and 8 end in CheckChartDisplay_Click without effect.
    for (int k = 1; k <= 8; ++k)
        connect(c_.CheckChartDisplay[k], &QCheckBox::toggled, this,
                [this, k] { monitor::CheckChartDisplay_Click(*this, k, fileMode_()); });
    for (int s = 1; s <= kSensors; ++s)
        connect(c_.CheckShow[s], &QCheckBox::toggled, this,
                [this, s] { monitor::CheckShow_Click(*this, s, fileMode_()); });
    connect(c_.CmdShowNone, &QPushButton::clicked, this,
            [this] { monitor::CmdShowNone_Click(*this, data_, fileMode_()); });
    connect(c_.cmd_zoom_xy, &QPushButton::clicked, this, &DisplayOptions::cmd_zoom_xy_Click);
}

// ---------------------------------------------------------------- start-up

void DisplayOptions::setSelectorCaptions()
{
    // Only the six charted values get chart captions, while all eight gauge options get theirs.
    for (int k = 1; k <= 6; ++k)
        c_.CheckChartDisplay[k]->setText(toQt(kChartDisplayCaptions[k - 1]));
    for (int k = 1; k <= 8; ++k)
        c_.OptionDisplayGauge[k]->setText(toQt(kGaugeOptionCaptions[k - 1]));
}

void DisplayOptions::enableSelectors()
{
    for (int k = 1; k <= 3; ++k)
        c_.OptionScaleGauge[k]->setVisible(true);
    for (int k = 1; k <= 6; ++k) {
        c_.OptionDisplayGauge[k]->setVisible(true);
        c_.CheckChartDisplay[k]->setEnabled(true);
    }
    for (int s = 1; s <= kSensors; ++s)
        c_.CheckShow[s]->setEnabled(true);
}

void DisplayOptions::setDesignScales()
{
    // The design scale runs from 0 to 150 with 7 major and 4 minor ticks, and the same values go
    // to every gauge.
    c_.iStripChartX1->SetYAxisRange(0.0, 150.0);
    c_.iStripChartX1->SetYAxisTickMajorCount(7);
    c_.iStripChartX1->SetYAxisTickMinorCount(4);
    for (auto* gauge : c_.iLinearGaugeX1) {
        gauge->SetPositionMax(150.0);
        gauge->SetTickMajorCount(7);
        gauge->SetTickMinorCount(4);
    }
}

void DisplayOptions::applyChannelVisibility()
{
    // An unticked value is hidden for every sensor, while a ticked value is shown only for ticked
    // sensors; other channels keep their current visibility.
    for (int k = 1; k <= 6; ++k) {
        for (int s = 1; s <= kSensors; ++s) {
            if (!c_.CheckChartDisplay[k]->isChecked())
                c_.iStripChartX1->SetChannelVisible(loggingChannel(s, k), false);
            else if (c_.CheckShow[s]->isChecked())
                c_.iStripChartX1->SetChannelVisible(loggingChannel(s, k), true);
        }
    }
}

// ---------------------------------------------------------------- scales

void DisplayOptions::OptionScaleX_Click()
{
    // The three options are copied into entries 0 to 2, and the core picks the span from whichever
    // one is checked.
    std::array<bool, kScaleOptionCount> selected{};
    for (int k = 1; k <= 3; ++k)
        selected[k - 1] = c_.OptionScaleX[k]->isChecked();
    // With nullopt the axis stays unchanged; a new span always restarts the axis at 0.
    if (const auto span = monitor::OptionScaleX_Click(selected)) {
        c_.iStripChartX1->SetXAxisSpan(*span);
        c_.iStripChartX1->SetXAxisMin(0.0);
    }
}

void DisplayOptions::OptionScaleChart_Click(int index)
{
    if (const auto scale = monitor::OptionScaleChart_Click(index)) {
        c_.iStripChartX1->SetYAxisRange(scale->min, scale->max);
        c_.iStripChartX1->SetYAxisTickMajorCount(scale->tickMajorCount);
        c_.iStripChartX1->SetYAxisTickMinorCount(scale->tickMinorCount);
    }
}

void DisplayOptions::OptionScaleGauge_Click(int index)
{
    if (const auto scale = monitor::OptionScaleGauge_Click(index)) {
        for (auto* gauge : c_.iLinearGaugeX1) {
            gauge->SetPositionMax(scale->positionMax);
            gauge->SetTickMajorCount(scale->tickMajorCount);
            gauge->SetTickMinorCount(scale->tickMinorCount);
        }
    }
}

void DisplayOptions::cmd_zoom_xy_Click()
{
    // The step is derived from the current state, and its height change, given in twips, is
    // converted to pixels before the resize.
    const ZoomStep step = monitor::cmd_zoom_xy_Click(graphEnlarged_);
    QWidget* chart = c_.iStripChartX1;
    chart->resize(chart->width(), chart->height() + common::twipsToPx(step.heightDeltaTwips));
    // The enlarged chart is raised so that it is drawn over the widgets it now overlaps.
    chart->raise();
    graphEnlarged_ = step.graphEnlarged;
    c_.cmd_zoom_xy->setText(toQt(step.caption));
}

void DisplayOptions::graphResized()
{
    // Only resets the state and the caption; the layout has already set the height, so nothing is
    // resized here.
    if (!graphEnlarged_)
        return;
    graphEnlarged_ = false;
    c_.cmd_zoom_xy->setText(toQt(kEnlargeCaption));
}

// ---------------------------------------------------------------- chart selection

bool DisplayOptions::CheckChartDisplay(int value) const { return c_.CheckChartDisplay.at(value)->isChecked(); }
bool DisplayOptions::CheckShow(int sensor) const { return c_.CheckShow.at(sensor)->isChecked(); }
void DisplayOptions::setCheckShow(int sensor, bool ticked) { c_.CheckShow.at(sensor)->setChecked(ticked); }
void DisplayOptions::enableCheckShow(int sensor) { c_.CheckShow.at(sensor)->setEnabled(true); }
void DisplayOptions::SetChannelVisible(int channel, bool visible)
{
    c_.iStripChartX1->SetChannelVisible(channel, visible);
}
std::string DisplayOptions::CmdShowNoneCaption() const { return fromQt(c_.CmdShowNone->text()); }
void DisplayOptions::setCmdShowNoneCaption(std::string_view caption) { c_.CmdShowNone->setText(toQt(caption)); }

}  // namespace monitor
