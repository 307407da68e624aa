// The main window's live display on the offscreen platform: selectors, the
// display tick on gauges, lamps and chart, and the alarm window with its
// sound and confirmation.

#include "monitor/frm_main.h"

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/strip_chart.h"
#include "monitor/frm_abort.h"
#include "monitor/frm_alert.h"
#include "settings/password.h"
#include "support/modal_watcher_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

using testsupport::ModalWatcher;
using testsupport::TempFolder;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Stands in for the alarm sound. Nothing is played: each file name passed to play and each beep is
// recorded in the fixture's list and counter, so a test can check which sound each phase of the
// alarm window produced.
class RecordingSound final : public monitor::AlarmSound {
public:
    // Holds references, not copies, so the fixture's played and beeps fields see every call at
    // once.
    explicit RecordingSound(QStringList& played, int& beeps) : played_(played), beeps_(beeps) {}
    void play(const QString& fileName) override { played_ << fileName; }
    void beep() override { ++beeps_; }

private:
    QStringList& played_;
    int& beeps_;
};

// Every test gets a fresh main window over a temporary folder that holds a settings file and a
// serial link. The display timer is stopped after loading, so the display changes only when a test
// sets sensor words in data and calls DisplayLiveData itself. The ModalWatcher answers modal
// dialogs that a test opens.
class FrmMainLiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 1 here matches COM=1 in the settings file written next.
        pty.linkAs(folder.path(), 1);
        // AUTOSTART=1 is what lets Form_Load leave logging active, as asserted right after
        // loading.
        writeFile(folder / "Ravo-derevu1.ini",
                  "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\n"
                  "REFRESH=1\r\nPASSWORD=tpx\r\nAUTOSTART=1\r\nSWAPDATE=0\r\n");
        // Both folder arguments are the temporary folder, and eventFile() reads events_Ravo.txt
        // from that same folder.
        window = std::make_unique<monitor::FrmMain>(data, QString::fromStdString(folder.path().string()),
                                                    QString::fromStdString(folder.path().string()), clock);
        // Replaced with a no-op, so a request to end the program does nothing during a test.
        window->setEndProcess([] {});
        // Set before Form_Load, so every alarm window opened later uses the recording sound.
        window->setAlarmSound(std::make_unique<RecordingSound>(played, beeps));
        ASSERT_TRUE(window->Form_Load());
        ASSERT_TRUE(window->LoggingActive());
        // Without this the timer could tick between a test's data change and its own call, and
        // counts such as "one more chart sample" would drift.
        window->TimerDisplay().stop();  // the test runs the ticks itself
    }

    monitor::FrmMainControls& c() { return window->controls(); }
    // The file is read again on each call, so it always holds every line written so far.
    std::string eventFile() const { return readFile(folder / "events_Ravo.txt"); }

    TempFolder folder;
    testsupport::PtyPair pty;
    ModalWatcher watcher;
    common::MeasurementData data;
    // The time moves only when a test calls set on the clock.
    common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    std::unique_ptr<monitor::FrmMain> window;
    QStringList played;
    int beeps = 0;
};

// Chart visibility comes from two selector sets. CheckChartDisplay[k] switches value k on or off
// for all sensors, and CheckShow[s] switches all six values of sensor s.
TEST_F(FrmMainLiveTest, SelectorsHideAndShowTheRightChannels)
{
    instruments::iStripChartX* chart = c().iStripChartX1;
    // Design: values 1, 2, 4, 5, 6 shown for all sensors, 3 hidden.
    EXPECT_TRUE(chart->channelVisible(monitor::loggingChannel(7, 1)));
    EXPECT_FALSE(chart->channelVisible(monitor::loggingChannel(7, 3)));

    // Unchecking value 1 hides it on every one of the 16 sensors, not only on the sensor checked
    // before.
    c().CheckChartDisplay[1]->setChecked(false);
    for (int s = 1; s <= 16; ++s)
        EXPECT_FALSE(chart->channelVisible(monitor::loggingChannel(s, 1))) << s;
    c().CheckChartDisplay[3]->setChecked(true);
    EXPECT_TRUE(chart->channelVisible(monitor::loggingChannel(16, 3)));

    // Hiding sensor 2 hides all of its six values but leaves the values of other sensors, here
    // sensor 3, visible.
    c().CheckShow[2]->setChecked(false);
    for (int k = 1; k <= 6; ++k)
        EXPECT_FALSE(chart->channelVisible(monitor::loggingChannel(2, k))) << k;
    EXPECT_TRUE(chart->channelVisible(monitor::loggingChannel(3, 2)));
}

