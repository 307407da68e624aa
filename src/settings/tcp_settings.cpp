#include "settings/tcp_settings.h"

#include <limits>

#include "common/text_format.h"
#include "settings/ini_file.h"

namespace settings {

namespace {

// The key's number, rounded halves to even, stored when it fits the target's
// type; false when it does not.
template <typename T>
bool readNumber(const std::filesystem::path& workingDir, const char* key, T& target)
{
    const double v = common::RoundHalfEven(common::LeadingValue(ReadIni(workingDir, key)));
    if (!(v >= static_cast<double>(std::numeric_limits<T>::min()) &&
          v <= static_cast<double>(std::numeric_limits<T>::max())))
        return false;
    target = static_cast<T>(v);
    return true;
}

}  // namespace

void LoadTcpSettings(const std::filesystem::path& workingDir, TcpSettings& tcp)
{
    tcp.TcpIpAddress = ReadIni(workingDir, "IPAdr");
    // Short-circuit: the first number that does not fit ends the reading.
    (void)(readNumber(workingDir, "IPport", tcp.TcpPort) &&
           readNumber(workingDir, "REGBase", tcp.TcpRegBase) &&
           readNumber(workingDir, "REGNumber", tcp.TcpRegCount) &&
           readNumber(workingDir, "IPAutoC", tcp.TcpAutoConnect) &&
           readNumber(workingDir, "IPenaTRS", tcp.TcpLinearEnabled) &&
           readNumber(workingDir, "IPpolar", tcp.TcpPolarEnabled) &&
           readNumber(workingDir, "IPsysstat", tcp.TcpSysStatEnabled) &&
           readNumber(workingDir, "IPparameter", tcp.TcpParameterEnabled) &&
           readNumber(workingDir, "Sendbase", tcp.TcpManualStart) &&
           readNumber(workingDir, "REGView", tcp.TcpRegView) &&
           readNumber(workingDir, "IPRefresh", tcp.TcpRefreshRate));
}

}  // namespace settings
