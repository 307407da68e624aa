#pragma once
// The Modbus TCP export's settings: keys of the program's section of the
// private-profile file, read once at start-up into a record of their own.

#include <cstdint>
#include <filesystem>
#include <string>

namespace settings {

struct TcpSettings {
    std::string TcpIpAddress;               // IPAdr, as typed
    std::uint16_t TcpPort = 0;              // IPport
    std::int32_t TcpRegBase = 0;            // REGBase
    std::int16_t TcpRegCount = 0;           // REGNumber
    std::uint8_t TcpAutoConnect = 0;        // IPAutoC
    std::uint8_t TcpLinearEnabled = 0;      // IPenaTRS
    std::int16_t TcpPolarEnabled = 0;       // IPpolar
    std::int16_t TcpSysStatEnabled = 0;     // IPsysstat
    std::int16_t TcpParameterEnabled = 0;   // IPparameter
    std::int32_t TcpManualStart = 0;        // Sendbase
    std::uint8_t TcpRegView = 0;            // REGView
    std::uint8_t TcpRefreshRate = 0;        // IPRefresh: 0 slow, 1 medium, 2 fast
};

// Reads the keys in their fixed order from the file in workingDir. A number
// that does not fit its value's type ends reading at that key: it and every
// later value keep what they held. Nothing is reported.
void LoadTcpSettings(const std::filesystem::path& workingDir, TcpSettings& tcp);

}  // namespace settings
