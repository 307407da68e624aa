// The Setup menu's exchanges on the main window: OK writes the keys with
// their spellings, reloads the settings and (installation) rebuilds the chart;
// Cancel changes no byte and nothing else; a write that does not reach the
// file is told; what was saved is there after a restart.

#include "dialogs/frm_comm_port.h"
#include "dialogs/frm_install.h"
#include "dialogs/frm_password.h"
#include "dialogs/menu_commands.h"

#include "dialogs/dialog_test_support.h"
#include "instruments/strip_chart.h"
#include "link/serial_port.h"
#include "monitor/chart_channels.h"
#include "monitor/frm_main_controls.h"
#include "settings/settings_fixtures.h"
#include "support/file_size_limit.h"
#include "support/modal_watcher_gui.h"
#include "support/unprivileged.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using dialogtest::as;
using dialogtest::ModalScript;
using dialogtest::settingsText;
using dialogtest::usualLines;
using dialogs::FrmCommPort;
using dialogs::FrmInstall;

const QString kNotSaved = "Ravo-Derevu1|settings could not be saved !";

class SetupExchangeTest : public dialogtest::MainWindowTest {
protected:
    void makeFolder(const std::string& name) { std::filesystem::create_directories(folder / name); }
    std::string logDir(const std::string& name) const { return (folder / name).string() + "/"; }
    instruments::iStripChartX* chart() { return c().iStripChartX1; }
    // Starts with LOGDIR naming a missing folder and tries a measurement: the
    // file writers fail and stop. The settings lines written.
    std::vector<std::string> startWithAMissingLogFolder()
    {
        std::vector<std::string> lines = usualLines();
        lines.push_back("LOGDIR=" + logDir("missing"));
        start(settingsText(lines));
        ModalScript boxes;
        window->MenueStartStop_Click();
        EXPECT_EQ(boxes.messages().size(), 2);
        return lines;
    }
    void addChartPoints()
    {
        chart()->SetXNow();
        for (int ch = 0; ch < 96; ++ch)
            chart()->AddPoint(ch, -1, 42.0);
    }
};

// Edits the installation dialog, optionally through "Change Dir", and leaves it.
std::vector<ModalScript::Step> editInstallation(const QString& name, int refreshIndex, const std::string& chosenFile,
                                                bool ok)
{
    std::vector<ModalScript::Step> steps{[=](QWidget* m) {
        auto* d = as<FrmInstall>(m);
        ASSERT_NE(d, nullptr);
        d->TxtInstall->setText(name);
        d->ComboRefresh->setCurrentIndex(refreshIndex);
        if (!chosenFile.empty())
            d->CommandDir->click();
        (ok ? d->CmdOk : d->CmdCancel)->click();
    }};
    if (!chosenFile.empty())
        steps.push_back([=](QWidget* m) { testsupport::answerFileDialog(m, QString::fromStdString(chosenFile)); });
    return steps;
}

