#pragma once
// "Setup Serial Port": the COM port and baud rate of the Evaluator link. OK
// tries the choice on a serial port of the dialog's own (open, then close)
// and accepts it only when that works. The baud rate travels through the
// shared BaudSetting; the port number through the Set and Get procedures.

#include "link/serial_port.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace dialogs {

// OK with a baud box that holds none of its entries (empty or typed).
inline constexpr char kBaudNotValidText[] = "Baudrate not valid !";

class FrmCommPort : public QDialog {
    Q_OBJECT
public:
    // baudSetting: the shared baud rate the main window's port is set to.
    // programFolder: where the port links ports/COM<n> live.
    FrmCommPort(std::string& baudSetting, const QString& programFolder, QWidget* parent);

    void SetCommPortNumber(std::int16_t Number) { PortNumber = Number; }
    std::int16_t GetCommPortNumber() const { return PortNumber; }

    // Opens the window (Form_Load first) and returns when it has closed: true
    // for OK after a test that worked. After Cancel, BaudSetting and the port
    // number are what they were before the opening.
    bool Show();

    QLabel* Label1 = nullptr;  // "Select serial port:"
    QComboBox* ComboPort = nullptr;
    QLabel* Label2 = nullptr;  // "Baudrate:"
    QComboBox* select_baud = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* CmdCancel = nullptr;
    evalink::SerialPort MSComm1;  // for the test only; it receives nothing

    void reject() override;  // Cancel, Escape and the close box

private:
    void Form_Load();
    void CmdOk_Click();
    void portNotAvailable();

    std::string& BaudSetting;
    std::int16_t PortNumber = 1;
    std::string BaudText;
    std::string baudAtOpening_;
};

}  // namespace dialogs
