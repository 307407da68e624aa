// The connection: attempts and their outcome, the lock count, disconnect,
// reset and the reconnect timer, against a socket whose events the test
// delivers.

#include "modbus/tcp_connection.h"

#include "fake_modbus_host.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using modbus::kGreen;
using modbus::kRed;
using modbus::kYellow;
using modbustest::FakeHost;

struct Fixture {
    Fixture() { tcp.TcpAutoConnect = 0; }
    settings::TcpSettings tcp;
    modbus::LinkState link;
    FakeHost host;
    modbus::TcpConnection connection{link, tcp, host};

    // Decides the attempt under way: 6 lets the bounded wait run out with the
    // attempt still under way; any other state arrives as the socket's event.
    void decide(std::int16_t outcome)
    {
        ASSERT_TRUE(connection.attemptWaiting());
        ASSERT_TRUE(host.connectWait);
        if (outcome == 6) {
            connection.connectWaitOver();
        } else {
            host.state = outcome;
            connection.stateChanged();
        }
        EXPECT_FALSE(connection.attemptWaiting());
        EXPECT_FALSE(host.connectWait);
    }
    int attempts() const
    {
        int n = 0;
        for (const auto& j : host.journal)
            n += j.starts_with("connect ");
        return n;
    }
};

// Steps: "S" an attempt that connects, "F" one that fails with the socket in
// error, "L" a Connect click that is refused while locked, "drop" the server
// closing the link, "D" the Disconnect button, "R" Reset connection, "T" a
// tick of the reconnect timer. After each step: locked flag and failure count.
TEST(TcpConnection, LockComesAtTheThirdFailureSinceTheLastLock)
{
    const struct {
        const char* name;
        const char* steps;
        const char* after;  // per step: L or - for the lock, then the failure count
    } cases[] = {
        {"three failures in a row", "F F F L", "-1 -2 L0 L0"},
        {"two failures, one success, one failure", "F F S drop F L", "-1 -2 -2 -2 L0 L0"},
        {"Disconnect unlocks but keeps the count", "F F F D F", "-1 -2 L0 -0 -1"},
        {"Reset connection unlocks and tries", "F F F R S", "-1 -2 L0 -1 -1"},
        {"the reconnect tick unlocks and tries", "F F F T", "-1 -2 L0 -1"},
        {"the count runs on after a lock", "F F F D F F F", "-1 -2 L0 -0 -1 -2 L0"},
    };
    for (const auto& c : cases) {
        Fixture f;
        std::istringstream steps(c.steps);
        std::string step, after;
        while (steps >> step) {
            if (step == "S" || step == "F" || step == "L") {
                f.connection.Connect_Click();
                if (step != "L")
                    f.decide(step == "S" ? 7 : 9);
            } else if (step == "drop") {
                f.host.state = 8;
            } else if (step == "D") {
                f.connection.cmd_discon_Click();
            } else if (step == "R") {
                f.connection.res_con_Click();
                f.decide(9);
            } else if (step == "T") {
                f.connection.Timer_reconnect_Timer();
                f.decide(9);
            }
            after += (after.empty() ? "" : " ") + std::string(f.link.TcpConnectLocked ? "L" : "-") +
                     std::to_string(f.link.TcpConnectFailures);
        }
        EXPECT_EQ(after, c.after) << c.name;
    }
}

TEST(TcpConnection, SuccessfulAttemptConnectsAndClearsTheTimeOut)
{
    Fixture f;
    f.link.ModbusTimedOut = true;
    f.host.reconnectTimer = true;
    f.host.port = " 502.5";
    f.connection.TCP_connect(1);
    f.decide(7);
    EXPECT_EQ(f.host.journal, (std::vector<std::string>{"connect 10.0.0.5 502", "wait"}));
    EXPECT_TRUE(f.link.TcpConnected);
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"Connected", kGreen}));
    EXPECT_FALSE(f.link.ModbusTimedOut);
    EXPECT_FALSE(f.host.reconnectTimer);
}

