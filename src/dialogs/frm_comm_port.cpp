/*
 * Shows the serial-port dialog and tests its choice before it is kept. Show runs Form_Load, which
 * fills both lists from PortNumber and the shared BaudSetting and saves that baud rate, then
 * blocks in showModal. OK needs a list entry in each box, writes the baud rate to BaudSetting,
 * then opens and closes MSComm1 on the chosen port. Only a successful open stores the port number
 * and accepts. reject restores the baud rate saved by Form_Load, so Form_Load has to run before
 * any closing.
 */
#include "dialogs/frm_comm_port.h"

#include "common/message_box.h"
#include "common/qt_text.h"
#include "dialogs/dialog_look.h"
#include "monitor/twips_geometry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace dialogs {

namespace {

using common::fromQt;
using common::toQt;

constexpr int kPortCount = 16;
const QStringList kBaudEntries{"9600", "19200", "38400", "57600"};

}  // namespace

FrmCommPort::FrmCommPort(std::string& baudSetting, const QString& programFolder, QWidget* parent)
    : QDialog(parent), MSComm1(programFolder), BaudSetting(baudSetting)
{
    setupDialog(this, "Setup Serial Port", 3675, 2190);
    setBackground(this, Qt::white);

    Label1 = labelTw(this, "Select serial port:", 240, 300, 1680, 255);
    ComboPort = editableListTw(this, 1980, 255, 1455, 330);
    Label2 = labelTw(this, "Baudrate:", 240, 840, 1680, 255);
    select_baud = editableListTw(this, 1980, 795, 1455, 330);

    CmdOk = buttonTw(this, "OK", 240, 1500, 1455, 450);
    CmdCancel = buttonTw(this, "Cancel", 1980, 1500, 1455, 450);
    CmdOk->setDefault(true);

    connect(CmdOk, &QPushButton::clicked, this, &FrmCommPort::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmCommPort::reject);
}

bool FrmCommPort::Show()
{
    Form_Load();
    return showModal(this) == QDialog::Accepted;
}

void FrmCommPort::Form_Load()
{
    BaudText = BaudSetting;
    baudAtOpening_ = BaudSetting;
    ComboPort->clear();
    for (int n = 1; n <= kPortCount; ++n)
        ComboPort->addItem("COM " + QString::number(n));
    // Index is PortNumber minus one: PortNumber 3 selects "COM 3" at index 2. A number outside
    // 1..16 leaves no entry selected.
    ComboPort->setCurrentIndex(PortNumber >= 1 && PortNumber <= kPortCount ? PortNumber - 1 : -1);
    select_baud->clear();
    select_baud->addItems(kBaudEntries);
    // Exact comparison: "9600 " is none of the entries.
    select_baud->setCurrentIndex(static_cast<int>(kBaudEntries.indexOf(toQt(BaudSetting))));
}

void FrmCommPort::portNotAvailable() { common::showMessage(this, "Com-Port not availabel !"); }

void FrmCommPort::CmdOk_Click()
{
    const int port = chosenEntry(ComboPort);
    const int baud = chosenEntry(select_baud);
    // Typed text is no port and no baud rate: nothing is tried or changed.
    if (port < 0) {
        portNotAvailable();
        return;
    }
    if (baud < 0) {
        common::showMessage(this, kBaudNotValidText);
        return;
    }
    BaudText = fromQt(select_baud->itemText(baud));
    BaudSetting = BaudText;  // before the test and whatever its outcome
    if (MSComm1.isOpen())
        MSComm1.close();
    // The list index is 0-based and the port is 1-based: index 0 tries port 1 with, for example,
    // "19200,n,8,1". If setCommPort fails, setSettings and open are skipped.
    const bool tried = MSComm1.setCommPort(port + 1) && MSComm1.setSettings(toQt(BaudSetting + ",n,8,1"));
    const bool opened = tried && MSComm1.open().ok();
    // Closed whatever the outcome, so the test port never stays open after the dialog.
    MSComm1.close();
    if (!opened) {
        portNotAvailable();
        return;
    }
    // Only a successful open reaches this line, so after a failed test the old port number is
    // still in place.
    PortNumber = static_cast<std::int16_t>(port + 1);
    accept();
}

void FrmCommPort::reject()
{
    // Undoes the write OK made before its test, so a failed test followed by Cancel leaves the
    // baud rate as it was at opening.
    BaudSetting = baudAtOpening_;
    BaudText = baudAtOpening_;
    QDialog::reject();
}

}  // namespace dialogs
