#pragma once
// What the Modbus client logic shares and what it needs around it: the
// connection flags (one set for the whole program), the status line, and the
// operations of the client socket, the setup window and its two timers.

#include <cstdint>
#include <span>
#include <string>

namespace modbus {

// Colours of the status line: 24-bit values with red in the low byte.
inline constexpr std::uint32_t kGreen = 65280;
inline constexpr std::uint32_t kRed = 255;
inline constexpr std::uint32_t kYellow = 65535;

struct StatusLine {
    std::string text;
    std::uint32_t color = kRed;
    bool operator==(const StatusLine&) const = default;
};

// The state numbers of the client socket that the logic acts on; every other
// number is only shown.
inline constexpr std::int16_t kStateClosed = 0;
inline constexpr std::int16_t kStateConnecting = 6;  // name lookup or connection under way
inline constexpr std::int16_t kStateConnected = 7;

struct LinkState {
    bool TcpConnected = false;            // gates the send scheduler
    bool TcpConnectLocked = false;        // set at the third failed attempt since the last lock
    std::int16_t TcpConnectFailures = 0;  // failed attempts since the lock was last set
    bool ModbusTimedOut = false;          // blocks register writes until an attempt succeeds
};

// The setup window: where the client shows what it does and finds its target.
class ModbusClientView {
public:
    virtual ~ModbusClientView() = default;
    virtual std::string hostText() const = 0;  // the address box
    virtual std::string portText() const = 0;  // the port box
    virtual void showStatus(const StatusLine& status) = 0;
    virtual void showRegister(int box, const std::string& text) = 0;  // register box 0..122
};

// All the client logic works with: the window, the client socket and its timers.
// The socket's events and the timers' ends come back to the logic as calls.
class ModbusHost : public ModbusClientView {
public:
    // The client socket.
    virtual std::int16_t State() const = 0;
    virtual void Connect(const std::string& host, std::int32_t port) = 0;  // starts an attempt, returns at once
    virtual void Close() = 0;                                            // State is 0 afterwards
    virtual void SendData(std::span<const std::uint8_t> bytes) = 0;

    // The reply timer, and the reconnect timer (enabling it while it runs
    // leaves it running on its period).
    virtual void setReplyTimer(bool enabled) = 0;
    virtual void setReconnectTimer(bool enabled) = 0;
    // The bounded wait for a connection attempt: enabled, it reports its end
    // once, on a clock that does not jump; disabled, it reports nothing.
    virtual void setConnectWait(bool enabled) = 0;
};

}  // namespace modbus
