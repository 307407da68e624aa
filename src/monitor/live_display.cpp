/*
 * Puts each display tick on the main window's widgets. A QTimer calls DisplayLiveData, which has
 * the core compute the tick from the shared measurement data into the members status_ and tick_.
 * It then applies the chart points and gauges, the temperature plots and the status step, each in
 * its own guarded call. The object also serves as StatusActions and AlertRecorder, so the status
 * step calls back into setLamp, openAlarmWindow and the event-text methods. The alarm window is
 * made on demand, forgotten when it emits closed, and kept beside the stop prompt while that
 * prompt is shown.
 */
#include "monitor/live_display.h"

#include "common/guarded_step.h"
#include "common/qt_text.h"
#include "common/text_format.h"
#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"
#include "instruments/strip_chart.h"
#include "monitor/alarm_sound.h"
#include "monitor/event_log.h"
#include "monitor/frm_main_controls.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace monitor {

namespace {

using common::guarded;
using common::toQt;

// Upper bound on the strip chart's history; applyDisplayTiming clamps the history length derived
// from the refresh mode to it.
constexpr int kMaxHistoryLength = 692000;

}  // namespace

// The controls, data, event log and stop prompt are held by reference and must outlive this
// object. The default sound player is replaced through setAlarmSound.
LiveDisplay::LiveDisplay(FrmMainControls& controls, const common::MeasurementData& data, EventLog& events,
                         const QWidget& stopPrompt, const QString& workingDir, const QString& programFolder,
                         std::function<bool()> programEnded)
    : c_(controls),
      data_(data),
      events_(events),
      stopPrompt_(stopPrompt),
      programFolder_(programFolder),
      programEnded_(std::move(programEnded)),
      sound_(std::make_unique<SystemAlarmSound>(workingDir, programFolder))
{
    // The interval holds until applyDisplayTiming sets one from the refresh mode. The timer is not
    // started here; callers start it through TimerDisplay().
    timerDisplay_.setInterval(200);
    connect(&timerDisplay_, &QTimer::timeout, this, &LiveDisplay::DisplayLiveData);
}

// The alarm window is a window of its own, not a child of the main window
// (it must stay confirmable while a dialog is modal there); it goes with the
// display whose sound and records it uses.
LiveDisplay::~LiveDisplay() { delete alert_; }

void LiveDisplay::setAlarmSound(std::unique_ptr<AlarmSound> sound) { sound_ = std::move(sound); }

// ---------------------------------------------------------------- display tick

int LiveDisplay::selectedGaugeOption() const
{
    // Returns the first checked option among indices 1..8, or 0 when none is checked, which the
    // compute functions treat as no gauge to update.
    for (int k = 1; k <= 8; ++k)
        if (c_.OptionDisplayGauge[k]->isChecked())
            return k;
    return 0;
}

void LiveDisplay::DisplayLiveData()
{
    // Read once per tick, so every gauge text of the tick uses the same separator.
    const char sep = common::systemDecimalSeparator();
    bool computed = false;
    // computed is set only if the lambda runs to its end. Otherwise the tick stops here, so no
    // apply step draws a half-filled tick_.
    guarded([&] {
        computeDisplayTick(data_, selectedGaugeOption(), sep, status_, tick_);
        computed = true;
    });
    if (!computed)
        return;
    // Each part stands alone: a failing one never keeps the next from running.
    guarded([&] { applyDisplayValues(tick_.values); });
    guarded([&] { applyTemperatureRedraw(tick_.temperature); });
    guarded([&] { runStatusTick(tick_.status, *this); });
}

void LiveDisplay::applyDisplayValues(const DisplayValues& v)
{
    // SetXNow runs once before all AddPoint calls, so every point of the tick lands at the same
    // time mark. The gauges are written inside the same chart bracket.
    instruments::iStripChartX* chart = c_.iStripChartX1;
    chart->BeginUpdate();
    chart->SetXNow();
    for (const ChartPoint& p : v.points)
        chart->AddPoint(p.channel, -1, p.value);
    for (const GaugeUpdate& g : v.gauges)
        applyGauge(g);
    chart->EndUpdate();
}

