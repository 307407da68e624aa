#pragma once
// The main settings: read from the settings file into the Config record, with
// a new file built when the header does not match, out-of-range values
// replaced, the serial port test-opened, and one message box for the operator.

#include <cstdint>
#include <string>

#include "settings/rd_wr_config.h"
#include "settings/settings_host.h"

namespace settings {

inline constexpr char kConfigFileName[] = "Ravo-derevu1.ini";
inline constexpr char kConfigHeader[] = "[RAVO-LOGGER Version 3.16_1]";
inline constexpr char kSettingsErrorCaption[] = "Ravo-logger.ini   File Error!!";

// The settings held for the whole run; one instance, passed by reference.
struct Config {
    std::string ConfigFileName;
    std::string ConfigHeader;
    std::string Installation;
    std::int16_t ComPort = 0;
    std::string BaudRate;          // as stored, possibly ""
    std::int16_t RefreshMode = 0;  // 1 = 250 ms, 2 = 500 ms, 3 = 1000 ms display tick
    std::string Password;          // stored form (see password.h)
    std::string LogDir;            // ends in "/"; file names are appended to it
    std::int16_t AutoStart = 0;
    std::int16_t SwapDate = 0;
};

// Loads the main settings into config and baudSetting (the baud rate given to
// the serial port: BAUDRATE, or "9600" when that is empty). A password that
// cfg holds for the file is the stop password, whatever the file says; any
// repair written on the way carries it into the file. Always returns; a
// failure on the way ends loading there, the members read so far keeping their
// new values and the rest their old ones, with no message and "Start" as it was.
void LoadSettings(Config& config, std::string& baudSetting, RdWrConfig& cfg, SettingsHost& host);

}  // namespace settings
