#pragma once
// Stand-ins around the Modbus client logic: the window's status line and
// register boxes as recorded texts, and a socket with its timers whose
// attempts stay under way (state 6) until the test decides them.

#include "modbus/modbus_host.h"
#include "modbus/modbus_requests.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace modbustest {

// What the window shows: the status line (every text in order) and the register boxes.
struct RecordedScreen {
    void record(const modbus::StatusLine& s)
    {
        status = s;
        statuses.push_back(s.text);
    }
    void recordBox(int box, const std::string& text) { boxes.at(static_cast<std::size_t>(box)) = text; }

    modbus::StatusLine status{"Disconnected", modbus::kRed};
    std::vector<std::string> statuses;
    std::array<std::string, modbus::kRegisterBoxes> boxes{};
};

// The window as the real client sees it, with the target in two strings.
class RecordingView : public modbus::ModbusClientView, public RecordedScreen {
public:
    std::string hostText() const override { return host; }
    std::string portText() const override { return port; }
    void showStatus(const modbus::StatusLine& s) override { record(s); }
    void showRegister(int box, const std::string& text) override { recordBox(box, text); }

    std::string host = "127.0.0.1";
    std::string port;
};

class FakeHost : public modbus::ModbusHost, public RecordedScreen {
public:
    std::int16_t State() const override { return state; }
    void Connect(const std::string& h, std::int32_t p) override
    {
        journal.push_back("connect " + h + " " + std::to_string(p));
        state = stateAfterConnect;
    }
    void Close() override
    {
        journal.push_back("close");
        state = 0;
        if (afterClose)
            afterClose();
    }
    void SendData(std::span<const std::uint8_t> bytes) override
    {
        sent.emplace_back(bytes.begin(), bytes.end());
        if (duringSend)
            duringSend();
    }
    std::string hostText() const override { return host; }
    std::string portText() const override { return port; }
    void showStatus(const modbus::StatusLine& s) override { record(s); }
    void showRegister(int box, const std::string& text) override { recordBox(box, text); }
    void setReplyTimer(bool enabled) override { replyTimer = enabled; }
    void setReconnectTimer(bool enabled) override
    {
        if (enabled && !reconnectTimer)
            ++reconnectStarts;
        reconnectTimer = enabled;
    }
    void setConnectWait(bool enabled) override
    {
        if (enabled)
            journal.push_back("wait");
        connectWait = enabled;
    }

    std::int16_t state = 0;
    std::int16_t stateAfterConnect = 6;  // 9: the attempt could not even start
    std::function<void()> duringSend;
    std::function<void()> afterClose;  // as the client tells its requests
    std::vector<std::string> journal;
    std::vector<std::vector<std::uint8_t>> sent;
    std::string host = "10.0.0.5";
    std::string port = "502";
    bool replyTimer = false;
    bool reconnectTimer = false;
    int reconnectStarts = 0;
    bool connectWait = false;
};

}  // namespace modbustest
