// Requests, replies and the time-out, against a recording host: what the
// status line and the register boxes show, and when a request is in flight.
// Nothing waits: each event (reply, send report, tick, close) moves the state.

#include "modbus/modbus_requests.h"

#include "fake_modbus_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using modbus::kGreen;
using modbus::kRed;
using modbus::StatusLine;

const Bytes kAck = {0, 0, 0, 0, 0, 6, 1, 16, 0x03, 0xE8, 0, 3};
const Bytes kWriteException = {0, 0, 0, 0, 0, 3, 1, 144, 2};

// A read reply with the byte count given and the values that follow.
Bytes readReply(std::uint8_t byteCount, const Bytes& data)
{
    Bytes r = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(3 + data.size()), 1, 3, byteCount};
    for (const std::uint8_t b : data)
        r.push_back(b);
    return r;
}

struct Fixture {
    Fixture() { host.state = 7; }
    modbus::LinkState link;
    modbustest::FakeHost host;
    modbus::ModbusRequests requests{link, host};

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            requests.Timer1_Timer();
    }
    void arrive(const Bytes& b) { requests.DataArrival(b); }
    // A write of three registers from 1000 that went out and was reported sent.
    void write()
    {
        requests.RegValues[0] = 1;
        requests.RegValues[1] = -1;
        requests.RegValues[2] = 65535;
        ASSERT_TRUE(requests.startWrite(1000, 3));
        requests.SendComplete();
    }
    // A read or a write that nothing came back for, timed out; the boxes show "old".
    void timedOut(bool read)
    {
        host.boxes.fill("old");
        if (read)
            requests.startRead(0, 1);
        else
            write();
        ticks(101);
        ASSERT_EQ(host.status.text, "Modbus Time Out");
    }
};

TEST(ModbusRequests, WriteGoesOutAndTheAcknowledgementEndsIt)
{
    Fixture f;
    f.write();
    ASSERT_EQ(f.host.sent.size(), 1u);
    EXPECT_EQ(f.host.sent[0], (Bytes{0, 0, 0, 0, 0, 13, 1, 16, 0x03, 0xE8, 0, 3, 6, 0, 1, 255, 255, 255, 255}));
    EXPECT_TRUE(f.requests.inFlight());
    EXPECT_TRUE(f.host.replyTimer);
    // Nothing starts in between.
    EXPECT_FALSE(f.requests.startWrite(0, 1));
    EXPECT_EQ(f.host.sent.size(), 1u);

    f.ticks(50);
    f.arrive(kAck);
    EXPECT_EQ(f.host.status, (StatusLine{"Registers written", kGreen}));
    EXPECT_FALSE(f.host.replyTimer);
    EXPECT_EQ(f.requests.ReplyTimerTicks, 0);
    EXPECT_FALSE(f.requests.inFlight());
    EXPECT_TRUE(f.requests.startWrite(0, 1));
    EXPECT_EQ(f.host.sent.size(), 2u);
}

TEST(ModbusRequests, TheWriteEndsOnlyWithTheSendReportToo)
{
    Fixture f;
    ASSERT_TRUE(f.requests.startWrite(0, 1));
    f.arrive(kAck);
    EXPECT_EQ(f.host.status.text, "Registers written");
    EXPECT_TRUE(f.requests.inFlight());
    f.requests.SendComplete();
    EXPECT_FALSE(f.requests.inFlight());

    // The socket may report the bytes sent before the send returns.
    f.host.duringSend = [&] { f.requests.SendComplete(); };
    ASSERT_TRUE(f.requests.startWrite(0, 1));
    EXPECT_TRUE(f.requests.inFlight());
    f.arrive(kAck);
    EXPECT_FALSE(f.requests.inFlight());
}

