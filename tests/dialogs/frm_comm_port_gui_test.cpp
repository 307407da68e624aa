// The serial port dialog on its own: the lists at opening, the test of the
// chosen port on the dialog's own port, and what OK and Cancel leave behind.

#include "dialogs/frm_comm_port.h"

#include "dialogs/dialog_test_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

using dialogtest::as;
using dialogtest::ModalScript;
using dialogs::FrmCommPort;

class FrmCommPortTest : public ::testing::Test {
protected:
    FrmCommPortTest()
    {
        pty5.linkAs(folder.path(), 5);
        // COM7 stands for a folder: it exists, but no serial line opens there.
        std::filesystem::create_directories(folder / "not-a-tty");
        // ComboPort index 6 is "COM 7", the entry whose port test fails in later cases.
        std::filesystem::create_directory_symlink(folder / "not-a-tty", folder / "ports" / "COM7");
    }

    testsupport::TempFolder folder;
    testsupport::PtyPair pty5;
    // The dialog is built from baudSetting and folder, so they must be declared before it, since
    // members start in declaration order. The tests show the dialog reading this string at each
    // Show and writing it on OK.
    std::string baudSetting = "9600";
    FrmCommPort dialog{baudSetting, QString::fromStdString(folder.path().string()), nullptr};
};

struct Opened {
    QStringList ports, bauds;
    // -2 differs from -1 (no entry chosen), so a step that never ran cannot pass for an empty
    // choice.
    int port = -2, baud = -2;
};

// The baud rate is chosen by text; findText gives -1 for a rate not in the list, which leaves no
// entry chosen. then runs after OK, so it sees the dialog as OK left it.
ModalScript::Step choose(int portIndex, const QString& baud, std::function<void(FrmCommPort*)> then = {})
{
    return [portIndex, baud, then](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        ASSERT_NE(d, nullptr);
        d->ComboPort->setCurrentIndex(portIndex);
        d->select_baud->setCurrentIndex(d->select_baud->findText(baud));
        d->CmdOk->click();
        if (then)
            then(d);
    };
}

TEST_F(FrmCommPortTest, OpensWithThePresetPortAndTheExactBaudRate)
{
    struct Case {
        std::string baud;
        int chosen;  // -1: no entry chosen
    };
    // Only the exact text of one of the four rates is preselected; 4800, a trailing blank or an
    // empty setting choose nothing.
    const Case cases[] = {{"9600", 0}, {"19200", 1}, {"38400", 2}, {"57600", 3},
                          {"4800", -1}, {"9600 ", -1}, {"", -1}};
    for (const Case& c : cases) {
        baudSetting = c.baud;
        dialog.SetCommPortNumber(5);
        Opened seen;
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmCommPort>(m);
            for (int i = 0; i < d->ComboPort->count(); ++i)
                seen.ports << d->ComboPort->itemText(i);
            for (int i = 0; i < d->select_baud->count(); ++i)
                seen.bauds << d->select_baud->itemText(i);
            seen.port = d->ComboPort->currentIndex();
            seen.baud = d->select_baud->currentIndex();
            d->CmdCancel->click();
        }});
        EXPECT_FALSE(dialog.Show());
        EXPECT_EQ(script.windows(), QStringList{"Setup Serial Port"});
        // The list always has 16 entries, though only COM5 and COM7 exist in the folder.
        ASSERT_EQ(seen.ports.size(), 16);
        EXPECT_EQ(seen.ports.front(), "COM 1");
        EXPECT_EQ(seen.ports[4], "COM 5");
        EXPECT_EQ(seen.ports.back(), "COM 16");
        EXPECT_EQ(seen.bauds, (QStringList{"9600", "19200", "38400", "57600"}));
        EXPECT_EQ(seen.port, 4);
        EXPECT_EQ(seen.baud, c.chosen) << "'" << c.baud << "'";
        // Cancel leaves the setting as it was read.
        EXPECT_EQ(baudSetting, c.baud);
    }
}

TEST_F(FrmCommPortTest, OkWithAWorkingPortTakesPortAndBaudRateAndLeavesThePortClosed)
{
    dialog.SetCommPortNumber(1);
    // Index 4 is "COM 5", the working pty.
    ModalScript script({choose(4, "38400")});
    EXPECT_TRUE(dialog.Show());
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(dialog.GetCommPortNumber(), 5);
    EXPECT_EQ(baudSetting, "38400");
    // The test ran on the dialog's own port, with the chosen settings, and let it go.
    EXPECT_FALSE(dialog.MSComm1.isOpen());
    EXPECT_EQ(dialog.MSComm1.commPort(), 5);
    EXPECT_EQ(dialog.MSComm1.settings(), "38400,n,8,1");
    // A fresh port opens on COM5 once the dialog is done with it.
    evalink::SerialPort other(QString::fromStdString(folder.path().string()));
    other.setCommPort(5);
    EXPECT_TRUE(other.open().ok());
}

