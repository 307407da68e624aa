#pragma once
// File mode of the main window: the File menu's Load, Stop Loading, Swap
// Month-Day and Unload, the replay of a recorded data-log file into the
// window's chart, gauges and selectors, and the read-out at the chart's data
// cursor. The main window owns one FileViewer and lends it its controls;
// the replay itself and the read-out are core logic (replay.h,
// cursor_readout.h), this class applies them to the widgets.

#include "common/common_dialog.h"
#include "common/measurement_data.h"
#include "link/decoder_view.h"
#include "monitor/chart_channels.h"
#include "monitor/event_log.h"
#include "monitor/frm_main_controls.h"
#include "monitor/temperature_plots.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"
#include "viewer/cursor_readout.h"
#include "viewer/file_mode_selection.h"
#include "viewer/replay.h"
#include "viewer/replay_event_text.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace viewer {

Q_DECLARE_LOGGING_CATEGORY(lcCursorTrace)

// Steps of the main window that file mode runs.
struct FileViewerHooks {
    std::function<void()> Form_Load;                // the start-up sequence, rerun by Unload
    std::function<void()> OptionScaleX_Click;       // applies the selected "X-Axis scale" option
    std::function<void(int)> OptionScaleChart_Click;
    std::function<void(const monitor::TemperatureRedraw&)> showTemperatures;
    std::function<bool()> programEnded;             // Exit was chosen: a running replay ends
};

// What the main window lends file mode.
struct FileViewerContext {
    QWidget& window;
    monitor::FrmMainControls& controls;
    common::MeasurementData& data;
    evalink::DecoderView& decoderView;  // value-1 captions, "Evaluator" menu, greying a sensor
    monitor::EventLog& events;          // the event box
    monitor::SensorColors& sensorColor;
    settings::Config& config;
    settings::RdWrConfig& cfg;
};

inline constexpr char kLogFileFilter[] = "Tarquen logfile (*.nrd)|*.nrd|Former logfile (*.log)|*.log";
inline constexpr char kCannotReadText[] = " file cannot be read !";
// The data indexes a replayed file gets in the chart; beyond them its
// oldest lines leave the chart.
inline constexpr int kReplayDataCapacity = 22'000'000;
// While a file is replayed, the chart and the event box show what was read at
// most this often.
inline constexpr int kReplayRedrawMs = 250;

class FileViewer final : public QObject, private ReplayView, private SensorReadoutView, private ChartValues {
    Q_OBJECT

public:
    FileViewer(FileViewerContext context, FileViewerHooks hooks);
    ~FileViewer() override;

    // Connects Load, Stop Loading, Swap Month-Day and Unload, the chart's
    // cursor and toggle events and the gauge options to their handlers.
    void connectMenus();

    // File menu
    void MenueFileLoad_Click();
    void MenueFileStop_Click();
    // True when the key was stored; a failed store has been reported in a box.
    bool MenueFileSwap_Click();
    void MenueFileUnload_Click();
    // Load from the moment the file is chosen. The name is taken by value:
    // Load passes LoadedFileName, which a file that cannot be read clears.
    void loadFile(QString path);

    // The chart's events.
    void iStripChartX1_CursorChange();
    void iStripChartX1_ChartToggle();
    // Another "Gauges displayed values" option was selected.
    void OptionDisplayGauge_Click();

    // The start-up sequence sets the swap and its check mark from the settings.
    void setSwapMonthDay(bool on);
    // File > Exit leaves file mode.
    void leaveFileMode() { FileModeFlag_ = 0; }
    // The stop path of a measurement sets StopLoading.
    void setStopLoading() { StopLoading_ = true; }
    // The data indexes a replay gives the chart (tests try fewer).
    void setDataCapacity(int indexes) { dataCapacity_ = indexes; }

    std::uint8_t FileModeFlag() const { return FileModeFlag_; }
    bool FileLoaded() const { return FileLoaded_; }
    bool StopLoading() const { return StopLoading_; }
    bool SwapMonthDay() const { return SwapMonthDay_; }
    const QString& LoadedFileName() const { return LoadedFileName_; }
    std::int16_t Value1CaptionMode() const { return Value1CaptionMode_; }
    const ChannelAllocation& allocation() const { return selection_.allocation(); }
    const ReplayResult& lastReplay() const { return lastReplay_; }
    // The selectors' file-mode handlers while a file is loaded, else null.
    monitor::FileModeSelection* fileModeSelection() { return FileLoaded_ ? &selection_ : nullptr; }

private:
    void DisplayFileData(LineReader& reader, std::uint64_t fileSize);
    void prepareChart();
    void enterFileModeControls();
    void leaveFileModeControls();
    void prepareSensors();
    void showEventBox();
    // The read-out at the cursor's data index; false when the cursor stands
    // on no data index with a date.
    bool showCursorValues();

    // ReplayView
    ReplaySelection selection() const override;
    void letPendingEventsRun() override;
    void plotPoints(double x, std::span<const monitor::ChartPoint> points) override;
    void setValueOneCaption(std::string_view caption) override;
    void showEvaluatorMenu() override;
    void appendEventLine(std::string_view line) override;
    // SensorReadoutView
    void blankSensorReadout(int sensor) override;
    // ChartValues
    double ChannelValueAt(int channel, int index) const override;

    FileViewerContext ctx_;
    monitor::FrmMainControls& c_;
    FileViewerHooks hooks_;
    common::CommonDialog CommonDialog1;
    FileModeChannels selection_;

    std::uint8_t FileModeFlag_ = 0;
    bool FileLoaded_ = false;
    bool StopLoading_ = false;
    bool SwapMonthDay_ = false;
    QString LoadedFileName_;
    std::int16_t Value1CaptionMode_ = 0;
    ReplayResult lastReplay_;
    int dataCapacity_ = kReplayDataCapacity;
    bool parameterRecordSeen_ = false;  // in the running or last replay
    ReplayEventText eventText_;  // what the replay puts into the event box
    bool eventTextChanged_ = false;
    QElapsedTimer sinceShown_;
};

}  // namespace viewer
