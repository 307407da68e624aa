#include "modbus/modbus_requests.h"

#include "common/text_format.h"

#include <string>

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
    if (inFlight() || connection_.awaitingReconnect())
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
    sent(frame);
    return true;
}

void ModbusRequests::startRead(std::uint16_t start, std::uint16_t count)
{
    if (inFlight() || connection_.awaitingReconnect())
        return;
    if (link_.ModbusTimedOut) {
        connection_.reconnectThen([this, start, count] { sendRead(start, count); });
        return;
    }
    sendRead(start, count);
}

void ModbusRequests::sendRead(std::uint16_t start, std::uint16_t count)
{
    ReadPending = true;
    WritePending = false;
    readCount_ = count;
    sent(readRequest(start, count));
}

void ModbusRequests::sent(std::span<const std::uint8_t> frame)
{
    ReplyTimerTicks = 0;
    replyWanted_ = true;
    replyTimer(true);
    // Last: the socket may report the bytes sent before it returns.
    host_.SendData(frame);
}

void ModbusRequests::SendComplete()
{
    SendCompleted = true;
    endWriteWhenOver();
}

void ModbusRequests::endWriteWhenOver()
{
    if (writeOpen_ && (link_.ModbusTimedOut || (SendCompleted && !WriteAwaited))) {
        writeOpen_ = false;
        ReplyTimerTicks = 0;
    }
}

void ModbusRequests::linkReset()
{
    framer_.clear();
    replyWanted_ = false;
    WriteAwaited = false;
    writeOpen_ = false;
    ReplyTimerTicks = 0;
    if (replyTimerRunning_)
        replyTimer(false);
}

void ModbusRequests::DataArrival(std::span<const std::uint8_t> bytes)
{
    framer_.feed(bytes, [this](std::span<const std::uint8_t> frame) { handleFrame(frame); });
}

void ModbusRequests::handleFrame(std::span<const std::uint8_t> frame)
{
    // Bytes nobody asked for (before the first request, a second reply to
    // one request, the late reply of one that timed out) are ignored.
    if (!replyWanted_)
        return;
    if (ReadPending)
        readReply(frame);
    else if (WritePending)
        writeReply(frame);
}

void ModbusRequests::readReply(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kByteCountByte)
        return;  // no read reply: the read ends with the time-out
    const std::uint8_t function = byteAt(frame, kFunctionByte);
    if (function == kReadHoldingRegisters + kExceptionFlag) {
        // The server refused the read: it is over, and the link is fine.
        host_.showStatus({"Error reading registers, exception " +
                              std::to_string(unsigned{byteAt(frame, kByteCountByte)}),
                          kRed});
        endRead();
        return;
    }
    // Only a reply that holds the registers asked is this read's answer;
    // the read waits on for it until its time-out.
    const std::size_t byteCount = byteAt(frame, kByteCountByte);
    if (function != kReadHoldingRegisters || byteCount != 2u * readCount_ || frame.size() < kByteCountByte + byteCount)
        return;
    const std::size_t last = byteCount + kByteCountByte;
    int box = 0;
    for (std::size_t j = kByteCountByte + 1; j <= last && box < kRegisterBoxes; j += 2) {
        const unsigned value = (unsigned{byteAt(frame, j)} << 8) | byteAt(frame, j + 1);
        host_.showRegister(box++, common::StrText(value));
    }
    host_.showStatus({"Registers read", kGreen});
    for (; box < kRegisterBoxes; ++box)
        host_.showRegister(box, "*****");
    endRead();
}

void ModbusRequests::endRead()
{
    replyWanted_ = false;
    replyTimer(false);
    ReplyTimerTicks = 0;
}

void ModbusRequests::writeReply(std::span<const std::uint8_t> frame)
{
    if (byteAt(frame, kFunctionByte) != kWriteMultipleRegisters) {
        // Negative feedback: the write goes on waiting and ends with the
        // time-out; it was its one reply, so none after it is taken.
        host_.showStatus({"Error writting registers feedback", kRed});
        replyWanted_ = false;
        return;
    }
    host_.showStatus({"Registers written", kGreen});
    replyWanted_ = false;
    WriteAwaited = false;
    ReplyTimerTicks = 0;
    replyTimer(false);
    endWriteWhenOver();
}

void ModbusRequests::Timer1_Timer()
{
    // A tick that was already under way when the timer stopped counts for nothing.
    if (!replyTimerRunning_)
        return;
    if (++ReplyTimerTicks < kTimeOutTicks)
        return;
    ReplyTimerTicks = 0;
    host_.showStatus({"Modbus Time Out", kRed});
    replyWanted_ = false;
    replyTimer(false);
    link_.ModbusTimedOut = true;
    WriteAwaited = false;
    host_.setReconnectTimer(true);
    endWriteWhenOver();
}

}  // namespace modbus
