#pragma once
// Cuts the Evaluator's telegrams, ":" to CR LF, out of the serial port's
// notifications, whatever the chunking, and keeps the text of the line state.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace evalink {

// Event codes of the serial port's notifications.
inline constexpr int kCommEventReceive = 2;
inline constexpr int kCommEventBreak = 1001;
inline constexpr int kCommEventFrame = 1004;
inline constexpr int kCommEventOverrun = 1006;
inline constexpr int kCommEventRxOver = 1008;
inline constexpr int kCommEventParity = 1009;
inline constexpr int kCommEventDcb = 1011;

// The line-state text of an event code ("no error" for the ordinary events).
std::string_view commEventText(int eventCode);

// An open telegram that grows past this many characters without its LF is
// dropped: no real telegram is longer than 121, and an endless stream without
// LF must not grow without bound.
inline constexpr std::size_t kMaxFrameLength = 1024;

class TelegramFramer {
public:
    // Receives each complete telegram, ":" to CR LF, in order; it may change
    // the text it is given.
    using TelegramHandler = std::function<void(std::string& telegram)>;

    explicit TelegramFramer(TelegramHandler onTelegram);

    // One notification of the port: its event code and, for code 2, the
    // characters received.
    void onComm(int eventCode, std::string_view chunk);

    // Forgets a telegram being assembled, so that what arrives after the port
    // is opened again is never spliced onto a telegram of an earlier opening.
    void reset();

    // The port has been closed: as reset(), and a chunk being framed ends
    // here. Its rest arrived before the close but belongs to no measurement
    // (a data line that failed inside the handler has just ended it).
    void close();

    bool FrameStarted() const { return frameStarted_; }
    bool FrameCrSeen() const { return frameCrSeen_; }
    const std::string& RxFrame() const { return rxFrame_; }
    // "" until the first notification.
    std::string_view CommErrorText() const { return commErrorText_; }

private:
    void frame(std::string_view chunk);
    void startFrame();
    void appendPayload(const char* from, std::size_t count);
    void deliver();

    TelegramHandler onTelegram_;
    bool frameStarted_ = false;
    bool frameCrSeen_ = false;
    std::string rxFrame_;
    std::string delivered_;  // the telegram being decoded, apart from rxFrame_
    std::string_view commErrorText_;
    unsigned closes_ = 0;  // close() calls so far, so a chunk sees one made inside it
};

}  // namespace evalink
