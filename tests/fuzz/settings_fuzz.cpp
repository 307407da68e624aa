// libFuzzer target: arbitrary bytes as the settings file beside the program.
// They go through what start-up does with the file (the Modbus TCP keys read
// through the private-profile reader, then the main settings loaded and
// validated), a Setup exchange (one main key written, the settings loaded
// again) and a save of the Modbus TCP setup window (one key written through
// the private-profile writer). Nothing may crash, loading a second time must
// find nothing left to mend, and a write must read back and leave the rest of
// the file as its rules say.
//
// Input: byte 0 picks the variant (below), byte 1 the length n of the value
// written, then the file's bytes and, at the end, the n bytes of the value.

#include "common/program_title.h"
#include "settings/file_io.h"
#include "settings/ini_file.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"
#include "settings/settings_host.h"
#include "settings/single_line.h"
#include "settings/tcp_settings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A program folder for one input, removed with everything in it afterwards
// (libFuzzer may end the process without running static destructors). It
// lies in memory where the system offers a folder there: every settings write
// is synced, and on a disk the fuzzer would spend its time waiting for that.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string name = (base / "settings-fuzz-XXXXXX").string();
        check(::mkdtemp(name.data()) != nullptr);
        path_ = name;
    }
    ~ProgramFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The serial port and window of the main window: the port test answers as the
// variant says; the box and the "Start" item are counted.
class Host : public settings::SettingsHost {
public:
    bool rejectPort = false;
    bool openFails = false;
    int boxes = 0;
    int startEnabled = -1;  // -1: loading ended before its report

    bool portIsOpen() const override { return open_; }
    bool setCommPort(std::int16_t port) override
    {
        check(port >= 1 && port <= 16);
        return !rejectPort;
    }
    bool setSettings(const std::string& s) override { return !s.empty(); }
    bool openPort() override
    {
        open_ = !openFails;
        return open_;
    }
    bool closePort() override
    {
        open_ = false;
        return true;
    }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void showCriticalMessage(const std::string& caption, const std::string& text) override
    {
        check(caption == settings::kSettingsErrorCaption && text.ends_with(" ! !"));
        ++boxes;
    }

private:
    bool open_ = false;
};

struct Loaded {
    settings::Config config;
    std::string baud;
    int boxes = 0;
    int startEnabled = -1;
};

Loaded load(const fs::path& folder, Host host)
{
    Loaded r;
    settings::RdWrConfig cfg(folder);
    settings::LoadSettings(r.config, r.baud, cfg, host);
    r.boxes = host.boxes;
    r.startEnabled = host.startEnabled;
    const settings::Config& c = r.config;
    check(r.boxes <= 1);
    if (r.startEnabled >= 0) {
        // Loading came to its end: every value is one the program can use.
        check(c.ComPort >= 1 && c.ComPort <= 16);
        check(c.RefreshMode >= 1 && c.RefreshMode <= 3);
        check(c.AutoStart <= 1 && c.SwapDate <= 1);
        check(!c.LogDir.empty());
        check(r.baud == (c.BaudRate.empty() ? "9600" : c.BaudRate));
        check(c.Installation.size() <= settings::RdWrConfig::kMaxValueLength);
    }
    return r;
}

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::array<const char*, 7> kSetupKeys = {"COM", "BAUDRATE", "INSTALLATION", "REFRESH",
                                                   "PASSWORD", "LOGDIR", "SWAPDATE"};

// The keys as start-up reads them and as the setup window writes them.
constexpr std::array<const char*, 12> kTcpKeysRead = {"IPAdr", "IPport", "REGBase", "REGNumber",
                                                      "IPAutoC", "IPenaTRS", "IPpolar", "IPsysstat",
                                                      "IPparameter", "Sendbase", "REGView", "IPRefresh"};