TEST(ModbusRequests, HundredthTickDoesNothingHundredAndFirstTimesOut)
{
    Fixture f;
    f.write();
    f.ticks(100);
    EXPECT_TRUE(f.requests.inFlight());
    EXPECT_FALSE(f.link.ModbusTimedOut);
    EXPECT_TRUE(f.host.statuses.empty());
    EXPECT_FALSE(f.host.reconnectTimer);

    f.ticks(1);
    EXPECT_EQ(f.host.status, (StatusLine{"Modbus Time Out", kRed}));
    EXPECT_TRUE(f.host.replyTimer);  // on for the reply still owed
    EXPECT_TRUE(f.link.ModbusTimedOut);
    EXPECT_TRUE(f.host.reconnectTimer);
    EXPECT_FALSE(f.requests.WriteAwaited);
    EXPECT_EQ(f.requests.ReplyTimerTicks, 0);
    EXPECT_FALSE(f.requests.inFlight());
    // A tick already under way when the timer stopped counts for nothing.
    f.ticks(1);
    EXPECT_EQ(f.host.statuses.size(), 1u);
    EXPECT_EQ(f.requests.ReplyTimerTicks, 0);
}

TEST(ModbusRequests, NegativeFeedbackKeepsTheWriteWaitingUntilTheTimeOut)
{
    Fixture f;
    f.write();
    f.arrive(kWriteException);
    EXPECT_EQ(f.host.status, (StatusLine{"Error writting registers feedback", kRed}));
    EXPECT_TRUE(f.requests.inFlight());
    EXPECT_TRUE(f.host.replyTimer);
    f.ticks(101);
    EXPECT_EQ(f.host.status.text, "Modbus Time Out");
    EXPECT_TRUE(f.link.ModbusTimedOut);
    EXPECT_FALSE(f.requests.inFlight());
}

TEST(ModbusRequests, RefusedWrites)
{
    const struct {
        const char* name;
        std::int16_t state;
        bool timedOut;
        std::int64_t start, count;
        bool reconnect;
    } cases[] = {
        {"not connected", 0, false, 0, 3, true},
        {"server closed the link", 8, false, 0, 3, true},
        {"after a time-out", 7, true, 0, 3, true},
        {"start beyond the registers", 7, false, 65340 + 195, 5, false},
        {"block runs past 65535", 7, false, 65500, 113, false},
        {"negative start", 7, false, -1, 5, false},
        {"no registers", 7, false, 0, 0, false},
        {"more than 123", 7, false, 0, 124, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.state = c.state;
        f.link.ModbusTimedOut = c.timedOut;
        EXPECT_FALSE(f.requests.startWrite(c.start, c.count)) << c.name;
        EXPECT_TRUE(f.host.sent.empty()) << c.name;
        EXPECT_EQ(f.host.status, (StatusLine{"Error writting registers", kRed})) << c.name;
        EXPECT_EQ(f.host.reconnectTimer, c.reconnect) << c.name;
        EXPECT_FALSE(f.requests.inFlight()) << c.name;
    }
}

TEST(ModbusRequests, RequestsDoNotNest)
{
    Fixture f;
    f.write();
    EXPECT_FALSE(f.requests.startWrite(0, 1));
    f.requests.startRead(0, 1);
    EXPECT_FALSE(f.requests.manualRequestAllowed());
    EXPECT_EQ(f.host.sent.size(), 1u);
    EXPECT_TRUE(f.host.statuses.empty());
}

TEST(ModbusRequests, ManualButtonsNeedTheConnection)
{
    Fixture f;
    f.host.state = 9;
    EXPECT_FALSE(f.requests.manualRequestAllowed());
    EXPECT_EQ(f.host.status, (StatusLine{"Device not connected via TCP/IP", kRed}));
    f.host.state = 7;
    f.link.ModbusTimedOut = true;  // the read does not care
    EXPECT_TRUE(f.requests.manualRequestAllowed());
}

TEST(ModbusRequests, ReadReplyFillsTheBoxes)
{
    const struct {
        const char* name;
        Bytes reply;
        std::vector<std::string> firstBoxes;  // the rest show "*****"
    } cases[] = {
        {"two registers", readReply(4, {0x12, 0x34, 0xFF, 0xFF}), {" 4660", " 65535"}},
        {"byte count 0", readReply(0, {}), {}},
        {"byte count beyond the frame stops at its end", readReply(8, {0, 7, 0, 8, 0}), {" 7", " 8"}},
        {"odd byte count takes the last whole pair", readReply(3, {0, 1, 0, 2}), {" 1", " 2"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.boxes.fill("old");
        f.requests.startRead(65410, 123);
        EXPECT_EQ(f.host.sent.at(0), (Bytes{0, 0, 0, 0, 0, 6, 1, 3, 255, 130, 0, 123})) << c.name;
        EXPECT_TRUE(f.requests.inFlight());
        f.arrive(c.reply);
        EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen})) << c.name;
        EXPECT_FALSE(f.requests.inFlight()) << c.name;
        for (std::size_t k = 0; k < f.host.boxes.size(); ++k)
            EXPECT_EQ(f.host.boxes[k], k < c.firstBoxes.size() ? c.firstBoxes[k] : "*****") << c.name << " " << k;
    }
}