TEST_F(FrmCommPortTest, FailedTestKeepsTheDialogOpenThenCancelPutsTheBaudRateBack)
{
    dialog.SetCommPortNumber(5);
    bool openAfterFailure = false;
    std::string baudAfterFailure;
    // Index 6 is COM7, the directory, so the port test fails and the dialog stays open for then.
    ModalScript script({choose(6, "57600", [&](FrmCommPort* d) {
        openAfterFailure = d->isVisible();
        baudAfterFailure = baudSetting;
        d->CmdCancel->click();
    })});
    EXPECT_FALSE(dialog.Show());
    EXPECT_EQ(script.messages(), QStringList{"Ravo-Derevu1|Com-Port not availabel !"});
    ASSERT_EQ(script.icons().size(), 1u);
    EXPECT_EQ(script.icons()[0], QMessageBox::NoIcon);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(baudAfterFailure, "57600");  // OK changed it before the test
    EXPECT_EQ(baudSetting, "9600");        // Cancel changed nothing in the end
    EXPECT_EQ(dialog.GetCommPortNumber(), 5);
}

TEST_F(FrmCommPortTest, OkAfterAFailedTestWithAWorkingPort)
{
    dialog.SetCommPortNumber(1);
    // In the same modal, after the failed test, the step switches to COM 5 and presses OK again;
    // one message in total.
    ModalScript script({choose(6, "19200", [](FrmCommPort* d) {
        d->ComboPort->setCurrentIndex(4);
        d->CmdOk->click();
    })});
    EXPECT_TRUE(dialog.Show());
    EXPECT_EQ(script.messages().size(), 1);
    EXPECT_EQ(dialog.GetCommPortNumber(), 5);
    EXPECT_EQ(baudSetting, "19200");
}

TEST_F(FrmCommPortTest, TypedTextIsNoPortAndNoBaudRate)
{
    const QString kPort = "Ravo-Derevu1|Com-Port not availabel !";
    const QString kBaud = "Ravo-Derevu1|Baudrate not valid !";
    struct Case {
        QString port, baud;
        QString message;  // a port that is none comes first
    };
    // "com 5" in lower case and "COM 17" are no ports, since the text must equal an entry. The
    // port is checked first, so "COM 17" with an empty rate still gives the port message.
    const Case cases[] = {{"COM 17", "9600", kPort}, {"com 5", "9600", kPort},    {"COM 17", "", kPort},
                          {"COM 5", "4800", kBaud},  {"COM 5", "9600 ", kBaud}, {"COM 5", "", kBaud}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port.toStdString() + "/" + c.baud.toStdString());
        dialog.SetCommPortNumber(1);
        ModalScript script({[&](QWidget* m) {
            auto* d = as<FrmCommPort>(m);
            d->ComboPort->setEditText(c.port);
            d->select_baud->setEditText(c.baud);
            d->CmdOk->click();
            // The message left the dialog open, so Cancel is what ends Show.
            d->CmdCancel->click();
        }});
        EXPECT_FALSE(dialog.Show());
        EXPECT_EQ(script.messages(), QStringList{c.message});
        EXPECT_EQ(dialog.GetCommPortNumber(), 1);
        EXPECT_EQ(baudSetting, "9600");
    }
}

}  // namespace

namespace {

TEST_F(FrmCommPortTest, EnterInAListPressesOk)
{
    dialog.SetCommPortNumber(5);
    ModalScript script({[](QWidget* m) {
        auto* d = as<FrmCommPort>(m);
        d->select_baud->setCurrentIndex(2);
        d->select_baud->setFocus();
        // Return in the baud list must accept the dialog with index 2, 38400. Cancel is pressed
        // only if Return left the dialog open, so the test ends either way and the checks below
        // report it.
        QTest::keyClick(d->select_baud, Qt::Key_Return);
        if (d->isVisible())
            d->CmdCancel->click();
    }});
    EXPECT_TRUE(dialog.Show());
    EXPECT_EQ(baudSetting, "38400");
}

}  // namespace
