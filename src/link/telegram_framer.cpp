#include "link/telegram_framer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace evalink {

namespace {

// The characters that end a run of payload inside a telegram.
constexpr std::array<bool, 256> kFrameStop = [] {
    std::array<bool, 256> t{};
    t[':'] = t['\r'] = t['\n'] = true;
    return t;
}();

// True when any byte of w equals the byte repeated in `pattern`.
constexpr bool hasByte(std::uint64_t w, std::uint64_t pattern)
{
    constexpr std::uint64_t kLow = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t x = w ^ pattern;
    return ((x - kLow) & ~x & kHigh) != 0;
}

// The first character from p on that ends a run of payload, or end. Eight
// bytes at a time, since almost every byte of a telegram is a plain digit.
const char* skipPayload(const char* p, const char* end)
{
    constexpr std::uint64_t kColons = 0x3A3A3A3A3A3A3A3AULL;
    constexpr std::uint64_t kCrs = 0x0D0D0D0D0D0D0D0DULL;
    constexpr std::uint64_t kLfs = 0x0A0A0A0A0A0A0A0AULL;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if (hasByte(w, kColons) || hasByte(w, kCrs) || hasByte(w, kLfs))
            break;
        p += 8;
    }
    while (p < end && !kFrameStop[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

}  // namespace

std::string_view commEventText(int eventCode)
{
    switch (eventCode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return "no error";
    case 1001:
        return "Break received";
    case 1002:
        return "CTS-Timeout";
    case 1003:
        return "DSR-Timeout";
    case 1004:
        return "Frame Error";
    case 1006:
        return "Overflow Error";
    case 1007:
        return "CD-Timeout";
    case 1008:
        return "Receive Buffer overflow";
    case 1009:
        return "Parity Error";
    case 1010:
        return "Transmit Buffer full";
    case 1011:
        return "DCB-Error";
    default:
        return "Unknown Event";
    }
}

TelegramFramer::TelegramFramer(TelegramHandler onTelegram) : onTelegram_(std::move(onTelegram))
{
    rxFrame_.reserve(kMaxFrameLength + 2);
    delivered_.reserve(kMaxFrameLength + 2);
}

void TelegramFramer::onComm(int eventCode, std::string_view chunk)
{
    commErrorText_ = commEventText(eventCode);
    if (eventCode == kCommEventReceive)
        frame(chunk);
}

void TelegramFramer::reset()
{
    frameStarted_ = false;
    frameCrSeen_ = false;
    rxFrame_.clear();
}

void TelegramFramer::close()
{
    reset();
    ++closes_;
}

void TelegramFramer::frame(std::string_view chunk)
{
    const unsigned closes = closes_;
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    while (p < end) {
        if (!frameStarted_) {
            // Everything up to the next ":" is dropped.
            const void* colon = std::memchr(p, ':', static_cast<std::size_t>(end - p));
            if (!colon)
                return;
            p = static_cast<const char*>(colon) + 1;
            startFrame();
            continue;
        }
        const char* run = p;
        p = skipPayload(p, end);
        if (p != run) {
            appendPayload(run, static_cast<std::size_t>(p - run));
            continue;
        }
        switch (*p++) {
        case ':':
            startFrame();  // a telegram being assembled is dropped
            break;
        case '\r':
            frameCrSeen_ = true;  // not stored; the LF decides
            break;
        default:  // LF: ends the telegram only after a CR; dropped otherwise
            if (frameCrSeen_) {
                deliver();
                if (closes_ != closes)
                    return;  // the port was closed meanwhile
            }
            break;
        }
    }
}

void TelegramFramer::startFrame()
{
    rxFrame_.assign(1, ':');
    frameStarted_ = true;
    frameCrSeen_ = false;
}

void TelegramFramer::appendPayload(const char* from, std::size_t count)
{
    if (rxFrame_.size() + count > kMaxFrameLength) {
        reset();
        return;
    }
    rxFrame_.append(from, count);
}

void TelegramFramer::deliver()
{
    rxFrame_ += "\r\n";
    frameStarted_ = false;
    frameCrSeen_ = false;
    // The handler works on its own buffer, so a reset from inside it (the port
    // closed and opened again by a failure path) cannot pull the text away.
    std::swap(rxFrame_, delivered_);
    rxFrame_.clear();
    onTelegram_(delivered_);
}

}  // namespace evalink
