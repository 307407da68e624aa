// The main window's live display on the offscreen platform: selectors, the
// display tick on gauges, lamps and chart, and the alarm window with its
// sound and confirmation.

#include "window/frm_main.h"

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "dialogs/frm_comm_port.h"
#include "dialogs/frm_install.h"
#include "instruments/axis_ticks.h"
#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"
#include "instruments/strip_chart.h"
#include "monitor/chart_channels.h"
#include "monitor/frm_abort.h"
#include "monitor/frm_alert.h"
#include "link/serial_port.h"
#include "settings/password.h"
#include "support/modal_watcher_gui.h"
#include "support/poppler_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"
#include "../link/telegrams.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QCoreApplication>
#include <QFileDialog>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using testsupport::ModalWatcher;
using testsupport::TempFolder;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class RecordingSound final : public monitor::AlarmSound {
public:
    explicit RecordingSound(QStringList& played, int& beeps) : played_(played), beeps_(beeps) {}
    void play(const QString& fileName) override { played_ << fileName; }
    void beep() override { ++beeps_; }

private:
    QStringList& played_;
    int& beeps_;
};

// True once the window system shows w.
bool exposed(QWidget* w)
{
    return testsupport::waitUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
}

class FrmMainLiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pty.linkAs(folder.path(), 1);
        // The pictures the build puts beside the program, as the review pictures show them.
        for (const char* picture : {"logo.png", "warning.png", "sensor_head.png"})
            std::filesystem::copy_file(std::filesystem::path(TEST_BUILD_DIR) / picture, folder / picture);
        writeFile(folder / "Ravo-derevu1.ini",
                  "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\n"
                  "REFRESH=1\r\nPASSWORD=tpx\r\nAUTOSTART=1\r\nSWAPDATE=0\r\n");
        window = std::make_unique<window::FrmMain>(data, QString::fromStdString(folder.path().string()),
                                                    QString::fromStdString(folder.path().string()), clock);
        window->setEndProcess([] {});
        window->setAlarmSound(std::make_unique<RecordingSound>(played, beeps));
        ASSERT_TRUE(window->Form_Load());
        ASSERT_TRUE(window->LoggingActive());
        window->TimerDisplay().stop();  // the test runs the ticks itself
    }

    monitor::FrmMainControls& c() { return window->controls(); }
    std::string eventFile() const { return readFile(folder / "events_Ravo.txt"); }
    std::string dataLog() const { return readFile(folder / "20240203Vu_Main_Engine.nrd"); }
    // Every status word 0 and one tick: every lamp dark, every relay fallen.
    void clearStatus()
    {
        for (int s = 1; s <= 16; ++s)
            data.sensors.word(s, common::StatusWord) = 0;
        window->DisplayLiveData();
        if (window->alarmWindow())
            window->alarmWindow()->dropWithoutConfirmation();
    }
    // Sensor 1's main alarm and one tick: the alarm window once the window
    // system shows it, or null.
    monitor::FrmAlert* raiseMainAlarm()
    {
        data.sensors.word(1, common::StatusWord) = 0x0080;
        window->DisplayLiveData();
        monitor::FrmAlert* alert = window->alarmWindow();
        return alert && exposed(alert) ? alert : nullptr;
    }
    // Stops the measurement with the stop password.
    void stop()
    {
        watcher.setAnswer([](QWidget* modal) {
            auto* prompt = qobject_cast<monitor::FrmAbort*>(modal);
            prompt->TextPassword->setText("tpx");
            prompt->Cmdstop->click();
        });
        window->MenueStartStop_Click();
        ASSERT_FALSE(window->LoggingActive());
    }

    // Shows the window at its design size or maximized, once the window
    // system has done so; false when it has not.
    bool showAt(bool maximized)
    {
        if (!window->isVisible()) {
            window->show();
            if (!testsupport::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
                return false;
            designSize = window->size();
        }
        if (maximized) {
            window->showMaximized();
            const QRect screen = window->screen()->availableGeometry();
            return testsupport::waitUntil([&] { return window->frameGeometry() == screen; });
        }
        window->showNormal();
        return testsupport::waitUntil([&] { return window->size() == designSize; });
    }

    TempFolder folder;
    testsupport::PtyPair pty;
    ModalWatcher watcher;
    common::MeasurementData data;
    common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    std::unique_ptr<window::FrmMain> window;
    QStringList played;
    int beeps = 0;
    QSize designSize;  // the window's size when first shown
};

TEST_F(FrmMainLiveTest, SelectorsHideAndShowTheRightChannels)
{
    instruments::iStripChartX* chart = c().iStripChartX1;
    // Design: values 1, 2, 4, 5, 6 shown for all sensors, 3 hidden.
    EXPECT_TRUE(chart->channelVisible(monitor::loggingChannel(7, 1)));
    EXPECT_FALSE(chart->channelVisible(monitor::loggingChannel(7, 3)));

    c().CheckChartDisplay[1]->setChecked(false);
    for (int s = 1; s <= 16; ++s)
        EXPECT_FALSE(chart->channelVisible(monitor::loggingChannel(s, 1))) << s;
    c().CheckChartDisplay[3]->setChecked(true);
    EXPECT_TRUE(chart->channelVisible(monitor::loggingChannel(16, 3)));

    c().CheckShow[2]->setChecked(false);
    for (int k = 1; k <= 6; ++k)
        EXPECT_FALSE(chart->channelVisible(monitor::loggingChannel(2, k))) << k;
    EXPECT_TRUE(chart->channelVisible(monitor::loggingChannel(3, 2)));
}

TEST_F(FrmMainLiveTest, TickDrawsGaugesAndChartAndScalesFollowTheOptions)
{
    data.sensors.word(3, common::OmcRelAlarm) = 42;
    data.sensors.word(3, common::Opacity) = 123;
    const int before = c().iStripChartX1->dataCount();
    window->DisplayLiveData();
    EXPECT_EQ(c().iStripChartX1->dataCount(), before + 1);
    // Option 2 ("OMC rel. to Alarmlevel") is selected at design.
    EXPECT_DOUBLE_EQ(c().iLinearGaugeX1[2]->Position(), 42.0);
    EXPECT_EQ(c().TextGauge[2]->text(), " 42");
    const int last = c().iStripChartX1->dataCount() - 1;
    EXPECT_DOUBLE_EQ(c().iStripChartX1->ChannelValueAt(monitor::loggingChannel(3, 1), last), 12.3);

    c().OptionScaleChart[1]->setChecked(true);
    EXPECT_DOUBLE_EQ(c().iStripChartX1->yAxisMax(), 10.0);
    EXPECT_EQ(c().iStripChartX1->yAxisTickMajorCount(), 11);
    c().OptionScaleGauge[2]->setChecked(true);
    EXPECT_DOUBLE_EQ(c().iLinearGaugeX1[15]->PositionMax(), 50.0);
    c().OptionScaleX[2]->setChecked(true);
    EXPECT_DOUBLE_EQ(c().iStripChartX1->xAxisSpan(), 1.0 / 24);

    const int height = c().iStripChartX1->height();
    c().cmd_zoom_xy->click();
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Reduce XY graph");
    EXPECT_GT(c().iStripChartX1->height(), height);
    c().cmd_zoom_xy->click();
    EXPECT_EQ(c().iStripChartX1->height(), height);
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Enlarge XY graph");
}

