#include "modbus/modbus_requests.h"

#include "common/text_format.h"

namespace modbus {

namespace {

// Positions in a reply frame, counted from 1 as the bytes of the MBAP header are.
constexpr std::size_t kFunctionByte = 8;
constexpr std::size_t kByteCountByte = 9;

std::uint8_t byteAt(std::span<const std::uint8_t> frame, std::size_t position) { return frame[position - 1]; }

}  // namespace

void ModbusRequests::replyTimer(bool running)
{
    replyTimerRunning_ = running;
    host_.setReplyTimer(running);
}

bool ModbusRequests::manualRequestAllowed()
{
    if (inFlight())
        return false;
    if (host_.State() != kStateConnected) {
        host_.showStatus({"Device not connected via TCP/IP", kRed});
        return false;
    }
    return true;
}

bool ModbusRequests::startWrite(std::int64_t start, std::int64_t count)
{
    if (inFlight())
        return false;
    if (link_.ModbusTimedOut || host_.State() != kStateConnected) {
        host_.showStatus({"Error writting registers", kRed});
        host_.setReconnectTimer(true);
        return false;
    }
    if (!writableBlock(start, count)) {
        // A register base edited by hand beyond what the server can hold: the
        // link is fine, so no reconnect.
        host_.showStatus({"Error writting registers", kRed});
        return false;
    }
    const auto frame = writeRequest(static_cast<std::uint16_t>(start),
                                    std::span<const std::int32_t>(RegValues.data(), static_cast<std::size_t>(count)));
    ReadPending = false;
    SendCompleted = false;
    WritePending = true;
    WriteAwaited = true;
    writeOpen_ = true;
    ReplyTimerTicks = 0;
    replyTimer(true);
    host_.SendData(frame);
    return true;
}

bool ModbusRequests::writeWaitOver() const { return link_.ModbusTimedOut || (SendCompleted && !WriteAwaited); }

void ModbusRequests::startRead(std::uint16_t start, std::uint16_t count)
{
    if (inFlight())
        return;
    ReadPending = true;
    WritePending = false;
    ReplyTimerTicks = 0;
    replyTimer(true);
    host_.SendData(readRequest(start, count));
}

void ModbusRequests::DataArrival(std::span<const std::uint8_t> bytes)
{
    framer_.feed(bytes, [this](std::span<const std::uint8_t> frame) { handleFrame(frame); });
}

void ModbusRequests::handleFrame(std::span<const std::uint8_t> frame)
{
    // Until the first request, what arrives is kept out of the way and ignored.
    if (ReadPending)
        readReply(frame);
    else if (WritePending)
        writeReply(frame);
}

void ModbusRequests::readReply(std::span<const std::uint8_t> frame)
{
    // An exception reply (or anything else) is no read reply: the read stays
    // in flight and ends with the time-out.
    if (frame.size() < kByteCountByte || byteAt(frame, kFunctionByte) != kReadHoldingRegisters)
        return;
    const std::size_t last = std::size_t{byteAt(frame, kByteCountByte)} + kByteCountByte;
    int box = 0;
    for (std::size_t j = kByteCountByte + 1; j <= last && j + 1 <= frame.size() && box < kRegisterBoxes; j += 2) {
        const unsigned value = (unsigned{byteAt(frame, j)} << 8) | byteAt(frame, j + 1);
        host_.showRegister(box++, common::StrText(value));
    }
    host_.showStatus({"Registers read", kGreen});
    for (; box < kRegisterBoxes; ++box)
        host_.showRegister(box, "*****");
    replyTimer(false);
    ReplyTimerTicks = 0;
}

void ModbusRequests::writeReply(std::span<const std::uint8_t> frame)
{
    if (byteAt(frame, kFunctionByte) != kWriteMultipleRegisters) {
        // Negative feedback: the write goes on waiting and ends with the time-out.
        host_.showStatus({"Error writting registers feedback", kRed});
        return;
    }
    host_.showStatus({"Registers written", kGreen});
    WriteAwaited = false;
    ReplyTimerTicks = 0;
    replyTimer(false);
}

void ModbusRequests::Timer1_Timer()
{
    if (++ReplyTimerTicks < kTimeOutTicks)
        return;
    ReplyTimerTicks = 0;
    host_.showStatus({"Modbus Time Out", kRed});
    replyTimer(false);
    link_.ModbusTimedOut = true;
    WriteAwaited = false;
    host_.setReconnectTimer(true);
}

}  // namespace modbus
