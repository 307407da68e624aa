#pragma once
// The one client connection to the Modbus TCP server: attempts with a short
// bounded wait, their outcome on the status line, the lock after three failed
// attempts, disconnect, reset and the automatic reconnect. The wait is a
// state: an attempt is started and returns; the socket's state change or the
// end of the bounded wait decides it.

#include "modbus/modbus_host.h"
#include "settings/tcp_settings.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace modbus {

// The port an attempt uses: the leading number of the port box, rounded
// halves to even; a number beyond the 32-bit range becomes its nearest end
// (no port, so the attempt fails).
std::int32_t portOf(std::string_view portText);

class TcpConnection {
public:
    TcpConnection(LinkState& link, const settings::TcpSettings& tcp, ModbusHost& host)
        : link_(link), tcp_(tcp), host_(host)
    {
    }

    // mode 1: one attempt; any other mode does nothing. An attempt made while
    // another waits for its outcome does nothing either.
    void TCP_connect(std::uint8_t mode);
    void TCP_disconnect();
    // Save closes the link whatever follows; an attempt waiting for its
    // outcome is given up without a word.
    void closeLink();
    // A new link for a request that must not go out on the present one:
    // closes it and makes one attempt, as the reconnect timer does. `then`
    // runs once that attempt has connected; it is dropped when the attempt
    // fails, is refused by the lock or is given up.
    void reconnectThen(std::function<void()> then);
    bool awaitingReconnect() const { return static_cast<bool>(then_); }

    void Connect_Click() { TCP_connect(1); }
    void cmd_discon_Click();
    void res_con_Click();
    void Timer_reconnect_Timer();

    // Events that decide a waiting attempt: the socket's state changed, or
    // the bounded wait is over.
    void stateChanged();
    void connectWaitOver();

    bool attemptWaiting() const { return waiting_; }

private:
    void attemptDecided();
    void attemptFailed();

    LinkState& link_;
    const settings::TcpSettings& tcp_;
    ModbusHost& host_;
    bool waiting_ = false;
    std::function<void()> then_;  // what waits for the attempt under way to connect
};

}  // namespace modbus