// A measurement's start and its stop each drop every logging channel to 0,
// so that the chart shows where logging began and ended.
TEST_F(FrmMainLiveTest, StartAndStopDropEveryChannelToZero)
{
    instruments::iStripChartX* chart = c().iStripChartX1;
    // The channels whose point at the chart's newest index is (or is not) 0.
    const auto channelsAt = [&](bool zero) {
        std::vector<int> channels;
        const int last = chart->dataCount() - 1;
        for (int ch = 0; ch < monitor::kLoggingChannelCount; ++ch)
            if ((chart->ChannelValueAt(ch, last) == 0.0) == zero)
                channels.push_back(ch);
        return channels;
    };
    ASSERT_GT(chart->dataCount(), 0);
    EXPECT_EQ(channelsAt(false), std::vector<int>{});  // the start

    for (int s = 1; s <= 16; ++s)
        for (const int word : {common::Opacity, common::OmcRelAlarm, common::Reference, common::Temperature,
                               common::Oilmist, common::Transmission})
            data.sensors.word(s, word) = 77;
    window->DisplayLiveData();
    ASSERT_EQ(channelsAt(true), std::vector<int>{});  // every channel has a value of its own now

    stop();
    EXPECT_EQ(channelsAt(false), std::vector<int>{});
}

TEST_F(FrmMainLiveTest, MainAlarmRelayOpensTheAlarmWindowAndConfirmIsRecorded)
{
    data.sensors.word(1, common::StatusWord) = 0x00A1;  // ready relay, alarm relay 1, sensor ready
    window->DisplayLiveData();

    EXPECT_TRUE(c().LED_RDY->Active());
    EXPECT_TRUE(c().LED_Alarm->Active());
    EXPECT_FALSE(c().LED_Prealarm->Active());
    EXPECT_TRUE(c().sled_rdy[0]->Active());
    monitor::FrmAlert* alert = window->alarmWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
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
    EXPECT_EQ(window->alarmWindow(), alert);
    EXPECT_TRUE(alert->Lbl_relay2->isVisibleTo(alert));

    alert->timer_alert_Timer();  // bright again, with both labels
    EXPECT_TRUE(alert->grab().save(QStringLiteral(TEST_BUILD_DIR) + "/frm_alert.png"));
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

// The alarm window opens in the middle of the screen, whole, where the
// operator looks first.
TEST_F(FrmMainLiveTest, TheAlarmWindowOpensWholeInTheMiddleOfTheScreen)
{
    data.sensors.word(1, common::StatusWord) = 0x0080;
    window->DisplayLiveData();
    monitor::FrmAlert* alert = window->alarmWindow();
    ASSERT_NE(alert, nullptr);
    const QRect screen = alert->screen()->geometry();
    EXPECT_TRUE(screen.contains(alert->frameGeometry()));
    // Its frame, not yet drawn, may shift it by a few pixels.
    EXPECT_LE((alert->frameGeometry().center() - screen.center()).manhattanLength(), 8);
}

// The alarm window refers to the display's sound and event records: it does
// not outlive the main window, nor write a confirmation when it goes.
TEST_F(FrmMainLiveTest, AnOpenAlarmWindowGoesWithTheMainWindow)
{
    data.sensors.word(1, common::StatusWord) = 0x0080;
    window->DisplayLiveData();
    const QPointer<monitor::FrmAlert> alert = window->alarmWindow();
    ASSERT_FALSE(alert.isNull());
    const std::string events = eventFile();
    window.reset();
    EXPECT_TRUE(alert.isNull());
    EXPECT_EQ(eventFile(), events);
}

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
    window->show();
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
        watcher.setAnswer([&](QWidget* modal) {
            auto* prompt = qobject_cast<monitor::FrmAbort*>(modal);
            ASSERT_NE(prompt, nullptr);
            EXPECT_FALSE(prompt->Cmdstop->isEnabled());
            EXPECT_EQ(prompt->windowTitle(), "stop data logging");
            if (!alarmFirst)
                raiseAlarm();
            monitor::FrmAlert* alert = window->alarmWindow();
            ASSERT_NE(alert, nullptr);
            ASSERT_TRUE(testsupport::waitUntil([&] { return alert->windowHandle() && alert->windowHandle()->isExposed(); }));
            apart = !alert->frameGeometry().intersects(prompt->frameGeometry());
            const QPoint at = alert->CmdAck->mapTo(alert, alert->CmdAck->rect().center());
            QTest::mouseClick(alert->windowHandle(), Qt::LeftButton, {}, at);
            confirmed = testsupport::waitUntil([&] { return window->alarmWindow() == nullptr; }, 2000);
            promptStillOpen = prompt->isVisible();
            prompt->Cmdcontinue->click();
        });
        window->MenueStartStop_Click();
        EXPECT_TRUE(apart);
        EXPECT_TRUE(confirmed);
        EXPECT_TRUE(promptStillOpen);
        EXPECT_TRUE(window->LoggingActive());
        EXPECT_TRUE(eventFile().ends_with(" Mainalarm confirmed by user!\r\n"));
        data.sensors.word(1, common::StatusWord) = 0;
        window->DisplayLiveData();  // the relay falls before the next round
    }
}

namespace {

// An operator's click on w (in its middle unless at is given), through the
// window system, where a modal window holds it up.
void clickThroughWindowSystem(QWidget* w, std::optional<QPoint> at = std::nullopt)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                      w->mapTo(w->window(), at.value_or(w->rect().center())));
}

}  // namespace

// A message box over a dialog while the alarm window is open: the box holds up
// the dialog and the main window, as the dialog holds up the main window, and
// "confirm" takes the operator's click and records the confirmation.
TEST_F(FrmMainLiveTest, AlarmUnderAMessageBoxOfADialogCanBeConfirmed)
{
    ASSERT_TRUE(showAt(false));
    stop();
    monitor::FrmAlert* alert = raiseMainAlarm();
    ASSERT_NE(alert, nullptr);
    QRadioButton* option = c().OptionDisplayGauge[3];
    ASSERT_TRUE(option->isVisible());
    ASSERT_FALSE(option->isChecked());
    const QPoint onTheDot(5, option->height() / 2);

    dialogs::FrmCommPort* dialog = nullptr;
    bool boxOpenWhileClicked = false;
    bool confirmedUnderBox = false;
    bool dialogHeld = false;
    bool mainHeld = false;
    bool dialogFreeAfterBox = false;
    watcher.setAnswer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            clickThroughWindowSystem(alert->CmdAck);
            confirmedUnderBox = testsupport::waitUntil([&] { return window->alarmWindow() == nullptr; }, 2000);
            clickThroughWindowSystem(dialog->CmdCancel);
            dialogHeld = dialog->isVisible();
            clickThroughWindowSystem(option, onTheDot);
            mainHeld = !option->isChecked();
            boxOpenWhileClicked = box->isVisible();
            box->accept();
            return;
        }
        dialog = qobject_cast<dialogs::FrmCommPort*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(exposed(dialog));
        dialog->select_baud->setEditText("4800");
        dialog->CmdOk->click();
        // The box closed, the dialog takes the operator's click again.
        clickThroughWindowSystem(dialog->CmdCancel);
        dialogFreeAfterBox = !dialog->isVisible();
        if (!dialogFreeAfterBox)
            dialog->reject();
    });
    c().MenueSetupSerial->trigger();

    EXPECT_EQ(watcher.messages(), QStringList{"Ravo-Derevu1|Baudrate not valid !"});
    EXPECT_TRUE(boxOpenWhileClicked);
    EXPECT_TRUE(confirmedUnderBox);
    EXPECT_TRUE(dialogHeld);
    EXPECT_TRUE(mainHeld);
    EXPECT_TRUE(dialogFreeAfterBox);
    const std::string confirmation = " Alarm Relay 1 ON !\r\n#02-03-2024 14:05:09 Mainalarm confirmed by user!\r\n";
    EXPECT_TRUE(dataLog().ends_with(confirmation));
    EXPECT_TRUE(eventFile().ends_with(confirmation));
    EXPECT_TRUE(c().Txt_event->toPlainText().endsWith("Mainalarm confirmed by user\n"));
    // The main window takes the click again: the one above was held up, not lost.
    clickThroughWindowSystem(option, onTheDot);
    EXPECT_TRUE(option->isChecked());
}

