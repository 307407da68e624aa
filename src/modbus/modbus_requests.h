#pragma once
// The requests to the server and what becomes of them: the register write
// and the manual read, the handling of the replies, and the reply time-out.
// One request is in flight at a time: from its sending until its reply has
// been handled or it has timed out (while the reply timer runs), and for a
// write until its wait has ended too. A second request in that time is
// refused, never queued.

#include "modbus/modbus_frame.h"
#include "modbus/modbus_host.h"

#include <array>
#include <cstdint>
#include <span>

namespace modbus {

inline constexpr int kRegisterBoxes = 123;

class ModbusRequests {
public:
    // The time-out is a count of reply-timer ticks: the 101st tick declares it.
    static constexpr std::int16_t kTimeOutTicks = 101;

    ModbusRequests(LinkState& link, ModbusHost& host) : link_(link), host_(host) {}

    // Values of the next write: entries 0..N-1 go out.
    std::array<std::int32_t, 256> RegValues{};

    bool inFlight() const { return replyTimerRunning_ || writeOpen_; }

    // The manual buttons: nothing while a request is in flight; "Device not
    // connected via TCP/IP" while the socket is not connected. True when the
    // button may go on.
    bool manualRequestAllowed();

    // The register write up to its wait: false when it was refused (nothing
    // sent; the caller does not wait). Refused while a request is in flight,
    // after a time-out, while not connected, and for a block outside the
    // registers 0..65535 or of more than 123 registers.
    bool startWrite(std::int64_t start, std::int64_t count);
    // The write's wait is over: acknowledged and sent, or timed out.
    bool writeWaitOver() const;
    void endWrite()
    {
        ReplyTimerTicks = 0;
        writeOpen_ = false;
    }

    // The manual read of count registers from start; the reply is handled
    // whenever it comes.
    void startRead(std::uint16_t start, std::uint16_t count);

    // Events of the socket and of the reply timer.
    void SendComplete() { SendCompleted = true; }
    void DataArrival(std::span<const std::uint8_t> bytes);
    void Timer1_Timer();

    // The socket was closed or connected anew: bytes of the old link are gone.
    void linkReset() { framer_.clear(); }
    std::size_t bufferedBytes() const { return framer_.buffered(); }

    bool ReadPending = false;   // the last request sent was a read
    bool WritePending = false;  // ... a write
    bool SendCompleted = false;
    bool WriteAwaited = false;
    std::int16_t ReplyTimerTicks = 0;

private:
    void handleFrame(std::span<const std::uint8_t> frame);
    void readReply(std::span<const std::uint8_t> frame);
    void writeReply(std::span<const std::uint8_t> frame);
    void replyTimer(bool running);

    LinkState& link_;
    ModbusHost& host_;
    ReplyFramer framer_;
    bool replyTimerRunning_ = false;
    bool writeOpen_ = false;  // between startWrite and endWrite
};

}  // namespace modbus
