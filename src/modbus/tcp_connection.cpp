#include "modbus/tcp_connection.h"

#include "common/text_format.h"

#include <limits>
#include <utility>

namespace modbus {

std::int32_t portOf(std::string_view portText)
{
    const double v = common::RoundHalfEven(common::LeadingValue(portText));
    if (v >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (!(v > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

void TcpConnection::TCP_connect(std::uint8_t mode)
{
    if (mode != 1 || waiting_)
        return;
    if (host_.State() == kStateConnected)
        return;
    if (link_.TcpConnectLocked) {
        host_.showStatus({"Connection locked", kYellow});
        return;
    }
    if (host_.State() != kStateClosed)
        host_.Close();
    host_.Connect(host_.hostText(), portOf(host_.portText()));
    waiting_ = true;
    host_.setConnectWait(true);
    // A target that cannot be tried (a port out of range) has failed already.
    stateChanged();
}

void TcpConnection::stateChanged()
{
    if (waiting_ && host_.State() != kStateConnecting)
        attemptDecided();
}

void TcpConnection::connectWaitOver()
{
    if (waiting_)
        attemptDecided();
}

void TcpConnection::attemptDecided()
{
    waiting_ = false;
    host_.setConnectWait(false);
    const std::function<void()> then = std::exchange(then_, {});
    if (host_.State() != kStateConnected) {
        attemptFailed();
        return;
    }
    link_.TcpConnected = true;
    host_.showStatus({"Connected", kGreen});
    link_.ModbusTimedOut = false;
    host_.setReconnectTimer(false);
    if (then)
        then();
}

void TcpConnection::attemptFailed()
{
    const std::int16_t state = host_.State();
    link_.TcpConnected = false;
    host_.showStatus({"Can't connect to " + host_.hostText() + "  State: " + common::StrText(state), kRed});
    // An attempt still under way is given up here: completing later, it would
    // leave a link up that the flags and the status line call down.
    if (state != kStateClosed)
        host_.Close();
    if (++link_.TcpConnectFailures >= 3) {
        link_.TcpConnectLocked = true;
        link_.TcpConnectFailures = 0;
    }
    // With automatic connection on, a server that is down is tried again.
    if (tcp_.TcpAutoConnect == 1)
        host_.setReconnectTimer(true);
}

void TcpConnection::closeLink()
{
    // Closed on purpose, an attempt under way has not failed: it is neither
    // shown nor counted towards the lock.
    if (waiting_) {
        waiting_ = false;
        host_.setConnectWait(false);
    }
    then_ = {};
    host_.Close();
}

void TcpConnection::reconnectThen(std::function<void()> then)
{
    closeLink();
    then_ = std::move(then);
    TCP_connect(1);
    // No attempt under way: the lock refused it, or it was decided at once
    // (and then has run or been dropped already).
    if (!waiting_)
        then_ = {};
}

void TcpConnection::TCP_disconnect()
{
    // The socket's close is immediate, so there is nothing to wait for.
    if (host_.State() != kStateClosed)
        closeLink();
    link_.TcpConnected = false;
    host_.showStatus({"Disconnected", kRed});
}

void TcpConnection::cmd_discon_Click()
{
    TCP_disconnect();
    link_.TcpConnectLocked = false;
}

void TcpConnection::res_con_Click()
{
    link_.TcpConnectLocked = false;
    host_.showStatus({"TCP IP connection reset!", kGreen});
    TCP_connect(1);
}

void TcpConnection::Timer_reconnect_Timer()
{
    link_.TcpConnectLocked = false;
    closeLink();
    host_.showStatus({"TCP IP connection auto reset!", kGreen});
    TCP_connect(1);
}

}  // namespace modbus