// A confirmation whose data-log line cannot be written shows its box while the
// alarm window is still up, and the box does not hold that window up: a second
// click on "confirm" meanwhile runs nothing and records nothing twice.
TEST_F(FrmMainLiveTest, ConfirmTakesNoSecondClickUnderTheBoxOfItsOwnFailedLine)
{
    ASSERT_TRUE(showAt(false));
    monitor::FrmAlert* alert = raiseMainAlarm();
    ASSERT_NE(alert, nullptr);
    int confirms = 0;
    QObject::connect(alert->CmdAck, &QPushButton::clicked, [&] { ++confirms; });
    // The day's data-log file can no longer be appended to.
    const auto dataLogFile = folder / "20240203Vu_Main_Engine.nrd";
    std::filesystem::remove(dataLogFile);
    std::filesystem::create_directory(dataLogFile);

    bool alarmUpUnderBox = false;
    watcher.setAnswer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        if (window->alarmWindow() == alert && alert->isVisible()) {
            alarmUpUnderBox = true;
            clickThroughWindowSystem(alert->CmdAck);
        }
        box->accept();
    });
    clickThroughWindowSystem(alert->CmdAck);
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->alarmWindow() == nullptr; }, 2000));

    EXPECT_TRUE(alarmUpUnderBox);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(watcher.messages(),
              QStringList{"Ravo-Derevu1|Directory for Logfile doesn't exist, start setup Installation ! 2"});
    EXPECT_FALSE(window->LoggingActive());  // the failed line ended the measurement
    EXPECT_EQ(QString::fromStdString(eventFile()).count("Mainalarm confirmed by user!"), 1);
    EXPECT_EQ(c().Txt_event->toPlainText().count("Mainalarm confirmed by user"), 1);
}

enum class FileOrPrintDialog { Load, ChangeDir, Print };

class FrmMainFileOrPrintDialogTest : public FrmMainLiveTest, public ::testing::WithParamInterface<FileOrPrintDialog> {};

// The file and print dialogs hold up the windows they come from, as the
// message boxes do: with the alarm window open, "confirm" takes the operator's
// click under File > "Load", the installation dialog's "Change Dir" and
// "Print xy diagram" and records the confirmation once, while the main window
// (and the installation dialog under its file dialog) takes no click and no
// key, so that no command runs again into itself; the dialog then does its
// work as ever.
TEST_P(FrmMainFileOrPrintDialogTest, AlarmUnderItCanBeConfirmedWhileItsOwnersStayHeld)
{
    const FileOrPrintDialog of = GetParam();
    ASSERT_TRUE(showAt(false));
    stop();
    monitor::FrmAlert* alert = raiseMainAlarm();
    ASSERT_NE(alert, nullptr);

    const QString fileToLoad = QStringLiteral(TEST_DATA_DIR) + "/viewer/eight_sensors.nrd";
    const std::filesystem::path otherDir = folder / "other logs";
    std::filesystem::create_directory(otherDir);
    const QString pdf = QString::fromStdString((folder / "chart.pdf").string());
    QPushButton* zoom = c().cmd_zoom_xy;
    QMenuBar* bar = window->menuBar();
    const QPoint fileTitle = bar->actionGeometry(c().MenueFile->menuAction()).center();
    // The main window's answer to a click on a button, a key for its focused
    // button and a click on the "File" menu.
    const auto mainTakesInput = [&] {
        const QString beforeClick = zoom->text();
        clickThroughWindowSystem(zoom);
        const bool clicked = zoom->text() != beforeClick;
        const QString beforeKey = zoom->text();
        zoom->setFocus();
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        const bool keyed = zoom->text() != beforeKey;
        clickThroughWindowSystem(bar, fileTitle);
        const bool menuOpened = c().MenueFile->isVisible();
        c().MenueFile->hide();
        return std::array{clicked, keyed, menuOpened};
    };

    dialogs::FrmInstall* install = nullptr;
    int fileDialogs = 0;
    bool confirmedUnderIt = false;
    int eventBoxLines = -1;
    std::array<bool, 3> mainUnderIt{true, true, true};
    bool installHeld = false;
    bool openAfterTheClicks = false;
    QString dirShown;
    // What the operator does while the file or print dialog is open.
    const auto underTheDialog = [&](QDialog* dialog) {
        ASSERT_TRUE(exposed(dialog));
        clickThroughWindowSystem(alert->CmdAck);
        confirmedUnderIt = testsupport::waitUntil([&] { return window->alarmWindow() == nullptr; }, 2000);
        // Read now: a loaded file replaces what the event box holds.
        eventBoxLines = static_cast<int>(c().Txt_event->toPlainText().count("Mainalarm confirmed by user"));
        mainUnderIt = mainTakesInput();
        if (install) {
            clickThroughWindowSystem(install->CommandDir);
            installHeld = fileDialogs == 1;
        }
        openAfterTheClicks = dialog->isVisible();
    };
    watcher.setAnswer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();  // recorded, and none expected
        } else if (auto* d = qobject_cast<dialogs::FrmInstall*>(modal)) {
            install = d;
            ASSERT_TRUE(exposed(d));
            d->CommandDir->click();
            dirShown = d->TxtDir->text();
            d->CmdOk->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (++fileDialogs > 1) {
                files->reject();  // "Change Dir" took a click under its own dialog
                return;
            }
            underTheDialog(files);
            testsupport::answerFileDialog(files, of == FileOrPrintDialog::Load
                                                     ? fileToLoad
                                                     : QString::fromStdString((otherDir / "x.nrd").string()));
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            underTheDialog(print);
            auto* name = print->findChild<QLineEdit*>("filename");
            ASSERT_NE(name, nullptr);
            name->setText(pdf);
            print->accept();
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            ADD_FAILURE() << other->windowTitle().toStdString();
            other->reject();
        }
    });
    switch (of) {
    case FileOrPrintDialog::Load: c().MenueFileLoad->trigger(); break;
    case FileOrPrintDialog::ChangeDir: c().MenueSetupInstallation->trigger(); break;
    case FileOrPrintDialog::Print: c().MenuFilePrint->trigger(); break;
    }

    EXPECT_EQ(fileDialogs, of == FileOrPrintDialog::Print ? 0 : 1);
    EXPECT_TRUE(confirmedUnderIt);
    EXPECT_EQ(eventBoxLines, 1);
    EXPECT_EQ(QString::fromStdString(eventFile()).count("Mainalarm confirmed by user!"), 1);
    EXPECT_EQ(QString::fromStdString(dataLog()).count("Mainalarm confirmed by user!"), 1);
    EXPECT_EQ(mainUnderIt, (std::array{false, false, false}));  // neither button, key nor menu reached it
    EXPECT_EQ(installHeld, of == FileOrPrintDialog::ChangeDir);
    EXPECT_TRUE(openAfterTheClicks);
    EXPECT_EQ(watcher.messages(), QStringList{});

    // The dialog did its work.
    switch (of) {
    case FileOrPrintDialog::Load:
        EXPECT_TRUE(window->fileViewer().FileLoaded());
        EXPECT_TRUE(window->windowTitle().endsWith(" *** Loaded File:" + fileToLoad + "  ***"))
            << window->windowTitle().toStdString();
        break;
    case FileOrPrintDialog::ChangeDir:
        EXPECT_EQ(dirShown.toStdString(), otherDir.string() + "/");
        EXPECT_NE(readFile(folder / "Ravo-derevu1.ini").find("\r\nLOGDIR=" + otherDir.string() + "/\r\n"),
                  std::string::npos)
            << readFile(folder / "Ravo-derevu1.ini");
        break;
    case FileOrPrintDialog::Print:
        EXPECT_TRUE(testsupport::popplerOutput("pdftotext", {pdf, "-"}).contains("RAVO xy diagram"));
        break;
    }
    // The main window takes each of them again: the ones above were held up,
    // not lost on the way.
    EXPECT_EQ(mainTakesInput(), (std::array{true, true, true}));
}