TEST_F(SetupExchangeTest, InstallationOkSavesReloadsRebuildsTheChartAndLetsTheWritersWriteAgain)
{
    const std::vector<std::string> lines = startWithAMissingLogFolder();
    ASSERT_FALSE(window->LoggingActive());
    ASSERT_TRUE(window->logState().EventLogError);

    // What the operator had set up in the chart before.
    addChartPoints();
    c().CheckChartDisplay[1]->setChecked(false);
    c().CheckChartDisplay[3]->setChecked(true);
    c().CheckShow[4]->setChecked(false);
    c().CmdShowNone->click();  // all sensors off, caption "Show all in chart"
    ASSERT_EQ(c().CmdShowNone->text(), "Show all in chart");
    // Sensors 15 and 16 greyed as absent by an earlier parameter record, and
    // sensor 1 greyed too, so that the first sensor's box counts as well.
    c().CheckShow[1]->setEnabled(false);
    c().CheckShow[15]->setEnabled(false);
    c().CheckShow[16]->setEnabled(false);

    makeFolder("logs");
    ModalScript script(editInstallation("Aux Engine", 2, logDir("logs") + "x.nrd", true));
    c().MenueSetupInstallation->trigger();
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("\n").toStdString();

    std::vector<std::string> saved = lines;
    saved.pop_back();  // LOGDIR goes to the end, with the new folder
    saved[2] = "INSTALLATION=Aux Engine";
    saved[3] = "REFRESH=3";
    saved.push_back("LOGDIR=" + logDir("logs"));
    EXPECT_EQ(settingsBytes(), settingsText(saved));
    EXPECT_EQ(window->windowTitle(), "Tarquen / Tivex Logger Version 3.16_1  Aux Engine");
    EXPECT_EQ(window->config().Installation, "Aux Engine");
    EXPECT_EQ(window->config().LogDir, logDir("logs"));
    EXPECT_EQ(window->config().RefreshMode, 3);

    // The chart anew: empty, one day at one point a second, the selections reset.
    EXPECT_EQ(window->TimerDisplay().interval(), 1000);
    EXPECT_EQ(chart()->historyLength(), 86400);
    EXPECT_EQ(chart()->channelCount(), 96);
    EXPECT_EQ(chart()->dataCount(), 0);
    EXPECT_EQ(chart()->channelName(95), "Value  166");
    EXPECT_TRUE(chart()->InitOption());
    EXPECT_EQ(c().CmdShowNone->text(), "Show all in chart");
    for (int s = 1; s <= 16; ++s) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(c().CheckShow[s]->isChecked());
        EXPECT_TRUE(c().CheckShow[s]->isEnabled());
        EXPECT_TRUE(chart()->channelVisible(monitor::loggingChannel(s, 1)));  // opacity, box or not
        EXPECT_FALSE(chart()->channelVisible(monitor::loggingChannel(s, 2)) !=
                     c().CheckChartDisplay[2]->isChecked());
        EXPECT_TRUE(chart()->channelVisible(monitor::loggingChannel(s, 3)));
        EXPECT_EQ(chart()->channelColor(monitor::loggingChannel(s, 1)), monitor::kDesignSensorColor[s - 1]);
    }

    // The writers write again: the next measurement logs into the new folder.
    EXPECT_FALSE(window->logState().DataLogError);
    EXPECT_FALSE(window->logState().EventLogError);
    window->MenueStartStop_Click();
    EXPECT_TRUE(window->LoggingActive());
    EXPECT_TRUE(testsupport::readFile(folder / "logs" / "events_Ravo.txt").ends_with("Measure Started at Aux Engine !\r\n"));
    EXPECT_TRUE(testsupport::readFile(folder / "logs" / "20240203Vu_Aux Engine.nrd").starts_with("#02-03-2024"));
}

// Cancel writes no key and keeps the chart; only the two write-error flags
// are cleared, as the writers' messages promise.
TEST_F(SetupExchangeTest, InstallationCancelChangesNoByteNoSettingAndNotTheChart)
{
    const std::vector<std::string> lines = startWithAMissingLogFolder();
    addChartPoints();
    const int points = chart()->dataCount();
    const QString caption = window->windowTitle();
    // Changed behind the program's back: a reload would pick it up.
    std::vector<std::string> behind = lines;
    behind[2] = "INSTALLATION=Behind";
    testsupport::writeFile(settingsPath(), settingsText(behind));
    const std::string before = settingsBytes();

    makeFolder("logs");
    for (const bool viaChangeDir : {true, false}) {
        ModalScript script(editInstallation("Aux Engine", 0, viaChangeDir ? logDir("logs") + "x.nrd" : "", false));
        c().MenueSetupInstallation->trigger();
        EXPECT_TRUE(script.allStepsTaken());
        EXPECT_TRUE(script.messages().isEmpty());
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_EQ(window->config().Installation, "Main_Engine");
        EXPECT_EQ(window->config().LogDir, logDir("missing"));
        EXPECT_EQ(window->config().RefreshMode, 2);
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(chart()->dataCount(), points);
        EXPECT_EQ(window->TimerDisplay().interval(), 500);
        EXPECT_FALSE(window->logState().DataLogError);
        EXPECT_FALSE(window->logState().EventLogError);
    }
}

