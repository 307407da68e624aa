// The main window on the offscreen platform: start-up, Start/Stop with the
// stop prompt, the failure stop, and telegrams from a real pty landing in the
// day's data-log file.

#include "window/frm_main.h"

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "instruments/strip_chart.h"
#include "monitor/chart_channels.h"
#include "link/serial_port.h"
#include "monitor/alarm_sound.h"
#include "monitor/frm_abort.h"
#include "monitor/frm_alert.h"
#include "settings/password.h"
#include "support/modal_watcher_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

using testsupport::ModalWatcher;
using testsupport::TempFolder;
using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::writeFile;

namespace {

const common::LocalDateTime kNow{2024, 2, 3, 14, 5, 9};

std::string settingsFile(const std::string& extraLines, const std::string& autostart = "0")
{
    return "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\n"
           "REFRESH=2\r\nPASSWORD=" +
           settings::hashPassword("tpx").value() + "\r\nAUTOSTART=" + autostart + "\r\nSWAPDATE=0\r\n" +
           extraLines;
}

// Answers the stop prompt with a password, pressing "Stop Logging" when the
// prompt accepts it and "Continue Logging" when it does not.
ModalWatcher::Answer typePassword(QString password, bool* stopWasEnabled = nullptr)
{
    return [password, stopWasEnabled](QWidget* modal) {
        if (auto* prompt = qobject_cast<monitor::FrmAbort*>(modal)) {
            prompt->TextPassword->setText(password);
            if (stopWasEnabled)
                *stopWasEnabled = prompt->Cmdstop->isEnabled();
            if (prompt->Cmdstop->isEnabled())
                prompt->Cmdstop->click();
            else
                prompt->Cmdcontinue->click();
        } else if (auto* dlg = qobject_cast<QDialog*>(modal)) {
            dlg->accept();
        }
    };
}

class FrmMainTest : public ::testing::Test {
protected:
    // The program runs from folder; its working directory is folder too unless given.
    void make(const std::filesystem::path& workingDir = {})
    {
        const QString programFolder = QString::fromStdString(folder.path().string());
        window = std::make_unique<window::FrmMain>(
            data, programFolder, workingDir.empty() ? programFolder : QString::fromStdString(workingDir.string()),
            clock);
        window->setEndProcess([this] { ++ended; });
    }

    // COM1 is the pty and the settings start a measurement at once.
    void loadMeasuring(testsupport::PtyPair& pty)
    {
        pty.linkAs(folder.path(), 1);
        writeFile(folder / "Ravo-derevu1.ini", settingsFile("", "1"));
        make();
        ASSERT_TRUE(window->Form_Load());
        ASSERT_TRUE(window->LoggingActive());
    }

    // Answers a box with an exit request, as a signal or the session ending does.
    ModalWatcher::Answer exitRequest()
    {
        return [this](QWidget* modal) {
            window->ExitProgram();
            qobject_cast<QDialog*>(modal)->accept();
        };
    }

    std::string dataLog() const { return readFile(folder / "20240203Vu_Main_Engine.nrd"); }
    std::string eventFile() const { return readFile(folder / "events_Ravo.txt"); }
    QAction* start() { return window->controls().MenueStartStop; }

