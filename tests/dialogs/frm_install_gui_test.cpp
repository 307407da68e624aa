// The installation dialog on its own: what it shows at opening, what OK and
// Cancel hand back, and "Change Dir" through the file dialog.

#include "dialogs/frm_install.h"

#include "dialogs/dialog_test_support.h"
#include "link/data_log_file.h"
#include "settings/load_settings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using dialogtest::as;
using dialogtest::ModalScript;
using dialogs::FrmInstall;

class FrmInstallTest : public ::testing::Test {
protected:
    FrmInstallTest()
    {
        // The trailing "/" matters: the directory shown is the preset file name up to its last
        // slash, so it must equal this LogDir.
        config.LogDir = folder.path().string() + "/";
        // The date stamp reappears in the file name the file dialog offers under "Change Dir".
        logState.DateStamp = "20240203";
        dialog.SetInstallation("Main_Engine");
        dialog.SetFileName(config.LogDir + "20240203Vu_Main_Engine.nrd");
        dialog.SetRefresh(2);
    }

    std::string folderText() const { return folder.path().string(); }

    testsupport::TempFolder folder;
    settings::Config config;
    evalink::LogFileState logState;
    // The dialog is built from config and logState, so both are declared before it, and "Change
    // Dir" reads them while the dialog is open.
    FrmInstall dialog{config, logState, nullptr};
};

// What the dialog shows when it has opened.
struct Opened {
    QString name, dir, refresh;
    QStringList entries;
    bool dirReadOnly = false;
};

// Every field is read before then runs, so then may close the dialog.
ModalScript::Step readOpening(Opened& seen, ModalScript::Step then)
{
    return [&seen, then](QWidget* m) {
        auto* d = as<FrmInstall>(m);
        ASSERT_NE(d, nullptr);
        seen.name = d->TxtInstall->text();
        seen.dir = d->TxtDir->text();
        seen.refresh = d->ComboRefresh->currentText();
        for (int i = 0; i < d->ComboRefresh->count(); ++i)
            seen.entries << d->ComboRefresh->itemText(i);
        seen.dirReadOnly = d->TxtDir->isReadOnly();
        then(m);
    };
}

void clickOk(QWidget* m) { as<FrmInstall>(m)->CmdOk->click(); }

TEST_F(FrmInstallTest, OpensFromThePresetsAndOkUntouchedGivesThemBack)
{
    // The refresh values 1..3 pick the list entries in order; 3 is "1   Sec".
    dialog.SetRefresh(3);
    Opened seen;
    ModalScript script({readOpening(seen, clickOk)});
    EXPECT_TRUE(dialog.Show());
    EXPECT_EQ(script.windows(), QStringList{"Setup Installation"});
    EXPECT_EQ(seen.name, "Main_Engine");
    EXPECT_EQ(seen.dir.toStdString(), folderText() + "/");
    EXPECT_TRUE(seen.dirReadOnly);
    EXPECT_EQ(seen.entries, (QStringList{"250 mSec", "500 mSec", "1   Sec"}));
    EXPECT_EQ(seen.refresh, "1   Sec");
    EXPECT_EQ(dialog.GetInstallation(), "Main_Engine");
    EXPECT_EQ(dialog.GetDirectory(), folderText() + "/");
    EXPECT_EQ(dialog.GetRefresh(), 3);
}

TEST_F(FrmInstallTest, OkReturnsTheEditedNameAndRefreshTheDirectoryAsShown)
{
    struct Case {
        QString typedRefresh;  // chosen entry, or text typed into the list
        std::int16_t refresh;
    };
    // Only an entry's exact text counts: "1 Sec" with one blank and "750 mSec" give 0.
    const Case cases[] = {{"250 mSec", 1}, {"500 mSec", 2}, {"1   Sec", 3}, {"1 Sec", 0}, {"750 mSec", 0}};
    for (const Case& c : cases) {
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmInstall>(m);
            d->TxtInstall->setText("Aux Engine 2");
            d->ComboRefresh->setEditText(c.typedRefresh);
            d->CmdOk->click();
        }});
        EXPECT_TRUE(dialog.Show());
        EXPECT_EQ(dialog.GetInstallation(), "Aux Engine 2");
        EXPECT_EQ(dialog.GetDirectory(), folderText() + "/");
        EXPECT_EQ(dialog.GetRefresh(), c.refresh) << c.typedRefresh.toStdString();
        // The same dialog object serves every case and OK wrote new values, so the presets are put
        // back.
        dialog.SetInstallation("Main_Engine");
        dialog.SetRefresh(2);
    }
}