INSTANTIATE_TEST_SUITE_P(Each, FrmMainFileOrPrintDialogTest,
                         ::testing::Values(FileOrPrintDialog::Load, FileOrPrintDialog::ChangeDir,
                                           FileOrPrintDialog::Print),
                         [](const ::testing::TestParamInfo<FileOrPrintDialog>& info) {
                             switch (info.param) {
                             case FileOrPrintDialog::Load: return std::string("Load");
                             case FileOrPrintDialog::ChangeDir: return std::string("ChangeDir");
                             case FileOrPrintDialog::Print: return std::string("Print");
                             }
                             return std::string();
                         });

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
    EXPECT_EQ(window->centralWidget()->size(), QSize(1272, 697));  // 19080 x 10455 twips below the menu bar
    for (const QSize tried : {QSize(900, 600), QSize(1500, 900), design + QSize(1, 0)}) {
        SCOPED_TRACE(tried.width());
        window->resize(tried);
        EXPECT_TRUE(testsupport::waitUntil([&] { return window->size() == design; }));
        EXPECT_EQ(c().Frame1->geometry(), frame1);
        EXPECT_EQ(c().Frame2->geometry(), frame2);
    }

    window->showMaximized();
    const QRect screen = window->screen()->availableGeometry();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->frameGeometry() == screen; }));
    EXPECT_GT(c().Frame1->width(), frame1.width());
    EXPECT_GT(c().Frame2->y(), frame2.y());
    EXPECT_TRUE(c().Lbl_slogan->isVisible());  // the wide screen shows logo and slogan

    window->showNormal();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->size() == design; }));
    EXPECT_EQ(c().Frame1->geometry(), frame1);
    EXPECT_EQ(c().Frame2->geometry(), frame2);
    EXPECT_FALSE(c().Lbl_slogan->isVisible());
}

// The status frame closes the window at its bottom edge, at the design size
// and maximized: none of it below the window, no strip left under it.
TEST_F(FrmMainLiveTest, StatusFrameEndsAtTheWindowBottomInEitherSize)
{
    for (const bool maximized : {false, true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "design size");
        ASSERT_TRUE(showAt(maximized));
        const QWidget* client = window->centralWidget();
        const QRect frame2 = c().Frame2->geometry();
        ASSERT_EQ(c().Frame2->parentWidget(), client);
        // 10 twips of margin under it: less than a pixel, rounded either way.
        EXPECT_LE(frame2.bottom(), client->height() - 1);
        EXPECT_GE(frame2.bottom(), client->height() - 3);
    }
}

// What the layout places, at the design size and maximized: the scale frames
// at the right edge of the chart frame, the logo with the slogan only on a
// wide screen, every sensor's lamps on the row of their caption with the
// legend lamp beside it, and each temperature plot's value line right under
// its plot, inside the tab.
TEST_F(FrmMainLiveTest, LayoutKeepsFramesRowsAndPlotLabelsInPlaceInEitherSize)
{
    for (const bool maximized : {false, true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "design size");
        ASSERT_TRUE(showAt(maximized));
        EXPECT_EQ(c().Image1->isVisibleTo(window.get()), maximized);
        EXPECT_EQ(c().Lbl_slogan->isVisibleTo(window.get()), maximized);

        for (QGroupBox* frame : {c().Frame8, c().Frame_x}) {
            SCOPED_TRACE(frame->title().toStdString());
            const int gap = c().Frame1->width() - 1 - frame->geometry().right();
            EXPECT_GE(gap, 0);
            EXPECT_LE(gap, 10);
        }

        // Ready, opacity and temperature rows of the gauge tab.
        const std::pair<QWidget*, QWidget*> rows[] = {{c().Label2, c().iLedRectangleX3},
                                                      {c().Label4, c().iLedRectangleX1},
                                                      {c().Label5, c().iLedRectangleX2}};
        for (const auto& [caption, legend] : rows) {
            EXPECT_GE(legend->y(), caption->y());
            EXPECT_LE(legend->y(), caption->y() + 2);
        }
        std::vector<std::string> offRow;
        for (int i = 0; i < 16; ++i) {
            const std::pair<QWidget*, QLabel*> lamps[] = {{c().sled_rdy[i], c().Label2},
                                                           {c().sled_alminh[i], c().Label2},
                                                           {c().oled_palm[i], c().Label4},
                                                           {c().oled_malm[i], c().Label4},
                                                           {c().tled_palm[i], c().Label5},
                                                           {c().tled_malm[i], c().Label5}};
            for (const auto& [lamp, caption] : lamps)
                if (lamp->y() != caption->y())
                    offRow.push_back("sensor " + std::to_string(i + 1) + " beside \"" +
                                     caption->text().toStdString() + "\"");
        }
        EXPECT_EQ(offRow, std::vector<std::string>{});

        QWidget* page = c().iPlotX_cot->parentWidget();
        c().SSTab1->setCurrentWidget(page);
        const std::pair<QWidget*, QWidget*> plots[] = {{c().iPlotX_cot, c().Lbl_ztemp1},
                                                       {c().iPlotX_diff, c().Lbl_tddiff1}};
        for (const auto& [plot, label] : plots) {
            const int gap = label->y() - (plot->geometry().bottom() + 1);
            EXPECT_GE(gap, 0);
            EXPECT_LE(gap, 20);
            EXPECT_LE(label->geometry().bottom(), page->height() - 1);
        }
        EXPECT_EQ(c().Lbl_ztemp->y(), c().Lbl_ztemp1->y());
        EXPECT_EQ(c().Lbl_tddiff->y(), c().Lbl_tddiff1->y());
        c().SSTab1->setCurrentIndex(0);
    }
}

// The layout gives the chart its height anew at every maximize and restore:
// an enlarged graph is reduced then, and the button offers to enlarge it again.
TEST_F(FrmMainLiveTest, MaximizeAndRestoreReduceAnEnlargedGraph)
{
    window->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    const QSize design = window->size();
    const int normalHeight = c().iStripChartX1->height();
    c().cmd_zoom_xy->click();
    ASSERT_EQ(c().cmd_zoom_xy->text(), "Reduce XY graph");

    window->showMaximized();
    const QRect screen = window->screen()->availableGeometry();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->frameGeometry() == screen; }));
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Enlarge XY graph");
    const int maximizedHeight = c().iStripChartX1->height();
    // Enlarging works again from the maximized layout's height.
    c().cmd_zoom_xy->click();
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Reduce XY graph");
    EXPECT_GT(c().iStripChartX1->height(), maximizedHeight);

    window->showNormal();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->size() == design; }));
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Enlarge XY graph");
    EXPECT_EQ(c().iStripChartX1->height(), normalHeight);
    c().cmd_zoom_xy->click();
    EXPECT_EQ(c().cmd_zoom_xy->text(), "Reduce XY graph");
    EXPECT_GT(c().iStripChartX1->height(), normalHeight);
}