constexpr std::array<const char*, 12> kTcpKeysWritten = {"IPAdr", "IPPort", "REGBase", "REGNumber",
                                                         "IPAutoC", "IpenaTRS", "Ippolar", "Ipsysstat",
                                                         "Ipparameter", "Sendbase", "REGView", "IPRefresh"};

std::string_view blanksTrimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

struct Line {
    std::string_view text;
    std::string_view end;  // "\r\n", "\n", "\r" or "" for a last line without one
    bool operator==(const Line&) const = default;
};

// CR LF, LF alone and CR alone each end a line; text after the last end is one more line.
std::vector<Line> linesOf(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            ++i;
            continue;
        }
        const std::size_t endLength = bytes.substr(i, 2) == "\r\n" ? 2 : 1;
        lines.push_back({bytes.substr(start, i - start), bytes.substr(i, endLength)});
        i += endLength;
        start = i;
    }
    if (start < bytes.size())
        lines.push_back({bytes.substr(start), ""});
    return lines;
}

// A main key written: the file is its first 30 lines, each ended by CR LF,
// with the key's first line replaced, or the key's line added at the end.
void checkSettingsRewrite(std::string_view before, std::string_view after, const std::string& key,
                          const std::string& value)
{
    std::vector<Line> expected = linesOf(before);
    if (expected.size() > settings::RdWrConfig::kMaxLines)
        expected.resize(settings::RdWrConfig::kMaxLines);
    const std::string entry = key + "=" + value;
    const auto at = std::find_if(expected.begin(), expected.end(),
                                 [&](const Line& l) { return l.text.starts_with(key + "="); });
    if (at != expected.end())
        at->text = entry;
    else
        expected.push_back({entry, ""});
    const std::vector<Line> now = linesOf(after);
    check(now.size() == expected.size());
    for (std::size_t i = 0; i < now.size(); ++i)
        check(now[i].text == expected[i].text && now[i].end == "\r\n");
}