    TempFolder folder;
    common::MeasurementData data;
    common::ManualClock clock{kNow};
    std::unique_ptr<window::FrmMain> window;
    int ended = 0;
};

TEST_F(FrmMainTest, FirstStartWithoutSettingsFileBuildsDefaultsAndKeepsStartDisabled)
{
    // COM1 of the new file is a line that opens, so the file's note is the box shown.
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    ModalWatcher watcher;
    make();
    ASSERT_TRUE(window->Form_Load());

    ASSERT_EQ(watcher.messages().size(), 1);
    EXPECT_EQ(watcher.messages()[0],
              "Ravo-logger.ini   File Error!!|Please reenter settings with menu Setup, "
              "default Ravo-logger.ini file created ! !");
    EXPECT_FALSE(start()->isEnabled());
    EXPECT_EQ(start()->text(), "Start");
    EXPECT_FALSE(window->LoggingActive());
    EXPECT_TRUE(window->windowTitle().endsWith("  Main_Engine"));
    EXPECT_EQ(window->config().LogDir, folder.path().string() + "/");
    EXPECT_TRUE(readFile(folder / "Ravo-derevu1.ini").starts_with("[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\n"));
    // One day of points at REFRESH=2 (two per second).
    EXPECT_EQ(window->controls().iStripChartX1->historyLength(), 2 * 86400);
    EXPECT_EQ(window->TimerDisplay().interval(), 500);
    EXPECT_EQ(window->controls().iStripChartX1->channelCount(), 96);
    EXPECT_EQ(window->controls().iStripChartX1->channelName(0), "Value  11");
    EXPECT_FALSE(window->Timer_TCP().isActive());
}

TEST_F(FrmMainTest, AutostartWithPtyLogsTelegramsAndStopsWithThePassword)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    writeFile(folder / "Ravo-derevu1.ini", settingsFile("", "1"));

    ModalWatcher watcher(typePassword("tpx"));
    make();
    ASSERT_TRUE(window->Form_Load());
    EXPECT_TRUE(watcher.messages().isEmpty()) << watcher.messages().join("\n").toStdString();
    ASSERT_TRUE(window->LoggingActive());
    EXPECT_EQ(start()->text(), "Stop");
    EXPECT_FALSE(window->controls().MenueFileAction->isEnabled());
    EXPECT_TRUE(window->TimerDisplay().isActive());

    const std::string telegram = ":03000100020003000400050006000700080009000A000B000C\r\n";
    pty.write(telegram + ":1F0000\r\n" + ":8012,34\r\n");
    ASSERT_TRUE(waitUntil([&] { return dataLog().find(":8012,34") != std::string::npos; }));
    EXPECT_EQ(data.sensors.word(4, common::Opacity), 1);
    EXPECT_EQ(data.RejectCount, 1);

    window->MenueStartStop_Click();
    EXPECT_FALSE(window->LoggingActive());
    EXPECT_EQ(start()->text(), "Start");
    EXPECT_TRUE(window->controls().MenueFileAction->isEnabled());
    EXPECT_FALSE(window->TimerDisplay().isActive());
    EXPECT_FALSE(window->serialPort().isOpen());

    EXPECT_EQ(dataLog(), "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n"
                         "#02-03-2024 14:05:09 :03000100020003000400050006000700080009000A000B000C\r\n"
                         "#02-03-2024 14:05:09 :8012,34\r\n"
                         "#02-03-2024 14:05:09 Measure Stopped at Main_Engine !\r\n");
    EXPECT_EQ(eventFile(), "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n"
                           "#02-03-2024 14:05:09 Measure Stopped at Main_Engine !\r\n");
    EXPECT_EQ(window->controls().Txt_event->toPlainText().toStdString(),
              "02-03-2024 14:05:09 Measure Started\n02-03-2024 14:05:09 Measure Stopped\n");
}

