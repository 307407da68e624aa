/*
 * Builds the two request frames byte by byte, high byte first. feed appends received bytes and
 * cuts whole frames off by their MBAP length. It passes on those addressed to this client and
 * keeps any unfinished tail for the next call.
 */
#include "modbus/modbus_frame.h"

namespace modbus {

namespace {

std::uint8_t high(unsigned v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t low(unsigned v) { return static_cast<std::uint8_t>(v & 0xFF); }

unsigned word(const std::uint8_t* p) { return (unsigned{p[0]} << 8) | p[1]; }

}  // namespace

std::uint16_t encodeRegister(std::int32_t value)
{
    // Casting to 32 bits and masking keeps the low 16 bits: -1 becomes 0xFFFF, 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

bool writableBlock(std::int64_t start, std::int64_t count)
{
    // Done in 64 bits so start + count cannot overflow. For example start 65500 with count 37 ends
    // at 65536 and is refused.
    return count >= 1 && count <= kMaxWriteRegisters && start >= 0 && start + count - 1 <= 0xFFFF;
}

std::vector<std::uint8_t> writeRequest(std::uint16_t start, std::span<const std::int32_t> values)
{
    const auto n = static_cast<unsigned>(values.size());
    // The length field counts unit, function, start, count, byte count and 2n data bytes: 7 + 2n.
    // For n = 10 that is 27, a 33-byte frame. The byte count 2n is at most 246, so it fits one
    // byte.
    std::vector<std::uint8_t> frame = {
        high(kTransactionId), low(kTransactionId), 0, 0, high(7 + 2 * n), low(7 + 2 * n),
        kUnitId, kWriteMultipleRegisters, high(start), low(start), high(n), low(n), low(2 * n),
    };
    frame.reserve(frame.size() + 2 * n);
    for (const std::int32_t v : values) {
        const std::uint16_t w = encodeRegister(v);
        frame.push_back(high(w));
        frame.push_back(low(w));
    }
    return frame;
}

std::array<std::uint8_t, kReadRequestLength> readRequest(std::uint16_t start, std::uint16_t count)
{
    return {high(kTransactionId), low(kTransactionId), 0, 0, 0, 6, kUnitId, kReadHoldingRegisters,
            high(start),          low(start),          high(count), low(count)};
}

void ReplyFramer::feed(std::span<const std::uint8_t> bytes, const FrameHandler& onFrame)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::size_t at = 0;
    // Six bytes are needed to read the length field in bytes 4 and 5.
    while (buffer_.size() - at >= kMbapPrefix) {
        const std::uint8_t* head = buffer_.data() + at;
        const unsigned length = word(head + 4);
        // Two is the least a reply can have: unit identifier and function code.
        if (length < 2 || length > kMaxFrameLength) {
            buffer_.clear();
            return;
        }
        const std::size_t frameSize = kMbapPrefix + length;
        if (buffer_.size() - at < frameSize)
            break;
        // A frame with a nonzero protocol identifier or a foreign unit is skipped but still
        // consumed.
        if (word(head + 2) == 0 && head[kMbapPrefix] == kUnitId)
            onFrame(std::span<const std::uint8_t>(head, frameSize));
        at += frameSize;
    }
    // The handed-on frames are erased in one step, keeping only the unfinished tail.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace modbus