TEST(ModbusRequests, ReadStopsAtTheLastBox)
{
    Fixture f;
    Bytes data;  // 125 registers, the most a frame holds
    for (int i = 0; i < 125; ++i) {
        data.push_back(1);
        data.push_back(static_cast<std::uint8_t>(i));
    }
    f.requests.startRead(0, 123);
    f.arrive(readReply(250, data));
    EXPECT_EQ(f.host.boxes[0], " 256");
    EXPECT_EQ(f.host.boxes[122], " 378");
    EXPECT_EQ(f.host.status.text, "Registers read");
}

// A server that refuses a read says why: the read ends at once with the
// exception code, and the link is as good as before (no time-out that would
// refuse every write until the reconnect).
TEST(ModbusRequests, ExceptionToAReadEndsItAndNamesTheCode)
{
    for (const std::uint8_t code : {1, 2, 4, 11}) {
        Fixture f;
        f.host.boxes.fill("5");
        f.requests.startRead(40000, 10);
        f.arrive({0, 0, 0, 0, 0, 3, 1, 131, code});
        EXPECT_EQ(f.host.status, (StatusLine{"Error reading registers, exception " + std::to_string(code), kRed}));
        EXPECT_EQ(f.host.boxes[0], "5");
        EXPECT_FALSE(f.requests.inFlight());
        EXPECT_FALSE(f.host.replyTimer);
        f.ticks(101);
        EXPECT_FALSE(f.link.ModbusTimedOut);
        EXPECT_FALSE(f.host.reconnectTimer);
        EXPECT_EQ(f.host.statuses.size(), 1u);
        f.write();
        EXPECT_EQ(f.host.sent.size(), 2u);
    }
}

TEST(ModbusRequests, AnAcknowledgementIsNoReadReply)
{
    Fixture f;
    f.host.boxes.fill("5");
    f.requests.startRead(40000, 10);
    f.arrive(kAck);
    f.arrive({0, 0, 0, 0, 0, 2, 1, 131});  // an exception without its code
    EXPECT_TRUE(f.host.statuses.empty());
    EXPECT_EQ(f.host.boxes[0], "5");
    EXPECT_TRUE(f.requests.inFlight());
    f.ticks(101);
    EXPECT_EQ(f.host.status.text, "Modbus Time Out");
    EXPECT_TRUE(f.link.ModbusTimedOut);
}

TEST(ModbusRequests, SplitAndDoubledRepliesAreHandledAsWholeFrames)
{
    Fixture f;
    f.write();
    f.arrive(Bytes(kAck.begin(), kAck.begin() + 7));
    EXPECT_TRUE(f.requests.inFlight());
    EXPECT_TRUE(f.host.statuses.empty());
    f.arrive(Bytes(kAck.begin() + 7, kAck.end()));
    EXPECT_EQ(f.host.statuses, std::vector<std::string>{"Registers written"});
    EXPECT_FALSE(f.requests.inFlight());

    // A read reply and the start of another in one event: the boxes are read
    // once and the rest waits.
    f.requests.startRead(0, 1);
    Bytes two = readReply(2, {0, 42});
    two.insert(two.end(), {0, 0, 0, 0});
    f.arrive(two);
    EXPECT_EQ(f.host.boxes[0], " 42");
    EXPECT_EQ(f.host.statuses.back(), "Registers read");
    EXPECT_EQ(f.requests.bufferedBytes(), 4u);
    f.requests.linkReset();
    EXPECT_EQ(f.requests.bufferedBytes(), 0u);
}

TEST(ModbusRequests, AShortReplyIsNeverTakenForAnAcknowledgement)
{
    Fixture f;
    f.write();
    f.arrive(kAck);  // byte 8 of this one was 16
    ASSERT_FALSE(f.requests.inFlight());

    f.write();
    f.arrive({0, 0, 0, 0, 0, 6, 1});  // cut short: no frame yet
    f.arrive({9, 9, 9, 9, 9, 9, 9});  // garbage: its length field drops it
    EXPECT_TRUE(f.requests.inFlight());
    f.ticks(101);
    EXPECT_EQ(f.host.status.text, "Modbus Time Out");
}

