/*
 * Checks how the telegram framer cuts a byte stream into telegrams. Receive events feed chunks,
 * and the framer keeps what lies from a ':' to the LF after a CR and hands each complete telegram
 * to its handler; any other event code only sets the error text. The Collector gathers what the
 * handler gets, and the cases split the same stream in many ways to show that the result does not
 * depend on the chunking. Further tests cover reset and close called from inside the handler and
 * the bound on a telegram's length.
 */
#include "link/telegram_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using evalink::TelegramFramer;

struct Collector {
    std::vector<std::string> telegrams;
    // The handler captures this, so a Collector must stay where it was built. telegrams is
    // declared first so it exists before the framer can call into it.
    TelegramFramer framer{[this](std::string& t) { telegrams.push_back(t); }};

    void receive(const std::vector<std::string>& chunks)
    {
        for (const auto& c : chunks)
            framer.onComm(evalink::kCommEventReceive, c);
    }
};

// Twenty-four hex digits, six four-digit words.
const std::string kDigits24 = "0123456789ABCDEF01234567";

struct ChunkCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> expected;
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class FramingCases : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(FramingCases, DeliversTheTelegramsOfTheStream)
{
    Collector c;
    c.receive(GetParam().chunks);
    EXPECT_EQ(c.telegrams, GetParam().expected);
}

