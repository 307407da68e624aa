#pragma once
// The Modbus TCP requests this client sends (write multiple registers, read
// holding registers), and the cutting of what the server sends back into
// whole reply frames by the length field of their MBAP header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace modbus {

// One request is in flight at a time, so every request carries the same
// transaction identifier.
inline constexpr std::uint16_t kTransactionId = 0;
inline constexpr std::uint8_t kUnitId = 1;
inline constexpr std::uint8_t kReadHoldingRegisters = 3;
inline constexpr std::uint8_t kWriteMultipleRegisters = 16;
// An exception reply carries the request's function code with this bit set.
inline constexpr std::uint8_t kExceptionFlag = 0x80;

inline constexpr int kMaxWriteRegisters = 123;  // the most one write request carries
inline constexpr int kMaxFrameLength = 253;     // MBAP length field: unit identifier and PDU
inline constexpr std::size_t kMbapPrefix = 6;   // bytes before the unit identifier
inline constexpr std::size_t kReadRequestLength = 12;

// The 16-bit word a register value goes out as: 0..65535 as it is,
// -32768..-1 as its two's complement.
std::uint16_t encodeRegister(std::int32_t value);

// True when count is 1..123 and registers start .. start+count-1 all lie in
// 0..65535, so the block can be written in one request.
bool writableBlock(std::int64_t start, std::int64_t count);

// Write Multiple Registers for values (a writable block at start): 13 + 2N bytes.
std::vector<std::uint8_t> writeRequest(std::uint16_t start, std::span<const std::int32_t> values);

// Read Holding Registers of count registers from start: 12 bytes.
std::array<std::uint8_t, kReadRequestLength> readRequest(std::uint16_t start, std::uint16_t count);

// Cuts a byte stream into reply frames. A frame is the 6 bytes up to its
// length field plus as many bytes as that field counts, so a reply split over
// several reads is handed on once it is whole, and two replies in one read are
// handed on one by one. A frame whose protocol identifier is not 0 or whose
// unit is not 1 is dropped; a length no Modbus reply can have (below 2 or
// above 253) leaves nothing to resynchronise on, so everything buffered is
// dropped. At most one unfinished frame is kept. The handler must not feed
// or clear the framer it is called from.
class ReplyFramer {
public:
    using FrameHandler = std::function<void(std::span<const std::uint8_t> frame)>;

    void feed(std::span<const std::uint8_t> bytes, const FrameHandler& onFrame);
    void clear() { buffer_.clear(); }
    std::size_t buffered() const { return buffer_.size(); }

private:
    std::vector<std::uint8_t> buffer_;
};

}  // namespace modbus