// Every request carries transaction 0, so a reply that comes after its
// request was given up would pass for the answer to the next one: it is
// dropped wherever it comes, and the next request gets its own answer.
TEST(ModbusRequests, AReplyOfARequestGivenUpIsDropped)
{
    const Bytes lateRead = readReply(2, {0, 77});
    const struct {
        const char* name;
        bool firstIsRead;
        bool secondIsRead;  // the request sent after the time-out
        Bytes late;
    } cases[] = {
        {"write timed out, nothing sent since", false, false, kAck},
        {"read timed out, nothing sent since", true, false, lateRead},
        {"read timed out, a second read in flight", true, true, lateRead},
        {"write timed out, a read in flight", false, true, kAck},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_NO_FATAL_FAILURE(f.timedOut(c.firstIsRead)) << c.name;
        if (c.secondIsRead) {
            ASSERT_TRUE(f.requests.manualRequestAllowed()) << c.name;
            f.requests.startRead(0, 1);
        }
        f.arrive(c.late);
        EXPECT_EQ(f.host.status.text, "Modbus Time Out") << c.name;
        EXPECT_EQ(f.host.boxes[0], "old") << c.name;
        EXPECT_TRUE(f.link.ModbusTimedOut) << c.name;
        if (!c.secondIsRead) {
            EXPECT_FALSE(f.requests.inFlight()) << c.name;
            continue;
        }
        EXPECT_TRUE(f.requests.inFlight()) << c.name;
        f.arrive(readReply(2, {1, 0}));
        EXPECT_EQ(f.host.boxes[0], " 256") << c.name;
        EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen})) << c.name;
        EXPECT_FALSE(f.requests.inFlight()) << c.name;
    }
}

// A server that swallowed one request owes its reply for good: the reply is
// waited for one more time-out (101 ticks after the time-out), then given up,
// so that the next read is answered by its own reply instead of every reply
// being taken for the lost one.
TEST(ModbusRequests, TheReplyOfATimedOutRequestIsWaitedForOneMoreTimeOut)
{
    const struct {
        const char* name;
        bool firstIsRead;
        int ticksBeforeRead;  // ticks of the wait for the owed reply before the read goes out
        int ticksAfterRead;
        bool answered;  // the first reply that comes is the read's
    } cases[] = {
        {"read timed out, read sent at tick 100 of the wait", true, 100, 0, false},
        {"read timed out, read sent after tick 101", true, 101, 0, true},
        {"read timed out, read sent 2 s after (125 ticks)", true, 125, 0, true},
        {"write timed out, read sent at tick 100 of the wait", false, 100, 0, false},
        {"write timed out, read sent after tick 101", false, 101, 0, true},
        {"read in flight at tick 100 of the wait", true, 50, 50, false},
        {"read in flight when the wait ends at tick 101", true, 50, 51, true},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_NO_FATAL_FAILURE(f.timedOut(c.firstIsRead)) << c.name;
        f.ticks(c.ticksBeforeRead);
        ASSERT_TRUE(f.requests.manualRequestAllowed()) << c.name;
        f.requests.startRead(10, 1);
        f.ticks(c.ticksAfterRead);
        f.arrive(readReply(2, {1, 0}));
        if (c.answered) {
            EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen})) << c.name;
            EXPECT_EQ(f.host.boxes[0], " 256") << c.name;
            EXPECT_FALSE(f.requests.inFlight()) << c.name;
            EXPECT_FALSE(f.host.replyTimer) << c.name;
            continue;
        }
        // Taken for the owed reply and dropped; the read's own reply follows.
        EXPECT_EQ(f.host.status.text, "Modbus Time Out") << c.name;
        EXPECT_EQ(f.host.boxes[0], "old") << c.name;
        EXPECT_TRUE(f.requests.inFlight()) << c.name;
        f.arrive(readReply(2, {0, 5}));
        EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen})) << c.name;
        EXPECT_EQ(f.host.boxes[0], " 5") << c.name;
        EXPECT_FALSE(f.host.replyTimer) << c.name;
    }
}

