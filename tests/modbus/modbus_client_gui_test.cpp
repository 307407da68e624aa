// The client over a real socket against a libmodbus server on 127.0.0.1:
// connecting, the bounded wait, the lock, writes and what becomes of them when
// the server answers late, with an exception, in pieces, not at all, with
// garbage or floods the link, and the reconnect after a time-out.

#include "modbus/modbus_client.h"

#include "fake_modbus_host.h"

#include "support/modal_watcher_gui.h"
#include "support/modbus_peer.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using modbus::ModbusClient;
using modbus::ModbusTiming;
using modbustest::RecordingView;
using testsupport::ModbusPeer;
using testsupport::waitUntil;

// A listener whose accept queue is full, so a connection attempt to it stays
// under way (its SYN is dropped) until the queue has room again.
class StalledListener {
public:
    StalledListener()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), size);
        ::listen(listen_, 0);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(filler_, reinterpret_cast<sockaddr*>(&a), size);
    }
    ~StalledListener()
    {
        ::close(filler_);
        ::close(listen_);
    }
    int port = 0;

private:
    int listen_ = -1;
    int filler_ = -1;
};

struct Client {
    explicit Client(int port, ModbusTiming timing = {}) : client(tcp, view, timing)
    {
        view.port = std::to_string(port);
    }
    // One attempt, until its outcome is shown.
    void attempt()
    {
        client.TCP_connect(1);
        ASSERT_TRUE(waitUntil([&] { return !client.connection().attemptWaiting(); }));
    }
    void connect()
    {
        attempt();
        ASSERT_EQ(view.status.text, "Connected");
    }
    // Writes count registers from start and returns the statuses it showed
    // until the write was over.
    std::vector<std::string> write(std::int64_t start, std::int64_t count)
    {
        view.statuses.clear();
        client.FC16MB_write(start, count);
        EXPECT_TRUE(waitUntil([&] { return !client.requests().inFlight(); }, 10000));
        return view.statuses;
    }

    settings::TcpSettings tcp;
    RecordingView view;
    ModbusClient client;
};