TEST_F(FrmInstallTest, DirectoryShownAtOpeningIsThePresetPathUpToItsLastSlash)
{
    struct Case {
        std::string preset;
        std::string dir;
    };
    const Case cases[] = {
        {"/data/logs/20240203Vu_Main_Engine.nrd", "/data/logs/"},
        {"20240203Vu_Main_Engine.nrd", ""},  // no folder in the preset: empty
        {"/data/logs/20240203Vu_A/B.nrd", "/data/logs/20240203Vu_A/"},
    };
    for (const Case& c : cases) {
        dialog.SetFileName(c.preset);
        Opened seen;
        ModalScript script({readOpening(seen, clickOk)});
        EXPECT_TRUE(dialog.Show());
        EXPECT_EQ(seen.dir.toStdString(), c.dir);
        EXPECT_EQ(dialog.GetDirectory(), c.dir);
    }
}

// "Change Dir" once: records what the file dialog offered, answers it.
ModalScript::Step answerFileDialog(QString& offered, QStringList& filters, bool& saveForm, QString answer)
{
    // value(0) gives an empty string when nothing is preselected, rather than reading past the
    // list.
    return [&offered, &filters, &saveForm, answer](QWidget* m) {
        auto* fd = as<QFileDialog>(m);
        ASSERT_NE(fd, nullptr);
        offered = fd->selectedFiles().value(0);
        filters = fd->nameFilters();
        saveForm = fd->acceptMode() == QFileDialog::AcceptSave;
        testsupport::answerFileDialog(m, answer);
    };
}

TEST_F(FrmInstallTest, ChangeDirStartsFromTheSettingsEachTimeAndShowsTheChosenFolder)
{
    const std::filesystem::path a = folder / "a";
    const std::filesystem::path b = folder / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    QString offered1, offered2;
    QStringList filters;
    bool saveForm = false;
    QString shownAfterFirst;
    ModalScript script;
    // The first step clicks "Change Dir" twice while the installation dialog is open. Each click
    // opens a file dialog, answered by the next two steps in order.
    script.add({
        [&](QWidget* m) {
            auto* d = as<FrmInstall>(m);
            // End and then "_2" make the name Main_Engine_2, so the offered file name shows the
            // name as typed so far.
            QTest::keyClick(d->TxtInstall, Qt::Key_End);
            QTest::keyClicks(d->TxtInstall, "_2");
            d->CommandDir->click();
            shownAfterFirst = d->TxtDir->text();
            d->CommandDir->click();
            d->CmdOk->click();
        },
        answerFileDialog(offered1, filters, saveForm, QString::fromStdString((a / "x.nrd").string())),
        answerFileDialog(offered2, filters, saveForm, QString::fromStdString((b / "y.nrd").string())),
    });
    EXPECT_TRUE(dialog.Show());
    EXPECT_TRUE(script.allStepsTaken());
    // The settings' log directory, today's stamp and the name as typed so far.
    EXPECT_EQ(offered1.toStdString(), folderText() + "/20240203Vu_Main_Engine_2.nrd");
    // The second offer equals the first: it is built from the settings' log directory again, not
    // from the folder chosen the first time.
    EXPECT_EQ(offered2, offered1);
    EXPECT_EQ(filters, QStringList{"*.nrd"});
    EXPECT_TRUE(saveForm);
    EXPECT_EQ(shownAfterFirst.toStdString(), a.string() + "/");
    // The directory kept is the chosen file's folder with a trailing slash; the file name itself
    // is dropped.
    EXPECT_EQ(dialog.GetDirectory(), b.string() + "/");
    EXPECT_EQ(dialog.GetInstallation(), "Main_Engine_2");
}