TEST_F(FrmMainTest, WrongCasePasswordKeepsTheMeasurementRunning)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    writeFile(folder / "Ravo-derevu1.ini", settingsFile(""));

    bool stopEnabled = true;
    ModalWatcher watcher(typePassword("TPX", &stopEnabled));
    make();
    ASSERT_TRUE(window->Form_Load());
    ASSERT_TRUE(start()->isEnabled());
    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());

    window->MenueStartStop_Click();
    EXPECT_FALSE(stopEnabled);
    EXPECT_TRUE(window->LoggingActive());
    EXPECT_EQ(dataLog().find("Stopped"), std::string::npos);

    // Closing the window asks again; "Continue Logging" keeps it open.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(ended, 0);

    // The right password ends the program with the plain stop line.
    watcher.setAnswer(typePassword("tpx"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(dataLog().ends_with(" Measure Stopped\r\n"));
    EXPECT_EQ(eventFile().find("Stopped"), std::string::npos);
}

TEST_F(FrmMainTest, TelegramsKeepArrivingWhileTheStopPromptIsOpen)
{
    testsupport::PtyPair pty;
    ModalWatcher watcher;
    loadMeasuring(pty);

    bool loggedWhileOpen = false;
    watcher.setAnswer([&](QWidget* modal) {
        auto* prompt = qobject_cast<monitor::FrmAbort*>(modal);
        ASSERT_NE(prompt, nullptr);
        pty.write(":0200010002000300040005000600\r\n");
        loggedWhileOpen = waitUntil([&] { return dataLog().find(":020001") != std::string::npos; });
        prompt->Cmdcontinue->click();
    });
    window->MenueStartStop_Click();
    EXPECT_TRUE(loggedWhileOpen);
    EXPECT_TRUE(window->LoggingActive());
}

TEST_F(FrmMainTest, StartWithMissingLogFolderEndsAtOnceWithBothMessages)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    writeFile(folder / "Ravo-derevu1.ini", settingsFile("LOGDIR=" + (folder / "missing").string() + "/\r\n"));

    ModalWatcher watcher;
    make();
    ASSERT_TRUE(window->Form_Load());
    ASSERT_TRUE(start()->isEnabled());
    window->MenueStartStop_Click();

    EXPECT_FALSE(window->LoggingActive());
    EXPECT_EQ(start()->text(), "Start");
    EXPECT_FALSE(window->serialPort().isOpen());
    ASSERT_EQ(watcher.messages().size(), 2);
    EXPECT_EQ(watcher.messages()[0],
              "Ravo-Derevu1|Directory for Logfile doesn't exist, start setup Installation ! 2");
    EXPECT_EQ(watcher.messages()[1],
              "Ravo-Derevu1|Directory for Eventfile doesn't exist, start setup Installation ! 3");
    EXPECT_TRUE(window->controls().Txt_event->toPlainText().contains("Measure Stopped"));
}

// The log folder goes during a measurement and a chunk of telegrams arrives:
// the first data line fails and ends the measurement. The rest of the chunk
// came before the stop but belongs to no measurement: it is neither logged
// nor tried (which would show the box again and keep the data-log writer
// stopped through the next measurement).
TEST_F(FrmMainTest, ADataLineThatFailsInsideAChunkEndsTheMeasurementThere)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    const auto logDir = folder / "log";
    std::filesystem::create_directory(logDir);
    writeFile(folder / "Ravo-derevu1.ini", settingsFile("LOGDIR=" + logDir.string() + "/\r\n", "1"));
    ModalWatcher watcher;
    make();
    ASSERT_TRUE(window->Form_Load());
    ASSERT_TRUE(window->LoggingActive());

    std::filesystem::remove_all(logDir);
    const std::string chunk = ":0000010002000300040005000600\r\n:0100010002000300040005000600\r\n"
                              ":0200010002000300040005000600\r\n";
    emit window->serialPort().commEvent(2, QByteArray::fromStdString(chunk));
    EXPECT_FALSE(window->LoggingActive());
    EXPECT_EQ(watcher.messages().join("\n").toStdString(),
              "Ravo-Derevu1|Directory for Logfile doesn't exist, start setup Installation ! 1");
    EXPECT_FALSE(window->logState().DataLogError);
    EXPECT_FALSE(std::filesystem::exists(logDir));

    // The folder back, the next measurement writes both files again.
    std::filesystem::create_directory(logDir);
    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());
    pty.write(":0300010002000300040005000600\r\n");
    ASSERT_TRUE(waitUntil([&] { return readFile(logDir / "20240203Vu_Main_Engine.nrd").find(":0300") != std::string::npos; }));
    EXPECT_EQ(readFile(logDir / "20240203Vu_Main_Engine.nrd"),
              "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n"
              "#02-03-2024 14:05:09 :0300010002000300040005000600\r\n");
    EXPECT_EQ(readFile(logDir / "events_Ravo.txt"), "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n");
    EXPECT_EQ(watcher.messages().size(), 1);
}