TEST(TcpConnection, FailedAttemptShowsTheStateAndIsGivenUp)
{
    const struct {
        std::int16_t stateAtEnd;  // 6: still connecting when the wait ended; 9: refused
        const char* text;
    } cases[] = {
        {6, "Can't connect to 10.0.0.5  State:  6"},
        {9, "Can't connect to 10.0.0.5  State:  9"},
        {0, "Can't connect to 10.0.0.5  State:  0"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.link.TcpConnected = true;  // from an earlier link the server dropped
        f.host.state = 8;
        f.connection.TCP_connect(1);
        f.decide(c.stateAtEnd);
        EXPECT_EQ(f.host.status, (modbus::StatusLine{c.text, kRed}));
        EXPECT_FALSE(f.link.TcpConnected);
        // A late completion can no longer bring the link up behind the flags.
        EXPECT_EQ(f.host.state, 0);
        std::vector<std::string> journal = {"close", "connect 10.0.0.5 502", "wait"};
        if (c.stateAtEnd != 0)
            journal.push_back("close");
        EXPECT_EQ(f.host.journal, journal) << c.stateAtEnd;
    }
}

TEST(TcpConnection, FailedAttemptStartsTheReconnectTimerOnlyWithAutomaticConnection)
{
    for (const std::uint8_t autoConnect : {0, 1, 2}) {
        Fixture f;
        f.tcp.TcpAutoConnect = autoConnect;
        f.connection.TCP_connect(1);
        f.decide(9);
        f.connection.TCP_connect(1);
        f.decide(9);
        EXPECT_EQ(f.host.reconnectTimer, autoConnect == 1) << int{autoConnect};
        // A running timer is not started anew (which would put its tick off).
        EXPECT_EQ(f.host.reconnectStarts, autoConnect == 1 ? 1 : 0);
    }
}

TEST(TcpConnection, LockedConnectMakesNoAttempt)
{
    Fixture f;
    f.link.TcpConnectLocked = true;
    f.connection.Connect_Click();
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"Connection locked", kYellow}));
    EXPECT_EQ(f.attempts(), 0);

    f.connection.cmd_discon_Click();
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"Disconnected", kRed}));
    EXPECT_FALSE(f.link.TcpConnectLocked);
    EXPECT_TRUE(f.host.journal.empty());  // a closed socket is not closed again

    f.connection.Connect_Click();
    f.decide(7);
    EXPECT_EQ(f.attempts(), 1);
    EXPECT_TRUE(f.link.TcpConnected);
}

TEST(TcpConnection, WhileConnectedConnectAndResetChangeNothingElse)
{
    Fixture f;
    f.host.state = 7;
    f.link.TcpConnected = true;
    f.link.ModbusTimedOut = true;
    f.link.TcpConnectFailures = 2;
    f.connection.Connect_Click();
    f.connection.res_con_Click();
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"TCP IP connection reset!", kGreen}));
    EXPECT_TRUE(f.link.ModbusTimedOut);
    EXPECT_EQ(f.link.TcpConnectFailures, 2);
    EXPECT_EQ(f.attempts(), 0);

    // The reconnect tick closes first, so its attempt really connects and clears the time-out.
    f.host.reconnectTimer = true;
    f.connection.Timer_reconnect_Timer();
    f.decide(7);
    EXPECT_EQ(f.host.statuses.end()[-2], "TCP IP connection auto reset!");
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"Connected", kGreen}));
    EXPECT_FALSE(f.link.ModbusTimedOut);
    EXPECT_FALSE(f.host.reconnectTimer);
    EXPECT_EQ(f.host.journal, (std::vector<std::string>{"close", "connect 10.0.0.5 502", "wait"}));
}

TEST(TcpConnection, AttemptsDoNotNest)
{
    Fixture f;
    f.connection.TCP_connect(1);
    // A click or the start-up connect while the attempt waits for its outcome.
    f.connection.TCP_connect(1);
    f.connection.res_con_Click();
    EXPECT_EQ(f.attempts(), 1);
    EXPECT_EQ(f.host.statuses, std::vector<std::string>{"TCP IP connection reset!"});
    f.decide(7);
    EXPECT_EQ(f.attempts(), 1);
    EXPECT_EQ(f.host.status.text, "Connected");
}

