#include "viewer/file_viewer.h"

#include "common/message_box.h"
#include "common/program_title.h"
#include "common/qt_text.h"
#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/strip_chart.h"
#include "settings/settings_save.h"
#include "viewer/replay_line.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace viewer {

Q_LOGGING_CATEGORY(lcCursorTrace, "ravo.viewer.cursor")

namespace {

using common::toQt;

// The chart's room for the points of a whole file.
constexpr int kDataCapacityLow = 21'000'000;
constexpr int kDataCapacityHigh = 22'500'000;

// Undoes the greyed look of an absent sensor: scale 0 to 150, 7 major and 4
// minor ticks, the bar at 0. The pointer colour stays.
void gaugeReset(instruments::iLinearGaugeX& gauge)
{
    gauge.SetSectionColor1(0xC0C0C0);
    gauge.SetTickLabelColor(0);
    gauge.SetTickMajorColor(0);
    gauge.SetTickMinorColor(0);
    gauge.SetPositionMax(150.0);
    gauge.SetTickMajorCount(7);
    gauge.SetTickMinorCount(4);
    gauge.SetPositionMin(0.0);
    gauge.BeginUpdate();
    gauge.SetPosition(0.0);
    gauge.EndUpdate();
}

void setGaugePosition(instruments::iLinearGaugeX& gauge, double position)
{
    gauge.BeginUpdate();
    gauge.SetPosition(position);
    gauge.EndUpdate();
}

}  // namespace

FileViewer::FileViewer(FileViewerContext context, FileViewerHooks hooks)
    : ctx_(context),
      c_(context.controls),
      hooks_(std::move(hooks)),
      CommonDialog1(&context.window),
      selection_(*this, [this] {
          // As live decoding: all 16 until a parameter record names the count.
          return parameterRecordSeen_ ? ctx_.data.parameters.SensorCount : std::int16_t{kSensors};
      })
{
}

FileViewer::~FileViewer() = default;

void FileViewer::connectMenus()
{
    connect(c_.MenueFileLoad, &QAction::triggered, this, &FileViewer::MenueFileLoad_Click);
    connect(c_.MenueFileStop, &QAction::triggered, this, &FileViewer::MenueFileStop_Click);
    connect(c_.MenueFileSwap, &QAction::triggered, this, &FileViewer::MenueFileSwap_Click);
    connect(c_.MenueFileUnload, &QAction::triggered, this, &FileViewer::MenueFileUnload_Click);
    connect(c_.iStripChartX1, &instruments::iStripChartX::CursorChange, this, &FileViewer::iStripChartX1_CursorChange);
    connect(c_.iStripChartX1, &instruments::iStripChartX::ChartToggle, this, &FileViewer::iStripChartX1_ChartToggle);
    for (int k = 1; k <= kValues; ++k)
        connect(c_.OptionDisplayGauge[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OptionDisplayGauge_Click();
        });
}

// ---------------------------------------------------------------- File menu

void FileViewer::MenueFileLoad_Click()
{
    CommonDialog1.Filter = kLogFileFilter;
    CommonDialog1.FileName.clear();
    CommonDialog1.ShowOpen();
    LoadedFileName_ = CommonDialog1.FileName;
    if (LoadedFileName_.isEmpty())
        return;  // cancelled: the window stays as it was
    loadFile(LoadedFileName_);
}

void FileViewer::loadFile(QString path)
{
    LoadedFileName_ = path;
    // The file is opened and its first bytes read before the window changes:
    // a file that cannot be read leaves it as a cancelled Load does.
    FileSource source;
    LineReader reader(source);
    if (!source.open(QFile::encodeName(path).toStdString()) || !reader.prime()) {
        LoadedFileName_.clear();
        common::showMessage(&ctx_.window, path + kCannotReadText);
        return;
    }

    // Only a file's own records tell that it has the peak acceleration; a Load
    // that ends before here leaves the live values' meaning as it was.
    ctx_.data.PeakAccelPresent = false;
    FileModeFlag_ = 1;
    FileLoaded_ = true;
    ctx_.window.setWindowTitle(QStringLiteral("Tarquen / Tivex Data Logger ") + common::kVersionText +
                               " *** Loaded File:" + LoadedFileName_ + "  ***");
    c_.MenueSetupAction->setEnabled(false);
    c_.MenueFileStop->setEnabled(true);
    c_.MenueFileLoad->setEnabled(false);
    c_.MenueFileUnload->setEnabled(false);
    c_.MenueStartStop->setEnabled(false);
    StopLoading_ = false;
    // Six hours of the X axis and 0 to 150, applied also when already selected.
    c_.OptionScaleX[3]->setChecked(true);
    hooks_.OptionScaleX_Click();
    c_.OptionScaleChart[3]->setChecked(true);
    hooks_.OptionScaleChart_Click(3);
    enterFileModeControls();
    prepareSensors();
    c_.CheckChartDisplay[7]->setChecked(true);
    c_.CheckChartDisplay[8]->setChecked(true);

    DisplayFileData(reader, source.size());
    source.close();

    c_.MenueFileUnload->setEnabled(true);
    c_.MenueFileStop->setEnabled(false);
    if (lastReplay_.readFailed)
        common::showMessage(&ctx_.window, path + kCannotReadText);
}