// One tick appends one chart sample and sets the gauges from the design's gauge option. The scale
// radio buttons then act at once on the axes, and the zoom button toggles between two heights and
// two captions.
TEST_F(FrmMainLiveTest, TickDrawsGaugesAndChartAndScalesFollowTheOptions)
{
    // Only sensor 3's words are set. The gauge and text at index 2 show that sensor.
    data.sensors.word(3, common::OmcRelAlarm) = 42;
    data.sensors.word(3, common::Opacity) = 123;
    const int before = c().iStripChartX1->dataCount();
    window->DisplayLiveData();
    EXPECT_EQ(c().iStripChartX1->dataCount(), before + 1);
    // Option 2 ("OMC rel. to Alarmlevel") is selected at design.
    EXPECT_DOUBLE_EQ(c().iLinearGaugeX1[2]->Position(), 42.0);
    EXPECT_EQ(c().TextGauge[2]->text(), " 42");
    const int last = c().iStripChartX1->dataCount() - 1;
    // The chart draws opacity divided by ten: 123 becomes 12.3.
    EXPECT_DOUBLE_EQ(c().iStripChartX1->ChannelValueAt(monitor::loggingChannel(3, 1), last), 12.3);

    c().OptionScaleChart[1]->setChecked(true);
    // A maximum of 10 with 11 major ticks puts one tick on each whole number from 0 to 10.
    EXPECT_DOUBLE_EQ(c().iStripChartX1->yAxisMax(), 10.0);
    EXPECT_EQ(c().iStripChartX1->yAxisTickMajorCount(), 11);
    c().OptionScaleGauge[2]->setChecked(true);
    // Gauge 15 is checked as a sample: the gauge scale option changes the maximum of the gauges,
    // not only the first.
    EXPECT_DOUBLE_EQ(c().iLinearGaugeX1[15]->PositionMax(), 50.0);
    c().OptionScaleX[2]->setChecked(true);
    EXPECT_DOUBLE_EQ(c().iStripChartX1->xAxisSpan(), 1.0 / 24);

    const int height = c().iStripChartX1->height();
    // A second click must bring back exactly the old height and caption, so the zoom stores no
    // extra state between toggles.
    c().cmd_zoom_xy->click();
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Reduce XY graph");
    EXPECT_GT(c().iStripChartX1->height(), height);
    c().cmd_zoom_xy->click();
    EXPECT_EQ(c().iStripChartX1->height(), height);
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Enlarge XY graph");
}

TEST_F(FrmMainLiveTest, MainAlarmRelayOpensTheAlarmWindowAndConfirmIsRecorded)
{
    // Sensor 1's status word drives the lamps and the alarm window on the next tick.
    data.sensors.word(1, common::StatusWord) = 0x00A1;  // ready relay, alarm relay 1, sensor ready
    window->DisplayLiveData();

    EXPECT_TRUE(c().LED_RDY->Active());
    EXPECT_TRUE(c().LED_Alarm->Active());
    EXPECT_FALSE(c().LED_Prealarm->Active());
    EXPECT_TRUE(c().sled_rdy[0]->Active());
    monitor::FrmAlert* alert = window->alarmWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    // isVisibleTo checks the label within the alert itself. Lbl_relay belongs to the main alarm
    // and Lbl_relay2 to the pre-alarm.
    EXPECT_TRUE(alert->Lbl_relay->isVisibleTo(alert));
    EXPECT_FALSE(alert->Lbl_relay2->isVisibleTo(alert));

    // Bright phase: a beep and the main alarm's sound; then dark.
    alert->timer_alert_Timer();
    EXPECT_EQ(played, QStringList{"688dv4.wav"});
    EXPECT_EQ(beeps, 1);
    alert->timer_alert_Timer();
    EXPECT_EQ(played.size(), 1);

    // A pre-alarm rising while it is open adds its label to the same window.
    data.sensors.word(1, common::StatusWord) = 0x00E1;
    window->DisplayLiveData();
    // The open window is reused: the same object, not a second window.
    EXPECT_EQ(window->alarmWindow(), alert);
    EXPECT_TRUE(alert->Lbl_relay2->isVisibleTo(alert));

    alert->timer_alert_Timer();  // bright again, with both labels
    // The image of the alert with both labels is saved in the build folder.
    EXPECT_TRUE(alert->grab().save(QStringLiteral(TEST_BUILD_DIR) + "/frm_alert.png"));
    // Confirming closes the window, which alarmWindow() then reports as nullptr. The confirmation
    // is the last line of the event file, after every relay line of both ticks. The event box
    // shows the same text without the "!".
    alert->CmdAck->click();
    EXPECT_EQ(window->alarmWindow(), nullptr);
    const std::string events = eventFile();
    EXPECT_NE(events.find(" Ready Relay ON !\r\n"), std::string::npos);
    EXPECT_NE(events.find(" Alarm Relay 1 ON !\r\n"), std::string::npos);
    EXPECT_NE(events.find(" Sensor 1 Ready !\r\n"), std::string::npos);
    EXPECT_NE(events.find(" Alarm Relay 2 ON !\r\n"), std::string::npos);
    EXPECT_TRUE(events.ends_with(" Mainalarm confirmed by user!\r\n"));
    EXPECT_TRUE(c().Txt_event->toPlainText().endsWith("Mainalarm confirmed by user\n"));
    // Ready before alarm relay 1 before the sensor, as the tick reports them.
    EXPECT_LT(events.find("Ready Relay ON"), events.find("Alarm Relay 1 ON"));
    EXPECT_LT(events.find("Alarm Relay 1 ON"), events.find("Sensor 1 Ready"));
}

