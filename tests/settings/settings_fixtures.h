#pragma once
// Helpers for the settings tests: a recording SettingsHost, CR LF joining and
// settings file texts.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_host.h"

namespace settingstest {

// Records every call in order; each port operation can be told to fail.
class FakeSettingsHost : public settings::SettingsHost {
public:
    bool open = false;
    bool rejectCommPort = false;
    bool rejectSettings = false;
    bool openFails = false;
    bool closeFails = false;
    std::vector<std::string> calls;
    struct Box {
        std::string caption;
        std::string text;
    };
    std::vector<Box> boxes;
    int startEnabled = -1;  // -1: never set

    bool portIsOpen() const override { return open; }
    bool setCommPort(std::int16_t port) override
    {
        calls.push_back("port " + std::to_string(port));
        return !rejectCommPort;
    }
    bool setSettings(const std::string& s) override
    {
        calls.push_back("settings " + s);
        return !rejectSettings;
    }
    bool openPort() override
    {
        calls.push_back("open");
        if (openFails)
            return false;
        open = true;
        return true;
    }
    bool closePort() override
    {
        calls.push_back("close");
        if (closeFails)
            return false;
        open = false;
        return true;
    }
    void setStartEnabled(bool enabled) override
    {
        calls.push_back(enabled ? "start on" : "start off");
        startEnabled = enabled ? 1 : 0;
    }
    void showCriticalMessage(const std::string& caption, const std::string& text) override
    {
        calls.push_back("box");
        boxes.push_back({caption, text});
    }
};

inline std::string crlf(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

inline constexpr char kSettingsName[] = "Ravo-derevu1.ini";

// A settings file of the current version: the given lines after the header,
// each ended by CR LF.
inline std::string settingsText(const std::vector<std::string>& lines)
{
    return "[RAVO-LOGGER Version 3.16_1]\r\n" + crlf(lines);
}

}  // namespace settingstest
