/*
 * Steps the automatic send cycle once per tick: kCycle fixes the order and each row's enable flag,
 * and TcpSendState is the only position carried from one tick to the next.
 */
#include "modbus/send_scheduler.h"

#include "modbus/register_map.h"

#include <array>

namespace modbus {

namespace {

using Settings = settings::TcpSettings;

struct CycleRow {
    std::int16_t typ;
    int (*gate)(const Settings&);  // the block goes out only when this is 1
};

const std::array<CycleRow, 4> kCycle = {{
    {LinearData.typ, [](const Settings& t) -> int { return t.TcpLinearEnabled; }},
    {SystemStatus.typ, [](const Settings& t) -> int { return t.TcpSysStatEnabled; }},
    {LinearDataAdvanced.typ, [](const Settings& t) -> int { return t.TcpPolarEnabled; }},
    {ParameterData.typ, [](const Settings& t) -> int { return t.TcpParameterEnabled; }},
}};

}  // namespace

void SendScheduler::Timer_TCP_Timer(const settings::TcpSettings& tcp, bool requestInFlight, bool TcpConnected,
                                    const Send& TCP_send)
{
    if (tcp.TcpAutoConnect != 1)
        return;
    // The modulo keeps an out-of-range state inside the table: 5 reads position 1.
    const std::size_t position = static_cast<std::size_t>(TcpSendState) % kCycle.size();
    const CycleRow& row = kCycle[position];
    const auto next = static_cast<std::int16_t>((position + 1) % kCycle.size());
    TcpSendType = row.typ;
    // A disabled type moves the cycle on in this same tick, without sending.
    if (row.gate(tcp) != 1) {
        TcpSendState = next;
        return;
    }
    // The position stays, so the same block is tried again on a later tick.
    if (requestInFlight || !TcpConnected)
        return;
    TCP_send(TcpEvaIndex, TcpSendType);
    // With one Evaluator every send moves the cycle on: state 0 sends type 1, then state is 1.
    if (++TcpEvaIndex >= kEvaluators) {
        TcpEvaIndex = 0;
        TcpSendState = next;
    }
}

}  // namespace modbus