QColor centreColour(QWidget* w)
{
    const QImage image = w->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A status bit lights exactly its own lamp, in the lamp's colour and shape:
// a row per lamp row and sensor, and one per relay. Sensor status lamps are
// square (lit into their corners), relay lamps round.
TEST_F(FrmMainLiveTest, EachStatusBitLightsItsOwnLamp)
{
    const QColor green(0, 255, 0), magenta(255, 0, 255), orange(255, 128, 0), red(255, 0, 0);
    struct Row {
        std::string what;
        int sensor;  // whose StatusWord
        std::uint16_t bit;
        std::function<instruments::LampBase*()> lamp;  // nothing: no lamp at all
        QColor on;
        bool round;
    };
    std::vector<Row> rows = {
        {"ready relay", 1, 0x0020, [&] { return c().LED_RDY; }, green, true},
        {"alarm relay 2", 1, 0x0040, [&] { return c().LED_Prealarm; }, red, true},
        {"alarm relay 1", 1, 0x0080, [&] { return c().LED_Alarm; }, red, true},
        {"relay bit of sensor 5", 5, 0x0080, nullptr, {}, false},
    };
    for (int s = 1; s <= 16; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        const std::string n = " of sensor " + std::to_string(s);
        rows.push_back({"ready" + n, s, 0x0001, [&, i] { return c().sled_rdy[i]; }, green, false});
        rows.push_back({"alarm inhibit" + n, s, 0x0002, [&, i] { return c().sled_alminh[i]; }, magenta, false});
        rows.push_back({"oil-mist pre-alarm" + n, s, 0x0200, [&, i] { return c().oled_palm[i]; }, orange, false});
        rows.push_back({"oil-mist main alarm" + n, s, 0x0100, [&, i] { return c().oled_malm[i]; }, red, false});
        rows.push_back({"temperature pre-alarm" + n, s, 0x0800, [&, i] { return c().tled_palm[i]; }, orange, false});
        rows.push_back({"temperature main alarm" + n, s, 0x0400, [&, i] { return c().tled_malm[i]; }, red, false});
    }
    std::vector<instruments::LampBase*> all = {c().LED_RDY, c().LED_Prealarm, c().LED_Alarm};
    for (int i = 0; i < 16; ++i)
        for (auto* l : {static_cast<instruments::LampBase*>(c().sled_rdy[i]), static_cast<instruments::LampBase*>(c().sled_alminh[i]),
                        static_cast<instruments::LampBase*>(c().oled_palm[i]), static_cast<instruments::LampBase*>(c().oled_malm[i]),
                        static_cast<instruments::LampBase*>(c().tled_palm[i]), static_cast<instruments::LampBase*>(c().tled_malm[i])})
            all.push_back(l);

    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        clearStatus();
        data.sensors.word(r.sensor, common::StatusWord) = static_cast<std::int16_t>(r.bit);
        window->DisplayLiveData();
        instruments::LampBase* lit = r.lamp ? r.lamp() : nullptr;
        for (auto* l : all)
            EXPECT_EQ(l->Active(), l == lit) << "another lamp is lit";
        if (!lit)
            continue;
        EXPECT_EQ(centreColour(lit), r.on);
        const QImage image = lit->grab().toImage();
        EXPECT_EQ(image.pixelColor(2, 2) == r.on, !r.round) << "corner of the lamp";
    }
    clearStatus();
}

// Each alarm kind: its label, its sound, the blink (750 ms, red window round a
// light grey frame, then dark), and the confirmation line with its own text
// in both files and the event box, by "confirm" or by the close box.
TEST_F(FrmMainLiveTest, AlarmWindowByKind)
{
    struct Row {
        std::string what;
        std::uint16_t relays;
        bool mainLabel;
        bool preLabel;
        QString sound;
        std::string fileText;
        QString boxText;
        bool closeBox;
    };
    const Row rows[] = {
        {"main alarm", 0x0080, true, false, "688dv4.wav", "Mainalarm confirmed by user!", "Mainalarm confirmed by user", false},
        {"pre-alarm", 0x0040, false, true, "625ppalm.wav", "Pre-Alarm confirmed by user!", "Pre-Alarm confirmed by user", false},
        {"both", 0x00C0, true, true, "688dv4.wav", "Mainalarm confirmed by user!", "Mainalarm confirmed by user", false},
        {"pre-alarm, close box", 0x0040, false, true, "625ppalm.wav", "Pre-Alarm confirmed by user!", "Pre-Alarm confirmed by user", true},
    };
    const QColor red(255, 0, 0), black(0, 0, 0), lightGrey(0xE0, 0xE0, 0xE0);
    const auto textColour = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        clearStatus();
        played.clear();
        beeps = 0;
        data.sensors.word(1, common::StatusWord) = static_cast<std::int16_t>(r.relays);
        window->DisplayLiveData();
        monitor::FrmAlert* alert = window->alarmWindow();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), "Alarm info");
        EXPECT_EQ(alert->Lbl_relay->isVisibleTo(alert), r.mainLabel);
        EXPECT_EQ(alert->Lbl_relay2->isVisibleTo(alert), r.preLabel);
        EXPECT_EQ(alert->Lbl_relay->text(), "Main Alarm Relay triggered!");
        EXPECT_EQ(alert->Lbl_relay2->text(), "Pre- Alarm Relay triggered!");
        EXPECT_TRUE(alert->timer_alert.isActive());
        EXPECT_EQ(alert->timer_alert.interval(), 750);
        QGroupBox* frame1 = nullptr;
        for (auto* g : alert->findChildren<QGroupBox*>())
            if (g->title() == "Alarm")
                frame1 = g;
        ASSERT_NE(frame1, nullptr);
        const QPoint inFrame1(frame1->x() + 4, frame1->y() + frame1->height() - 5);
        QColor frameColour;
        const auto look = [&](const QColor& window, const QColor& text, bool pictures) {
            const QImage image = alert->grab().toImage();
            EXPECT_EQ(image.pixelColor(2, 2), window);
            // The frame keeps its light grey (shaded by the style) in every phase.
            const QColor frame = image.pixelColor(inFrame1);
            EXPECT_TRUE(frame.red() == frame.green() && frame.green() == frame.blue() && frame.red() > 0xC0) << frame.name().toStdString();
            if (frameColour.isValid()) {
                EXPECT_EQ(frame, frameColour);
            }
            frameColour = frame;
            EXPECT_EQ(textColour(alert->Lbl_relay), text);
            EXPECT_EQ(textColour(alert->Lbl_relay2), text);
            EXPECT_EQ(textColour(alert->Lbl_attention), text);
            EXPECT_EQ(alert->Image1->isVisibleTo(alert), pictures);
            EXPECT_EQ(alert->Image2->isVisibleTo(alert), pictures);
        };
        look(lightGrey, black, true);  // design look until the first tick
        alert->timer_alert_Timer();
        look(red, red, true);
        // The warning pictures stand at the two ends of the top row, the relay
        // texts in the middle of the window.
        const QRect top = alert->Lbl_attention->geometry();
        EXPECT_LT(alert->Image1->geometry().right(), top.left());
        EXPECT_GT(alert->Image2->geometry().left(), top.right());
        EXPECT_LE(alert->Image2->geometry().right(), alert->Image2->parentWidget()->width());
        for (QLabel* l : {alert->Lbl_relay, alert->Lbl_relay2}) {
            if (!l->isVisibleTo(alert))
                continue;
            const QImage text = l->grab().toImage();
            int left = text.width(), right = -1;
            for (int y = 0; y < text.height(); ++y)
                for (int x = 0; x < text.width(); ++x)
                    if (text.pixelColor(x, y).green() < 128) {  // red text on white
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_NEAR((left + right) / 2.0, text.width() / 2.0, 3.0) << l->text().toStdString();
        }
        EXPECT_EQ(played, QStringList{r.sound});
        EXPECT_EQ(beeps, 1);
        alert->timer_alert_Timer();
        look(lightGrey, black, false);
        EXPECT_EQ(played.size(), 1);
        EXPECT_EQ(beeps, 1);

        if (r.closeBox)
            alert->close();
        else
            alert->CmdAck->click();
        EXPECT_EQ(window->alarmWindow(), nullptr);
        const std::string line = "#02-03-2024 14:05:09 " + r.fileText + "\r\n";
        EXPECT_TRUE(dataLog().ends_with(line)) << dataLog();
        EXPECT_TRUE(eventFile().ends_with(line));
        EXPECT_TRUE(c().Txt_event->toPlainText().endsWith("14:05:09 " + r.boxText + "\n"));
    }
}

// During a measurement File (with Load and Exit) and Setup cannot be chosen;
// after the stop they can again.
TEST_F(FrmMainLiveTest, FileAndSetupMenusOnlyBetweenMeasurements)
{
    const std::vector<std::pair<std::string, QAction*>> menus = {
        {"File", c().MenueFileAction}, {"Setup", c().MenueSetupAction}, {"Load", c().MenueFileLoad}};
    for (const auto& [name, menu] : menus)
        EXPECT_FALSE(menu->isEnabled()) << name;
    EXPECT_EQ(c().MenueStartStop->text(), "Stop");
    stop();
    for (const auto& [name, menu] : menus)
        EXPECT_TRUE(menu->isEnabled()) << name;
    EXPECT_EQ(c().MenueStartStop->text(), "Start");
    window->MenueStartStop_Click();
    for (const auto& [name, menu] : menus)
        EXPECT_FALSE(menu->isEnabled()) << name;
}