void LiveDisplay::applyGauge(const GaugeUpdate& g)
{
    // sensor is 1-based. at() throws std::out_of_range for a sensor outside the gauge array rather
    // than indexing past it.
    instruments::iLinearGaugeX* gauge = c_.iLinearGaugeX1.at(static_cast<std::size_t>(g.sensor - 1));
    gauge->SetPointerColor(g.pointerColor);
    gauge->SetPositionMin(g.positionMin);
    gauge->BeginUpdate();
    gauge->SetPosition(g.position);
    gauge->EndUpdate();
    c_.TextGauge.at(static_cast<std::size_t>(g.sensor - 1))->setText(toQt(g.text));
}

// Fills its own list rather than tick_, so a tick's stored values are left as they are. Unlike the
// tick, this call is not wrapped in guarded.
void LiveDisplay::showGaugeValues()
{
    std::vector<GaugeUpdate> gauges;
    computeGaugeValues(data_, selectedGaugeOption(), common::systemDecimalSeparator(), gauges);
    for (const GaugeUpdate& g : gauges) {
        // A box with nothing in it has no value to show in another form.
        if (!c_.TextGauge.at(static_cast<std::size_t>(g.sensor - 1))->text().isEmpty())
            applyGauge(g);
    }
}

// An empty intervalMs keeps the current tick interval, while the history length is always set,
// clamped to kMaxHistoryLength.
void LiveDisplay::applyDisplayTiming(int refreshMode)
{
    const DisplayTiming timing = InitChartTiming(refreshMode);
    if (timing.intervalMs)
        timerDisplay_.setInterval(*timing.intervalMs);
    c_.iStripChartX1->SetHistoryLength(std::min(timing.historyLength(), kMaxHistoryLength));
}

// ---------------------------------------------------------------- temperature plots

void LiveDisplay::applyTemperatureRedraw(const TemperatureRedraw& t)
{
    // Steps run in a fixed order: spans, cot clear, range labels, cot bars and text, diff clear,
    // diff bars and text, then the alarm line on diff channel 1. Each field left empty skips its
    // step.
    instruments::iPlotX* cot = c_.iPlotX_cot;
    instruments::iPlotX* diff = c_.iPlotX_diff;
    // Each bar gets its own update bracket. The width goes to the point at bar.pointIndex, which
    // the bar must name, since AddXY returns no index here.
    const auto addBar = [](instruments::iPlotX* plot, const PlotBar& bar) {
        plot->BeginUpdate();
        instruments::PlotChannel& ch = plot->Channel(0);
        ch.AddXY(bar.x, bar.y);
        ch.SetPointWidth(bar.pointIndex, bar.width);
        plot->EndUpdate();
    };
    if (t.xSpan) {
        cot->XAxis(0).SetSpan(*t.xSpan);
        diff->XAxis(0).SetSpan(*t.xSpan);
    }
    if (t.clearCot)
        cot->ClearAllData();
    if (t.rangeText) {
        c_.Lbl_ztemp1->setText(toQt(*t.rangeText));
        c_.Lbl_tddiff1->setText(toQt(*t.rangeText));
    }
    for (const PlotBar& bar : t.cotBars)
        addBar(cot, bar);
    if (t.cotText)
        c_.Lbl_ztemp->setText(toQt(*t.cotText));
    if (t.clearDiff)
        diff->ClearAllData();
    for (const PlotBar& bar : t.diffBars)
        addBar(diff, bar);
    if (t.diffText)
        c_.Lbl_tddiff->setText(toQt(*t.diffText));
    for (const PlotPoint& p : t.alarmLine) {
        diff->BeginUpdate();
        diff->Channel(1).AddXY(p.x, p.y);
        diff->EndUpdate();
    }
}