void FileViewer::MenueFileStop_Click()
{
    StopLoading_ = true;
    c_.MenueFileStop->setEnabled(false);
}

bool FileViewer::MenueFileSwap_Click()
{
    // The item's check mark has already flipped when a click reaches here;
    // SwapMonthDay holds the state before the click.
    setSwapMonthDay(!SwapMonthDay_);
    ctx_.config.SwapDate = SwapMonthDay_ ? 1 : 0;
    // The swap holds for this run whether or not it could be stored.
    return settings::saveSettings(&ctx_.window, ctx_.cfg, ctx_.config, {{"SWAPDATE", SwapMonthDay_ ? "1" : "0"}});
}

void FileViewer::setSwapMonthDay(bool on)
{
    SwapMonthDay_ = on;
    c_.MenueFileSwap->setChecked(on);
}

void FileViewer::MenueFileUnload_Click()
{
    c_.MenueSetupAction->setEnabled(true);
    // Before the boxes are ticked below, so that their handlers act in logging mode.
    FileLoaded_ = false;
    ctx_.data.PeakAccelPresent = false;
    Value1CaptionMode_ = 0;
    // Before the start-up sequence, which takes the colours from the pointers.
    for (int i = 0; i < kSensors; ++i) {
        ctx_.sensorColor[i] = c_.iLedRectangleXl[i]->ActiveColor();
        c_.iLinearGaugeX1[i]->SetPointerColor(ctx_.sensorColor[i]);
    }
    c_.MenueFileUnload->setEnabled(false);
    c_.MenueFileStop->setEnabled(false);
    c_.MenueFileLoad->setEnabled(true);
    c_.MenueStartStop->setEnabled(true);
    leaveFileModeControls();
    eventText_.clear();
    showEventBox();
    FileModeFlag_ = 0;
    c_.MenueEvaAction->setVisible(false);
    prepareSensors();
    c_.CheckChartDisplay[7]->setChecked(true);
    c_.CheckChartDisplay[8]->setChecked(true);
    hooks_.Form_Load();
}

// Hides or disables what only serves live data.
void FileViewer::enterFileModeControls()
{
    c_.Frame_x->setEnabled(false);
    c_.Frame_relais->hide();
    for (auto* led : {c_.LED_RDY, c_.LED_Prealarm, c_.LED_Alarm})
        led->hide();
    for (int i = 0; i < kSensors; ++i) {
        for (QWidget* w : {static_cast<QWidget*>(c_.lbl_rdy[i]), static_cast<QWidget*>(c_.Lbl_opa[i]),
                           static_cast<QWidget*>(c_.Lbl_temp[i])})
            w->hide();
        for (auto* led : {c_.sled_rdy[i], c_.oled_palm[i], c_.oled_malm[i], c_.tled_palm[i], c_.tled_malm[i],
                          c_.sled_alminh[i]})
            led->hide();
    }
    for (auto* label : {c_.Label2, c_.Label4, c_.Label5, c_.Label6, c_.Label7, c_.Label8})
        label->hide();
    for (auto* legend : {c_.iLedRectangleX1, c_.iLedRectangleX2, c_.iLedRectangleX3})
        legend->hide();
    for (int k = 1; k <= 3; ++k)
        c_.OptionScaleX[k]->setEnabled(false);
    c_.TextMessages->clear();
    c_.Txt_ComError->clear();
    eventText_.clear();
    showEventBox();
    c_.FrameMessages->setEnabled(false);
    c_.cmd_ext->setEnabled(false);
    c_.FrameComError->setEnabled(false);
    c_.Lbl_mode->setStyleSheet("color: #FF0000");
    c_.Lbl_mode->setText("file mode");
}

