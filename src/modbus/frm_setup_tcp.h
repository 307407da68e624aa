#pragma once
// The Modbus TCP setup window: target address and port, automatic connection,
// the four data types to transmit, register base and refresh rate, and a grid
// of 123 register boxes for manual reads and writes and for watching the
// blocks that go out. It owns the client connection. Created hidden once and
// kept for the whole run; "close" only hides it, and its close box is refused.

#include "common/measurement_data.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_requests.h"
#include "modbus/setup_values.h"
#include "settings/tcp_settings.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace modbus {

class FrmSetupTCP : public QMainWindow, private ModbusClientView {
    Q_OBJECT
public:
    // timerTcp: the main window's Modbus tick, which the window enables and
    // paces; workingDir: where the Modbus TCP keys are written; iniWritten:
    // runs after each key the settings file has taken.
    FrmSetupTCP(common::MeasurementData& data, settings::TcpSettings& tcp, QTimer& timerTcp,
                std::filesystem::path workingDir, const QString& assetFolder, ModbusTiming timing = {},
                std::function<void()> iniWritten = {}, QWidget* parent = nullptr);
    ~FrmSetupTCP() override;

    // Fills the window from the settings values; run once, when it is created.
    void Form_Load();
    void TCP_connect(std::uint8_t mode) { client_.TCP_connect(mode); }
    // Writes the block of data type typ of Evaluator index, showing it in the boxes.
    void TCP_send(std::int16_t index, std::int16_t typ);
    ModbusClient& client() { return client_; }

    // The manual register frame and the picture in its place.
    QGroupBox* IP_Test_Frame = nullptr;
    std::array<QLineEdit*, kRegisterBoxes> Text4{};
    QLabel* Label1 = nullptr;
    QLineEdit* Txt_sendbase = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Txt_regnumber = nullptr;
    QPushButton* Cmd_read_R = nullptr;
    QPushButton* Cmd_write_R = nullptr;
    QPushButton* Connect = nullptr;
    QPushButton* cmd_discon = nullptr;
    QLabel* Image_TCP = nullptr;

    // The parameters frame.
    QGroupBox* IP_frame = nullptr;
    QLabel* Lbl_Ipadr = nullptr;
    QLineEdit* Txt_IPadr = nullptr;
    QLabel* Lbl_IPport = nullptr;
    QLineEdit* Txt_IPport = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Txt_regbase = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Lbl_IPena = nullptr;
    QCheckBox* Check2 = nullptr;
    QLabel* Lbl_IPTrs = nullptr;
    QCheckBox* Check4 = nullptr;
    QLabel* lbl_IPSysstat = nullptr;
    QCheckBox* Check3 = nullptr;
    QLabel* Lbl_IPpolardata = nullptr;
    QCheckBox* Check5 = nullptr;
    QLabel* Lbl_Paradata = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text5 = nullptr;
    QPushButton* Cmd_save = nullptr;
    QPushButton* Cmd_close = nullptr;

    // Menus.
    QMenu* View = nullptr;
    QAction* Reg_content = nullptr;
    QAction* res_con = nullptr;
    QMenu* Data_refresh = nullptr;
    QAction* slow = nullptr;
    QAction* medium = nullptr;
    QAction* fast = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;  // Form_QueryUnload

private:
    void buildControls(const QString& assetFolder);
    void connectControls();

    void Check1_Click();
    void Cmd_save_Click();
    // The start and count boxes of a manual request, corrected to their ranges.
    ManualBlock manualTarget();
    void Cmd_read_R_Click();
    void Cmd_write_R_Click();
    void refresh_Click(std::size_t item, bool nowMarked);
    void Reg_content_Click(bool nowMarked);
    void applyTestFrameRule();
    void showRegisterView(bool grid);
    void markRefresh(std::size_t item);
    std::array<QAction*, kRefreshRates.size()> refreshItems() const { return {slow, medium, fast}; }
    SetupBoxes boxes() const;
    void showBoxes(const SetupBoxes& b);
    void writeIni(std::string_view key, std::string_view value);

    // ModbusClientView
    std::string hostText() const override;
    std::string portText() const override;
    void showStatus(const StatusLine& status) override;
    void showRegister(int box, const std::string& text) override;

    common::MeasurementData& data_;
    settings::TcpSettings& tcp_;
    QTimer& timerTcp_;
    std::filesystem::path workingDir_;
    std::function<void()> iniWritten_;
    ModbusClient client_;
};

}  // namespace modbus