// Both plots lose all their channels first, so calling this again rebuilds the channels instead of
// adding to them.
void LiveDisplay::cot_temp_init_apply()
{
    const TemperaturePlotSetup setup = cot_temp_init();
    const auto apply = [](instruments::iPlotX* plot, const PlotSetup& s) {
        // Channels are added in order, so channel i is configured from s.channels[i]. An empty
        // titleText or axisCountA leaves that setting as the plot has it.
        for (std::size_t i = 0; i < s.channels.size(); ++i) {
            plot->AddChannel();
            instruments::PlotChannel& ch = plot->Channel(static_cast<int>(i));
            const PlotChannelSetup& cs = s.channels[i];
            ch.SetTraceLineWidth(cs.traceLineWidth);
            ch.SetChannelOption(cs.channelOption);
            ch.SetColor(cs.color);
            if (cs.titleText)
                ch.SetTitleText(toQt(*cs.titleText));
        }
        plot->SetTitleText(toQt(s.titleText));
        plot->SetInitSetting(s.initSetting);
        instruments::PlotAxis& x = plot->XAxis(0);
        x.SetMin(s.xAxis.min);
        x.SetSpan(s.xAxis.span);
        x.SetAxisFlagB(s.xAxis.axisFlagB);
        instruments::PlotAxis& y = plot->YAxis(0);
        y.SetMin(s.yAxis.min);
        y.SetSpan(s.yAxis.span);
        y.SetAxisValueA(s.yAxis.axisValueA);
        if (s.yAxis.axisCountA)
            y.SetAxisCountA(*s.yAxis.axisCountA);
        y.SetMinorCount(s.yAxis.minorCount);
        y.SetAxisFlagF(s.yAxis.axisFlagF);
        y.SetAxisFlagC(s.yAxis.axisFlagC);
        y.SetAxisFlagD(s.yAxis.axisFlagD);
        y.SetTitle(toQt(s.yAxis.title));
        y.SetAxisFlagE(s.yAxis.axisFlagE);
        y.SetAxisFlagA(s.yAxis.axisFlagA);
    };
    c_.iPlotX_cot->RemoveAllChannels();
    c_.iPlotX_diff->RemoveAllChannels();
    apply(c_.iPlotX_cot, setup.cot);
    apply(c_.iPlotX_diff, setup.diff);
}

// ---------------------------------------------------------------- logging-mode channels

void LiveDisplay::clearChart()
{
    c_.iStripChartX1->RemoveAllChannels();
    c_.iStripChartX1->ClearAllData();
}

// Copies each sensor's gauge pointer colour into sensorColor_ and onto its legend lamp. Both
// arrays are indexed 0..kSensors-1 for sensors 1..kSensors.
void LiveDisplay::takeSensorColorsFromGauges()
{
    for (int i = 0; i < kSensors; ++i) {
        sensorColor_[i] = c_.iLinearGaugeX1[i]->GetPointerColor(0);
        c_.iLedRectangleXl[i]->SetActiveColor(sensorColor_[i]);
    }
}

void LiveDisplay::takeSensorColorsFromLegend()
{
    for (int i = 0; i < kSensors; ++i)
        sensorColor_[i] = c_.iLedRectangleXl[i]->ActiveColor();
}

void LiveDisplay::addLoggingChannels()
{
    // The channels come in the order loggingChannels returns them, coloured from the current
    // sensorColor_, so the colours must be taken first.
    for (const ChannelSpec& ch : loggingChannels(sensorColor_))
        c_.iStripChartX1->AddChannel(toQt(ch.name), ch.color, ch.lineStyle, ch.lineWidth);
}

void LiveDisplay::chartSetXNow() { c_.iStripChartX1->SetXNow(); }

// Adds one 0.0 point to each of the kLoggingChannelCount channels in one bracket. It does not move
// the time mark; chartSetXNow does that separately.
void LiveDisplay::chartAddZeroPoints()
{
    c_.iStripChartX1->BeginUpdate();
    for (int ch = 0; ch < kLoggingChannelCount; ++ch)
        c_.iStripChartX1->AddPoint(ch, -1, 0.0);
    c_.iStripChartX1->EndUpdate();
}