// Status 0x0040 alone raises only the pre-alarm, which has its own sound file. Closing the window
// through its close box counts as confirming that pre-alarm.
TEST_F(FrmMainLiveTest, PreAlarmClosedByTheCloseBoxConfirmsThePreAlarm)
{
    data.sensors.word(1, common::StatusWord) = 0x0040;
    window->DisplayLiveData();
    monitor::FrmAlert* alert = window->alarmWindow();
    ASSERT_NE(alert, nullptr);
    alert->timer_alert_Timer();
    EXPECT_EQ(played, QStringList{"625ppalm.wav"});
    alert->close();
    EXPECT_TRUE(eventFile().ends_with(" Pre-Alarm confirmed by user!\r\n"));
}

// An alarm and the stop prompt at the same time, in either order: the two
// windows do not cover each other, and "confirm" takes the operator's click
// (through the window system, where a modal window blocks) while the prompt
// stays open.
TEST_F(FrmMainLiveTest, AlarmWhileTheStopPromptIsOpenCanBeConfirmed)
{
    // The window is shown so that real windows exist for the geometry check and the mouse click.
    window->show();
    // Each round clears the alarm at its end, so the second order starts with no window open.
    for (const bool alarmFirst : {false, true}) {
        SCOPED_TRACE(alarmFirst ? "alarm first" : "prompt first");
        const auto raiseAlarm = [&] {
            data.sensors.word(1, common::StatusWord) = 0x0080;
            window->DisplayLiveData();
        };
        if (alarmFirst)
            raiseAlarm();
        bool apart = false;
        bool confirmed = false;
        bool promptStillOpen = false;
        // This runs while FrmAbort is modal inside MenueStartStop_Click. In the prompt-first round
        // the alarm is raised only now.
        watcher.setAnswer([&](QWidget* modal) {
            auto* prompt = qobject_cast<monitor::FrmAbort*>(modal);
            ASSERT_NE(prompt, nullptr);
            if (!alarmFirst)
                raiseAlarm();
            monitor::FrmAlert* alert = window->alarmWindow();
            ASSERT_NE(alert, nullptr);
            // A click cannot reach a window that has not been exposed yet, so the test waits for
            // it first.
            ASSERT_TRUE(testsupport::waitUntil([&] { return alert->windowHandle() && alert->windowHandle()->isExposed(); }));
            apart = !alert->frameGeometry().intersects(prompt->frameGeometry());
            // The centre of CmdAck is mapped into the alert's coordinates, because mouseClick on
            // the window handle takes window coordinates.
            const QPoint at = alert->CmdAck->mapTo(alert, alert->CmdAck->rect().center());
            QTest::mouseClick(alert->windowHandle(), Qt::LeftButton, {}, at);
            // Waits up to 2000 ms, because the click is delivered through the event loop.
            confirmed = testsupport::waitUntil([&] { return window->alarmWindow() == nullptr; }, 2000);
            promptStillOpen = prompt->isVisible();
            // Continue keeps the measurement running, which LoggingActive confirms after the
            // prompt returns.
            prompt->Cmdcontinue->click();
        });
        window->MenueStartStop_Click();
        EXPECT_TRUE(apart);
        EXPECT_TRUE(confirmed);
        EXPECT_TRUE(promptStillOpen);
        EXPECT_TRUE(window->LoggingActive());
        EXPECT_TRUE(eventFile().ends_with(" Mainalarm confirmed by user!\r\n"));
        // The relay must fall, or the next round's alarm would find the same alarm still raised.
        data.sensors.word(1, common::StatusWord) = 0;
        window->DisplayLiveData();  // the relay falls before the next round
    }
}