TEST_F(FrmMainTest, PortThatCannotBeOpenedIsShownInTheComErrorBox)
{
    // ports/COM1 stands for a folder: it exists but no serial line opens there.
    std::filesystem::create_directories(folder / "not-a-tty");
    std::filesystem::create_directories(folder / "ports");
    std::filesystem::create_directory_symlink(folder / "not-a-tty", folder / "ports" / "COM1");
    writeFile(folder / "Ravo-derevu1.ini", settingsFile("", "1"));
    ModalWatcher watcher;
    make();
    ASSERT_TRUE(window->Form_Load());
    ASSERT_EQ(watcher.messages().size(), 1);
    EXPECT_TRUE(watcher.messages()[0].endsWith("serial Port not available ! !"));
    EXPECT_FALSE(start()->isEnabled());
    // AUTOSTART starts all the same; the operator must see that nothing arrives.
    EXPECT_TRUE(window->LoggingActive());
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_EQ(window->controls().Txt_ComError->text(), "serial Port not available !");
    EXPECT_TRUE(dataLog().starts_with("#02-03-2024 14:05:09 Measure Started at Main_Engine !"));

    // The line is there at the next start: the note goes.
    watcher.setAnswer(typePassword("tpx"));
    window->MenueStartStop_Click();
    ASSERT_FALSE(window->LoggingActive());
    testsupport::PtyPair pty;
    std::filesystem::remove(folder / "ports" / "COM1");
    pty.linkAs(folder.path(), 1);
    window->MenueStartStop_Click();
    EXPECT_TRUE(window->serialPort().isOpen());
    EXPECT_EQ(window->controls().Txt_ComError->text(), "");
}

// The darkest pixel of what the widget shows: the colour of its text.
QColor darkest(QWidget* w)
{
    const QImage image = w->grab().toImage();
    QColor dark = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < dark.lightness())
                dark = image.pixelColor(x, y);
    return dark;
}

bool isBlackText(const QColor& c)
{
    return c.lightness() < 100 && std::abs(c.red() - c.green()) < 16 && std::abs(c.red() - c.blue()) < 16;
}

// The settings of a row, as KEY=value replacements of the standard file.
std::string withSettings(std::string file, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [key, value] : values) {
        const auto at = file.find("\r\n" + key + "=") + 2;
        file.replace(at, file.find("\r\n", at) - at, key + "=" + value);
    }
    return file;
}

// What start-up shows from the settings it read: the caption, the mode label,
// the Swap Month-Day check mark and the Modbus TCP send timer, which runs only
// with automatic connection.
TEST_F(FrmMainTest, StartUpShowsWhatTheSettingsSay)
{
    struct Case {
        std::string installation;
        std::string swapDate;
        std::string tcpSection;
        bool swapChecked;
        bool tcpTimer;
    };
    const Case cases[] = {
        {"Main_Engine", "0", "", false, false},
        {"Aux_2", "1", "[Ravo-Derevu1]\r\nIPAutoC= 1\r\n", true, true},
        {"", "2", "[Ravo-Derevu1]\r\nIPAutoC=0\r\n", false, false},
        {"Gen 3", "-1", "[Ravo-Derevu1]\r\nipautoc=2\r\n", false, false},
    };
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installation + " " + c.swapDate + " " + c.tcpSection);
        writeFile(folder / "Ravo-derevu1.ini",
                  withSettings(settingsFile(c.tcpSection), {{"INSTALLATION", c.installation}, {"SWAPDATE", c.swapDate}}));
        ModalWatcher watcher;
        make();
        const auto& w = window->controls();
        EXPECT_EQ(window->windowTitle(), "Ravo Logger");
        EXPECT_EQ(w.Lbl_mode->text(), "Logging mode");
        ASSERT_TRUE(window->Form_Load());
        EXPECT_EQ(window->windowTitle().toStdString(), "Tarquen / TIVEX Data Logger Version 3.16_1  " + c.installation);
        EXPECT_EQ(w.Lbl_mode->text(), "logging mode");
        EXPECT_TRUE(isBlackText(darkest(w.Lbl_mode))) << darkest(w.Lbl_mode).name().toStdString();
        EXPECT_TRUE(w.MenueFileSwap->isCheckable());
        EXPECT_EQ(w.MenueFileSwap->isChecked(), c.swapChecked);
        EXPECT_EQ(window->Timer_TCP().isActive(), c.tcpTimer);
        // The setup window, loaded by the connection at start-up, sets the
        // rate of IPRefresh (missing: 0, slow); otherwise the design's 300 ms.
        EXPECT_EQ(window->Timer_TCP().interval(), c.tcpTimer ? 600 : 300);
        EXPECT_TRUE(watcher.messages().isEmpty());
    }
}

