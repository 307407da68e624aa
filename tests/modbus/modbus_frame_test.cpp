// The request frames byte for byte, and the cutting of replies into frames.

#include "modbus/modbus_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using modbus::ReplyFramer;

// Appends the parts in the order given, so a test can build one read that holds several replies
// back to back.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// 9 in byte 5 counts unit, function 16, the two-byte start (1000 is 0x03E8), the two-byte
// quantity, the byte count and the two value bytes; with the 6 header bytes that makes 15.
TEST(WriteRequest, OneRegisterIsFifteenBytesInWireOrder)
{
    const std::vector<std::int32_t> values = {0x1234};
    EXPECT_EQ(modbus::writeRequest(1000, values),
              (Bytes{0, 0, 0, 0, 0, 9, 1, 16, 0x03, 0xE8, 0, 1, 2, 0x12, 0x34}));
}

// 123 registers give 246 value bytes, so the length is 7 + 246 = 253 and the frame is 6 + 253 =
// 259 bytes.
TEST(WriteRequest, HundredTwentyThreeRegistersFillTheLongestFrame)
{
    std::vector<std::int32_t> values(123);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int32_t>(i * 517);
    const Bytes frame = modbus::writeRequest(0, values);
    ASSERT_EQ(frame.size(), 259u);
    EXPECT_EQ(frame[4], 0);
    EXPECT_EQ(frame[5], 253);  // length of what follows
    EXPECT_EQ(frame[10], 0);
    EXPECT_EQ(frame[11], 123);  // quantity
    EXPECT_EQ(frame[12], 246);  // byte count
    // The last register, 122 * 517 = 63074, must land in bytes 257 and 258 as 246 and 98.
    EXPECT_EQ(frame[13 + 2 * 122], (122 * 517) >> 8);
    EXPECT_EQ(frame[14 + 2 * 122], (122 * 517) & 0xFF);
}

// Only the low 16 bits go out: -12 becomes 65524 (255, 244), and -1 and 65535 give the same two
// bytes.
TEST(WriteRequest, ValuesGoOutAsUnsignedOrTwosComplement)
{
    const struct {
        std::int32_t value;
        std::uint8_t high, low;
    } cases[] = {{0, 0, 0}, {32767, 127, 255}, {65535, 255, 255}, {-1, 255, 255}, {-32768, 128, 0}, {-12, 255, 244},
                 {235, 0, 235}};
    for (const auto& c : cases) {
        const std::vector<std::int32_t> values = {c.value};
        const Bytes frame = modbus::writeRequest(0, values);
        EXPECT_EQ(frame[13], c.high) << c.value;
        EXPECT_EQ(frame[14], c.low) << c.value;
        EXPECT_EQ(modbus::encodeRegister(c.value), c.high * 256 + c.low) << c.value;
    }
}

TEST(WriteRequest, StartRegisterHighByteFirst)
{
    const std::vector<std::int32_t> values = {1, 2, 3, 4, 5};
    // 62495 is 244 * 256 + 31.
    const Bytes frame = modbus::writeRequest(62495, values);
    EXPECT_EQ(frame[8], 244);
    EXPECT_EQ(frame[9], 31);
}

TEST(ReadRequest, TwelveBytes)
{
    // Length 6 covers unit, function 3, start 65410 (255 * 256 + 130) and quantity 123.
    EXPECT_EQ(modbus::readRequest(65410, 123), (std::array<std::uint8_t, 12>{0, 0, 0, 0, 0, 6, 1, 3, 255, 130, 0, 123}));
}