// A fixed border with a maximize button: the normal window keeps its design
// size whatever it is dragged to, maximizing fills the screen, and restoring
// brings back the design size and layout.
TEST_F(FrmMainLiveTest, WindowHasOnlyTheDesignAndTheMaximizedSize)
{
    window->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    const QSize design = window->size();
    const QRect frame1 = c().Frame1->geometry();
    const QRect frame2 = c().Frame2->geometry();
    // At 15 twips per pixel, 19080 / 15 = 1272 and 10455 / 15 = 697.
    EXPECT_EQ(window->centralWidget()->size(), QSize(1272, 697));  // 19080 x 10455 twips below the menu bar
    // The window is tried smaller, larger and one pixel wider. Each size must snap back to the
    // design size, with both frames unmoved.
    for (const QSize tried : {QSize(900, 600), QSize(1500, 900), design + QSize(1, 0)}) {
        SCOPED_TRACE(tried.width());
        window->resize(tried);
        EXPECT_TRUE(testsupport::waitUntil([&] { return window->size() == design; }));
        EXPECT_EQ(c().Frame1->geometry(), frame1);
        EXPECT_EQ(c().Frame2->geometry(), frame2);
    }

    window->showMaximized();
    const QRect screen = window->screen()->availableGeometry();
    // Maximized, the frame must cover exactly the screen's available geometry.
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->frameGeometry() == screen; }));
    EXPECT_GT(c().Frame1->width(), frame1.width());
    EXPECT_GT(c().Frame2->y(), frame2.y());
    EXPECT_TRUE(c().Lbl_slogan->isVisible());  // the wide screen shows logo and slogan

    // Restoring must undo the maximized layout completely, down to hiding the slogan again.
    window->showNormal();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->size() == design; }));
    EXPECT_EQ(c().Frame1->geometry(), frame1);
    EXPECT_EQ(c().Frame2->geometry(), frame2);
    EXPECT_FALSE(c().Lbl_slogan->isVisible());
}

TEST_F(FrmMainLiveTest, MainWindowWithLiveValuesForReview)
{
    for (int s = 1; s <= 16; ++s) {
        // Each sensor gets different values, e.g. sensor 2 has opacity 180 and OmcRelAlarm 20.
        data.sensors.word(s, common::Opacity) = static_cast<std::int16_t>(100 + 40 * s);
        data.sensors.word(s, common::OmcRelAlarm) = static_cast<std::int16_t>(5 * s + 10);
        data.sensors.word(s, common::StatusWord) = s == 4 ? 0x0301 : 0x0001;
    }
    // Sensor 1's status includes bit 0x40, which the pre-alarm test uses, so an alert window can
    // open during the ticks below.
    data.sensors.word(1, common::StatusWord) = 0x0061;
    // With first sensor 1 and count 16, the temperature label reads "S1 - S16: ", as checked at
    // the end.
    data.parameters.Words[common::EvaTdFirstSensor] = 1;
    data.parameters.Words[common::EvaTdSensorCount] = 16;
    data.parameters.Words[common::EvaTdAlarmLevel] = 60;
    for (int s = 1; s <= 16; ++s) {
        data.sensors.word(s, common::TempTenths) = static_cast<std::int16_t>(700 + 13 * s);
        data.sensors.word(s, common::TempDeviation) = static_cast<std::int16_t>((s * 37) % 90 - 30);
    }
    // With the chart on the manual clock, the 60 ticks below fall one second apart on the time
    // axis.
    c().iStripChartX1->setClock(&clock);
    for (int t = 0; t < 60; ++t) {
        clock.set({2024, 2, 3, 14, 5, 10 + t});
        for (int s = 1; s <= 16; ++s)
            data.sensors.word(s, common::OmcRelAlarm) = static_cast<std::int16_t>(5 * s + 10 + (t * s) % 17);
        window->DisplayLiveData();
    }
    // The alert is removed without writing a confirmation, so only the main window remains for the
    // images.
    if (window->alarmWindow())
        window->alarmWindow()->dropWithoutConfirmation();
    window->show();
    QCoreApplication::processEvents();
    const QString file = QStringLiteral(TEST_BUILD_DIR) + "/frm_main_live.png";
    EXPECT_TRUE(window->grab().save(file));
    // Index 1 is the second tab of SSTab1, saved as a second image.
    c().SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(TEST_BUILD_DIR) + "/frm_main_cot.png"));
    EXPECT_EQ(c().Lbl_ztemp1->text(), "S1 - S16: ");
}

}  // namespace
