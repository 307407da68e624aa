// Installation names through "Setup Installation" as the operator types
// them: what the settings file holds afterwards, what the dialog refuses, and
// the data-log file a measurement then writes, which File > Load lists and
// opens again.

#include "dialogs/frm_install.h"

#include "dialogs/dialog_test_support.h"
#include "monitor/frm_main_controls.h"
#include "viewer/file_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using dialogtest::as;
using dialogtest::chooseFromMenu;
using dialogtest::ModalScript;
using dialogtest::settingsText;
using dialogtest::usualLines;
using dialogs::FrmInstall;

class InstallationNameTest : public dialogtest::MainWindowTest {
protected:
    // Setup Installation from the menu: the name pasted into the box, then OK;
    // when the dialog stays open after OK, Cancel. What the box held at OK.
    QString enterName(const QString& name)
    {
        QString held;
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmInstall>(m);
            d->TxtInstall->clear();
            d->TxtInstall->insert(name);
            held = d->TxtInstall->text();
            d->CmdOk->click();
            if (d->isVisible())
                d->CmdCancel->click();
        }});
        EXPECT_TRUE(chooseFromMenu(*window, c().MenueSetup, c().MenueSetupInstallation));
        boxes = script.messages();
        return held;
    }
    QStringList nrdFiles() const
    {
        return QDir(QString::fromStdString(folderText())).entryList({"*.nrd"}, QDir::Files);
    }

    QStringList boxes;  // of the last exchange
};

TEST_F(InstallationNameTest, NamesTheSettingsFileCanHoldAreSavedTheOthersRefusedWithTheirCharacter)
{
    const QString hundred(100, u'x');
    struct Case {
        QString typed;
        QString box;                // "" when saved
        std::string savedValue;     // INSTALLATION= in the file (Latin-1 bytes)
    };
    const Case cases[] = {
        {QString::fromUtf8("Süd"), "", "S\xFC" "d"},
        {QString::fromUtf8("Ölpumpe Maß é ä"), "", "\xD6lpumpe Ma\xDF \xE9 \xE4"},
        {hundred, "", std::string(100, 'x')},
        {hundred + "y", "", std::string(100, 'x')},  // the box takes 100
        {QString::fromUtf8("Motor€ №2"), QString::fromUtf8("character \"€\" cannot be stored !"), ""},
        {QString::fromUtf8("Ship 🚢"), QString::fromUtf8("character \"🚢\" cannot be stored !"), ""},
        {"Ship\t2", "character U+0009 cannot be stored !", ""},
        {QString("A") + QChar(0x1B) + "[2J", "character U+001B cannot be stored !", ""},
        {QString("Del") + QChar(0x7F), "character U+007F cannot be stored !", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        start(settingsText(usualLines()));
        const std::string before = settingsBytes();
        const QString held = enterName(k.typed);
        EXPECT_LE(held.size(), 100);
        if (k.box.isEmpty()) {
            EXPECT_EQ(boxes, QStringList{});
            EXPECT_NE(settingsBytes().find("\r\nINSTALLATION=" + k.savedValue + "\r\n"), std::string::npos);
            EXPECT_EQ(window->config().Installation, k.savedValue);
            EXPECT_EQ(window->windowTitle(), "Tarquen / Tivex Logger Version 3.16_1  " + held);
        } else {
            EXPECT_EQ(boxes, QStringList{"Ravo-Derevu1|" + k.box});
            EXPECT_EQ(settingsBytes(), before);
            EXPECT_EQ(window->config().Installation, "Main_Engine");
        }
        window.reset();
    }
}

TEST_F(InstallationNameTest, ALatin1NameGivesADataLogFileThatLoadListsAndOpens)
{
    start(settingsText(usualLines()));
    const QString name = QString::fromUtf8("Süd-Öl ß é");
    enterName(name);
    ASSERT_EQ(boxes, QStringList{});
    const QString fileName = "20240203Vu_" + name + ".nrd";

    // "Change Dir" offers today's file under that name.
    QString offered;
    {
        ModalScript changeDir({[](QWidget* m) {
                                   as<FrmInstall>(m)->CommandDir->click();
                                   as<FrmInstall>(m)->CmdCancel->click();
                               },
                               [&](QWidget* m) {
                                   offered = qobject_cast<QFileDialog*>(m)->selectedFiles().value(0);
                                   testsupport::answerFileDialog(m, QString());
                               }});
        chooseFromMenu(*window, c().MenueSetup, c().MenueSetupInstallation);
    }
    EXPECT_EQ(offered, QString::fromStdString(folderText()) + "/" + fileName);

    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());
    stopWithPassword();
    ASSERT_FALSE(window->LoggingActive());
    EXPECT_EQ(nrdFiles(), QStringList{fileName});

    // Loaded back by the name the folder lists.
    ModalScript load({[&](QWidget* m) {
        testsupport::answerFileDialog(m, QDir(QString::fromStdString(folderText())).filePath(nrdFiles().value(0)));
        if (m->isVisible())  // it refused a name that is not there
            qobject_cast<QDialog*>(m)->reject();
    }});
    c().MenueFileLoad->trigger();
    EXPECT_EQ(load.messages(), QStringList{});
    ASSERT_TRUE(window->fileViewer().FileLoaded());
    EXPECT_TRUE(window->windowTitle().endsWith(fileName + "  ***")) << window->windowTitle().toStdString();
    EXPECT_EQ(c().Txt_event->toPlainText(), "#02-03-2024 14:05:09 Measure Started at " + name +
                                                " !\n#02-03-2024 14:05:09 Measure Stopped at " + name + " !\n");
}

TEST_F(InstallationNameTest, ControlCharactersOfANameReadFromTheFileAreUnderscoresInTheFileName)
{
    std::vector<std::string> lines = usualLines();
    lines[2] = "INSTALLATION=Ship\t2\x1B[2J\x7F\x9B";
    start(settingsText(lines));
    window->MenueStartStop_Click();
    ASSERT_TRUE(window->LoggingActive());
    EXPECT_EQ(nrdFiles(), QStringList{"20240203Vu_Ship_2_[2J__.nrd"});
    // The start line keeps the name as the settings hold it.
    EXPECT_EQ(testsupport::readFile(folder / "20240203Vu_Ship_2_[2J__.nrd"),
              "#02-03-2024 14:05:09 Measure Started at Ship\t2\x1B[2J\x7F\x9B !\r\n");
}

}  // namespace
