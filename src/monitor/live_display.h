#pragma once
// The live display of the main window: the display tick (TimerDisplay) that
// draws the values on the chart and the gauges, the temperature plots and the
// status lamps, the alarm window with its sound, and the strip chart's
// logging-mode channels with the tick's timing. The main window owns one and
// lends it its controls; what a tick draws is computed in the core
// (display_tick.h), this class puts it on the widgets.

#include "monitor/alarm_sound.h"
#include "monitor/chart_channels.h"
#include "monitor/display_tick.h"
#include "monitor/frm_alert.h"
#include "monitor/status_detection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QRect;

namespace common {
struct MeasurementData;
}

namespace monitor {

class EventLog;
struct FrmMainControls;

class LiveDisplay final : public QObject, public StatusActions, public AlertRecorder {
    Q_OBJECT

public:
    // stopPrompt: an alarm that opens while it is shown moves clear of it.
    // programEnded: the main window's record of an exit request.
    // workingDir, programFolder: where the alarm sounds are looked up;
    // programFolder also holds the alarm window's pictures.
    LiveDisplay(FrmMainControls& controls, const common::MeasurementData& data, EventLog& events,
                const QWidget& stopPrompt, const QString& workingDir, const QString& programFolder,
                std::function<bool()> programEnded);
    ~LiveDisplay() override;

    // One display tick: values, temperature plots, status lamps and events.
    void DisplayLiveData();
    // Only the tick's gauge step, from the values last received: the gauges
    // and value boxes of the selected option, where a box shows a value. An
    // empty box (nothing drawn yet, emptied by Unload, a greyed sensor) stays
    // as it is, gauge and all.
    void showGaugeValues();
    // Its timer, started and stopped with a measurement.
    QTimer& TimerDisplay() { return timerDisplay_; }
    // Display tick interval and chart history from REFRESH.
    void applyDisplayTiming(int refreshMode);
    // One redraw of the temperature plots (the tick's, or a replayed file's).
    void applyTemperatureRedraw(const TemperatureRedraw& t);
    // The temperature plots' fixed set-up.
    void cot_temp_init_apply();

    // The strip chart emptied: no channels, no points.
    void clearChart();
    // The sensor colours taken from the gauges' pointers, and given to the legend lamps.
    void takeSensorColorsFromGauges();
    // The sensor colours taken back from the legend lamps (file mode may have
    // changed the gauges').
    void takeSensorColorsFromLegend();
    SensorColors& sensorColor() { return sensorColor_; }
    // The 96 logging-mode channels in the sensor colours.
    void addLoggingChannels();
    // The start and stop marks of a measurement.
    void chartSetXNow();
    void chartAddZeroPoints();

    // The alarm window while it is open, else null.
    FrmAlert* alarmWindow() const { return alert_; }
    // The alarm window and the stop prompt never cover each other: an alarm
    // that comes while the prompt is open must stay in sight and confirmable.
    void keepAlarmClearOf(const QRect& prompt);
    // The program ends: the tick stops and an open alarm window goes unconfirmed.
    void stopAtExit();
    // Replaces the alarm sounds (tests record what was asked to play).
    void setAlarmSound(std::unique_ptr<AlarmSound> sound);
    AlarmSound& alarmSound() { return *sound_; }

private:
    int selectedGaugeOption() const;
    void applyDisplayValues(const DisplayValues& v);
    void applyGauge(const GaugeUpdate& g);

    // StatusActions, AlertRecorder: the lamps, the alarm window and the
    // records of a status change or a confirmation.
    void setLamp(Lamp lamp, int sensor, bool on) override;
    void openAlarmWindow(AlarmLabel label) override;
    void SetEventtext(std::int16_t code, std::int16_t sensnr) override;
    void SetInfotext(const std::string& text) override;
    void SetEvtInfotext(const std::string& text) override;
    bool programEnded() const override { return programEnded_(); }

    FrmMainControls& c_;
    const common::MeasurementData& data_;
    EventLog& events_;
    const QWidget& stopPrompt_;
    QString programFolder_;
    std::function<bool()> programEnded_;
    QTimer timerDisplay_;
    SensorColors sensorColor_{};
    StatusDetection status_;
    DisplayTick tick_;
    std::unique_ptr<AlarmSound> sound_;
    QPointer<FrmAlert> alert_;
};

}  // namespace monitor