// The wait for an owed reply runs on the reply timer without making a
// request of it: the send cycle and the buttons are not held up, and the
// timer stops when the reply comes or is given up.
TEST(ModbusRequests, TheWaitForAnOwedReplyKeepsTheReplyTimerOnly)
{
    for (const bool replyComes : {false, true}) {
        Fixture f;
        f.write();
        f.ticks(101);
        EXPECT_TRUE(f.host.replyTimer) << replyComes;
        EXPECT_FALSE(f.requests.inFlight()) << replyComes;
        f.ticks(100);
        EXPECT_TRUE(f.host.replyTimer) << replyComes;
        if (replyComes)
            f.arrive(kAck);
        else
            f.ticks(1);
        EXPECT_FALSE(f.host.replyTimer) << replyComes;
        EXPECT_EQ(f.host.statuses, std::vector<std::string>{"Modbus Time Out"}) << replyComes;
        // Given up or come, the next reply belongs to the next read.
        f.requests.startRead(0, 1);
        f.arrive(readReply(2, {0, 9}));
        EXPECT_EQ(f.host.boxes[0], " 9") << replyComes;
    }
    // Nothing owed when the request's reply came and was no answer, nor
    // after the link has been closed.
    Fixture f;
    f.write();
    f.arrive(kWriteException);
    f.ticks(101);
    EXPECT_EQ(f.host.status.text, "Modbus Time Out");
    EXPECT_FALSE(f.host.replyTimer);
    Fixture closed;
    closed.write();
    closed.ticks(101);
    closed.requests.linkReset();
    EXPECT_FALSE(closed.host.replyTimer);
}

TEST(ModbusRequests, AfterATimeOutWritesAreRefusedAndReadsStillGoOut)
{
    Fixture f;
    f.write();
    f.ticks(101);
    f.host.reconnectTimer = false;
    EXPECT_FALSE(f.requests.startWrite(0, 1));
    EXPECT_EQ(f.host.status.text, "Error writting registers");
    EXPECT_TRUE(f.host.reconnectTimer);
    ASSERT_TRUE(f.requests.manualRequestAllowed());
    f.requests.startRead(0, 1);
    EXPECT_EQ(f.host.sent.size(), 2u);
}

// Save or a reconnect closes the link under a request: it was given up, not
// timed out, so nothing is shown and no write is refused afterwards.
TEST(ModbusRequests, ClosingTheLinkEndsARequestQuietly)
{
    for (const bool read : {false, true}) {
        Fixture f;
        if (read)
            f.requests.startRead(0, 1);
        else
            f.write();
        f.ticks(100);
        f.requests.linkReset();
        EXPECT_FALSE(f.requests.inFlight()) << read;
        EXPECT_FALSE(f.host.replyTimer) << read;
        f.ticks(200);
        EXPECT_TRUE(f.host.statuses.empty()) << read;
        EXPECT_FALSE(f.link.ModbusTimedOut) << read;
        EXPECT_FALSE(f.host.reconnectTimer) << read;
        // The new link's first write is answered by its own reply.
        f.write();
        EXPECT_EQ(f.host.sent.size(), 2u) << read;
        f.arrive(kAck);
        EXPECT_EQ(f.host.statuses, std::vector<std::string>{"Registers written"}) << read;
        EXPECT_FALSE(f.requests.inFlight()) << read;
    }
}

TEST(ModbusRequests, ASecondReplyToOneRequestIsIgnored)
{
    Fixture f;
    f.requests.startRead(0, 1);
    f.arrive(readReply(2, {0, 1}));
    f.arrive(readReply(2, {0, 2}));
    EXPECT_EQ(f.host.boxes[0], " 1");
    f.write();
    f.arrive({0, 0, 0, 0, 0, 3, 1, 144, 2});
    f.arrive(kAck);  // a second answer cannot turn the refusal into success
    EXPECT_EQ(f.host.status.text, "Error writting registers feedback");
    EXPECT_TRUE(f.requests.inFlight());
}

TEST(ModbusRequests, DataBeforeTheFirstRequestIsIgnored)
{
    Fixture f;
    f.arrive(kAck);
    f.arrive(readReply(2, {0, 1}));
    EXPECT_TRUE(f.host.statuses.empty());
    EXPECT_EQ(f.host.boxes[0], "");
    EXPECT_FALSE(f.requests.inFlight());
}

}  // namespace
