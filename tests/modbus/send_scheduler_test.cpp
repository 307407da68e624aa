// The send cycle 1, 8, 2, 3 with its gates, the in-flight and connection waits.

#include "modbus/send_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds settings with automatic connection on (1) and the four gates as given; the linear gate is
// a uint8 while the other three are int16.
settings::TcpSettings gates(int linear, int sysStat, int polar, int parameter)
{
    settings::TcpSettings t;
    t.TcpAutoConnect = 1;
    t.TcpLinearEnabled = static_cast<std::uint8_t>(linear);
    t.TcpSysStatEnabled = static_cast<std::int16_t>(sysStat);
    t.TcpPolarEnabled = static_cast<std::int16_t>(polar);
    t.TcpParameterEnabled = static_cast<std::int16_t>(parameter);
    return t;
}

// Runs ticks and writes down, per tick, the type sent ("-" for none) and the state after it.
std::string run(modbus::SendScheduler& s, const settings::TcpSettings& t, int ticks, bool inFlight = false,
                bool connected = true)
{
    // Each tick adds a 4-character token such as "8/2 " as long as the type and the state are
    // single digits, which the callers rely on to count ticks from the expected string.
    std::string out;
    for (int i = 0; i < ticks; ++i) {
        std::string sent = "-";
        // The callback fires only when a block is due; the evaluator index passed to it must
        // always be 0 here.
        s.Timer_TCP_Timer(t, inFlight, connected, [&](std::int16_t index, std::int16_t typ) {
            EXPECT_EQ(index, 0);
            sent = std::to_string(typ);
        });
        out += sent + "/" + std::to_string(s.TcpSendState) + " ";
    }
    return out;
}

// State 0 sends type 1, state 1 sends type 8, state 2 sends type 2 and state 3 sends type 3, then
// it wraps to 0. A type whose gate is not exactly 1 is skipped, but the state still advances one
// step per tick.
TEST(SendScheduler, CycleAndGates)
{
    const struct {
        const char* name;
        settings::TcpSettings tcp;
        const char* ticks;
    } cases[] = {
        {"all on: 1, 8, 2, 3", gates(1, 1, 1, 1), "1/1 8/2 2/3 3/0 1/1 8/2 "},
        {"all off: the state steps on", gates(0, 0, 0, 0), "-/1 -/2 -/3 -/0 -/1 -/2 "},
        {"only parameter data: every fourth tick", gates(0, 0, 0, 1), "-/1 -/2 -/3 3/0 -/1 -/2 -/3 3/0 "},
        {"linear and polar", gates(1, 0, 1, 0), "1/1 -/2 2/3 -/0 1/1 -/2 "},
        {"a gate of 2 is no gate of 1", gates(2, 1, 0, 0), "-/1 8/2 -/3 -/0 "},
    };
    for (const auto& c : cases) {
        modbus::SendScheduler s;
        // The tick count comes from the expected string's length: for example, 24 characters
        // divided by 4 gives 6 ticks.
        EXPECT_EQ(run(s, c.tcp, static_cast<int>(std::string(c.ticks).size() / 4), false, true), c.ticks) << c.name;
    }
}

// An enabled type that cannot be sent holds the state where it is, leaving TcpSendType at the type
// that is waiting. Being in flight blocks a send just as being disconnected does.
TEST(SendScheduler, WaitsAtAnEnabledTypeWhileNotConnectedOrInFlight)
{
    const auto all = gates(1, 1, 1, 1);
    modbus::SendScheduler s;
    EXPECT_EQ(run(s, all, 3, false, false), "-/0 -/0 -/0 ");
    EXPECT_EQ(s.TcpSendType, 1);
    EXPECT_EQ(run(s, all, 1, false, true), "1/1 ");
    EXPECT_EQ(run(s, all, 2, true, true), "-/1 -/1 ");
    EXPECT_EQ(s.TcpSendType, 8);
    EXPECT_EQ(run(s, all, 1, false, true), "8/2 ");

    // A disabled type is passed over even while not connected.
    modbus::SendScheduler t;
    // State 0 (linear, off) and state 1 (system status, off) advance, then state 2 waits because
    // polar is on but there is no connection.
    EXPECT_EQ(run(t, gates(0, 0, 1, 0), 4, false, false), "-/1 -/2 -/2 -/2 ");
}

// Any automatic-connection value other than 1, including 2, stops the cycle without moving the
// state. Setting it back to 1 resumes from the state it stopped at.
TEST(SendScheduler, AutomaticConnectionOffFreezesTheCycle)
{
    auto tcp = gates(1, 1, 1, 1);
    modbus::SendScheduler s;
    EXPECT_EQ(run(s, tcp, 2), "1/1 8/2 ");
    tcp.TcpAutoConnect = 0;
    EXPECT_EQ(run(s, tcp, 3), "-/2 -/2 -/2 ");
    tcp.TcpAutoConnect = 2;
    EXPECT_EQ(run(s, tcp, 1), "-/2 ");
    tcp.TcpAutoConnect = 1;
    EXPECT_EQ(run(s, tcp, 2), "2/3 3/0 ");
}

}  // namespace