// The window side of decoding, from telegrams on the line: a parameter record
// shows the "Evaluator" menu and greys the sensors beyond its count (a row per
// sensor); the peak acceleration word re-captions value 1.
TEST_F(FrmMainLiveTest, DecodedRecordsShowOnTheWindow)
{
    EXPECT_FALSE(c().MenueEvaAction->isVisible());
    pty.write(linktest::parameterTelegram("03", {}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return c().MenueEvaAction->isVisible(); }));
    for (int s = 1; s <= 16; ++s) {
        SCOPED_TRACE(s);
        const auto i = static_cast<std::size_t>(s - 1);
        const bool grey = s > 3;
        const instruments::iLinearGaugeX* gauge = c().iLinearGaugeX1[i];
        EXPECT_EQ(gauge->SectionColor1(), grey ? 0xFFFFFFu : 0xC0C0C0u);
        EXPECT_EQ(gauge->TickLabelColor(), grey ? 0xC0C0C0u : 0u);
        EXPECT_EQ(gauge->TickMajorColor(), grey ? 0xC0C0C0u : 0u);
        EXPECT_EQ(c().TextGauge[i]->isEnabled(), !grey);
        EXPECT_EQ(c().Label3[i]->isEnabled(), !grey);
        EXPECT_EQ(c().CheckShow[s]->isChecked(), !grey);
        EXPECT_EQ(c().CheckShow[s]->isEnabled(), !grey);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(c().iStripChartX1->channelVisible(monitor::loggingChannel(s, k)), !grey && k != 3) << k;
    }

    struct Row {
        int words;
        QString caption;
    };
    const std::vector<std::uint16_t> words = {20, 40, 2000, 60, 5, 950, 1, 0, 0, 600, 0, 37};
    for (const Row& r : {Row{12, "Peak accel. 1/10 g"}, Row{11, "Opacity"}, Row{12, "Peak accel. 1/10 g"}}) {
        SCOPED_TRACE(r.words);
        const std::string telegram = linktest::sensorTelegram(0x01, std::vector<std::uint16_t>(words.begin(), words.begin() + r.words));
        pty.write(telegram);
        ASSERT_TRUE(testsupport::waitUntil([&] { return dataLog().ends_with(telegram); }));
        EXPECT_EQ(c().CheckChartDisplay[1]->text(), r.caption);
        EXPECT_EQ(c().OptionDisplayGauge[1]->text(), r.caption);
    }
}

// A sensor greyed as absent shows no bar, under any scale chosen afterwards:
// every gauge at 80, a parameter record of 4 sensors, then "0 - 10" (which
// fills the bars of the present sensors to the top).
TEST_F(FrmMainLiveTest, AGreyedSensorShowsNoBar)
{
    c().OptionDisplayGauge[4]->setChecked(true);  // "Temperature"
    for (int s = 1; s <= 16; ++s)
        data.sensors.word(s, common::Temperature) = 80;
    window->DisplayLiveData();
    pty.write(linktest::parameterTelegram("04", {}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return c().MenueEvaAction->isVisible(); }));
    c().OptionScaleGauge[1]->click();
    window->DisplayLiveData();

    // The bar is drawn in the pointer colour: the temperature's orange.
    const QColor bar(0xFF, 0x80, 0x00);
    for (int s = 1; s <= 16; ++s) {
        SCOPED_TRACE(s);
        const instruments::iLinearGaugeX& gauge = *c().iLinearGaugeX1[static_cast<std::size_t>(s - 1)];
        const bool grey = s > 4;
        EXPECT_EQ(gauge.PositionMax(), 10.0);
        EXPECT_EQ(gauge.Position(), grey ? gauge.PositionMin() : 80.0);
        const QImage image = c().iLinearGaugeX1[static_cast<std::size_t>(s - 1)]->grab().toImage();
        int barPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                barPixels += image.pixelColor(x, y) == bar ? 1 : 0;
        if (grey)
            EXPECT_EQ(barPixels, 0);
        else
            EXPECT_GT(barPixels, 0);
    }
}

// Every status lamp lit or dark, in a fixed order.
std::vector<bool> lampStates(monitor::FrmMainControls& c)
{
    std::vector<bool> on = {c.LED_RDY->Active(), c.LED_Prealarm->Active(), c.LED_Alarm->Active()};
    for (int i = 0; i < 16; ++i)
        for (const auto& row : {c.sled_rdy, c.sled_alminh, c.oled_palm, c.oled_malm, c.tled_palm, c.tled_malm})
            on.push_back(row[static_cast<std::size_t>(i)]->Active());
    return on;
}

// Between measurements another "Gauges displayed values" option shows at
// once on every box and bar, from the words last received: four sensors
// measured under "Temperature", the measurement stopped, then each option in
// turn. Nothing else of a tick runs: no chart point, no event line, no lamp
// (sensor 2's ready bit came after the last tick). The sensors greyed as
// absent stay blank with their bars at the minimum.
TEST_F(FrmMainLiveTest, AnotherGaugeOptionBetweenMeasurementsShowsItsValueAtOnce)
{
    pty.write(linktest::parameterTelegram("04", {}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return c().MenueEvaAction->isVisible(); }));
    // Opacity, OMC, reference, temperature, oil mist, transmission (tenths
    // where the Evaluator sends them), three status words, the temperature
    // in tenths and its deviation.
    std::vector<std::vector<std::uint16_t>> words = {
        {120, 11, 460, 81, 250, 950, 0, 0, 0, 812, 0xFFF4},
        {345, 22, 470, 82, 103, 940, 0, 0, 0, 823, 5},
        {560, 33, 485, 83, 295, 935, 0, 0, 0, 834, 0},
        {789, 44, 490, 84, 7, 921, 0, 0, 0, 845, 30},
    };
    const auto send = [&](int sensor) {
        const std::string telegram = linktest::sensorTelegram(sensor - 1, words[static_cast<std::size_t>(sensor - 1)]);
        pty.write(telegram);
        return testsupport::waitUntil([&] { return dataLog().ends_with(telegram); });
    };
    for (int s = 1; s <= 4; ++s)
        ASSERT_TRUE(send(s)) << s;
    c().OptionDisplayGauge[4]->click();  // "Temperature"
    window->DisplayLiveData();
    for (int s = 1; s <= 4; ++s)
        ASSERT_EQ(c().TextGauge[static_cast<std::size_t>(s - 1)]->text().toStdString(), " 8" + std::to_string(s));
    words[1][6] = 0x0001;  // sensor 2 ready, after the last tick
    ASSERT_TRUE(send(2));

    // While measuring the option waits for the next tick.
    c().OptionDisplayGauge[5]->click();
    EXPECT_EQ(c().TextGauge[0]->text(), " 81");
    EXPECT_EQ(c().iLinearGaugeX1[0]->Position(), 81.0);
    c().OptionDisplayGauge[4]->click();
    stop();

    const int points = c().iStripChartX1->dataCount();
    const QString eventBox = c().Txt_event->toPlainText();
    const std::string events = eventFile();
    const std::vector<bool> lamps = lampStates(c());
    ASSERT_FALSE(c().sled_rdy[1]->Active());

    struct Case {
        int option;
        std::uint32_t pointer;
        double minimum;
        std::vector<std::string> boxes;
        std::vector<double> bars;
    };
    const Case cases[] = {
        {5, 0x00FF00, 0.0, {"25.0", "10.3", "29.5", "0.7"}, {25.0, 10.3, 29.5, 0.7}},
        {8, 0xC000C0, -75.0, {"-1.2", "0.5", "0.0", "3.0"}, {-12, 5, 0, 30}},
        {1, 0x008000, 0.0, {" 12", " 34.5", " 56", " 78.9"}, {12, 34.5, 56, 78.9}},
        {7, 0x0000FF, 0.0, {"81.2", "82.3", "83.4", "84.5"}, {81.2, 82.3, 83.4, 84.5}},
        {2, 0x00C000, 0.0, {" 11", " 22", " 33", " 44"}, {11, 22, 33, 44}},
        {3, 0xC0C000, 0.0, {" 460", " 470", " 485", " 490"}, {46, 47, 48.5, 49}},
        {6, 0x808000, 0.0, {" 950", " 940", " 935", " 921"}, {95, 94, 93.5, 92.1}},
        {4, 0x0080FF, 0.0, {" 81", " 82", " 83", " 84"}, {81, 82, 83, 84}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.option);
        c().OptionDisplayGauge[k.option]->click();
        ASSERT_TRUE(c().OptionDisplayGauge[k.option]->isChecked());
        for (int s = 1; s <= 16; ++s) {
            SCOPED_TRACE(s);
            const auto i = static_cast<std::size_t>(s - 1);
            const instruments::iLinearGaugeX& gauge = *c().iLinearGaugeX1[i];
            if (s <= 4) {
                EXPECT_EQ(c().TextGauge[i]->text().toStdString(), k.boxes[i]);
                EXPECT_NEAR(gauge.Position(), k.bars[i], 1e-9);
                EXPECT_EQ(gauge.PositionMin(), k.minimum);
                EXPECT_EQ(gauge.GetPointerColor(0), k.pointer);
            } else {
                EXPECT_EQ(c().TextGauge[i]->text(), "");
                EXPECT_FALSE(c().TextGauge[i]->isEnabled());
                EXPECT_EQ(gauge.SectionColor1(), 0xFFFFFFu);
                EXPECT_EQ(gauge.PositionMin(), 0.0);
                EXPECT_EQ(gauge.Position(), 0.0);
            }
        }
    }
    EXPECT_EQ(c().iStripChartX1->dataCount(), points);
    EXPECT_EQ(c().Txt_event->toPlainText(), eventBox);
    EXPECT_EQ(eventFile(), events);
    EXPECT_EQ(lampStates(c()), lamps);

    // A whole tick would have lit the lamp and written its line.
    window->DisplayLiveData();
    EXPECT_TRUE(c().sled_rdy[1]->Active());
    EXPECT_NE(eventFile(), events);
}