// Start-up hides the channels of an unticked value for all 16 sensors and
// shows those of the ticked values; a sensor whose box is clear keeps its
// channels as they are (shown, as every channel is made). Unload runs the
// same start-up again with the selections the operator left.
TEST_F(FrmMainTest, StartUpHidesTheUntickedValuesOfAllSixteenSensors)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    writeFile(folder / "Ravo-derevu1.ini", settingsFile(""));
    ModalWatcher watcher;
    make();
    ASSERT_TRUE(window->Form_Load());
    monitor::FrmMainControls& c = window->controls();
    const instruments::iStripChartX& chart = *c.iStripChartX1;
    const auto expectShown = [&](std::initializer_list<int> hiddenValues) {
        for (int s = 1; s <= 16; ++s)
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(chart.channelVisible(monitor::loggingChannel(s, k)),
                          std::find(hiddenValues.begin(), hiddenValues.end(), k) == hiddenValues.end())
                    << "sensor " << s << " value " << k;
    };
    expectShown({3});  // the design leaves "Reference" clear

    c.CheckChartDisplay[5]->setChecked(false);
    c.CheckChartDisplay[3]->setChecked(true);
    c.CheckShow[16]->setChecked(false);
    ASSERT_TRUE(window->Form_Load());
    expectShown({5});
    EXPECT_TRUE(watcher.messages().isEmpty());
}

// Below 1272 x 792 the operator sees only the warning and the program ends
// before it reads any settings.
TEST_F(FrmMainTest, ScreenBelowTheMinimumShowsTheWarningAndEnds)
{
    struct Case {
        QSize screen;
        bool enough;
    };
    const Case cases[] = {{{1280, 800}, true}, {{1272, 792}, true}, {{1271, 1024}, false}, {{1920, 791}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width() * 10000 + c.screen.height());
        std::filesystem::remove(folder / "Ravo-derevu1.ini");
        ended = 0;
        ModalWatcher watcher;
        make();
        window->setScreenSize([&] { return c.screen; });
        EXPECT_EQ(window->Form_Load(), c.enough);
        ASSERT_EQ(watcher.messages().size(), 1);
        if (c.enough) {
            EXPECT_TRUE(watcher.messages()[0].startsWith("Ravo-logger.ini   File Error!!|"));
            EXPECT_EQ(ended, 0);
        } else {
            EXPECT_EQ(watcher.messages()[0], QStringLiteral("WARNING !|Current usable resolution is %1 x %2 dots\r\n"
                                                            "Screen does not fulfil the minimum requirements !\r\n\r\n"
                                                            "It must have at least 1280 x 800 dots !")
                                                 .arg(c.screen.width())
                                                 .arg(c.screen.height()));
            EXPECT_EQ(ended, 1);
            EXPECT_FALSE(std::filesystem::exists(folder / "Ravo-derevu1.ini"));
        }
    }
}

