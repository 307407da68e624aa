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
    Fixture()
    {
        host.state = 7;
        host.afterClose = [this] { requests.linkReset(); };
    }
    modbus::LinkState link;
    modbustest::FakeHost host;
    settings::TcpSettings tcp;
    modbus::TcpConnection connection{link, tcp, host};
    modbus::ModbusRequests requests{link, host, connection};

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
    EXPECT_FALSE(f.host.replyTimer);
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
    f.link.ModbusTimedOut = true;  // the read makes its own attempt then
    EXPECT_TRUE(f.requests.manualRequestAllowed());
}

TEST(ModbusRequests, ReadReplyFillsTheBoxes)
{
    const struct {
        const char* name;
        std::uint16_t count;
        Bytes reply;
        std::vector<std::string> firstBoxes;  // the rest show "*****"
    } cases[] = {
        {"two registers", 2, readReply(4, {0x12, 0x34, 0xFF, 0xFF}), {" 4660", " 65535"}},
        {"one register", 1, readReply(2, {0, 0}), {" 0"}},
        {"the most a read asks", 123, readReply(246, Bytes(246, 1)), std::vector<std::string>(123, " 257")},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.boxes.fill("old");
        f.requests.startRead(65410, c.count);
        EXPECT_EQ(f.host.sent.at(0), (Bytes{0, 0, 0, 0, 0, 6, 1, 3, 255, 130, 0, static_cast<std::uint8_t>(c.count)}))
            << c.name;
        EXPECT_TRUE(f.requests.inFlight());
        f.arrive(c.reply);
        EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen})) << c.name;
        EXPECT_FALSE(f.requests.inFlight()) << c.name;
        for (std::size_t k = 0; k < f.host.boxes.size(); ++k)
            EXPECT_EQ(f.host.boxes[k], k < c.firstBoxes.size() ? c.firstBoxes[k] : "*****") << c.name << " " << k;
    }
}

// Only a function 3 reply with the registers asked answers a read: any other
// is not shown, and the read waits on for its own reply.
TEST(ModbusRequests, AReplyWithOtherRegistersThanAskedIsNoAnswer)
{
    const struct {
        const char* name;
        Bytes reply;
    } cases[] = {
        {"one register more", readReply(6, {0, 7, 0, 8, 0, 9})},
        {"one register fewer", readReply(2, {0, 7})},
        {"no registers", readReply(0, {})},
        {"odd byte count", readReply(3, {0, 7, 0})},
        {"byte count beyond the frame", readReply(4, {0, 7, 0})},
        {"other function with the right byte count", {0, 0, 0, 0, 0, 7, 1, 4, 4, 0, 7, 0, 8}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.boxes.fill("old");
        f.requests.startRead(10, 2);
        f.ticks(50);
        f.arrive(c.reply);
        EXPECT_TRUE(f.host.statuses.empty()) << c.name;
        EXPECT_EQ(f.host.boxes[0], "old") << c.name;
        EXPECT_TRUE(f.requests.inFlight()) << c.name;
        f.arrive(readReply(4, {0, 1, 0, 2}));
        EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen})) << c.name;
        EXPECT_EQ(f.host.boxes[0], " 1") << c.name;
        EXPECT_EQ(f.host.boxes[1], " 2") << c.name;
        EXPECT_EQ(f.host.boxes[2], "*****") << c.name;
        EXPECT_FALSE(f.requests.inFlight()) << c.name;
    }
    // Without its own reply the read times out.
    Fixture f;
    f.requests.startRead(10, 2);
    f.arrive(readReply(6, {0, 7, 0, 8, 0, 9}));
    f.ticks(101);
    EXPECT_EQ(f.host.statuses, std::vector<std::string>{"Modbus Time Out"});
}