// A box that never showed a value stays empty when the option changes
// between measurements, its gauge as it was: telegrams came, but the
// measurement stopped before its first tick.
TEST_F(FrmMainLiveTest, AnotherGaugeOptionLeavesBoxesWithoutAValueEmpty)
{
    for (int s = 1; s <= 4; ++s) {
        const std::string telegram = linktest::sensorTelegram(s - 1, {120, 11, 460, 81, 250, 950, 0, 0, 0, 812, 30});
        pty.write(telegram);
        ASSERT_TRUE(testsupport::waitUntil([&] { return dataLog().ends_with(telegram); })) << s;
    }
    stop();
    struct Look {
        double position, minimum;
        std::uint32_t pointer;
    };
    std::vector<Look> design;
    for (const auto* gauge : c().iLinearGaugeX1)
        design.push_back({gauge->Position(), gauge->PositionMin(), gauge->GetPointerColor(0)});
    for (int option : {5, 8, 1, 2}) {
        SCOPED_TRACE(option);
        c().OptionDisplayGauge[option]->click();
        for (int s = 1; s <= 16; ++s) {
            SCOPED_TRACE(s);
            const auto i = static_cast<std::size_t>(s - 1);
            EXPECT_EQ(c().TextGauge[i]->text(), "");
            EXPECT_EQ(c().iLinearGaugeX1[i]->Position(), design[i].position);
            EXPECT_EQ(c().iLinearGaugeX1[i]->PositionMin(), design[i].minimum);
            EXPECT_EQ(c().iLinearGaugeX1[i]->GetPointerColor(0), design[i].pointer);
        }
    }
}

// A Load that loads nothing changes nothing: between measurements of
// 12-word telegrams, value 1 stays the peak acceleration (its box in whole
// tenths of g, a black pointer) after a cancelled file dialog and after a
// file that cannot be read, not the opacity under the peak caption.
TEST_F(FrmMainLiveTest, ALoadThatLoadsNothingKeepsThePeakAccelerationOnValueOne)
{
    // Opacity and peak acceleration differ in each sensor, so either shows.
    const std::vector<std::uint16_t> sent[] = {{1234, 11, 460, 81, 250, 950, 0, 0, 0, 812, 0, 37},
                                               {120, 22, 470, 82, 103, 940, 0, 0, 0, 823, 0, 1234}};
    for (int s = 1; s <= 2; ++s) {
        const std::string telegram = linktest::sensorTelegram(s - 1, sent[s - 1]);
        pty.write(telegram);
        ASSERT_TRUE(testsupport::waitUntil([&] { return dataLog().ends_with(telegram); })) << s;
    }
    window->DisplayLiveData();
    stop();
    const std::string pipe = (folder / "pipe.nrd").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    struct Case {
        const char* what;
        bool load;
        QString chosen;     // the file dialog's answer: "" cancels it
        QStringList boxes;  // the message boxes the Load shows
    };
    const Case cases[] = {
        {"no Load yet", false, "", {}},
        {"a cancelled Load", true, "", {}},
        {"a Load of a file that cannot be read", true, QString::fromStdString(pipe),
         {"Ravo-Derevu1|" + QString::fromStdString(pipe) + " file cannot be read !"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.load) {
            const int before = static_cast<int>(watcher.messages().size());
            int fileDialogs = 0;
            watcher.setAnswer([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->accept();
                else if (testsupport::answerFileDialog(modal, k.chosen))
                    ++fileDialogs;
            });
            c().MenueFileLoad->trigger();
            EXPECT_EQ(fileDialogs, 1);
            EXPECT_EQ(watcher.messages().mid(before), k.boxes);
            ASSERT_FALSE(window->fileViewer().FileLoaded());
        }
        c().OptionDisplayGauge[5]->click();  // "Oilmist mg/l"
        c().OptionDisplayGauge[1]->click();
        EXPECT_EQ(c().OptionDisplayGauge[1]->text(), "Peak accel. 1/10 g");
        EXPECT_EQ(c().CheckChartDisplay[1]->text(), "Peak accel. 1/10 g");
        const std::pair<QString, double> shown[] = {{"4", 3.7}, {"123", 123.4}};
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(c().TextGauge[i]->text(), shown[i].first);
            EXPECT_NEAR(c().iLinearGaugeX1[i]->Position(), shown[i].second, 1e-9);
            EXPECT_EQ(c().iLinearGaugeX1[i]->GetPointerColor(0), 0x000000u);
        }
    }
}

// Start opens the port with the framing started afresh: half a telegram from
// before the stop is never glued to what comes after the next start.
TEST_F(FrmMainLiveTest, StartDropsATelegramLeftOpenByTheLastMeasurement)
{
    pty.write(":03000100020003");
    ASSERT_TRUE(testsupport::waitUntil([&] { return c().Txt_ComError->text() == "no error"; }));
    stop();
    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());
    const std::string whole = ":0200010002000300040005000600\r\n";
    pty.write("0004000500060007000800090A000B000C\r\n" + whole);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dataLog().find(whole) != std::string::npos; }));
    int dataLines = 0;
    for (const auto& line : QString::fromStdString(dataLog()).split("\r\n"))
        dataLines += line.mid(21).startsWith(':');
    EXPECT_EQ(dataLines, 1);
}