// "Change Dir" once, then OK; shown: the directory box after "Change Dir".
ModalScript::Step changeDirThenOk(QString& shown)
{
    return [&shown](QWidget* m) {
        auto* d = as<FrmInstall>(m);
        d->CommandDir->click();
        shown = d->TxtDir->text();
        d->CmdOk->click();
    };
}

TEST_F(FrmInstallTest, ChangeDirCancelledOrOnAFolderThatIsNotThereChangesNothing)
{
    testsupport::writeFile(folder / "afile.txt", "x");
    struct Case {
        const char* what;
        std::string answer;  // "" cancels the file dialog
        QStringList messages;
    };
    const QStringList notThere{"Ravo-Derevu1|directory does not exist !"};
    // A path that runs through a regular file counts as not existing, the same as a missing
    // folder.
    const Case cases[] = {
        {"cancelled", "", {}},
        {"no such folder", folderText() + "/gone/x.nrd", notThere},
        {"a file", folderText() + "/afile.txt/x.nrd", notThere},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QString offered;
        QStringList filters;
        bool saveForm = false;
        QString shown;
        ModalScript script({
            changeDirThenOk(shown),
            answerFileDialog(offered, filters, saveForm, QString::fromStdString(k.answer)),
        });
        EXPECT_TRUE(dialog.Show());
        EXPECT_TRUE(script.allStepsTaken());
        EXPECT_EQ(script.messages(), k.messages);
        // The box keeps the preset folder whether the file dialog was cancelled (no message) or
        // answered with a bad path.
        EXPECT_EQ(shown.toStdString(), folderText() + "/");
        EXPECT_EQ(dialog.GetDirectory(), folderText() + "/");
    }
}

TEST_F(FrmInstallTest, CancelHandsBackNothingOfTheOpeningNotEvenTheChosenDirectory)
{
    const std::filesystem::path other = folder / "other";
    std::filesystem::create_directories(other);
    QString offered;
    QStringList filters;
    bool saveForm = false;
    // The Cancel button and the close box must both throw away the edits, including a folder
    // already accepted through "Change Dir".
    for (const bool closeBox : {false, true}) {
        ModalScript script({
            [&](QWidget* m) {
                auto* d = as<FrmInstall>(m);
                d->TxtInstall->setText("Changed");
                d->ComboRefresh->setCurrentIndex(0);
                d->CommandDir->click();
                if (closeBox)
                    d->close();
                else
                    d->CmdCancel->click();
            },
            answerFileDialog(offered, filters, saveForm, QString::fromStdString((other / "z.nrd").string())),
        });
        EXPECT_FALSE(dialog.Show());
        EXPECT_EQ(dialog.GetInstallation(), "Main_Engine");
        EXPECT_EQ(dialog.GetDirectory(), folderText() + "/");
        EXPECT_EQ(dialog.GetRefresh(), 2);
    }
}

TEST_F(FrmInstallTest, ChangeDirRefusesADirectoryThatASettingsReadWouldCut)
{
    // A folder whose path with its "/" is 101 characters, and one of exactly 100.
    std::string longDir = folderText() + "/";
    const std::string exact = longDir + std::string(99 - longDir.size(), 'e');
    longDir += std::string(100 - longDir.size(), 'l');
    // The +1 counts the "/" the dialog adds to the folder, as GetDirectory() == exact + "/" shows
    // at the end.
    ASSERT_EQ(longDir.size() + 1, 101u);
    ASSERT_EQ(exact.size() + 1, 100u);
    std::filesystem::create_directories(longDir);
    std::filesystem::create_directories(exact);

    QString offered;
    QStringList filters;
    bool saveForm = false;
    QString shownAfterLong;
    ModalScript script({
        [&](QWidget* m) {
            auto* d = as<FrmInstall>(m);
            d->CommandDir->click();
            shownAfterLong = d->TxtDir->text();
            d->CommandDir->click();
            d->CmdOk->click();
        },
        answerFileDialog(offered, filters, saveForm, QString::fromStdString(longDir + "/x.nrd")),
        answerFileDialog(offered, filters, saveForm, QString::fromStdString(exact + "/x.nrd")),
    });
    EXPECT_TRUE(dialog.Show());
    // Only the 101-character folder is refused; the 100-character one is taken.
    EXPECT_EQ(script.messages(), QStringList{"Ravo-Derevu1|directory name too long !"});
    ASSERT_EQ(script.icons().size(), 1u);
    EXPECT_EQ(script.icons()[0], QMessageBox::NoIcon);
    // After the refusal the box still shows the preset folder.
    EXPECT_EQ(shownAfterLong.toStdString(), folderText() + "/");
    EXPECT_EQ(dialog.GetDirectory(), exact + "/");
}