TEST_F(SetupExchangeTest, CancelAfterTheEventFileFailedLetsTheNextMeasurementWriteItsLines)
{
    // The event file could not be written; the operator creates the folder,
    // opens "Setup Installation" as the message asks and presses Cancel.
    startWithAMissingLogFolder();
    makeFolder("missing");
    const std::string settings = settingsBytes();
    ModalScript script({[](QWidget* m) { as<FrmInstall>(m)->CmdCancel->click(); }});
    EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueSetup, c().MenueSetupInstallation));
    EXPECT_TRUE(script.allStepsTaken());
    EXPECT_EQ(settingsBytes(), settings);

    ModalScript boxes;
    window->MenueStartStop_Click();
    EXPECT_TRUE(window->LoggingActive());
    EXPECT_EQ(boxes.messages(), QStringList{});
    EXPECT_EQ(testsupport::readFile(folder / "missing" / "events_Ravo.txt"),
              "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n");
    EXPECT_EQ(testsupport::readFile(folder / "missing" / "20240203Vu_Main_Engine.nrd"),
              "#02-03-2024 14:05:09 Measure Started at Main_Engine !\r\n");
}

TEST_F(SetupExchangeTest, ChangeDirOffersTodaysFileAfterMidnight)
{
    makeFolder("logs");
    std::vector<std::string> lines = usualLines();
    lines.push_back("LOGDIR=" + logDir("logs"));
    start(settingsText(lines));
    clock.set({2024, 2, 4, 0, 0, 5});  // the next day, no telegram yet
    QString offered;
    ModalScript script({[](QWidget* m) {
                            auto* d = as<FrmInstall>(m);
                            d->CommandDir->click();
                            d->CmdCancel->click();
                        },
                        [&](QWidget* m) {
                            offered = qobject_cast<QFileDialog*>(m)->selectedFiles().value(0);
                            testsupport::answerFileDialog(m, QString());
                        }});
    c().MenueSetupInstallation->trigger();
    EXPECT_TRUE(script.allStepsTaken());
    EXPECT_EQ(offered.toStdString(), logDir("logs") + "20240204Vu_Main_Engine.nrd");
}

TEST_F(SetupExchangeTest, InstallationNameWithASlashDoesNotMoveTheLogFolder)
{
    // The dialog is preset with today's data-log file, whose name writes "/" as "_".
    std::vector<std::string> lines = usualLines();
    lines[2] = "INSTALLATION=Engine A/B";
    start(settingsText(lines));
    QString shown;
    ModalScript script({[&](QWidget* m) {
        auto* d = as<FrmInstall>(m);
        shown = d->TxtDir->text();
        d->CmdOk->click();
    }});
    c().MenueSetupInstallation->trigger();
    EXPECT_EQ(shown.toStdString(), folderText() + "/");
    EXPECT_EQ(window->config().LogDir, folderText() + "/");
    EXPECT_TRUE(settingsBytes().ends_with("LOGDIR=" + folderText() + "/\r\n"));
    EXPECT_EQ(window->config().Installation, "Engine A/B");
}

TEST_F(SetupExchangeTest, SerialDialogOpensWithThePortAndBaudRateOfTheSettings)
{
    testsupport::PtyPair pty5;
    pty5.linkAs(folder.path(), 5);
    std::vector<std::string> lines = usualLines();
    lines[0] = "COM=5";
    lines[1] = "BAUDRATE=38400";
    start(settingsText(lines));
    QString port, baud;
    ModalScript script({[&](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        port = d->ComboPort->currentText();
        baud = d->select_baud->currentText();
        d->CmdCancel->click();
    }});
    EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueSetup, c().MenueSetupSerial));
    EXPECT_EQ(port, "COM 5");
    EXPECT_EQ(baud, "38400");
}

TEST_F(SetupExchangeTest, SerialOkSavesPortAndBaudRateAndTheMainPortTakesThem)
{
    testsupport::PtyPair pty5;
    pty5.linkAs(folder.path(), 5);
    const std::vector<std::string> lines = usualLines();
    start(settingsText(lines));
    evalink::SerialPort* dialogPort = nullptr;
    ModalScript script({[&](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        dialogPort = &d->MSComm1;
        d->ComboPort->setCurrentIndex(4);
        d->select_baud->setCurrentIndex(1);
        d->CmdOk->click();
    }});
    c().MenueSetupSerial->trigger();
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("\n").toStdString();
    EXPECT_NE(dialogPort, &window->serialPort());

    std::vector<std::string> saved = lines;
    saved[0] = "COM=5";
    saved[1] = "BAUDRATE=19200";
    EXPECT_EQ(settingsBytes(), settingsText(saved));
    EXPECT_EQ(window->config().ComPort, 5);
    EXPECT_EQ(window->config().BaudRate, "19200");
    // Reloaded: the main window's port is set up as saved and was tested.
    EXPECT_EQ(window->serialPort().commPort(), 5);
    EXPECT_EQ(window->serialPort().settings(), "19200,n,8,1");
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_TRUE(c().MenueStartStop->isEnabled());
}