TEST(ModbusRequests, ReadStopsAtTheLastBox)
{
    Fixture f;
    Bytes data;  // 125 registers, the most a frame holds
    for (int i = 0; i < 125; ++i) {
        data.push_back(1);
        data.push_back(static_cast<std::uint8_t>(i));
    }
    f.requests.startRead(0, 125);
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
// request timed out would pass for the answer to the next one on its link:
// it is dropped, and nothing more goes out on that link.
TEST(ModbusRequests, TheLateReplyOfATimedOutRequestIsDropped)
{
    for (const bool read : {false, true}) {
        Fixture f;
        ASSERT_NO_FATAL_FAILURE(f.timedOut(read)) << read;
        f.arrive(read ? readReply(2, {0, 77}) : kAck);
        EXPECT_EQ(f.host.statuses, std::vector<std::string>{"Modbus Time Out"}) << read;
        EXPECT_EQ(f.host.boxes[0], "old") << read;
        EXPECT_TRUE(f.link.ModbusTimedOut) << read;
        EXPECT_FALSE(f.requests.inFlight()) << read;
        EXPECT_FALSE(f.host.replyTimer) << read;
        EXPECT_FALSE(f.requests.startWrite(0, 1)) << read;
        EXPECT_EQ(f.host.sent.size(), 1u) << read;
    }
}

// After a time-out a read is never sent on the old link: the click first
// makes an attempt as the reconnect timer does (the link closed, a new one
// asked for), and the read goes out only once that attempt has connected.
TEST(ModbusRequests, AfterATimeOutAReadGoesOutOnANewLinkOnly)
{
    const struct {
        const char* name;
        bool locked;                        // the lock refuses the attempt
        void (*attempt)(Fixture&);          // what becomes of the attempt
        std::vector<std::string> statuses;  // after "Modbus Time Out"
        bool readSent;
    } cases[] = {
        {"the attempt connects", false,
         [](Fixture& f) {
             f.host.state = 7;
             f.connection.stateChanged();
         },
         {"Connected"}, true},
        {"the attempt is refused", false,
         [](Fixture& f) {
             f.host.state = 9;
             f.connection.stateChanged();
         },
         {"Can't connect to 10.0.0.5  State:  9"}, false},
        {"the attempt is still under way when the wait is over", false,
         [](Fixture& f) { f.connection.connectWaitOver(); }, {"Can't connect to 10.0.0.5  State:  6"}, false},
        {"Save gives the attempt up and connects anew", false,
         [](Fixture& f) {
             f.connection.closeLink();
             f.connection.TCP_connect(1);
             f.host.state = 7;
             f.connection.stateChanged();
         },
         {"Connected"}, false},
        {"the reconnect timer's tick gives it up and connects anew", false,
         [](Fixture& f) {
             f.connection.Timer_reconnect_Timer();
             f.host.state = 7;
             f.connection.stateChanged();
         },
         {"TCP IP connection auto reset!", "Connected"}, false},
        {"the lock refuses the attempt", true, [](Fixture&) {}, {"Connection locked"}, false},
    };
    for (const bool firstIsRead : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (firstIsRead ? ", read timed out" : ", write timed out"));
            Fixture f;
            ASSERT_NO_FATAL_FAILURE(f.timedOut(firstIsRead));
            f.host.journal.clear();
            f.link.TcpConnectLocked = c.locked;
            ASSERT_TRUE(f.requests.manualRequestAllowed());
            f.requests.startRead(10, 2);
            EXPECT_EQ(f.host.sent.size(), 1u);
            if (!c.locked) {
                EXPECT_EQ(f.host.journal, (std::vector<std::string>{"close", "connect 10.0.0.5 502", "wait"}));
                // Meanwhile the buttons do nothing, not even say so.
                EXPECT_FALSE(f.requests.manualRequestAllowed());
                f.requests.startRead(20, 1);
                EXPECT_EQ(f.host.statuses, std::vector<std::string>{"Modbus Time Out"});
            }
            c.attempt(f);
            std::vector<std::string> statuses{"Modbus Time Out"};
            statuses.insert(statuses.end(), c.statuses.begin(), c.statuses.end());
            EXPECT_EQ(f.host.statuses, statuses);
            EXPECT_FALSE(f.connection.awaitingReconnect());
            if (!c.readSent) {
                EXPECT_EQ(f.host.sent.size(), 1u);
                EXPECT_FALSE(f.requests.inFlight());
                continue;
            }
            ASSERT_EQ(f.host.sent.size(), 2u);
            EXPECT_EQ(f.host.sent[1], (Bytes{0, 0, 0, 0, 0, 6, 1, 3, 0, 10, 0, 2}));
            EXPECT_FALSE(f.link.ModbusTimedOut);
            EXPECT_FALSE(f.host.reconnectTimer);
            f.arrive(readReply(4, {0, 1, 0, 2}));
            EXPECT_EQ(f.host.status, (StatusLine{"Registers read", kGreen}));
            EXPECT_EQ(f.host.boxes[1], " 2");
        }
    }
}

TEST(ModbusRequests, AfterATimeOutWritesAreRefusedUntilAnAttemptSucceeds)
{
    Fixture f;
    f.write();
    f.ticks(101);
    f.host.reconnectTimer = false;
    EXPECT_FALSE(f.requests.startWrite(0, 1));
    EXPECT_EQ(f.host.status.text, "Error writting registers");
    EXPECT_TRUE(f.host.reconnectTimer);
    EXPECT_EQ(f.host.sent.size(), 1u);
    // The read's attempt connects: writes go out again.
    f.requests.startRead(0, 1);
    f.host.state = 7;
    f.connection.stateChanged();
    f.arrive(readReply(2, {0, 1}));
    f.write();
    EXPECT_EQ(f.host.sent.size(), 3u);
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
