// The password dialog, opened from the Setup menu of the main window: OK only
// for the current password, the new one saved as its hash, and taken by the
// stop prompt at once.

#include "dialogs/frm_password.h"

#include "dialogs/frm_comm_port.h"
#include "dialogs/frm_install.h"

#include "dialogs/dialog_test_support.h"
#include "modbus/frm_setup_tcp.h"
#include "modbus/modbus_export.h"
#include "monitor/frm_abort.h"
#include "monitor/frm_main_controls.h"
#include "settings/load_settings.h"
#include "settings/password.h"
#include "settings/rd_wr_config.h"
#include "support/address_space_limit.h"
#include "support/costly_hash.h"
#include "support/file_size_limit.h"
#include "support/modal_watcher_gui.h"
#include "support/test_copy.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using dialogtest::as;
using dialogtest::ModalScript;
using dialogtest::settingsText;
using dialogtest::usualLines;
using dialogs::FrmPassword;

class FrmPasswordTest : public dialogtest::MainWindowTest {
protected:
    std::string storedPassword()
    {
        const std::string bytes = settingsBytes();
        const auto at = bytes.find("PASSWORD=");
        return at == std::string::npos ? "" : bytes.substr(at + 9, bytes.find("\r\n", at) - at - 9);
    }
    void openSetupPassword() { c().MenueSetupPassword->trigger(); }
    // "Stop" with typed in the stop prompt: "Stop Logging" when the prompt
    // takes it, else "Continue Logging".
    void stopWith(const char* typed)
    {
        ModalScript prompt({[typed](QWidget* m) {
            auto* p = as<monitor::FrmAbort>(m);
            p->TextPassword->setText(typed);
            if (p->Cmdstop->isEnabled())
                p->Cmdstop->click();
            else
                p->Cmdcontinue->click();
        }});
        window->MenueStartStop_Click();
    }
};

ModalScript::Step fill(const QString& oldPw, const QString& newPw, const QString& newPw2, bool* okEnabled = nullptr)
{
    return [=](QWidget* m) {
        auto* d = as<FrmPassword>(m);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->oldpasswd, oldPw);
        d->newpasswd->setText(newPw);
        d->newpasswd2->setText(newPw2);
        if (okEnabled)
            *okEnabled = d->CmdOk->isEnabled();
        if (d->CmdOk->isEnabled())
            d->CmdOk->click();
        if (d->isVisible())
            d->CmdCancel->click();
    };
}

TEST_F(FrmPasswordTest, OkIsEnabledExactlyWhileTheOldPasswordIsTyped)
{
    start(settingsText(usualLines()));
    struct Keystroke {
        const char* key;
        bool enabled;
    };
    std::vector<bool> seen;
    bool maskedEverywhere = false;
    bool disabledAtOpening = false;
    ModalScript script({[&](QWidget* m) {
        auto* d = as<FrmPassword>(m);
        disabledAtOpening = !d->CmdOk->isEnabled();
        maskedEverywhere = d->oldpasswd->echoMode() == QLineEdit::Password &&
                           d->newpasswd->echoMode() == QLineEdit::Password &&
                           d->newpasswd2->echoMode() == QLineEdit::Password;
        for (const char* k : {"t", "p", "x", "x"}) {
            QTest::keyClicks(d->oldpasswd, k);
            seen.push_back(d->CmdOk->isEnabled());
        }
        QTest::keyClick(d->oldpasswd, Qt::Key_Backspace);
        seen.push_back(d->CmdOk->isEnabled());
        d->oldpasswd->setText("TPX");  // letter case counts
        seen.push_back(d->CmdOk->isEnabled());
        d->CmdCancel->click();
    }});
    const std::string before = settingsBytes();
    openSetupPassword();
    EXPECT_EQ(script.windows(), QStringList{"Setup Password"});
    EXPECT_TRUE(disabledAtOpening);
    EXPECT_TRUE(maskedEverywhere);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, false, true, false}));
    EXPECT_EQ(settingsBytes(), before);
}