// A block passes only with 1 to 123 registers, a start of 0 or more, and a last register of at
// most 65535: 65413 + 123 - 1 = 65535 passes, while 65414 with 123 registers does not.
TEST(WritableBlock, RegistersMustLieInTheServersRange)
{
    const struct {
        std::int64_t start, count;
        bool ok;
    } cases[] = {
        {0, 1, true},       {0, 123, true},      {0, 124, false},    {0, 0, false},      {-1, 5, false},
        {65535, 1, true},   {65535, 2, false},   {65413, 123, true}, {65414, 123, false},
        {65340 + 195, 5, false},  // a register base above 65340: the parameter block passes 65535
        {65536, 1, false},  {62300 + 195, 5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modbus::writableBlock(c.start, c.count), c.ok) << c.start << " " << c.count;
}

// A write acknowledgement for start 1000, 113 registers.
const Bytes kAck = {0, 0, 0, 0, 0, 6, 1, 16, 0x03, 0xE8, 0, 113};
// An exception reply to a write.
const Bytes kException = {0, 0, 0, 0, 0, 3, 1, 144, 2};
// A read reply of two registers.
const Bytes kRead = {0, 0, 0, 0, 0, 7, 1, 3, 4, 0x12, 0x34, 0xFF, 0xFF};

// One scenario: the reads are fed in order to one framer, and the frames it hands on must equal
// the frames list exactly.
struct FramerCase {
    const char* name;
    std::vector<Bytes> reads;    // what each data event delivers
    std::vector<Bytes> frames;   // what the framer hands on, in order
};

TEST(ReplyFramer, CutsReadsIntoWholeFrames)
{
    // Byte 3 is the low byte of the protocol identifier and byte 6 is the unit, so each copy
    // differs from kAck in that one field only.
    Bytes wrongProtocol = kAck;
    wrongProtocol[3] = 1;
    Bytes wrongUnit = kAck;
    wrongUnit[6] = 2;
    // A length of 254 would mean a 260-byte frame, one more than the longest.
    const Bytes tooLong = {0, 0, 0, 0, 0, 254, 1, 16};
    const Bytes tooShort = {0, 0, 0, 0, 0, 1, 1};

    const std::vector<FramerCase> cases = {
        {"one reply in one read", {kAck}, {kAck}},
        {"a reply split over two reads", {Bytes(kAck.begin(), kAck.begin() + 7), Bytes(kAck.begin() + 7, kAck.end())},
         {kAck}},
        {"split inside the header", {Bytes(kAck.begin(), kAck.begin() + 3), Bytes(kAck.begin() + 3, kAck.end())},
         {kAck}},
        {"two replies in one read", {concat({kException, kAck})}, {kException, kAck}},
        {"a reply and the start of the next", {concat({kRead, Bytes(kAck.begin(), kAck.begin() + 5)}),
                                               Bytes(kAck.begin() + 5, kAck.end())},
         {kRead, kAck}},
        {"a reply and the next without its last bytes", {concat({kRead, Bytes(kAck.begin(), kAck.begin() + 9)}),
                                                         Bytes(kAck.begin() + 9, kAck.end())},
         {kRead, kAck}},
        {"protocol identifier not 0 is dropped", {concat({wrongProtocol, kAck})}, {kAck}},
        {"unit not 1 is dropped", {concat({wrongUnit, kRead})}, {kRead}},
        {"a length above 253 drops what is buffered", {concat({tooLong, kAck}), kRead}, {kRead}},
        {"a length below 2 drops what is buffered", {concat({tooShort, kAck}), kAck}, {kAck}},
        {"a short read waits for the rest", {Bytes(kAck.begin(), kAck.begin() + 11)}, {}},
    };
    for (const FramerCase& c : cases) {
        // Each case gets a new framer, so bytes left over from one case cannot join the next.
        ReplyFramer framer;
        std::vector<Bytes> got;
        for (const Bytes& read : c.reads)
            framer.feed(read, [&](std::span<const std::uint8_t> f) { got.emplace_back(f.begin(), f.end()); });
        EXPECT_EQ(got, c.frames) << c.name;
    }
}

TEST(ReplyFramer, ByteByByteDeliveryGivesTheSameFrames)
{
    const Bytes stream = concat({kAck, kException, kRead});
    ReplyFramer framer;
    std::vector<Bytes> got;
    for (std::uint8_t b : stream)
        framer.feed(Bytes{b}, [&](std::span<const std::uint8_t> f) { got.emplace_back(f.begin(), f.end()); });
    EXPECT_EQ(got, (std::vector<Bytes>{kAck, kException, kRead}));
    // Nothing is held back once the last whole frame has been handed on.
    EXPECT_EQ(framer.buffered(), 0u);
}

TEST(ReplyFramer, MegabytesOfNoiseKeepAtMostOneUnfinishedFrame)
{
    // The fixed seed makes the noise the same on every run.
    std::mt19937 random(7);
    ReplyFramer framer;
    std::size_t frames = 0;
    for (int read = 0; read < 64; ++read) {
        Bytes chunk(1 + random() % 65536);
        for (auto& b : chunk)
            b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
        framer.feed(chunk, [&](std::span<const std::uint8_t> f) {
            ++frames;
            // 6 header bytes plus a length of 2 to 253 bound every frame to 8 to 259 bytes.
            ASSERT_GE(f.size(), 8u);
            ASSERT_LE(f.size(), 259u);
        });
        // A whole 259-byte frame would already have been handed on, so less than that stays
        // buffered.
        ASSERT_LT(framer.buffered(), 259u);
    }
    // After the noise, a clean reply still comes through once the buffer is dropped.
    framer.clear();
    std::vector<Bytes> got;
    framer.feed(kAck, [&](std::span<const std::uint8_t> f) { got.emplace_back(f.begin(), f.end()); });
    EXPECT_EQ(got, std::vector<Bytes>{kAck});
}

}  // namespace