// Shows and enables them again, the lamps switched off.
void FileViewer::leaveFileModeControls()
{
    c_.Frame_x->setEnabled(true);
    for (int k = 1; k <= 3; ++k)
        c_.OptionScaleX[k]->setEnabled(true);
    c_.OptionScaleX[1]->setChecked(true);  // raises its handler: a span of 2 minutes
    c_.FrameMessages->setEnabled(true);
    c_.cmd_ext->setEnabled(true);
    c_.FrameComError->setEnabled(true);
    c_.Lbl_mode->setStyleSheet("color: #000000");
    c_.Lbl_mode->setText("logging mode");
    for (int k = 1; k <= 6; ++k)
        c_.OptionDisplayGauge[k]->setEnabled(true);
    c_.Frame_relais->show();
    for (auto* led : {c_.LED_RDY, c_.LED_Prealarm, c_.LED_Alarm}) {
        led->show();
        led->SetActive(false);
    }
    for (int i = 0; i < kSensors; ++i) {
        for (QWidget* w : {static_cast<QWidget*>(c_.lbl_rdy[i]), static_cast<QWidget*>(c_.Lbl_opa[i]),
                           static_cast<QWidget*>(c_.Lbl_temp[i])})
            w->show();
        for (auto* led : {c_.sled_rdy[i], c_.sled_alminh[i], c_.oled_palm[i], c_.oled_malm[i], c_.tled_palm[i],
                          c_.tled_malm[i]}) {
            led->show();
            led->SetActive(false);
        }
    }
    for (auto* label : {c_.Label2, c_.Label4, c_.Label5, c_.Label6, c_.Label7, c_.Label8})
        label->show();
    for (auto* legend : {c_.iLedRectangleX1, c_.iLedRectangleX2, c_.iLedRectangleX3})
        legend->show();
}

// Every sensor in its normal look, its box ticked and enabled.
void FileViewer::prepareSensors()
{
    for (int s = 1; s <= kSensors; ++s) {
        const int i = s - 1;
        gaugeReset(*c_.iLinearGaugeX1[i]);
        c_.TextGauge[i]->setEnabled(true);
        c_.TextGauge[i]->clear();
        c_.Label3[i]->setEnabled(true);
        c_.CheckShow[s]->setChecked(true);
        c_.CheckShow[s]->setEnabled(true);
    }
}

// The event box shows the replay's text (empty outside a replay).
void FileViewer::showEventBox()
{
    monitor::EventBox& box = ctx_.events.eventBox();
    box.clear();
    box.append(eventText_.text());
    ctx_.events.publishEventBox();
    eventTextChanged_ = false;
}

// ---------------------------------------------------------------- replay

// The chart emptied and given room for a whole file, then one channel for
// every ticked sensor and value.
void FileViewer::prepareChart()
{
    instruments::iStripChartX& chart = *c_.iStripChartX1;
    chart.RemoveAllChannels();
    chart.ClearAllData();
    chart.SetDataCapacityLow(kDataCapacityLow);
    chart.SetDataCapacityHigh(kDataCapacityHigh);
    chart.SetDataCapacity(dataCapacity_);

    const ReplaySelection ticked = selection();
    for (int k = 1; k <= kValues; ++k) {
        if (ticked.valueTicked[k]) {
            c_.OptionDisplayGauge[k]->setChecked(true);  // the first ticked value
            break;
        }
    }
    const ChannelAllocation allocation = allocateChannels(ticked.valueTicked, ticked.sensorTicked);
    for (int s = 1; s <= kSensors; ++s) {
        if (!ticked.sensorTicked[s]) {
            c_.CheckShow[s]->setEnabled(false);
            continue;
        }
        for (int k = 1; k <= kValues; ++k) {
            if (ticked.valueTicked[k]) {
                chart.AddChannel(toQt(monitor::channelName(s, k)), ctx_.sensorColor[s - 1],
                                 monitor::valueLineStyle(k), monitor::valueLineWidth(k));
            } else {
                // From here on no value without channels can be ticked.
                c_.CheckChartDisplay[k]->setEnabled(false);
                c_.OptionDisplayGauge[k]->setEnabled(false);
            }
        }
    }
    selection_.setAllocation(allocation);
}

void FileViewer::DisplayFileData(LineReader& reader, std::uint64_t fileSize)
{
    prepareChart();
    parameterRecordSeen_ = false;
    sinceShown_.invalidate();  // the first pause shows what was read
    instruments::iStripChartX& chart = *c_.iStripChartX1;
    // The chart draws only while pending events run, not after every line.
    chart.BeginUpdate();
    lastReplay_ = viewer::DisplayFileData(reader, fileSize, chart.store().rowLimit(), selection_.allocation(), *this,
                                          ctx_.data, Value1CaptionMode_);
    chart.EndUpdate();
    // A file longer than the chart's room loses its start from the chart:
    // the operator is told what the chart still shows.
    if (lastReplay_.chartCut)
        appendEventLine(chartCutNote(*lastReplay_.chartCut));
    showEventBox();

    // Values 7 and 8 keep their channels and points, hidden.
    c_.CheckChartDisplay[7]->setChecked(false);
    c_.CheckChartDisplay[8]->setChecked(false);
    for (int s = sensorsShownAfterReplay(lastReplay_) + 1; s <= kSensors; ++s)
        ctx_.decoderView.greyOutSensor(s);
}