// Cancel writes no key; the settings are reloaded as after OK.
TEST_F(SetupExchangeTest, SerialCancelAfterAFailedTestWritesNothingAndReloads)
{
    std::filesystem::create_directories(folder / "not-a-tty");
    std::filesystem::create_directory_symlink(folder / "not-a-tty", folder / "ports" / "COM7");
    start(settingsText(usualLines()));
    // Changed behind the program's back: a save would write 9600 back, the
    // reload gives the port 19200.
    std::vector<std::string> behind = usualLines();
    behind[1] = "BAUDRATE=19200";
    testsupport::writeFile(settingsPath(), settingsText(behind));
    const std::string before = settingsBytes();
    ModalScript script({[](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        d->ComboPort->setCurrentIndex(6);
        d->select_baud->setCurrentIndex(3);
        d->CmdOk->click();
        d->CmdCancel->click();
    }});
    c().MenueSetupSerial->trigger();
    EXPECT_EQ(script.messages(), QStringList{"Ravo-Derevu1|Com-Port not availabel !"});
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(window->config().ComPort, 1);
    EXPECT_EQ(window->serialPort().commPort(), 1);
    EXPECT_EQ(window->serialPort().settings(), "19200,n,8,1");

    // The dialog opens again with the baud rate the reload found.
    QString baudShown;
    ModalScript again({[&](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        baudShown = d->select_baud->currentText();
        d->CmdCancel->click();
    }});
    c().MenueSetupSerial->trigger();
    EXPECT_EQ(baudShown, "19200");
}

TEST_F(SetupExchangeTest, SerialCancelEnablesStartOnceThePortThatFailedAtStartUpIsThere)
{
    std::vector<std::string> lines = usualLines();
    lines[0] = "COM=2";  // no port 2 yet
    {
        ModalScript startUp;
        start(settingsText(lines));
        EXPECT_EQ(startUp.messages(),
                  QStringList{"Ravo-logger.ini   File Error!!|Please reenter settings with menu Setup, "
                              "serial Port not available ! !"});
    }
    ASSERT_FALSE(c().MenueStartStop->isEnabled());
    testsupport::PtyPair pty2;
    pty2.linkAs(folder.path(), 2);  // plugged in
    const std::string before = settingsBytes();
    ModalScript script({[](QWidget* m) { as<FrmCommPort>(m)->CmdCancel->click(); }});
    EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueSetup, c().MenueSetupSerial));
    EXPECT_TRUE(script.allStepsTaken());
    EXPECT_EQ(script.messages(), QStringList{});
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(c().MenueStartStop->isEnabled());
    EXPECT_EQ(window->serialPort().commPort(), 2);
}