TEST(ModbusClient, ConnectsWithNoDelayAndWritesTheLongestBlock)
{
    ModbusPeer peer;
    Client c(peer.port());
    c.connect();
    EXPECT_TRUE(c.client.link().TcpConnected);
    EXPECT_EQ(c.view.status.color, modbus::kGreen);
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(::getsockopt(static_cast<int>(c.client.socket().socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &noDelay,
                           &size),
              0);
    EXPECT_NE(noDelay, 0);

    for (int i = 0; i < 123; ++i)
        c.client.requests().RegValues[static_cast<std::size_t>(i)] = i == 0 ? -1 : i == 1 ? -32768 : i * 500;
    EXPECT_EQ(c.write(62300, 123), std::vector<std::string>{"Registers written"});
    ASSERT_EQ(peer.requestCount(), 1u);
    const auto r = peer.requests()[0];
    EXPECT_EQ(r.function, 16);
    EXPECT_EQ(r.start, 62300);
    EXPECT_EQ(r.count, 123);
    EXPECT_EQ(r.length, 259u);
    EXPECT_EQ(peer.holding(62300), 65535);
    EXPECT_EQ(peer.holding(62301), 32768);
    EXPECT_EQ(peer.holding(62300 + 122), 122 * 500);
    EXPECT_FALSE(c.client.requests().inFlight());
    EXPECT_FALSE(c.client.Timer1().isActive());
}

TEST(ModbusClient, WhatEachServerBehaviourEndsIn)
{
    using R = ModbusPeer::Reply;
    const struct {
        const char* name;
        R reply;
        int delayMs;
        int tickMs;
        std::vector<std::string> statuses;
        bool stored;  // the server took the value
    } cases[] = {
        {"answers", R::Answer, 0, 4, {"Registers written"}, true},
        // 101 ticks of 16 ms: a server that takes 200 ms is not declared dead.
        {"answers in 200 ms", R::Answer, 200, 16, {"Registers written"}, true},
        {"answers in pieces", R::Split, 0, 4, {"Registers written"}, true},
        {"closes in the middle of its reply", R::Cut, 0, 4, {"Modbus Time Out"}, true},
        {"exception", R::Exception, 0, 4, {"Error writting registers feedback", "Modbus Time Out"}, false},
        {"never answers", R::Silent, 0, 4, {"Modbus Time Out"}, false},
        {"closes instead", R::Drop, 0, 4, {"Modbus Time Out"}, false},
        {"answers garbage", R::Garbage, 0, 4, {"Modbus Time Out"}, false},
    };
    for (const auto& c : cases) {
        ModbusPeer peer;
        peer.setReply(c.reply);
        peer.setDelay(std::chrono::milliseconds(c.delayMs));
        Client client(peer.port(), {.replyTickMs = c.tickMs});
        client.connect();
        client.client.requests().RegValues[0] = 7;
        EXPECT_EQ(client.write(1000, 1), c.statuses) << c.name;
        const bool timedOut = c.statuses.back() == "Modbus Time Out";
        EXPECT_EQ(client.client.link().ModbusTimedOut, timedOut) << c.name;
        EXPECT_EQ(client.client.Timer_reconnect().isActive(), timedOut) << c.name;
        EXPECT_FALSE(client.client.requests().inFlight()) << c.name;
        EXPECT_EQ(peer.requestCount(), 1u) << c.name;
        EXPECT_EQ(peer.holding(1000), c.stored ? 7 : 0) << c.name;
    }
}

TEST(ModbusClient, AfterATimeOutWritesWaitForTheReconnect)
{
    ModbusPeer peer;
    peer.setReply(ModbusPeer::Reply::Silent);
    Client c(peer.port(), {.replyTickMs = 2, .reconnectMs = 200});
    c.connect();
    EXPECT_EQ(c.write(10, 1), std::vector<std::string>{"Modbus Time Out"});
    peer.setReply(ModbusPeer::Reply::Answer);
    // Refused without a request while the time-out stands.
    EXPECT_EQ(c.write(10, 1), std::vector<std::string>{"Error writting registers"});
    EXPECT_EQ(peer.requestCount(), 1u);
    // The reconnect timer closes the link and connects anew, which clears it.
    ASSERT_TRUE(waitUntil([&] { return c.view.status.text == "Connected"; }));
    EXPECT_EQ(c.view.statuses.end()[-2], "TCP IP connection auto reset!");
    EXPECT_FALSE(c.client.link().ModbusTimedOut);
    EXPECT_FALSE(c.client.Timer_reconnect().isActive());
    EXPECT_TRUE(waitUntil([&] { return peer.connections() == 2; }));
    c.client.requests().RegValues[0] = 99;
    EXPECT_EQ(c.write(10, 1), std::vector<std::string>{"Registers written"});
    EXPECT_EQ(peer.holding(10), 99);
}

TEST(ModbusClient, ServerStoppedAndStartedAgainIsWrittenToAfterTheReconnect)
{
    ModbusPeer peer;
    Client c(peer.port(), {.reconnectMs = 200});
    c.connect();
    peer.stop();
    // The link is gone without a word; the flags still say connected until a write finds out.
    ASSERT_TRUE(waitUntil([&] { return c.client.socket().State() != 7; }));
    EXPECT_TRUE(c.client.link().TcpConnected);
    EXPECT_EQ(c.write(0, 1), std::vector<std::string>{"Error writting registers"});
    EXPECT_TRUE(c.client.Timer_reconnect().isActive());

    // Refused while the server is down, every reconnect period.
    ASSERT_TRUE(waitUntil([&] { return c.view.status.text.starts_with("Can't connect"); }));
    EXPECT_EQ(c.view.status.text, "Can't connect to 127.0.0.1  State:  9");
    EXPECT_TRUE(c.client.Timer_reconnect().isActive());
    peer.start();
    ASSERT_TRUE(waitUntil([&] { return c.view.status.text == "Connected"; }));
    c.client.requests().RegValues[0] = 5;
    EXPECT_EQ(c.write(0, 1), std::vector<std::string>{"Registers written"});
    EXPECT_EQ(peer.holding(0), 5);
}

TEST(ModbusClient, ThreeRefusedAttemptsLock)
{
    ModbusPeer peer;
    const int port = peer.port();
    peer.stop();
    Client c(port);
    for (int i = 0; i < 3; ++i) {
        c.attempt();
        EXPECT_EQ(c.view.status, (modbus::StatusLine{"Can't connect to 127.0.0.1  State:  9", modbus::kRed}));
    }
    EXPECT_TRUE(c.client.link().TcpConnectLocked);
    peer.start();
    c.client.TCP_connect(1);
    EXPECT_EQ(c.view.status, (modbus::StatusLine{"Connection locked", modbus::kYellow}));
    EXPECT_EQ(peer.connections(), 0);
    c.client.connection().res_con_Click();
    ASSERT_TRUE(waitUntil([&] { return c.view.status.text == "Connected"; }));
    EXPECT_FALSE(c.client.Timer_reconnect().isActive());  // automatic connection is off
}

TEST(ModbusClient, AnAttemptStillUnderWayIsGivenUpWhenTheWaitIsOver)
{
    StalledListener stalled;
    Client c(stalled.port);
    c.tcp.TcpAutoConnect = 1;
    // The attempt returns at once: its wait is a state, not a loop inside the caller.
    c.client.TCP_connect(1);
    EXPECT_TRUE(c.client.connection().attemptWaiting());
    EXPECT_TRUE(c.view.statuses.empty());
    ASSERT_TRUE(waitUntil([&] { return !c.client.connection().attemptWaiting(); }));
    EXPECT_EQ(c.view.status.text, "Can't connect to 127.0.0.1  State:  6");
    // Given up: it cannot complete later behind a flag that says not connected.
    EXPECT_EQ(c.client.socket().State(), 0);
    EXPECT_EQ(c.client.socket().socketDescriptor(), -1);
    EXPECT_FALSE(c.client.link().TcpConnected);
    EXPECT_TRUE(c.client.Timer_reconnect().isActive());
}

TEST(ModbusClient, TargetsThatCannotBeReachedFailAsAttempts)
{
    const struct {
        const char* host;
        const char* port;
        const char* status;
    } cases[] = {
        {"127.0.0.1", "70000", "Can't connect to 127.0.0.1  State:  9"},
        {"127.0.0.1", "-1", "Can't connect to 127.0.0.1  State:  9"},
        {"", "502", "Can't connect to   State:  9"},
        {"no host.invalid", "502", "Can't connect to no host.invalid  State:  9"},
    };
    for (const auto& c : cases) {
        Client client(0);
        client.view.host = c.host;
        client.view.port = c.port;
        client.client.TCP_connect(1);
        EXPECT_TRUE(waitUntil([&] { return !client.client.connection().attemptWaiting(); }, 3000))
            << c.host << ":" << c.port;
        EXPECT_EQ(client.view.status.text, c.status);
        EXPECT_EQ(client.client.socket().State(), 0);
    }
    // A name that resolves nowhere fails the same way, whatever the resolver answers in the wait.
    Client named(502);
    named.view.host = "modbus-server.invalid";
    named.attempt();
    EXPECT_TRUE(named.view.status.text.starts_with("Can't connect to modbus-server.invalid  State:  "));
    EXPECT_EQ(named.client.socket().State(), 0);
}

TEST(ModbusClient, AFloodOfBytesIsReadInBoundedPiecesAndWritesRecover)
{
    ModbusPeer peer;
    Client c(peer.port(), {.replyTickMs = 2, .reconnectMs = 200});
    c.connect();
    std::size_t received = 0;
    qsizetype largest = 0;
    QObject::connect(&c.client.socket(), &modbus::TcpClient::DataArrival, [&](const QByteArray& b) {
        received += static_cast<std::size_t>(b.size());
        largest = std::max(largest, b.size());
        EXPECT_LT(c.client.requests().bufferedBytes(), 259u);
    });
    constexpr std::size_t kFlood = 8 * 1024 * 1024;
    ASSERT_TRUE(waitUntil([&] { return peer.connections() == 1; }));
    peer.sendUnasked(kFlood);
    ASSERT_TRUE(waitUntil([&] { return received >= kFlood; }, 20000)) << received;
    EXPECT_LE(largest, 64 * 1024);
    EXPECT_EQ(c.view.status.text, "Connected");
    // The next write is acknowledged, or times out and the reconnect brings a clean link.
    c.client.requests().RegValues[0] = 3;
    ASSERT_TRUE(waitUntil([&] {
        c.client.FC16MB_write(20, 1);
        return c.view.status.text == "Registers written";
    }, 10000));
    EXPECT_EQ(peer.holding(20), 3);
}

TEST(ModbusClient, RequestsDoNotNest)
{
    ModbusPeer peer;
    peer.setDelay(std::chrono::milliseconds(150));
    Client c(peer.port());
    c.connect();
    int tries = 0;
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (!c.client.requests().inFlight())
            return;  // only while the write waits for its reply
        ++tries;
        c.client.FC16MB_write(30, 2);  // a send tick during the wait
        c.client.requests().startRead(0, 1);
    });
    again.start(10);
    EXPECT_EQ(c.write(30, 2), std::vector<std::string>{"Registers written"});
    again.stop();
    EXPECT_GE(tries, 3);
    EXPECT_EQ(peer.requestCount(), 1u);
}