// A Modbus TCP key written through the private-profile writer: every line
// but the key's own stays byte for byte. The key's line is replaced in place
// (keeping its spelling of the key and its line end), or added with CR LF, at
// need after the section's header, and after giving a last line without an
// end the CR LF it needs.
void checkProfileWrite(std::string_view before, std::string_view after, std::string_view key,
                       std::string_view value)
{
    const std::vector<Line> a = linesOf(before);
    const std::vector<Line> b = linesOf(after);
    std::size_t same = 0;  // lines alike at the start
    while (same < a.size() && same < b.size() && a[same] == b[same])
        ++same;
    std::size_t tail = 0;  // lines alike at the end, after those
    while (tail < a.size() - same && tail < b.size() - same && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t oldCount = a.size() - same - tail;
    const std::size_t newCount = b.size() - same - tail;
    if (oldCount == 0 && newCount == 0)
        return;  // the key already read so, spelling and all
    check(oldCount <= 1 && newCount >= 1 && newCount <= 3);

    std::size_t j = same;
    if (oldCount == 1 && newCount > 1) {
        check(b[j].text == a[same].text && a[same].end.empty() && b[j].end == "\r\n");
        ++j;
    }
    if (b.size() - tail - j == 2) {
        check(b[j].text == "[" + std::string(common::kProgramTitle) + "]" && b[j].end == "\r\n");
        ++j;
    }
    check(j + 1 == b.size() - tail);
    const Line& entry = b[j];
    check(entry.text.size() == key.size() + 1 + value.size());
    check(settings::equalsNoCase(entry.text.substr(0, key.size()), key) && entry.text[key.size()] == '=' &&
          entry.text.ends_with(value));
    check(entry.end == (oldCount == 1 && newCount == 1 ? a[same].end : "\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const ProgramFolder programFolder;
    const fs::path& folder = programFolder.path();

    // Variant: bit 0 keeps the bytes as the whole file (else the header line
    // comes first, so the keys are read rather than the file rebuilt); bits
    // 1-3 the main key of the Setup exchange; bits 4-5 how the port test
    // ends; bits 4-7 also pick the Modbus TCP key the setup window writes.
    const std::uint8_t variant = data[0];
    const std::size_t valueLength = std::min<std::size_t>(data[1], size - 2);
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const std::string_view body(bytes, size - 2 - valueLength);
    // The writers drop CR, LF and NUL from a value, so what reads back is
    // the value as one line.
    const std::string typed(bytes + body.size(), valueLength);
    const std::string value = settings::singleLine(typed);

    const fs::path file = folder / settings::kConfigFileName;
    {
        std::ofstream out(file, std::ios::binary);
        if (!(variant & 1))
            out << settings::kConfigHeader << "\r\n";
        out << body;
        check(out.good());
    }

    // Start-up reads the Modbus TCP keys from the same file (its name differs
    // only in case), then the main settings.
    settings::TcpSettings tcp;
    settings::LoadTcpSettings(folder, tcp);

    Host host;
    host.rejectPort = (variant >> 4) & 1;
    host.openFails = (variant >> 5) & 1;
    settings::RdWrConfig cfg(folder);
    // A file with another header is replaced by the defaults, not read: that
    // path hashes the default password on every input and reads nothing of
    // the file, so the unit tests keep it.
    const bool ours = cfg.ReadCfgHeader(settings::kConfigFileName) == settings::kConfigHeader;
    if (ours) {
        const Loaded first = load(folder, host);
        const std::string mended = fileBytes(file);

        // Whatever the first loading mended, a second one finds the file as
        // it left it and comes to the same values; only the port can still
        // be reported.
        const Loaded second = load(folder, host);
        check(fileBytes(file) == mended);
        check(second.startEnabled == (first.startEnabled < 0 ? -1 : !host.openFails));
        check(second.boxes == (second.startEnabled == 0));
        check(second.config.ComPort == first.config.ComPort &&
              second.config.RefreshMode == first.config.RefreshMode &&
              second.config.Installation == first.config.Installation &&
              second.config.Password == first.config.Password && second.config.LogDir == first.config.LogDir &&
              second.config.AutoStart == first.config.AutoStart &&
              second.config.SwapDate == first.config.SwapDate && second.baud == first.baud);

        // A Setup exchange: one key written, then the settings loaded again.
        const std::string key = kSetupKeys[(variant >> 1) % kSetupKeys.size()];
        const std::string beforeSetup = fileBytes(file);
        const settings::CfgWrite written = cfg.WriteCfg(settings::kConfigFileName, key, typed);
        check(written == settings::CfgWrite::Written || written == settings::CfgWrite::Full);
        if (written == settings::CfgWrite::Written) {
            checkSettingsRewrite(beforeSetup, fileBytes(file), key, value);
            check(cfg.ReadCfg(settings::kConfigFileName, key) == value.substr(0, settings::RdWrConfig::kMaxValueLength));
        } else {
            check(fileBytes(file) == beforeSetup);
        }
        load(folder, host);
    }

    // The Modbus TCP setup window saves one key: it reads back (blanks
    // around it removed, cut to 69 characters) and every other key keeps
    // its value.
    std::array<std::string, kTcpKeysRead.size()> before;
    for (std::size_t i = 0; i < kTcpKeysRead.size(); ++i)
        before[i] = settings::ReadIni(folder, kTcpKeysRead[i]);
    const std::size_t saved = (variant >> 4) % kTcpKeysRead.size();
    const fs::path profile = settings::iniPath(folder);
    const std::string beforeSave = fileBytes(profile);
    check(settings::WriteIni(folder, kTcpKeysWritten[saved], typed));
    checkProfileWrite(beforeSave, fileBytes(profile), kTcpKeysWritten[saved], value);
    for (std::size_t i = 0; i < kTcpKeysRead.size(); ++i) {
        const std::string now = settings::ReadIni(folder, kTcpKeysRead[i]);
        check(i == saved ? now == blanksTrimmed(value).substr(0, 69) : now == before[i]);
    }
    return 0;
}
