#pragma once
// The Modbus TCP client as one object: the socket, the reply timer, the
// reconnect timer and the bounded connect wait around the connection and
// request logic of the core. It only passes events on: nothing here waits, so
// a window opened meanwhile never holds up a reply or the next block. It
// needs no widget; the setup window shows its status and register texts and
// supplies the target from its boxes.

#include "modbus/modbus_host.h"
#include "modbus/modbus_requests.h"
#include "modbus/tcp_client.h"
#include "modbus/tcp_connection.h"
#include "settings/tcp_settings.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <string>

namespace modbus {

// The waits and timer periods; tests shorten them.
struct ModbusTiming {
    int connectWaitMs = 500;
    // The reply timer ticks this often; the time-out is its 101st tick (about 1.6 s).
    int replyTickMs = 16;
    int reconnectMs = 40000;
};

class ModbusClient : public QObject, private ModbusHost {
    Q_OBJECT
public:
    ModbusClient(const settings::TcpSettings& tcp, ModbusClientView& view, ModbusTiming timing = {},
                 QObject* parent = nullptr);
    ~ModbusClient() override;

    TcpConnection& connection() { return connection_; }
    ModbusRequests& requests() { return requests_; }
    const LinkState& link() const { return link_; }
    TcpClient& socket() { return socket_; }
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer_reconnect() { return timerReconnect_; }
    QTimer& connectWait() { return connectWait_; }

    // Starts an attempt; its outcome follows as an event.
    void TCP_connect(std::uint8_t mode) { connection_.TCP_connect(mode); }
    // Sends RegValues 0..count-1 from start, or refuses them; the write stays
    // in flight until it is acknowledged or has timed out.
    void FC16MB_write(std::int64_t start, std::int64_t count) { requests_.startWrite(start, count); }
    // Save closes the link whatever follows.
    void closeLink() { connection_.closeLink(); }

private:
    // ModbusHost
    std::int16_t State() const override { return socket_.State(); }
    void Connect(const std::string& host, std::int32_t port) override;
    void Close() override;
    void SendData(std::span<const std::uint8_t> bytes) override;
    std::string hostText() const override { return view_.hostText(); }
    std::string portText() const override { return view_.portText(); }
    void showStatus(const StatusLine& status) override { view_.showStatus(status); }
    void showRegister(int box, const std::string& text) override { view_.showRegister(box, text); }
    void setReplyTimer(bool enabled) override;
    void setReconnectTimer(bool enabled) override;
    void setConnectWait(bool enabled) override;

    ModbusClientView& view_;
    TcpClient socket_;
    QTimer timer1_;
    QTimer timerReconnect_;
    QTimer connectWait_;
    LinkState link_;
    TcpConnection connection_;
    ModbusRequests requests_;
};

}  // namespace modbus
