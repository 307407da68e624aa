#include "settings/load_settings.h"

#include <optional>
#include <string_view>
#include <vector>

#include "common/text_format.h"
#include "settings/password.h"

namespace settings {

namespace {

constexpr char kMsgCreated[] = "default Ravo-logger.ini file created !";
constexpr char kMsgUnreadable[] = "settings file cannot be read !";
constexpr char kMsgNoBackup[] = "settings file could not be backed up !";
constexpr char kMsgPort[] = "serial Port not available !";
constexpr char kMsgRefresh[] = "check setup chart, refresh time !";

// A number key as the signed 16-bit value it rounds to; nullopt on overflow.
std::optional<std::int16_t> readInt16(RdWrConfig& cfg, const std::string& file, const char* key)
{
    return common::RoundToInt16(common::LeadingValue(cfg.ReadCfg(file, key)));
}

// Editors save a UTF-8 byte-order mark in front of the first line, and blanks
// or tabs at the end of a line are easily left: neither makes the header
// another version's, whose file would be rebuilt with every setting lost.
bool sameHeaderAsEdited(std::string_view line, std::string_view header)
{
    if (line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line == header;
}

// A file about to be replaced for its header is kept beside it first: the
// rebuild would otherwise take the log folder, the Modbus TCP section and the
// stop password with it, without trace.
bool keepBackup(RdWrConfig& cfg, const std::string& file)
{
    const std::filesystem::path path = cfg.pathOf(file);
    const FileBytes old = readBytes(path);
    if (old.status != ReadStatus::Read)
        return false;
    std::filesystem::path backup = path;
    backup += ".bak";
    return replaceFile(backup, old.bytes, Links::Refuse);
}

enum class Rebuild { Built, Failed, NoBackup };

// A new file with the header and the default values.
Rebuild rebuild(RdWrConfig& cfg, const std::string& file, const std::string& header)
{
    // Hash first: a failure here must not leave a file holding only its header.
    // The whole file is then written in one replacement, which ends where the
    // header and the defaults written key by key would: a start killed on the
    // way must not leave a file without a stop password.
    const std::optional<std::string> password = defaultStopPasswordStoredForm();
    if (!password)
        return Rebuild::Failed;
    if (cfg.lastReadState() == CfgFileState::Read) {
        // A file this user may not rewrite is not replaced; no copy is needed.
        if (!replaceable(cfg.pathOf(file)))
            return Rebuild::Failed;
        if (!keepBackup(cfg, file))
            return Rebuild::NoBackup;
    }
    const std::vector<std::string> lines = {
        header,           "COM=1",       "BAUDRATE=9600", "INSTALLATION=Main_Engine", "REFRESH=2",
        "PASSWORD=" + *password, "AUTOSTART=0", "SWAPDATE=0",
    };
    return cfg.CreateCfg(file, lines) ? Rebuild::Built : Rebuild::Failed;
}

enum class PortTest { Passed, NotAvailable, Rejected };

// Sets the port up as the settings say and opens and closes it once. The port
// is left closed: the measurement opens it.
PortTest testPort(SettingsHost& host, std::int16_t comPort, const std::string& baudSetting)
{
    if (host.portIsOpen() && !host.closePort())
        return PortTest::Rejected;
    if (!host.setCommPort(comPort) || !host.setSettings(baudSetting + ",n,8,1"))
        return PortTest::Rejected;
    if (!host.openPort() || !host.closePort())
        return PortTest::NotAvailable;
    return PortTest::Passed;
}

void report(SettingsHost& host, const std::string& msg)
{
    if (msg.empty()) {
        host.setStartEnabled(true);
        return;
    }
    host.showCriticalMessage(kSettingsErrorCaption, "Please reenter settings with menu Setup, " + msg + " !");
    host.setStartEnabled(false);
}

// 0, 1 and negative values stay; anything above 1 means 0 (in memory only).
std::int16_t flagValue(std::int16_t v) { return v > 1 ? 0 : v; }

}  // namespace

void LoadSettings(Config& config, std::string& baudSetting, RdWrConfig& cfg, SettingsHost& host)
{
    std::string msg;
    config.ConfigFileName = kConfigFileName;
    config.ConfigHeader = kConfigHeader;
    const std::string file = config.ConfigFileName;
    auto write = [&](const char* key, const char* value) { return !failed(cfg.WriteCfg(file, key, value)); };

    const std::string header = cfg.ReadCfgHeader(file);
    if (header != config.ConfigHeader && sameHeaderAsEdited(header, config.ConfigHeader)) {
        // Written back as the header alone; a file that cannot be rewritten
        // (a locked one) is read as it is.
        (void)cfg.WriteCfgHeader(file, config.ConfigHeader);
    } else if (header != config.ConfigHeader) {
        // A file that is there but cannot be read is not ours to replace.
        if (cfg.lastReadState() == CfgFileState::Unreadable)
            return report(host, kMsgUnreadable);
        switch (rebuild(cfg, file, config.ConfigHeader)) {
        case Rebuild::Built:
            break;
        case Rebuild::Failed:
            return;
        case Rebuild::NoBackup:
            // Without its copy the old file is not replaced; the operator must know.
            return report(host, kMsgNoBackup);
        }
        msg = kMsgCreated;
    }

    const std::optional<std::int16_t> com = readInt16(cfg, file, "COM");
    if (!com)
        return;
    config.ComPort = *com;
    if (config.ComPort > 16 || config.ComPort < 1) {
        config.ComPort = 1;
        if (!write("COM", "1"))
            return;
    }

    config.BaudRate = cfg.ReadCfg(file, "BAUDRATE");
    if (config.BaudRate.empty()) {
        if (!write("BAUDRATE", "9600"))
            return;
        baudSetting = "9600";
    } else {
        baudSetting = config.BaudRate;
    }

    switch (testPort(host, config.ComPort, baudSetting)) {
    case PortTest::Rejected:
        return;
    case PortTest::NotAvailable:
        msg = kMsgPort;
        break;
    case PortTest::Passed:
        break;
    }

    config.Installation = cfg.ReadCfg(file, "INSTALLATION");

    const std::optional<std::int16_t> refresh = readInt16(cfg, file, "REFRESH");
    if (!refresh)
        return;
    config.RefreshMode = *refresh;
    if (config.RefreshMode > 3 || config.RefreshMode < 1) {
        config.RefreshMode = 2;
        if (!write("REFRESH", "2"))
            return;
        msg = kMsgRefresh;
    }

    config.Password = cfg.UnsavedPassword() ? *cfg.UnsavedPassword() : cfg.ReadCfg(file, "PASSWORD");

    config.LogDir = cfg.ReadCfg(file, "LOGDIR");
    if (config.LogDir.empty()) {
        config.LogDir = cfg.programFolder().string();
        if (config.LogDir.empty() || config.LogDir.back() != '/')
            config.LogDir += '/';
    }

    const std::optional<std::int16_t> autoStart = readInt16(cfg, file, "AUTOSTART");
    if (!autoStart)
        return;
    config.AutoStart = flagValue(*autoStart);

    const std::optional<std::int16_t> swapDate = readInt16(cfg, file, "SWAPDATE");
    if (!swapDate)
        return;
    config.SwapDate = flagValue(*swapDate);

    report(host, msg);
}

}  // namespace settings