// Text before a ':' is dropped and a second ':' starts over. A LF ends a telegram only after a CR,
// so a lone LF is dropped, while digits after a CR still join the telegram, which the next LF
// closes with CR LF at its end. Other bytes, NUL and 0xFF included, are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Chunking, FramingCases,
    ::testing::Values(
        ChunkCase{"SplitAfterFirstDigit", {":0", "3" + kDigits24 + "\r\n"}, {":03" + kDigits24 + "\r\n"}},
        ChunkCase{"ThreeInOneChunk", {":00AAAA\r\n:01BBBB\r\n:02CCCC\r\n"}, {":00AAAA\r\n", ":01BBBB\r\n", ":02CCCC\r\n"}},
        ChunkCase{"LettersBeforeTheColon", {"xyz:0312\r\n"}, {":0312\r\n"}},
        ChunkCase{"SecondColonRestarts", {":1234:0512\r\n"}, {":0512\r\n"}},
        ChunkCase{"CrThenMoreDigits", {":0A12", "\r", "34\n"}, {":0A1234\r\n"}},
        ChunkCase{"LfWithoutCrIsDropped", {":0A12", "\n", "34\r\n"}, {":0A1234\r\n"}},
        ChunkCase{"LfBeforeAnyColon", {"\r\n\n:01\r\n"}, {":01\r\n"}},
        ChunkCase{"OnlyColonAndCrLf", {":\r\n"}, {":\r\n"}},
        ChunkCase{"ByteByByte", {":", "0", "7", "A", "\r", "\n"}, {":07A\r\n"}},
        ChunkCase{"NoLfYet", {":0312\r"}, {}},
        ChunkCase{"EmptyChunk", {""}, {}},
        ChunkCase{"NulAndHighBytesArePayload", {std::string(":0\0\xff", 4) + "\r\n"}, {std::string(":0\0\xff\r\n", 6)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelegramFramer, SplitAtEveryPositionGivesTheSameTelegrams)
{
    // Noise, a blank CR LF and text before the first ':' make no telegram, so four telegrams come
    // out.
    const std::string stream = "noise\n:0312AB\r\n:80abc,def\r\n\r\n:81" + std::string(40, '7') + "\r\n:1\r2\n3\r\n";
    Collector whole;
    whole.receive({stream});
    ASSERT_EQ(whole.telegrams.size(), 4u);

    // Every pair of cut points, including empty pieces at either end, gives three chunks that must
    // frame to the same four telegrams.
    for (std::size_t i = 0; i <= stream.size(); ++i)
        for (std::size_t j = i; j <= stream.size(); ++j) {
            Collector c;
            c.receive({stream.substr(0, i), stream.substr(i, j - i), stream.substr(j)});
            ASSERT_EQ(c.telegrams, whole.telegrams) << "split at " << i << " and " << j;
        }
}

struct EventCase {
    int code;
    const char* text;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.code; }

class EventTexts : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventTexts, ShowTheTextOfTheEvent)
{
    Collector c;
    // An empty chunk with each code, so only the text of the event is checked.
    c.framer.onComm(GetParam().code, {});
    EXPECT_EQ(c.framer.CommErrorText(), GetParam().text);
}

// Codes 1, 2, 3 and 7 report no error. Of 1001 to 1011, each one except 1005 has its own text, and
// any other code is unknown.
INSTANTIATE_TEST_SUITE_P(
    Codes, EventTexts,
    ::testing::Values(EventCase{1, "no error"}, EventCase{2, "no error"}, EventCase{3, "no error"},
                      EventCase{7, "no error"}, EventCase{0, "Unknown Event"}, EventCase{8, "Unknown Event"},
                      EventCase{1001, "Break received"}, EventCase{1002, "CTS-Timeout"}, EventCase{1003, "DSR-Timeout"},
                      EventCase{1004, "Frame Error"}, EventCase{1005, "Unknown Event"},
                      EventCase{1006, "Overflow Error"}, EventCase{1007, "CD-Timeout"},
                      EventCase{1008, "Receive Buffer overflow"}, EventCase{1009, "Parity Error"},
                      EventCase{1010, "Transmit Buffer full"}, EventCase{1011, "DCB-Error"},
                      EventCase{1012, "Unknown Event"}, EventCase{-1, "Unknown Event"}));

TEST(TelegramFramer, ErrorTextStaysUntilTheNextNotification)
{
    Collector c;
    // Empty before any notification; an error text then stays until a receive event resets it to
    // no error.
    EXPECT_EQ(c.framer.CommErrorText(), "");
    c.framer.onComm(1001, {});
    EXPECT_EQ(c.framer.CommErrorText(), "Break received");
    c.receive({":01"});
    EXPECT_EQ(c.framer.CommErrorText(), "no error");
}

TEST(TelegramFramer, ErrorEventsDoNotTouchAnOpenTelegram)
{
    Collector c;
    c.receive({":0A12"});
    c.framer.onComm(1004, "34\r\n");  // not a receive event: its chunk is not framed
    c.receive({"56\r\n"});
    // The open telegram survives the error event and is completed by the next receive.
    EXPECT_EQ(c.telegrams, std::vector<std::string>{":0A1256\r\n"});
}

TEST(TelegramFramer, ResetDropsTheOpenTelegram)
{
    Collector c;
    c.receive({":0A12\r"});
    // Drops the started telegram and its CR, so the 34 CR LF that follows has no ':' and is
    // discarded.
    c.framer.reset();
    EXPECT_FALSE(c.framer.FrameStarted());
    EXPECT_FALSE(c.framer.FrameCrSeen());
    EXPECT_EQ(c.framer.RxFrame(), "");
    c.receive({"34\r\n", ":0312\r\n"});
    EXPECT_EQ(c.telegrams, std::vector<std::string>{":0312\r\n"});
}

TEST(TelegramFramer, ResetFromInsideTheHandlerKeepsFramingTheChunk)
{
    std::vector<std::string> got;
    TelegramFramer* self = nullptr;
    TelegramFramer framer([&](std::string& t) {
        got.push_back(t);
        // Changing the delivered string and resetting inside the handler affect neither the
        // telegrams already cut nor the framing of the rest of the chunk; :03C stays open and the
        // next chunk completes it.
        t = "changed by the decoder";
        self->reset();
    });
    self = &framer;
    framer.onComm(2, ":01AA\r\n:02BB\r\n:03C");
    framer.onComm(2, "C\r\n");
    EXPECT_EQ(got, (std::vector<std::string>{":01AA\r\n", ":02BB\r\n", ":03CC\r\n"}));
}

// A close made inside the handler (a failed data line has just ended the
// measurement) ends the chunk there: neither its later telegrams nor one it
// left open are delivered. Once the port is open again, framing goes on.
TEST(TelegramFramer, CloseFromInsideTheHandlerEndsTheChunk)
{
    std::vector<std::string> got;
    TelegramFramer* self = nullptr;
    TelegramFramer framer([&](std::string& t) {
        got.push_back(t);
        if (got.size() == 1)
            self->close();
    });
    self = &framer;
    framer.onComm(2, ":01AA\r\n:02BB\r\n:03C");
    framer.onComm(2, "C\r\n");
    // After reset the framer takes chunks again.
    framer.reset();
    framer.onComm(2, ":04DD\r\n:05EE\r\n");
    EXPECT_EQ(got, (std::vector<std::string>{":01AA\r\n", ":04DD\r\n", ":05EE\r\n"}));
}

TEST(TelegramFramer, KeepsATelegramOfTheMaximumLength)
{
    Collector c;
    // A ':' and kMaxFrameLength - 1 digits, split at 500, make the longest telegram that is still
    // kept.
    const std::string longest = ":" + std::string(evalink::kMaxFrameLength - 1, '5');
    c.receive({longest.substr(0, 500), longest.substr(500), "\r\n"});
    ASSERT_EQ(c.telegrams.size(), 1u);
    EXPECT_EQ(c.telegrams[0], longest + "\r\n");
}

TEST(TelegramFramer, DropsATelegramPastTheMaximumLength)
{
    Collector c;
    const std::string tooLong = ":" + std::string(evalink::kMaxFrameLength, '5');
    // One character more drops the whole telegram, but the one after it is still delivered.
    c.receive({tooLong.substr(0, 700), tooLong.substr(700), "\r\n", ":0312\r\n"});
    EXPECT_EQ(c.telegrams, std::vector<std::string>{":0312\r\n"});
}

TEST(TelegramFramer, EndlessStreamWithoutLfStaysBounded)
{
    Collector c;
    const std::string chunk(4096, 'A');
    c.receive({":"});
    for (int i = 0; i < 256; ++i) {
        c.receive({chunk});
        // 256 chunks of 4096 bytes with no LF: the buffer never grows past the maximum.
        ASSERT_LE(c.framer.RxFrame().size(), evalink::kMaxFrameLength);
    }
    c.receive({"\r\n:05\r\n"});
    // The overlong telegram never comes out, and the next one still does.
    EXPECT_EQ(c.telegrams, std::vector<std::string>{":05\r\n"});
}

}  // namespace
