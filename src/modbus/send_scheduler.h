#pragma once
// The send cycle of the automatic transmission: one position per tick of the
// main window's Modbus tick, data types 1, 8, 2, 3 in turn. A position whose
// data type is not enabled is passed over in its tick; an enabled one waits
// while a request is in flight or the client is not connected, and moves on
// once its block has been sent, refused or timed out.

#include "settings/tcp_settings.h"

#include <cstdint>
#include <functional>

namespace modbus {

class SendScheduler {
public:
    // Writes the block of data type typ for Evaluator index; returns when the
    // write has ended, however it ended.
    using Send = std::function<void(std::int16_t index, std::int16_t typ)>;

    void Timer_TCP_Timer(const settings::TcpSettings& tcp, bool requestInFlight, bool TcpConnected,
                         const Send& TCP_send);

    std::int16_t TcpSendState = 0;  // position in the cycle, 0..3
    std::int16_t TcpSendType = 0;   // data type of that position
    std::int16_t TcpEvaIndex = 0;   // Evaluator whose block is next; one Evaluator, so always 0

private:
    static constexpr std::int16_t kEvaluators = 1;
};

}  // namespace modbus