// ---------------------------------------------------------------- status lamps, events, alarm window

void LiveDisplay::setLamp(Lamp lamp, int sensor, bool on)
{
    // Sensor numbers below 1 clamp to index 0, so the main lamps, which ignore sensor, can be
    // passed 0. Sensor 3 gives index 2. A sensor past the array makes at() throw.
    const auto i = static_cast<std::size_t>(std::max(sensor - 1, 0));
    switch (lamp) {
    case Lamp::LED_RDY: c_.LED_RDY->SetActive(on); break;
    case Lamp::LED_Alarm: c_.LED_Alarm->SetActive(on); break;
    case Lamp::LED_Prealarm: c_.LED_Prealarm->SetActive(on); break;
    case Lamp::sled_rdy: c_.sled_rdy.at(i)->SetActive(on); break;
    case Lamp::sled_alminh: c_.sled_alminh.at(i)->SetActive(on); break;
    case Lamp::oled_palm: c_.oled_palm.at(i)->SetActive(on); break;
    case Lamp::oled_malm: c_.oled_malm.at(i)->SetActive(on); break;
    case Lamp::tled_palm: c_.tled_palm.at(i)->SetActive(on); break;
    case Lamp::tled_malm: c_.tled_malm.at(i)->SetActive(on); break;
    }
}

void LiveDisplay::SetEventtext(std::int16_t code, std::int16_t sensnr) { events_.SetEventtext(code, sensnr); }
void LiveDisplay::SetInfotext(const std::string& text) { events_.SetInfotext(text); }
void LiveDisplay::SetEvtInfotext(const std::string& text) { events_.SetEvtInfotext(text); }

// An existing window is reused and gains the newly named label, so both relay labels can show at
// once.
void LiveDisplay::openAlarmWindow(AlarmLabel label)
{
    if (label == AlarmLabel::None)
        return;
    if (!alert_) {
        alert_ = new FrmAlert(*this, *sound_, programFolder_);
        // Closed means gone: the next alarm opens a new window from its design look.
        connect(alert_, &FrmAlert::closed, this, [this] { alert_ = nullptr; });
        if (QScreen* screen = QGuiApplication::primaryScreen())
            alert_->move(screen->geometry().center() - alert_->rect().center());
    }
    (label == AlarmLabel::Lbl_relay ? alert_->Lbl_relay : alert_->Lbl_relay2)->setVisible(true);
    alert_->show();
    alert_->raise();
    if (stopPrompt_.isVisible())
        keepAlarmClearOf(stopPrompt_.frameGeometry());
}

void LiveDisplay::keepAlarmClearOf(const QRect& prompt)
{
    // The gap also covers a window frame not yet drawn round the prompt.
    constexpr int kGap = 10;
    // Prompt at (100,100), 400x200: QRect's right is 499, so clear spans 90..509 by 90..309. A
    // 300-wide alarm would go at left -210. If the screen's room starts at 0, that fails and the
    // alarm moves to left 510, keeping its top.
    const QRect clear = prompt.adjusted(-kGap, -kGap, kGap, kGap);
    if (!alert_ || !alert_->frameGeometry().intersects(clear))
        return;
    const QRect alarm = alert_->frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, room is clear itself, so any alarm of nonzero width tests left of it and is
    // placed on the right.
    const QRect room = screen ? screen->availableGeometry() : clear;
    int left = clear.left() - alarm.width();  // beside it on the left, else on the right
    if (left < room.left())
        left = clear.right() + 1;
    alert_->move(left, alarm.top());
}

void LiveDisplay::stopAtExit()
{
    // The window is dropped before the timer stops, so no further tick can reopen or touch it.
    if (alert_)
        alert_->dropWithoutConfirmation();  // the program stops at once, unconfirmed
    timerDisplay_.stop();
}

}  // namespace monitor
