#pragma once
// What loading the settings needs of the main window: its serial port (set
// up and test-opened with the settings read), the "Start" menu item and the
// message box. The main window implements it; tests use a fake.

#include <cstdint>
#include <string>

namespace settings {

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // The serial port. The setters answer false when the port refuses the
    // value (a port number or line settings it cannot take); openPort and
    // closePort answer false when the port cannot be opened or closed.
    virtual bool portIsOpen() const = 0;
    virtual bool setCommPort(std::int16_t port) = 0;
    virtual bool setSettings(const std::string& settings) = 0;  // "9600,n,8,1"
    virtual bool openPort() = 0;
    virtual bool closePort() = 0;

    // The "Start" menu item.
    virtual void setStartEnabled(bool enabled) = 0;

    // A modal message box with an OK button and the critical icon; returns
    // when the operator has closed it.
    virtual void showCriticalMessage(const std::string& caption, const std::string& text) = 0;
};

}  // namespace settings