// The port's line events show in the COM error box until the next notification.
TEST_F(FrmMainLiveTest, LineEventsShowInTheComErrorBox)
{
    struct Row {
        int code;
        QString text;
    };
    const Row rows[] = {{1001, "Break received"}, {3, "no error"},          {1004, "Frame Error"},
                        {1006, "Overflow Error"}, {1009, "Parity Error"},    {1005, "Unknown Event"},
                        {1008, "Receive Buffer overflow"}};
    for (const Row& r : rows) {
        emit window->serialPort().commEvent(r.code, {});
        EXPECT_EQ(c().Txt_ComError->text(), r.text) << r.code;
        EXPECT_FALSE(c().Txt_ComError->isEnabled());
    }
    pty.write(":8012\r\n");  // characters: back to "no error"
    EXPECT_TRUE(testsupport::waitUntil([&] { return c().Txt_ComError->text() == "no error"; }));
}

// A device that vanishes while open (a USB adapter pulled) is shown, and the
// program neither ends nor spins.
TEST_F(FrmMainLiveTest, VanishedDeviceShowsInTheComErrorBox)
{
    pty.closeMaster();
    EXPECT_TRUE(testsupport::waitUntil([&] { return c().Txt_ComError->text() == "DCB-Error"; }));
    EXPECT_TRUE(window->LoggingActive());
    EXPECT_FALSE(window->serialPort().isReceiving());
}

// Captions that do not fit the control they are on, at its present size:
// "kind 'text' needs n px, has m". Left-aligned labels must not reach into a
// lamp beside them either.
std::vector<std::string> cutCaptions(QWidget* window)
{
    std::vector<std::string> cut;
    const auto note = [&](QWidget* w, const QString& text, int needs, int has) {
        if (needs > has)
            cut.push_back(std::string(w->metaObject()->className()) + " '" + text.toStdString() + "' needs " +
                          std::to_string(needs) + " px, has " + std::to_string(has));
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QFontMetrics fm(w->font());
        if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty()) {
            note(w, box->title(), fm.horizontalAdvance(box->title()) + 8, box->width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            note(w, button->text(), fm.horizontalAdvance(button->text()) + 8, button->width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // The text starts right of the indicator, where the style puts it.
            QStyleOptionButton option;
            option.initFrom(w);
            option.text = static_cast<QAbstractButton*>(w)->text();
            const QRect text = w->style()->subElementRect(
                qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
            note(w, option.text, text.left() + fm.horizontalAdvance(option.text) + 1, w->width());
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text());
                note(w, label->text(), need.height(), room.height());
                continue;
            }
            note(w, label->text(), fm.horizontalAdvance(label->text()), room.width());
            note(w, label->text() + " (height)", fm.height(), room.height());
            if (!(label->alignment() & Qt::AlignLeft) || !label->parentWidget())
                continue;
            const QRect text(label->geometry().topLeft(), QSize(fm.horizontalAdvance(label->text()), label->height()));
            for (auto* lamp : label->parentWidget()->findChildren<instruments::LampBase*>(Qt::FindDirectChildrenOnly))
                if (lamp->isVisibleTo(window) && text.adjusted(0, 0, 2, 0).intersects(lamp->geometry()))
                    cut.push_back("label '" + label->text().toStdString() + "' touches a lamp");
        }
    }
    return cut;
}

// Every scale label of the gauges fits beside the track, the widest of the
// deviation scale included.
std::vector<std::string> cutGaugeLabels(const monitor::FrmMainControls& c)
{
    std::vector<std::string> cut;
    for (const instruments::iLinearGaugeX* gauge : c.iLinearGaugeX1) {
        const QFontMetricsF fm(gauge->labelFont());
        const double room = gauge->trackRect().left() - 2 - 6 - 2;  // gaps and the major tick
        for (double v : instruments::EvenTicks(gauge->PositionMin(), gauge->PositionMax(), gauge->TickMajorCount())) {
            const QString label = QString::fromStdString(instruments::ScaleLabel(v, '.'));
            if (fm.horizontalAdvance(label) > room)
                cut.push_back("gauge label " + label.toStdString());
        }
    }
    return cut;
}

// The windows in the design face at their design size, each state with its
// longest captions, checked to fit and saved as review pictures.
TEST_F(FrmMainLiveTest, EveryCaptionFitsAtTheDesignSize)
{
    EXPECT_EQ(QFontInfo(window->font()).family(), "Liberation Sans");
    // Peak acceleration re-captions value 1; the deviation scale has the widest labels.
    const std::string peak = linktest::sensorTelegram(0x00, {20, 40, 2000, 60, 5, 950, 1, 0, 0, 600, 0, 37});
    pty.write(peak);
    ASSERT_TRUE(testsupport::waitUntil([&] { return c().CheckChartDisplay[1]->text() == "Peak accel. 1/10 g"; }));
    c().OptionDisplayGauge[8]->setChecked(true);
    window->DisplayLiveData();
    window->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    const QString dir = QStringLiteral(TEST_BUILD_DIR) + "/";

    EXPECT_EQ(cutCaptions(window.get()), std::vector<std::string>{});
    EXPECT_EQ(cutGaugeLabels(c()), std::vector<std::string>{});
    EXPECT_TRUE(window->grab().save(dir + "review_frm_main.png"));

    window->showMaximized();
    ASSERT_TRUE(testsupport::waitUntil([&] { return c().Lbl_slogan->isVisible(); }));
    EXPECT_EQ(cutCaptions(window.get()), std::vector<std::string>{});
    EXPECT_TRUE(window->grab().save(dir + "review_frm_main_maximized.png"));
    window->showNormal();

    data.sensors.word(1, common::StatusWord) = 0x00C0;  // both alarms: both labels shown
    window->DisplayLiveData();
    monitor::FrmAlert* alert = window->alarmWindow();
    ASSERT_NE(alert, nullptr);
    alert->timer_alert_Timer();
    EXPECT_EQ(cutCaptions(alert), std::vector<std::string>{});
    EXPECT_TRUE(alert->grab().save(dir + "review_frm_alert.png"));

    watcher.setAnswer([&](QWidget* modal) {
        auto* prompt = qobject_cast<monitor::FrmAbort*>(modal);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(cutCaptions(prompt), std::vector<std::string>{});
        EXPECT_TRUE(prompt->grab().save(dir + "review_frm_abort.png"));
        prompt->Cmdcontinue->click();
    });
    window->MenueStartStop_Click();
}

TEST_F(FrmMainLiveTest, MainWindowWithLiveValuesForReview)
{
    for (int s = 1; s <= 16; ++s) {
        data.sensors.word(s, common::Opacity) = static_cast<std::int16_t>(100 + 40 * s);
        data.sensors.word(s, common::OmcRelAlarm) = static_cast<std::int16_t>(5 * s + 10);
        data.sensors.word(s, common::StatusWord) = s == 4 ? 0x0301 : 0x0001;
    }
    data.sensors.word(1, common::StatusWord) = 0x0061;
    data.parameters.Words[common::EvaTdFirstSensor] = 1;
    data.parameters.Words[common::EvaTdSensorCount] = 16;
    data.parameters.Words[common::EvaTdAlarmLevel] = 60;
    for (int s = 1; s <= 16; ++s) {
        data.sensors.word(s, common::TempTenths) = static_cast<std::int16_t>(700 + 13 * s);
        data.sensors.word(s, common::TempDeviation) = static_cast<std::int16_t>((s * 37) % 90 - 30);
    }
    c().iStripChartX1->setClock(&clock);
    for (int t = 0; t < 60; ++t) {
        clock.set({2024, 2, 3, 14, 5, 10 + t});
        for (int s = 1; s <= 16; ++s)
            data.sensors.word(s, common::OmcRelAlarm) = static_cast<std::int16_t>(5 * s + 10 + (t * s) % 17);
        window->DisplayLiveData();
    }
    if (window->alarmWindow())
        window->alarmWindow()->dropWithoutConfirmation();
    window->show();
    QCoreApplication::processEvents();
    const QString file = QStringLiteral(TEST_BUILD_DIR) + "/frm_main_live.png";
    EXPECT_TRUE(window->grab().save(file));
    c().SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(TEST_BUILD_DIR) + "/frm_main_cot.png"));
    EXPECT_EQ(c().Lbl_ztemp1->text(), "S1 - S16: ");
}

}  // namespace
