#pragma once
// The Modbus TCP export as the main window holds it: the setup window,
// created hidden the first time it is needed and kept for the run, and the
// send cycle driven by the main window's Modbus tick.

#include "common/measurement_data.h"
#include "modbus/modbus_client.h"
#include "modbus/send_scheduler.h"
#include "settings/tcp_settings.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

class QTimer;

namespace monitor {
struct FrmMainControls;
}

namespace modbus {

class FrmSetupTCP;

class ModbusExport : public QObject {
    Q_OBJECT
public:
    // timerTcp: the main window's Modbus tick (Timer_TCP), whose ticks run the
    // send cycle; workingDir: where the Modbus TCP keys are written; assetFolder:
    // the window's pictures; iniWritten: runs after each key the settings
    // file has taken.
    ModbusExport(common::MeasurementData& data, settings::TcpSettings& tcp, QTimer& timerTcp, const QString& workingDir,
                 const QString& assetFolder, ModbusTiming timing = {}, std::function<void()> iniWritten = {});
    ~ModbusExport() override;

    // The setup window; the first call creates it hidden and loads it.
    FrmSetupTCP& window();
    bool windowLoaded() const { return window_ != nullptr; }

    // Start-up with automatic connection on: one attempt, which loads the window.
    void connectAtStartUp();
    // The menu "Setup Modbus TCP/IP": the window shown modeless.
    void setup_tcp_Click();
    // Connects the menu "Setup Modbus TCP/IP" to it.
    void connectMenus(monitor::FrmMainControls& controls);
    // A tick of the main window's Timer_TCP.
    void Timer_TCP_Timer();

    const SendScheduler& scheduler() const { return scheduler_; }

private:
    common::MeasurementData& data_;
    settings::TcpSettings& tcp_;
    QTimer& timerTcp_;
    std::filesystem::path workingDir_;
    QString assetFolder_;
    ModbusTiming timing_;
    std::function<void()> iniWritten_;
    SendScheduler scheduler_;
    std::unique_ptr<FrmSetupTCP> window_;
};

}  // namespace modbus