// The attempt's outcome follows the server's answer, not the end of the
// bounded wait: with a wait of an hour, a server that accepts at once is
// shown connected at once.
TEST(ModbusClient, AnAttemptEndsWhenTheServerAccepts)
{
    ModbusPeer peer;
    Client c(peer.port(), {.connectWaitMs = 3600 * 1000});
    c.client.TCP_connect(1);
    ASSERT_TRUE(waitUntil([&] { return c.view.status.text == "Connected"; }));
    EXPECT_FALSE(c.client.connection().attemptWaiting());
    EXPECT_FALSE(c.client.connectWait().isActive());
    EXPECT_TRUE(c.client.link().TcpConnected);
}

// The periods the program runs with: the reply timer's tick, whose 101st
// declares the time-out (about 1.6 s), the bounded connect wait and the
// reconnect period.
TEST(ModbusClient, TheRealTimings)
{
    RecordingView view;
    settings::TcpSettings tcp;
    ModbusClient client(tcp, view);
    EXPECT_EQ(client.Timer1().interval(), 16);
    EXPECT_FALSE(client.Timer1().isSingleShot());
    EXPECT_EQ(client.Timer1().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(modbus::ModbusRequests::kTimeOutTicks, 101);
    EXPECT_EQ(client.connectWait().interval(), 500);
    EXPECT_TRUE(client.connectWait().isSingleShot());
    EXPECT_EQ(client.Timer_reconnect().interval(), 40000);
    EXPECT_FALSE(client.Timer_reconnect().isSingleShot());
    EXPECT_FALSE(client.Timer1().isActive());
    EXPECT_FALSE(client.Timer_reconnect().isActive());
}

}  // namespace
