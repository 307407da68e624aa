/*
 * Keeps the setup window, created on first use, and turns each tick of the main window's Modbus
 * timer into a step of the send scheduler. The scheduler learns whether the link is up and a
 * request is in flight, and it sends blocks through the window.
 */
#include "modbus/modbus_export.h"

#include "modbus/frm_setup_tcp.h"
#include "monitor/frm_main_controls.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace modbus {

ModbusExport::ModbusExport(common::MeasurementData& data, settings::TcpSettings& tcp, QTimer& timerTcp,
                           const QString& workingDir, const QString& assetFolder, ModbusTiming timing,
                           std::function<void()> iniWritten)
    : data_(data),
      tcp_(tcp),
      timerTcp_(timerTcp),
      workingDir_(QFile::encodeName(workingDir).toStdString()),
      assetFolder_(assetFolder),
      timing_(timing),
      iniWritten_(std::move(iniWritten))
{
    // Ticks run the send cycle from construction on, even before the window exists.
    connect(&timerTcp_, &QTimer::timeout, this, &ModbusExport::Timer_TCP_Timer);
}

ModbusExport::~ModbusExport() = default;

FrmSetupTCP& ModbusExport::window()
{
    // Only the first call builds, centres and loads the window; later calls return the same one.
    if (!window_) {
        // A window of its own, without an owner, like every window of the logger.
        window_ = std::make_unique<FrmSetupTCP>(data_, tcp_, timerTcp_, workingDir_, assetFolder_, timing_,
                                                iniWritten_);
        // Without a primary screen the window keeps its default position.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window_->move(screen->geometry().center() - window_->rect().center());
        window_->Form_Load();
    }
    return *window_;
}

void ModbusExport::connectAtStartUp() { window().TCP_connect(1); }

void ModbusExport::setup_tcp_Click()
{
    FrmSetupTCP& w = window();
    // Raising and activating brings a window that is already open to the front.
    w.show();
    w.raise();
    w.activateWindow();
}

void ModbusExport::connectMenus(monitor::FrmMainControls& controls)
{
    connect(controls.setup_tcp, &QAction::triggered, this, &ModbusExport::setup_tcp_Click);
}

void ModbusExport::Timer_TCP_Timer()
{
    // Until the window exists there is no connection and no request.
    const bool connected = window_ && window_->client().link().TcpConnected;
    const bool inFlight = window_ && window_->client().requests().inFlight();
    scheduler_.Timer_TCP_Timer(tcp_, inFlight, connected,
                               [this](std::int16_t index, std::int16_t typ) { window().TCP_send(index, typ); });
}

}  // namespace modbus