// The operator (or a signal) asks the program to end while the settings box is
// open: start-up goes no further, no measurement starts, no file is written.
TEST_F(FrmMainTest, ExitRequestedDuringTheStartUpBoxEndsStartUpThere)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    std::string settings = settingsFile("", "1");
    settings.replace(settings.find("REFRESH=2"), 9, "REFRESH=5");
    writeFile(folder / "Ravo-derevu1.ini", settings);
    ModalWatcher watcher(exitRequest());
    make();
    EXPECT_FALSE(window->Form_Load());
    EXPECT_EQ(watcher.modalCount(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(window->programEnded());
    EXPECT_FALSE(window->LoggingActive());
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_FALSE(window->TimerDisplay().isActive());
    EXPECT_EQ(window->windowTitle(), "Ravo Logger");  // the caption step never ran
    EXPECT_EQ(start()->text(), "Start");
    EXPECT_FALSE(std::filesystem::exists(folder / "20240203Vu_Main_Engine.nrd"));
    EXPECT_FALSE(std::filesystem::exists(folder / "events_Ravo.txt"));
}

// AUTOSTART's measurement cannot write its first line (the log folder is
// missing); its failure box is answered with an exit request: start-up ends
// there and says so, so the program never enters its event loop.
TEST_F(FrmMainTest, ExitRequestedDuringTheAutostartFailureBoxEndsStartUpThere)
{
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    writeFile(folder / "Ravo-derevu1.ini",
              settingsFile("LOGDIR=" + (folder / "missing").string() + "/\r\n", "1"));
    ModalWatcher watcher(exitRequest());
    make();
    EXPECT_FALSE(window->Form_Load());
    EXPECT_EQ(watcher.modalCount(), 1);
    EXPECT_TRUE(window->programEnded());
    EXPECT_FALSE(window->LoggingActive());
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_EQ(window->TimerDisplay().interval(), 200);  // REFRESH=2 would have made it 500
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// A report of the display tick fails its event-file line; the failure box is
// answered with an exit request: the tick ends there, no later report is
// written and no alarm window opens.
TEST_F(FrmMainTest, ExitRequestedDuringAFailureBoxOfTheDisplayTickEndsTheTick)
{
    testsupport::PtyPair pty;
    ModalWatcher watcher;
    loadMeasuring(pty);
    window->TimerDisplay().stop();
    std::filesystem::remove(folder / "events_Ravo.txt");
    std::filesystem::create_directory(folder / "events_Ravo.txt");
    watcher.setAnswer(exitRequest());

    data.sensors.word(1, common::StatusWord) = 0x00A1;  // ready relay, alarm relay 1, sensor 1 ready
    window->DisplayLiveData();
    EXPECT_EQ(watcher.modalCount(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dataLog(), "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n"
                         "#02-03-2024 14:05:09 Ready Relay ON !\r\n");
    EXPECT_EQ(window->alarmWindow(), nullptr);
    EXPECT_FALSE(window->controls().Txt_event->toPlainText().contains("Alarm Relay 1 ON"));
}

// The alarm sound is looked up in the working directory first, then in the
// program folder; found nowhere, the alarm window stays silent.
TEST_F(FrmMainTest, AlarmSoundIsLookedUpInTheWorkingDirectoryThenTheProgramFolder)
{
    enum What { None, Sound, Damaged };
    struct Case {
        std::string what;
        What inWorkingDir;
        What inProgramFolder;
        std::string played;  // "work", "program" or "" (silence)
    };
    const Case cases[] = {
        {"both", Sound, Sound, "work"},
        {"program folder only", None, Sound, "program"},
        {"working directory only", Sound, None, "work"},
        {"neither", None, None, ""},
        // The file found first cannot be played: silence, never a hang.
        {"a damaged one in the working directory", Damaged, Sound, ""},
    };
    testsupport::PtyPair pty;
    pty.linkAs(folder.path(), 1);
    writeFile(folder / "Ravo-derevu1.ini", settingsFile("", "1"));
    TempFolder work;
    ModalWatcher watcher;
    make(work.path());
    ASSERT_TRUE(window->Form_Load());
    window->TimerDisplay().stop();
    auto& sound = dynamic_cast<monitor::SystemAlarmSound&>(window->alarmSound());
    std::uint16_t status = 0x0080;  // alarm relay 1 rises
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [where, what] : {std::pair{work.path(), c.inWorkingDir}, {folder.path(), c.inProgramFolder}}) {
            std::filesystem::remove(where / "688dv4.wav");
            if (what == Sound)
                std::filesystem::copy_file(std::filesystem::path(TEST_BUILD_DIR) / "688dv4.wav", where / "688dv4.wav");
            else if (what == Damaged)
                writeFile(where / "688dv4.wav", "RIFF");
        }
        data.sensors.word(1, common::StatusWord) = static_cast<std::int16_t>(status);
        window->DisplayLiveData();
        monitor::FrmAlert* alert = window->alarmWindow();
        ASSERT_NE(alert, nullptr);
        alert->timer_alert_Timer();  // the bright phase plays the sound
        const std::filesystem::path base = c.played == "work" ? work.path() : folder.path();
        EXPECT_EQ(sound.playing().toStdString(), c.played.empty() ? "" : (base / "688dv4.wav").string());
        alert->CmdAck->click();
        data.sensors.word(1, common::StatusWord) = 0;
        window->DisplayLiveData();  // the relay falls, so the next case rises again
    }
}

// A program folder whose name is not ASCII: the settings file, the default log
// folder, the Modbus TCP keys and the alarm sounds are found there as anywhere.
TEST(FrmMainFolderName, NonAsciiProgramFolderWorksLikeAnyOther)
{
    TempFolder root;
    const std::filesystem::path folder = root.path() / "pr\xc3\xbc" "f";
    std::filesystem::create_directory(folder);
    const QString programFolder = QString::fromUtf8(folder.c_str());
    ASSERT_TRUE(programFolder.endsWith(QString::fromUtf8("pr\xc3\xbc" "f")));
    common::MeasurementData data;
    common::ManualClock clock{kNow};
    testsupport::PtyPair pty;
    pty.linkAs(folder, 1);
    {
        ModalWatcher watcher;
        window::FrmMain window(data, programFolder, programFolder, clock);
        window.setEndProcess([] {});
        ASSERT_TRUE(window.Form_Load());
        ASSERT_EQ(watcher.messages().size(), 1);
        EXPECT_TRUE(watcher.messages()[0].endsWith("default Ravo-logger.ini file created ! !"));
        EXPECT_TRUE(readFile(folder / "Ravo-derevu1.ini").starts_with("[RAVO-LOGGER Version 3.16_1]\r\n"));
        EXPECT_EQ(window.config().LogDir, folder.string() + "/");
    }

    writeFile(folder / "Ravo-derevu1.ini", settingsFile("[Ravo-Derevu1]\r\nIPAutoC=1\r\n", "1"));
    std::filesystem::copy_file(std::filesystem::path(TEST_BUILD_DIR) / "625ppalm.wav", folder / "625ppalm.wav");
    ModalWatcher watcher;
    window::FrmMain window(data, programFolder, programFolder, clock);
    window.setEndProcess([] {});
    ASSERT_TRUE(window.Form_Load());
    EXPECT_TRUE(watcher.messages().isEmpty()) << watcher.messages().join("\n").toStdString();
    EXPECT_TRUE(window.controls().MenueStartStop->isEnabled());
    EXPECT_TRUE(window.LoggingActive());
    EXPECT_TRUE(window.serialPort().isOpen());
    EXPECT_TRUE(window.Timer_TCP().isActive());  // IPAutoC=1 read from the folder's file
    EXPECT_TRUE(readFile(folder / "20240203Vu_Main_Engine.nrd").starts_with("#02-03-2024 14:05:09 Measure Started"));
    auto& sound = dynamic_cast<monitor::SystemAlarmSound&>(window.alarmSound());
    sound.play("625ppalm.wav");
    EXPECT_EQ(sound.playing(), QString::fromUtf8((folder / "625ppalm.wav").c_str()));
}

TEST_F(FrmMainTest, ExitWithoutMeasurementWritesNothing)
{
    writeFile(folder / "Ravo-derevu1.ini", settingsFile(""));
    ModalWatcher watcher;
    make();
    ASSERT_TRUE(window->Form_Load());
    window->MenueFileExit_Click();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dataLog(), "");
}

}  // namespace