// A stored hash costlier than ours is checked off the window's thread: OK
// comes on when the check of the old-password box's present text matches,
// and a character typed while a check runs keeps it off.
TEST_F(FrmPasswordTest, CostlierStoredHashEnablesOkWhenItsCheckMatches)
{
    std::vector<std::string> lines = usualLines();
    lines[4] = "PASSWORD=" + testsupport::costlyHash("tpx");
    start(settingsText(lines));
    bool offAfterTyping = false;
    bool onByTheAnswer = false;
    bool offAtTheEnd = false;
    ModalScript script({[&](QWidget* m) {
        auto* d = as<FrmPassword>(m);
        QTest::keyClicks(d->oldpasswd, "tpx");
        offAfterTyping = !d->CmdOk->isEnabled();
        onByTheAnswer = testsupport::waitUntil([&] { return d->CmdOk->isEnabled(); }, 30000);
        QTest::keyClicks(d->oldpasswd, "x");
        QTest::keyClick(d->oldpasswd, Qt::Key_Backspace);
        QTest::keyClicks(d->oldpasswd, "y");
        EXPECT_TRUE(testsupport::waitUntil([&] { return !d->matcher().busy(); }, 30000));
        offAtTheEnd = !d->CmdOk->isEnabled();
        d->CmdCancel->click();
    }});
    openSetupPassword();
    EXPECT_TRUE(offAfterTyping);
    EXPECT_TRUE(onByTheAnswer);
    EXPECT_TRUE(offAtTheEnd);
}

TEST_F(FrmPasswordTest, NewPasswordIsStoredHashedAndTheStopPromptTakesItAtOnce)
{
    start(settingsText(usualLines()));
    {
        ModalScript script({fill("tpx", "Secret-1", "Secret-1")});
        openSetupPassword();
        EXPECT_TRUE(script.messages().isEmpty());
    }
    const std::string stored = storedPassword();
    EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
    EXPECT_EQ(stored.find("Secret-1"), std::string::npos);
    EXPECT_TRUE(settings::checkPassword("Secret-1", stored));
    EXPECT_EQ(window->config().Password, stored);

    // A measurement: the old password no longer stops it, the new one does.
    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());
    for (const char* typed : {"tpx", "Secret-1"}) {
        stopWith(typed);
        EXPECT_EQ(window->LoggingActive(), std::string(typed) == "tpx") << typed;
    }
}

TEST_F(FrmPasswordTest, APasswordBeyondLatin1IsTheOneTheStopPromptTakes)
{
    // Typed characters count as they are: "???" is not "€€€", and "pruf" is not "prüf".
    start(settingsText(usualLines()));
    {
        ModalScript script({fill("tpx", QString::fromUtf8("€€€"), QString::fromUtf8("€€€"))});
        openSetupPassword();
        EXPECT_TRUE(script.messages().isEmpty());
    }
    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());
    struct Typed {
        QString text;
        bool stops;
    };
    for (const Typed& t : {Typed{"???", false}, Typed{"tpx", false}, Typed{QString::fromUtf8("€€€"), true}}) {
        bool stopEnabled = false;
        ModalScript prompt({[&](QWidget* m) {
            auto* p = as<monitor::FrmAbort>(m);
            p->TextPassword->setText(t.text);
            stopEnabled = p->Cmdstop->isEnabled();
            if (stopEnabled)
                p->Cmdstop->click();
            else
                p->Cmdcontinue->click();
        }});
        window->MenueStartStop_Click();
        EXPECT_EQ(stopEnabled, t.stops) << t.text.toStdString();
        EXPECT_EQ(window->LoggingActive(), !t.stops) << t.text.toStdString();
    }

    // The old password box of the dialog checks the same bytes.
    bool okEnabled = true;
    {
        ModalScript script({fill("???", "x", "x", &okEnabled)});
        openSetupPassword();
    }
    EXPECT_FALSE(okEnabled);
}

TEST_F(FrmPasswordTest, DifferentNewPasswordsAreRefusedAndTheDialogStaysWithItsTexts)
{
    start(settingsText(usualLines()));
    QStringList afterBox;
    ModalScript script({[&](QWidget* m) {
        auto* d = as<FrmPassword>(m);
        d->oldpasswd->setText("tpx");
        d->newpasswd->setText("abc");
        d->newpasswd2->setText("abd");
        d->CmdOk->click();
        if (d->isVisible())
            afterBox << d->oldpasswd->text() << d->newpasswd->text() << d->newpasswd2->text();
        d->CmdCancel->click();
    }});
    const std::string before = settingsBytes();
    openSetupPassword();
    EXPECT_EQ(script.messages(),
              QStringList{"Ravo-Derevu1|New password inputs different !! \r\nPlease enter password again ! "});
    ASSERT_EQ(script.icons().size(), 1u);
    EXPECT_EQ(script.icons()[0], QMessageBox::Critical);
    EXPECT_EQ(afterBox, (QStringList{"tpx", "abc", "abd"}));
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_TRUE(settings::checkPassword("tpx", window->config().Password));
}

