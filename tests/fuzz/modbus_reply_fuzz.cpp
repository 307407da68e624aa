// libFuzzer target: arbitrary bytes from the Modbus server, in arbitrary
// chunks, while a read, a write or nothing awaits its reply, with reply-timer
// ticks in between. Nothing may crash, hold more than one unfinished frame,
// show a box that does not exist or a status the client has no text for.

#include "modbus/modbus_requests.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

class CheckingHost : public modbus::ModbusHost {
public:
    std::int16_t State() const override { return modbus::kStateConnected; }
    void Connect(const std::string&, std::int32_t) override {}
    void Close() override {}
    void SendData(std::span<const std::uint8_t> bytes) override { check(bytes.size() == 12 || bytes.size() == 259); }
    std::string hostText() const override { return "127.0.0.1"; }
    std::string portText() const override { return "502"; }
    void showStatus(const modbus::StatusLine& s) override
    {
        static const std::set<std::string> texts = {"Registers written", "Error writting registers feedback",
                                                     "Registers read", "Modbus Time Out"};
        check(texts.count(s.text) == 1 || s.text.starts_with("Error reading registers, exception "));
    }
    void showRegister(int box, const std::string& text) override
    {
        check(box >= 0 && box < modbus::kRegisterBoxes);
        check(text == "*****" || (text.size() >= 2 && text.size() <= 6 && text[0] == ' '));
    }
    void setReplyTimer(bool enabled) override { replyTimer = enabled; }
    void setReconnectTimer(bool) override {}
    void setConnectWait(bool) override {}

    bool replyTimer = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size, what awaits a reply and whether the
    // reply timer ticks between chunks.
    const std::uint8_t mode = data[0];
    const std::size_t chunk = (mode & 0x1F) + 1u;
    const int pending = (mode >> 5) & 3;
    const bool ticks = mode & 0x80;

    modbus::LinkState link;
    CheckingHost host;
    const settings::TcpSettings tcp;
    modbus::TcpConnection connection(link, tcp, host);
    modbus::ModbusRequests requests(link, host, connection);
    if (pending == 1)
        requests.startRead(0, 123);
    else if (pending >= 2)
        check(requests.startWrite(0, 123));

    for (std::size_t at = 1, n = 0; at < size; at += chunk, ++n) {
        requests.DataArrival(std::span<const std::uint8_t>(data + at, std::min(chunk, size - at)));
        check(requests.bufferedBytes() < 6 + 253);
        if (ticks && n % 2 == 0)
            requests.Timer1_Timer();
        check(!host.replyTimer || requests.inFlight());
        check(requests.ReplyTimerTicks >= 0 && requests.ReplyTimerTicks < modbus::ModbusRequests::kTimeOutTicks);
        if (n == 0)
            requests.SendComplete();
    }
    return 0;
}
