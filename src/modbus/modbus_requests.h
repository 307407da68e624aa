#pragma once
// The requests to the server and what becomes of them: the register write
// and the manual read, the handling of the replies, and the reply time-out.
// One request is in flight at a time: from its sending until its reply has
// been handled or it has timed out, and for a write until the socket has
// also reported its bytes sent. A second request in that time is refused,
// never queued. Nothing here waits: the socket's events and the reply timer's
// ticks end a request, and callers look at inFlight().
//
// Every request carries transaction identifier 0, so a reply is told from
// another only by its place in the stream. A request that timed out may
// still be answered at any time; so nothing more is sent on its link: writes
// are refused until a connection attempt succeeds, and a manual read makes
// that attempt first and goes out on the new link.

#include "modbus/modbus_frame.h"
#include "modbus/modbus_host.h"
#include "modbus/tcp_connection.h"

#include <array>
#include <cstdint>
#include <span>

namespace modbus {

inline constexpr int kRegisterBoxes = 123;

class ModbusRequests {
public:
    // The time-out is a count of reply-timer ticks: the 101st tick declares it.
    static constexpr std::int16_t kTimeOutTicks = 101;

    ModbusRequests(LinkState& link, ModbusHost& host, TcpConnection& connection)
        : link_(link), host_(host), connection_(connection)
    {
    }

    // Values of the next write: entries 0..N-1 go out.
    std::array<std::int32_t, 256> RegValues{};

    bool inFlight() const { return replyTimerRunning_ || writeOpen_; }

    // The manual buttons: nothing while a request is in flight or a read
    // waits for its new link; "Device not connected via TCP/IP" while the
    // socket is not connected. True when the button may go on.
    bool manualRequestAllowed();

    // Sends the register write: false when it was refused (nothing sent).
    // Refused while a request is in flight, after a time-out, while not
    // connected, and for a block outside the registers 0..65535 or of more
    // than 123 registers. A write sent is in flight until it is acknowledged
    // and reported sent, or has timed out.
    bool startWrite(std::int64_t start, std::int64_t count);

    // The manual read of count registers from start; in flight until its
    // reply or an exception reply has been handled, or it has timed out.
    // After a time-out it waits for a new link first (see above); a failed
    // attempt sends nothing. Its reply is a function 3 reply with a byte
    // count of twice the registers asked; any other is not shown.
    void startRead(std::uint16_t start, std::uint16_t count);

    // Events of the socket and of the reply timer.
    void SendComplete();
    void DataArrival(std::span<const std::uint8_t> bytes);
    void Timer1_Timer();

    // The socket was closed by this program or connected anew: the bytes and
    // the replies of the old link are gone, and a request still in flight
    // ends without a word (it was given up, not timed out).
    void linkReset();
    std::size_t bufferedBytes() const { return framer_.buffered(); }

    bool ReadPending = false;   // the last request sent was a read
    bool WritePending = false;  // ... a write
    bool SendCompleted = false;
    bool WriteAwaited = false;
    std::int16_t ReplyTimerTicks = 0;

private:
    void sendRead(std::uint16_t start, std::uint16_t count);
    void sent(std::span<const std::uint8_t> frame);
    void handleFrame(std::span<const std::uint8_t> frame);
    void readReply(std::span<const std::uint8_t> frame);
    void endRead();
    void writeReply(std::span<const std::uint8_t> frame);
    void replyTimer(bool running);
    void endWriteWhenOver();

    LinkState& link_;
    ModbusHost& host_;
    TcpConnection& connection_;
    ReplyFramer framer_;
    bool replyTimerRunning_ = false;  // the request in flight counts its ticks
    bool writeOpen_ = false;     // a write is in flight
    bool replyWanted_ = false;   // the last request's reply has not yet come nor been given up
    std::uint16_t readCount_ = 0;  // registers the read in flight asked for
};

}  // namespace modbus