TEST_F(FrmPasswordTest, TwoEmptyBoxesSaveTheEmptyPasswordWhichThenNeedsAChangeToEnableOk)
{
    start(settingsText(usualLines()));
    {
        ModalScript first({fill("tpx", "", "")});
        openSetupPassword();
    }
    EXPECT_TRUE(settings::isHashedPassword(storedPassword()));
    EXPECT_TRUE(settings::checkPassword("", window->config().Password));

    // With an empty password the box must change once before OK comes on.
    std::vector<bool> seen;
    ModalScript second({[&](QWidget* m) {
        auto* d = as<FrmPassword>(m);
        seen.push_back(d->CmdOk->isEnabled());
        QTest::keyClicks(d->oldpasswd, "a");
        seen.push_back(d->CmdOk->isEnabled());
        QTest::keyClick(d->oldpasswd, Qt::Key_Backspace);
        seen.push_back(d->CmdOk->isEnabled());
        d->CmdCancel->click();
    }});
    openSetupPassword();
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

TEST_F(FrmPasswordTest, PasswordInClearTextFromAnOlderWriterIsReplacedByItsHash)
{
    std::vector<std::string> lines = usualLines();
    lines[4] = "PASSWORD=tpx";
    start(settingsText(lines));
    ModalScript script({fill("tpx", "tpx2", "tpx2")});
    openSetupPassword();
    EXPECT_TRUE(settings::isHashedPassword(storedPassword()));
    EXPECT_TRUE(settings::checkPassword("tpx2", storedPassword()));
}

// Settings files that take no new password.
struct UnsavableFile {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
};
const UnsavableFile kUnsavableFiles[] = {
    // A reload builds a new file, with the default password.
    {"missing file", [](const std::filesystem::path& p) { std::filesystem::remove(p); }},
    // A reload finds no PASSWORD line.
    {"full file without the key",
     [](const std::filesystem::path& p) {
         std::vector<std::string> lines = dialogtest::usualLines();
         lines.erase(lines.begin() + 4);  // no PASSWORD line
         while (lines.size() < 29)
             lines.push_back("X" + std::to_string(lines.size()) + "=1");
         testsupport::writeFile(p, settingsText(lines));
     }},
};

TEST_F(FrmPasswordTest, UnsavedPasswordIsToldAndStillHoldsForTheRun)
{
    for (const UnsavableFile& c : kUnsavableFiles) {
        SCOPED_TRACE(c.what);
        start(settingsText(usualLines()));
        c.spoil(settingsPath());
        const std::string before = settingsBytes();
        ModalScript script({fill("tpx", "new", "new")});
        openSetupPassword();
        EXPECT_EQ(script.messages(), QStringList{"Ravo-Derevu1|settings could not be saved !"});
        ASSERT_EQ(script.icons().size(), 1u);
        EXPECT_EQ(script.icons()[0], QMessageBox::NoIcon);
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_TRUE(settings::checkPassword("new", window->config().Password));
        window.reset();
    }
}

TEST_F(FrmPasswordTest, AnUnsavedPasswordHoldsThroughTheNextExchangesAndStopsTheMeasurement)
{
    for (const UnsavableFile& c : kUnsavableFiles) {
        SCOPED_TRACE(c.what);
        start(settingsText(usualLines()));
        c.spoil(settingsPath());
        ModalScript script({fill("tpx", "new", "new"),
                            [](QWidget* m) { as<dialogs::FrmCommPort>(m)->CmdCancel->click(); },
                            [](QWidget* m) { as<dialogs::FrmInstall>(m)->CmdOk->click(); }});
        openSetupPassword();
        ASSERT_EQ(script.messages().value(0), "Ravo-Derevu1|settings could not be saved !");
        EXPECT_TRUE(dialogtest::chooseFromMenu(*window, this->c().MenueSetup, this->c().MenueSetupSerial));
        EXPECT_TRUE(dialogtest::chooseFromMenu(*window, this->c().MenueSetup, this->c().MenueSetupInstallation));
        EXPECT_TRUE(script.allStepsTaken());

        // The stop prompt takes the new password, not the old one.
        window->MenueStartStop_Click();
        ASSERT_TRUE(window->LoggingActive());
        for (const char* typed : {"tpx", "new"}) {
            stopWith(typed);
            EXPECT_EQ(window->LoggingActive(), std::string(typed) == "tpx") << typed;
        }
        window.reset();
    }
}

// The settings file cannot be rewritten for a while (no file of the process
// may grow, root included) when the new password is saved. Whichever command
// writes settings next, a reload repairing a value among them: while the file
// still cannot be written it stays as it was; the first write that succeeds
// carries the new password with its own key, and the next start asks for the
// new password, not the old one.
TEST_F(FrmPasswordTest, AnUnsavedPasswordIsWrittenByTheNextSaveThatSucceeds)
{
    const QStringList notSaved{"Ravo-Derevu1|settings could not be saved !"};
    struct LaterSave {
        const char* what;
        std::function<QStringList()> save;                  // the boxes it showed
        std::function<void(std::vector<std::string>&)> own;  // its own keys in the file's lines
        QStringList whenNotSaved;                            // the boxes it shows when the file takes nothing
        std::function<void()> outside = {};                  // a change to the file from outside, after the start
        QStringList whenSaved = {};                          // the boxes it shows when the file takes it
    };
    const LaterSave saves[] = {
        {"Setup Installation, OK",
         [this] {
             ModalScript s({[](QWidget* m) { as<dialogs::FrmInstall>(m)->CmdOk->click(); }});
             EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueSetup, c().MenueSetupInstallation));
             return s.messages();
         },
         [this](std::vector<std::string>& lines) { lines.push_back("LOGDIR=" + folderText() + "/"); }, notSaved},
        {"Setup Serial Port, OK",
         [this] {
             ModalScript s({[](QWidget* m) {
                 auto* d = as<dialogs::FrmCommPort>(m);
                 d->select_baud->setCurrentIndex(3);
                 d->CmdOk->click();
             }});
             EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueSetup, c().MenueSetupSerial));
             return s.messages();
         },
         [](std::vector<std::string>& lines) { lines[1] = "BAUDRATE=57600"; }, notSaved},
        // Twice a swap: SWAPDATE is back as it was.
        {"Swap Month-Day",
         [this] {
             ModalScript s;
             EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueFile, c().MenueFileSwap));
             return s.messages();
         },
         [](std::vector<std::string>&) {}, notSaved},
        // Its keys share the settings file; a file that takes none is not told.
        {"Setup Modbus TCP/IP, Save parameters",
         [this] {
             ModalScript s;
             c().setup_tcp->trigger();
             window->modbusExport().window().Cmd_save->click();
             window->modbusExport().window().Cmd_close->click();
             return s.messages();
         },
         [](std::vector<std::string>& lines) {
             lines.insert(lines.end(), {"[Ravo-Derevu1]", "IPAdr=", "IPPort=0", "REGBase= 0", "REGNumber=123",
                                        "IPAutoC= 0", "IpenaTRS= 0", "Ippolar= 0", "Ipsysstat= 0",
                                        "Ipparameter= 0", "Sendbase=0"});
         },
         {}},
        // Another refresh rate each time: "fast", then "medium".
        {"Setup Modbus TCP/IP, a refresh rate",
         [this] {
             ModalScript s;
             modbus::FrmSetupTCP& w = window->modbusExport().window();
             (w.fast->isChecked() ? w.medium : w.fast)->trigger();
             return s.messages();
         },
         [](std::vector<std::string>& lines) { lines.insert(lines.end(), {"[Ravo-Derevu1]", "IPRefresh= 1"}); },
         {}},
        // The reload puts REFRESH=2 back; one that cannot ends without a box.
        {"the reload after an out-of-range value",
         [this] {
             ModalScript s({[](QWidget* m) { as<dialogs::FrmCommPort>(m)->CmdCancel->click(); }});
             EXPECT_TRUE(dialogtest::chooseFromMenu(*window, c().MenueSetup, c().MenueSetupSerial));
             return s.messages();
         },
         [](std::vector<std::string>&) {}, {},
         [this] {
             std::string bytes = settingsBytes();
             bytes.replace(bytes.find("\r\nREFRESH=2\r\n"), 13, "\r\nREFRESH=9\r\n");
             testsupport::writeFile(settingsPath(), bytes);
         },
         {"Ravo-logger.ini   File Error!!|Please reenter settings with menu Setup, check setup chart, refresh time ! !"}},
    };
    for (const LaterSave& later : saves) {
        SCOPED_TRACE(later.what);
        start(settingsText(usualLines()));
        if (later.outside)
            later.outside();
        const std::string before = settingsBytes();
        {
            testsupport::FileSizeLimit limit(before.size() - 1);
            {
                ModalScript script({fill("tpx", "new", "new")});
                openSetupPassword();
                EXPECT_EQ(script.messages(), notSaved);
            }
            EXPECT_EQ(later.save(), later.whenNotSaved);
            EXPECT_EQ(settingsBytes(), before);
        }
        EXPECT_EQ(later.save(), later.whenSaved);
        std::vector<std::string> expected = usualLines();
        expected[4] = "PASSWORD=" + storedPassword();
        later.own(expected);
        EXPECT_EQ(settingsBytes(), settingsText(expected));
        EXPECT_TRUE(settings::checkPassword("new", storedPassword()));
        EXPECT_FALSE(settings::checkPassword("tpx", storedPassword()));

        window.reset();
        start("");  // the next start
        EXPECT_TRUE(settings::checkPassword("new", window->config().Password));
        window.reset();
    }
}