TEST_F(FrmInstallTest, NameBoxTakesNoLineBreakOrNul)
{
    struct Case {
        QString input;
        QString kept;
    };
    // Line breaks and NUL are removed and the parts joined, so "PASSWORD=x" stays inside the name
    // instead of starting a line; blanks and slashes stay.
    const Case cases[] = {
        {QString("Ship\nPASSWORD=x"), "ShipPASSWORD=x"},
        {QString("Ship\r\nPASSWORD=x"), "ShipPASSWORD=x"},
        {QString("Ship") + QChar(0) + "2", "Ship2"},
        {QString("Main Engine / 2"), "Main Engine / 2"},
    };
    for (const Case& c : cases) {
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmInstall>(m);
            d->TxtInstall->clear();
            d->TxtInstall->insert(c.input);  // as a paste arrives
            QTest::keyClick(d->TxtInstall, Qt::Key_Return);  // no line break either
            // If Return already closed the dialog, OK is not clicked again.
            if (d->isVisible())
                d->CmdOk->click();
        }});
        EXPECT_TRUE(dialog.Show());
        EXPECT_EQ(QString::fromStdString(dialog.GetInstallation()), c.kept);
    }
}

TEST_F(FrmInstallTest, EnterConfirmsTheDialogAndNeverOpensChangeDir)
{
    const std::filesystem::path logs = folder / "logs";
    std::filesystem::create_directories(logs);
    struct Case {
        const char* what;
        bool viaChangeDir;  // "Change Dir" clicked first, so it has the focus
        std::string directory;
    };
    const Case cases[] = {
        {"typing in the name box", false, folderText() + "/"},
        {"after Change Dir", true, logs.string() + "/"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dialog.SetInstallation("Main_Engine");
        QWidget* focused = nullptr;
        bool closedByEnter = false;
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmInstall>(m);
            if (k.viaChangeDir) {
                // A real mouse click moves the focus to the button, which click() would not. The
                // file dialog it opens is answered by the step added below.
                QTest::mouseClick(d->CommandDir, Qt::LeftButton);
            } else {
                d->TxtInstall->setFocus();
                QTest::keyClick(d->TxtInstall, Qt::Key_End);
                QTest::keyClicks(d->TxtInstall, "_2");
            }
            focused = d->focusWidget();
            // Return goes to whichever widget has the focus; on the "Change Dir" button it must
            // accept the dialog, not press the button again.
            QTest::keyClick(focused, Qt::Key_Return);
            closedByEnter = !d->isVisible();
            if (d->isVisible())
                d->CmdCancel->click();
        }});
        if (k.viaChangeDir)
            script.add({[&](QWidget* m) { testsupport::answerFileDialog(m, QString::fromStdString((logs / "x.nrd").string())); }});
        EXPECT_TRUE(dialog.Show());
        EXPECT_TRUE(closedByEnter);
        EXPECT_EQ(focused, k.viaChangeDir ? static_cast<QWidget*>(dialog.CommandDir)
                                          : static_cast<QWidget*>(dialog.TxtInstall));
        // One file dialog at most: the one "Change Dir" was clicked for.
        EXPECT_EQ(script.windows().count("Setup Installation"), 1);
        // One installation window, plus the file dialog in the "Change Dir" case; a second file
        // dialog would raise the count.
        EXPECT_EQ(script.windows().size(), k.viaChangeDir ? 2 : 1);
        EXPECT_EQ(dialog.GetDirectory(), k.directory);
        // In the "Change Dir" case the name was never edited, so it stays as preset.
        EXPECT_EQ(dialog.GetInstallation(), k.viaChangeDir ? "Main_Engine" : "Main_Engine_2");
    }
}

}  // namespace