TEST_F(SetupExchangeTest, AWriteThatDoesNotReachTheFileIsToldAndTheExchangeGoesOn)
{
    struct Case {
        const char* what;
        bool installation;  // otherwise the serial exchange
        std::function<void(const std::filesystem::path&)> spoil;  // the settings file
    };
    const Case cases[] = {
        {"full file without LOGDIR", true,
         [](const std::filesystem::path& p) {
             std::vector<std::string> lines = usualLines();
             while (lines.size() < 29)
                 lines.push_back("X" + std::to_string(lines.size()) + "=1");
             testsupport::writeFile(p, settingsText(lines));
         }},
        {"missing file, installation", true, [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
        {"missing file, serial port", false, [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
    };
    makeFolder("logs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(settingsText(usualLines()));
        c.spoil(settingsPath());
        ModalScript script(c.installation
                               ? editInstallation("Aux", 1, logDir("logs") + "x.nrd", true)
                               : std::vector<ModalScript::Step>{[](QWidget* m) { as<FrmCommPort>(m)->CmdOk->click(); }});
        (c.installation ? this->c().MenueSetupInstallation : this->c().MenueSetupSerial)->trigger();
        ASSERT_FALSE(script.messages().isEmpty());
        EXPECT_EQ(script.messages()[0], kNotSaved);
        EXPECT_EQ(script.messages().count(kNotSaved), 1);
        // The reload still ran: a missing file is built anew with the defaults.
        EXPECT_TRUE(testsupport::readFile(settingsPath()).starts_with("[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\n"));
        window.reset();
    }
}

TEST_F(SetupExchangeTest, AnExitRequestedWhileTheNotSavedBoxIsOpenEndsTheExchange)
{
    // The settings file vanished: the box tells so; an exit answered there
    // keeps the reload from building a new file and the chart from being rebuilt.
    for (const bool installation : {true, false}) {
        SCOPED_TRACE(installation ? "installation" : "serial port");
        start(settingsText(usualLines()));
        addChartPoints();
        const int points = chart()->dataCount();
        std::filesystem::remove(settingsPath());
        QStringList boxes;
        testsupport::ModalWatcher watcher([&](QWidget* m) {
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                boxes << box->text();
                window->ExitProgram();
                box->accept();
            } else if (auto* d = qobject_cast<FrmInstall*>(m)) {
                d->TxtInstall->setText("Aux");
                d->CmdOk->click();
            } else if (auto* d = qobject_cast<FrmCommPort*>(m)) {
                d->CmdOk->click();
            }
        });
        (installation ? c().MenueSetupInstallation : c().MenueSetupSerial)->trigger();
        EXPECT_EQ(boxes, QStringList{"settings could not be saved !"});
        EXPECT_TRUE(window->programEnded());
        EXPECT_FALSE(std::filesystem::exists(settingsPath()));
        EXPECT_EQ(chart()->dataCount(), points);
        window.reset();
    }
}

TEST_F(SetupExchangeTest, AFailedRewriteIsToldAndLeavesTheFileWhole)
{
    start(settingsText(usualLines()));
    const std::string before = settingsBytes();
    ModalScript script({[](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        d->select_baud->setCurrentIndex(2);
        d->CmdOk->click();
    }});
    {
        // No file of this process can grow now: the rewrite fails, for root too.
        testsupport::FileSizeLimit limit(before.size() - 1);
        c().MenueSetupSerial->trigger();
    }
    EXPECT_EQ(script.messages().value(0), kNotSaved);
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(SetupExchangeTest, ReadOnlySettingsFileIsToldInEveryExchangeAndStaysAsItWas)
{
    if (testsupport::inUnprivilegedCopy()) {
        // The unprivileged half: the program folder and its settings file are read-only.
        EXPECT_NE(::geteuid(), 0u);
        const QString dir = QString::fromStdString(testsupport::unprivilegedCopyArgument());
        window = std::make_unique<window::FrmMain>(data, dir, dir, clock);
        window->setEndProcess([] {});
        {
            ModalScript startUpBoxes;
            ASSERT_TRUE(window->Form_Load());
        }
        std::vector<ModalScript::Step> steps = editInstallation("Aux", 2, "", true);
        steps.push_back([](QWidget* m) {
            auto* p = as<dialogs::FrmPassword>(m);
            p->oldpasswd->setText("tpx");
            p->newpasswd->setText("n");
            p->newpasswd2->setText("n");
            p->CmdOk->click();
        });
        // The next exchange reloads the settings: the password the file did
        // not take still holds.
        steps.push_back([](QWidget* m) { as<FrmCommPort>(m)->CmdCancel->click(); });
        ModalScript script(steps);
        c().MenueSetupInstallation->trigger();
        c().MenueSetupPassword->trigger();
        EXPECT_TRUE(settings::checkPassword("n", window->config().Password));
        c().MenueSetupSerial->trigger();
        EXPECT_TRUE(script.allStepsTaken());
        EXPECT_EQ(script.messages().count(kNotSaved), 2) << script.messages().join("\n").toStdString();
        EXPECT_TRUE(settings::checkPassword("n", window->config().Password));
        return;
    }
    const std::filesystem::path dir = folder / "program";
    std::filesystem::create_directories(dir);
    testsupport::writeFile(dir / dialogtest::kSettingsName, settingsText(usualLines()));
    const std::string before = testsupport::readFile(dir / dialogtest::kSettingsName);
    ::chmod((dir / dialogtest::kSettingsName).c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
    ::chmod(folder.path().c_str(), 0755);
    const std::optional<int> exit = testsupport::runTestUnprivileged(dir.string());
    if (!exit)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*exit, 0);
    EXPECT_EQ(testsupport::readFile(dir / dialogtest::kSettingsName), before);
}

// The settings file is made read-only while the program runs (a site locks
// its settings), in a folder that would still take a new file under its
// name. Each exchange tells that it could not save, the file keeps every
// byte and its mode, and what is in effect afterwards is what the file holds,
// the caption included. Once the file may be written again, the next
// exchange saves.
TEST_F(SetupExchangeTest, SettingsFileMadeReadOnlyBeforeAnExchangeIsToldAndKeptAsItWas)
{
    if (testsupport::inUnprivilegedCopy()) {
        const std::filesystem::path dir = std::filesystem::path(testsupport::unprivilegedCopyArgument());
        const auto file = dir / dialogtest::kSettingsName;
        const QString program = QString::fromStdString(dir.string());
        pty.linkAs(dir, 1);
        window = std::make_unique<window::FrmMain>(data, program, program, clock);
        window->setEndProcess([] {});
        {
            ModalScript startUpBoxes;
            ASSERT_TRUE(window->Form_Load());
        }
        const std::string before = testsupport::readFile(file);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        {
            ModalScript script(editInstallation("Aux", 0, "", true));
            script.add({[](QWidget* m) {
                auto* d = as<FrmCommPort>(m);
                d->select_baud->setCurrentIndex(3);
                d->CmdOk->click();
            }});
            c().MenueSetupInstallation->trigger();
            EXPECT_EQ(script.messages().join("\n"), kNotSaved);
            EXPECT_EQ(window->config().Installation, "Main_Engine");
            EXPECT_EQ(window->config().RefreshMode, 2);
            EXPECT_EQ(window->windowTitle().toStdString(), "Tarquen / Tivex Logger Version 3.16_1  Main_Engine");
            c().MenueSetupSerial->trigger();
            EXPECT_TRUE(script.allStepsTaken());
            EXPECT_EQ(script.messages().join("\n"), kNotSaved + "\n" + kNotSaved);
            EXPECT_EQ(window->serialPort().settings(), "9600,n,8,1");
        }
        EXPECT_EQ(testsupport::readFile(file), before);
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

        // Writable again: the next exchange saves and takes effect.
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ModalScript again(editInstallation("Aux", 0, "", true));
        c().MenueSetupInstallation->trigger();
        EXPECT_TRUE(again.messages().isEmpty()) << again.messages().join("\n").toStdString();
        EXPECT_EQ(window->config().Installation, "Aux");
        EXPECT_EQ(window->windowTitle().toStdString(), "Tarquen / Tivex Logger Version 3.16_1  Aux");
        EXPECT_NE(testsupport::readFile(file).find("\r\nINSTALLATION=Aux\r\n"), std::string::npos);
        return;
    }
    // A program folder the unprivileged user owns and may write.
    const std::filesystem::path dir = folder / "program";
    std::filesystem::create_directories(dir);
    testsupport::writeFile(dir / dialogtest::kSettingsName, settingsText(usualLines()));
    ::chmod(folder.path().c_str(), 0755);
    if (::geteuid() == 0) {
        for (const auto& p : {dir, dir / dialogtest::kSettingsName})
            ASSERT_EQ(::chown(p.c_str(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId), 0);
    }
    const std::optional<int> exit = testsupport::runTestUnprivileged(dir.string());
    if (!exit)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*exit, 0);
}

TEST_F(SetupExchangeTest, SettingsSavedThroughTheDialogsAreThereAfterARestart)
{
    testsupport::PtyPair pty3;
    pty3.linkAs(folder.path(), 3);
    makeFolder("logs");
    start(settingsText(usualLines()));
    ModalScript script(editInstallation("Ship 7", 0, logDir("logs") + "x.nrd", true));
    script.add({[](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        d->ComboPort->setCurrentIndex(2);
        d->select_baud->setCurrentIndex(3);
        d->CmdOk->click();
    }});
    c().MenueSetupInstallation->trigger();
    c().MenueSetupSerial->trigger();
    ASSERT_TRUE(script.allStepsTaken());
    window.reset();

    start("");
    EXPECT_EQ(window->windowTitle(), "Tarquen / TIVEX Data Logger Version 3.16_1  Ship 7");
    EXPECT_EQ(window->config().LogDir, logDir("logs"));
    EXPECT_EQ(window->config().RefreshMode, 1);
    EXPECT_EQ(window->TimerDisplay().interval(), 250);
    EXPECT_EQ(window->config().ComPort, 3);
    EXPECT_EQ(window->serialPort().settings(), "57600,n,8,1");
    EXPECT_TRUE(c().MenueStartStop->isEnabled());
}

}  // namespace