TEST(FrmPassword, AHashThatCannotBeMadeIsToldAsSuchAndKeepsTheOldPassword)
{
    testsupport::TempFolder folder;
    testsupport::writeFile(folder / dialogtest::kSettingsName, settingsText(usualLines()));
    const std::string before = testsupport::readFile(folder / dialogtest::kSettingsName);
    settings::RdWrConfig cfg(folder.path());
    settings::Config config;
    config.ConfigFileName = dialogtest::kSettingsName;
    config.Password = settings::hashPassword("tpx").value();
    const std::string oldStored = config.Password;
    FrmPassword dialog(config, cfg, nullptr, [](std::string_view) { return std::optional<std::string>(); });
    ModalScript script({fill("tpx", "new", "new")});
    dialog.Show();
    EXPECT_EQ(script.messages(), QStringList{"Ravo-Derevu1|password could not be changed !"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config.Password, oldStored);
    EXPECT_FALSE(cfg.UnsavedPassword());
    EXPECT_EQ(testsupport::readFile(folder / dialogtest::kSettingsName), before);
}

// A stored hash within the memory bound whose check the process cannot get
// the memory for (an address-space limit, as `ulimit -v` sets): no typed text
// enables OK, nothing crashes, and standard error says once why the right
// password does not match. The dialog runs in a fresh copy of this program,
// which lowers its own limit.
TEST(FrmPassword, AHashWhoseCheckCannotGetItsMemoryIsToldOnce)
{
    const std::string line = "ravo.password: stored password hash check could not get its memory: not checked, no "
                             "password matches";
    if (testsupport::inTestCopy()) {
        testsupport::TempFolder folder;
        settings::RdWrConfig cfg(folder.path());
        settings::Config config;
        config.ConfigFileName = dialogtest::kSettingsName;
        config.Password = testsupport::testCopyArgument();
        FrmPassword dialog(config, cfg, nullptr);
        std::vector<bool> okEnabled;
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmPassword>(m);
            testsupport::AddressSpaceLimit limit(std::size_t{16} << 20);
            ASSERT_TRUE(limit.ok());
            // Each text checked on its own, the right one twice.
            for (const char* typed : {"tpx", "tp", "tpx"}) {
                d->oldpasswd->setText(typed);
                EXPECT_TRUE(testsupport::waitUntil([&] { return !d->matcher().busy(); }, 30000));
                okEnabled.push_back(d->CmdOk->isEnabled());
            }
            d->CmdCancel->click();
        }});
        dialog.Show();
        EXPECT_TRUE(script.allStepsTaken());
        EXPECT_EQ(okEnabled, std::vector<bool>(3, false));
        return;
    }
    const std::string stored = testsupport::costlyHash("tpx");  // some 38 MiB, under the 256 MiB bound
    ASSERT_EQ(settings::checkCost(stored), settings::CheckCost::Higher);
    const std::optional<testsupport::TestCopyRun> copy = testsupport::runTestCopy(stored);
    ASSERT_TRUE(copy) << "the copy could not be started";
    EXPECT_TRUE(copy->exited) << copy->standardError;
    EXPECT_EQ(copy->exitCode, 0) << copy->standardError;
    EXPECT_EQ(testsupport::timesSaid(copy->standardError, line), 1u) << copy->standardError;
}

}  // namespace