ReplaySelection FileViewer::selection() const
{
    ReplaySelection s;
    for (int k = 1; k <= kValues; ++k)
        s.valueTicked[k] = c_.CheckChartDisplay[k]->isChecked();
    for (int n = 1; n <= kSensors; ++n)
        s.sensorTicked[n] = c_.CheckShow[n]->isChecked();
    s.swapMonthDay = SwapMonthDay_;
    s.stopLoading = StopLoading_ || (hooks_.programEnded && hooks_.programEnded());
    return s;
}

void FileViewer::letPendingEventsRun()
{
    // What was read so far is shown at the first pause, then a few times a
    // second, not at every pause: a redraw of the whole chart costs more
    // than reading 20001 lines.
    if (!sinceShown_.isValid() || sinceShown_.elapsed() >= kReplayRedrawMs) {
        if (eventTextChanged_)
            showEventBox();
        instruments::iStripChartX& chart = *c_.iStripChartX1;
        chart.EndUpdate();
        QCoreApplication::processEvents();
        chart.BeginUpdate();
        sinceShown_.start();
        return;
    }
    QCoreApplication::processEvents();
}

void FileViewer::plotPoints(double x, std::span<const monitor::ChartPoint> points)
{
    instruments::iStripChartX& chart = *c_.iStripChartX1;
    chart.BeginUpdate();
    chart.SetX(x);
    for (const monitor::ChartPoint& p : points)
        chart.AddPoint(p.channel, -1, p.value);
    chart.EndUpdate();
}

void FileViewer::setValueOneCaption(std::string_view caption) { ctx_.decoderView.setValueOneCaption(caption); }

void FileViewer::showEvaluatorMenu()
{
    parameterRecordSeen_ = true;
    ctx_.decoderView.showEvaluatorMenu();
}

void FileViewer::appendEventLine(std::string_view line)
{
    eventText_.append(line);
    eventTextChanged_ = true;
}

void FileViewer::blankSensorReadout(int sensor)
{
    c_.TextGauge[sensor - 1]->clear();
    setGaugePosition(*c_.iLinearGaugeX1[sensor - 1], 0.0);
}

// ---------------------------------------------------------------- cursor read-out

double FileViewer::ChannelValueAt(int channel, int index) const
{
    return c_.iStripChartX1->ChannelValueAt(channel, index);
}

void FileViewer::iStripChartX1_CursorChange()
{
    if (FileModeFlag_ != 1 || !showCursorValues())
        return;
    const instruments::iStripChartX& chart = *c_.iStripChartX1;
    qCDebug(lcCursorTrace).noquote() << toQt(cursorTraceText(chart.CursorIndex(), chart.XValueAt(chart.CursorIndex()),
                                                             common::systemDecimalSeparator()));
}

void FileViewer::OptionDisplayGauge_Click()
{
    // Live values follow the option at the next display tick; a file has no
    // tick, so the read-out at the cursor is shown anew for the new option.
    if (FileModeFlag_ == 1)
        showCursorValues();
}

bool FileViewer::showCursorValues()
{
    const instruments::iStripChartX& chart = *c_.iStripChartX1;
    const int index = chart.CursorIndex();
    if (index < 0 || !get_time(chart.XValueAt(index)))
        return false;

    CursorSelectors selectors;
    for (int k = 1; k <= kValues; ++k) {
        selectors.valueEnabled[k] = c_.CheckChartDisplay[k]->isEnabled();
        if (c_.OptionDisplayGauge[k]->isChecked())
            selectors.selectedGauge = k;
    }
    for (int s = 1; s <= kSensors; ++s)
        selectors.sensorTicked[s] = c_.CheckShow[s]->isChecked();
    selectors.peakAccelPresent = ctx_.data.PeakAccelPresent;

    const char sep = common::systemDecimalSeparator();
    const CursorReadout readout =
        DisplayCursorValues(index, selection_.allocation(), selectors, *this, ctx_.data.sensors, sep);
    for (const CursorGauge& g : readout.gauges) {
        instruments::iLinearGaugeX& gauge = *c_.iLinearGaugeX1[g.sensor - 1];
        if (g.pointerColor)
            gauge.SetPointerColor(*g.pointerColor);
        if (g.positionMin)
            gauge.SetPositionMin(*g.positionMin);
        if (g.position)
            setGaugePosition(gauge, *g.position);
        else if (g.positionAtMin)
            setGaugePosition(gauge, gauge.PositionMin());
        if (g.text)
            c_.TextGauge[g.sensor - 1]->setText(toQt(*g.text));
    }
    hooks_.showTemperatures(monitor::cot_temperature(ctx_.data, sep, readout.temperatureGaps));
    return true;
}

void FileViewer::iStripChartX1_ChartToggle()
{
    instruments::iStripChartX& chart = *c_.iStripChartX1;
    chart.SetToggleOption(!chart.ToggleOption());
}

}  // namespace viewer