// The outcome is the socket's: an attempt ends with the socket's event, not
// with the bounded wait, which is over with it and changes nothing later.
TEST(TcpConnection, TheSocketsEventDecidesTheAttempt)
{
    const struct {
        std::int16_t state;
        const char* status;
        bool connected;
    } cases[] = {
        {7, "Connected", true},
        {9, "Can't connect to 10.0.0.5  State:  9", false},
        {0, "Can't connect to 10.0.0.5  State:  0", false},
        {8, "Can't connect to 10.0.0.5  State:  8", false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.connection.TCP_connect(1);
        EXPECT_TRUE(f.connection.attemptWaiting());
        EXPECT_TRUE(f.host.connectWait);
        EXPECT_TRUE(f.host.statuses.empty()) << c.state;
        // Still under way: the socket says so again, nothing is decided.
        f.connection.stateChanged();
        EXPECT_TRUE(f.connection.attemptWaiting());

        f.host.state = c.state;
        f.connection.stateChanged();
        EXPECT_FALSE(f.connection.attemptWaiting()) << c.state;
        EXPECT_FALSE(f.host.connectWait) << c.state;
        EXPECT_EQ(f.host.status.text, c.status);
        EXPECT_EQ(f.link.TcpConnected, c.connected);
        const auto shown = f.host.statuses;
        f.connection.connectWaitOver();
        EXPECT_EQ(f.host.statuses, shown) << c.state;
        EXPECT_EQ(f.link.TcpConnectFailures, c.connected ? 0 : 1);
    }
}

TEST(TcpConnection, AnAttemptThatCannotStartFailsAtOnce)
{
    Fixture f;
    f.host.stateAfterConnect = 9;  // a port out of range
    f.connection.TCP_connect(1);
    EXPECT_FALSE(f.connection.attemptWaiting());
    EXPECT_FALSE(f.host.connectWait);
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"Can't connect to 10.0.0.5  State:  9", kRed}));
    EXPECT_EQ(f.link.TcpConnectFailures, 1);
}

// Save, Disconnect and the reconnect tick close the link on purpose: an
// attempt still waiting then has not failed. It is neither shown nor counted
// towards the lock, and its bounded wait reports nothing later.
TEST(TcpConnection, ClosingOnPurposeGivesUpAWaitingAttemptQuietly)
{
    const struct {
        const char* name;
        void (*close)(modbus::TcpConnection&);
        std::vector<std::string> statuses;
        int attempts;
    } cases[] = {
        {"Save", [](modbus::TcpConnection& c) { c.closeLink(); }, {}, 1},
        {"Disconnect", [](modbus::TcpConnection& c) { c.cmd_discon_Click(); }, {"Disconnected"}, 1},
        {"reconnect tick", [](modbus::TcpConnection& c) { c.Timer_reconnect_Timer(); },
         {"TCP IP connection auto reset!"}, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.connection.TCP_connect(1);
        c.close(f.connection);
        EXPECT_EQ(f.host.statuses, c.statuses) << c.name;
        EXPECT_EQ(f.link.TcpConnectFailures, 0) << c.name;
        EXPECT_EQ(f.attempts(), c.attempts) << c.name;
        EXPECT_EQ(f.host.journal[2], "close") << c.name;
        if (c.attempts == 2) {
            // The tick's own attempt is the one that waits now.
            EXPECT_TRUE(f.connection.attemptWaiting()) << c.name;
            EXPECT_TRUE(f.host.connectWait) << c.name;
        } else {
            EXPECT_FALSE(f.connection.attemptWaiting()) << c.name;
            EXPECT_FALSE(f.host.connectWait) << c.name;
            f.connection.connectWaitOver();
            f.connection.stateChanged();
            EXPECT_EQ(f.host.statuses, c.statuses) << c.name;
        }
    }
}

TEST(TcpConnection, OtherModesAndDisconnect)
{
    Fixture f;
    for (const std::uint8_t mode : {0, 2, 255})
        f.connection.TCP_connect(mode);
    EXPECT_TRUE(f.host.journal.empty());
    EXPECT_EQ(f.host.statuses.size(), 0u);

    f.host.state = 7;
    f.link.TcpConnected = true;
    f.link.TcpConnectLocked = true;
    f.link.ModbusTimedOut = true;
    f.host.reconnectTimer = true;
    f.connection.TCP_disconnect();
    EXPECT_EQ(f.host.journal, std::vector<std::string>{"close"});
    EXPECT_FALSE(f.link.TcpConnected);
    EXPECT_EQ(f.host.status, (modbus::StatusLine{"Disconnected", kRed}));
    // The lock, the time-out and the reconnect timer are not the disconnect's business.
    EXPECT_TRUE(f.link.TcpConnectLocked);
    EXPECT_TRUE(f.link.ModbusTimedOut);
    EXPECT_TRUE(f.host.reconnectTimer);
}

TEST(TcpConnection, PortOfTheBoxText)
{
    const struct {
        const char* text;
        std::int32_t port;
    } cases[] = {
        {"502", 502},     {" 502.5", 502}, {"503.5", 504},  {"50000", 50000}, {"70000", 70000},
        {"-5", -5},       {"", 0},         {"abc", 0},      {"&H1F6", 502},
        {"1e12", std::numeric_limits<std::int32_t>::max()}, {"-1e12", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modbus::portOf(c.text), c.port) << c.text;
}

}  // namespace
