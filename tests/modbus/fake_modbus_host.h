#pragma once
// A stand-in for the socket, the setup window and the timers around the
// Modbus client logic: it records what the logic did, and each connection
// attempt ends in the state the test scripted for it.

#include "modbus/modbus_host.h"
#include "modbus/modbus_requests.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace modbustest {

class FakeHost : public modbus::ModbusHost {
public:
    std::int16_t State() const override { return state; }
    void Connect(const std::string& h, std::int32_t p) override
    {
        journal.push_back("connect " + h + " " + std::to_string(p));
        state = 6;
    }
    void Close() override
    {
        journal.push_back("close");
        state = 0;
    }
    void SendData(std::span<const std::uint8_t> bytes) override { sent.emplace_back(bytes.begin(), bytes.end()); }
    void waitForConnect() override
    {
        journal.push_back("wait");
        if (duringWait)
            duringWait();
        if (!outcomes.empty()) {
            state = outcomes.front();
            outcomes.pop_front();
        }
    }
    std::string hostText() const override { return host; }
    std::string portText() const override { return port; }
    void showStatus(const modbus::StatusLine& s) override
    {
        status = s;
        statuses.push_back(s.text);
    }
    void showRegister(int box, const std::string& text) override { boxes.at(static_cast<std::size_t>(box)) = text; }
    void setReplyTimer(bool enabled) override { replyTimer = enabled; }
    void setReconnectTimer(bool enabled) override
    {
        if (enabled && !reconnectTimer)
            ++reconnectStarts;
        reconnectTimer = enabled;
    }

    std::int16_t state = 0;
    std::deque<std::int16_t> outcomes;  // the state each attempt's wait ends in
    std::function<void()> duringWait;
    std::vector<std::string> journal;
    std::vector<std::vector<std::uint8_t>> sent;
    std::string host = "10.0.0.5";
    std::string port = "502";
    modbus::StatusLine status{"Disconnected", modbus::kRed};
    std::vector<std::string> statuses;
    std::array<std::string, modbus::kRegisterBoxes> boxes{};
    bool replyTimer = false;
    bool reconnectTimer = false;
    int reconnectStarts = 0;
};

}  // namespace modbustest
