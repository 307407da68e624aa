// The settings store's paths: the stop-password check (run on every keystroke
// of the password dialog and at the stop prompt), a whole settings load, the
// Modbus TCP keys, and one key rewrite. Each run checks its result.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/load_settings.h"
#include "settings/password.h"
#include "settings/tcp_settings.h"

namespace {

namespace fs = std::filesystem;

// Gives each benchmark its own folder under the system temp directory. mkdtemp fills in the XXXXXX
// in place, and the destructor removes the folder with everything in it.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string tmpl = (fs::temp_directory_path() / "ravo-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~BenchFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        // The binary mode keeps the CR LF line ends exactly as given. The temporary stream is
        // flushed and closed at the end of this statement, before any reader opens the file.
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    fs::path path;
};

// A settings host that reports the port as closed, accepts every port call, records the last
// start-enabled flag and counts critical message boxes instead of showing them.
class QuietHost : public settings::SettingsHost {
public:
    bool portIsOpen() const override { return false; }
    bool setCommPort(std::int16_t) override { return true; }
    bool setSettings(const std::string&) override { return true; }
    bool openPort() override { return true; }
    bool closePort() override { return true; }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void showCriticalMessage(const std::string&, const std::string&) override { ++boxes; }
    bool startEnabled = false;
    int boxes = 0;
};

// A single settings file holding the logger's own keys and the Modbus TCP section, with CR LF line
// ends. BM_LoadSettings and BM_LoadTcpSettings both read it as Ravo-derevu1.ini.
const std::string kSharedFile =
    "[RAVO-LOGGER Version 3.16_1]\r\nCOM=3\r\nBAUDRATE=19200\r\nINSTALLATION=Main_Engine\r\nREFRESH=2\r\n"
    "PASSWORD=secret\r\nAUTOSTART=0\r\nSWAPDATE=0\r\nLOGDIR=/data/\r\n[Ravo-Derevu1]\r\nIPAdr=10.0.0.1\r\n"
    "IPPort=502\r\nREGBase=100\r\nREGNumber=10\r\nIPAutoC=1\r\nIpenaTRS=1\r\nIppolar=1\r\nIpsysstat=1\r\n"
    "Ipparameter=1\r\nSendbase=200\r\nREGView=1\r\nIPRefresh=2\r\n";

void BM_CheckHashedPassword(benchmark::State& state)
{
    // The password is hashed once, outside the timed loop, so only checkPassword is measured.
    const auto stored = settings::hashPassword("tpx");
    if (!stored) {
        state.SkipWithError("hashing failed");
        return;
    }
    for (auto _ : state) {
        const bool ok = settings::checkPassword("tpx", *stored);
        // DoNotOptimize keeps the compiler from dropping the check as unused.
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("the right password was refused");
            break;
        }
    }
}
BENCHMARK(BM_CheckHashedPassword)->Unit(benchmark::kMillisecond);

// Every iteration loads into the same config and baud string. The values are checked after each
// load, and the run stops at the first wrong one.
void BM_LoadSettings(benchmark::State& state)
{
    BenchFolder folder;
    folder.write("Ravo-derevu1.ini", kSharedFile);
    settings::RdWrConfig cfg(folder.path);
    QuietHost host;
    settings::Config config;
    std::string baud;
    for (auto _ : state) {
        settings::LoadSettings(config, baud, cfg, host);
        // Besides the values read from the file, the load must have enabled start through the
        // host.
        if (config.ComPort != 3 || baud != "19200" || config.LogDir != "/data/" || !host.startEnabled) {
            state.SkipWithError("wrong settings loaded");
            break;
        }
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

void BM_LoadTcpSettings(benchmark::State& state)
{
    BenchFolder folder;
    folder.write("Ravo-derevu1.ini", kSharedFile);
    for (auto _ : state) {
        // A fresh TcpSettings each iteration keeps the values of an earlier load from passing the
        // check.
        settings::TcpSettings tcp;
        settings::LoadTcpSettings(folder.path, tcp);
        if (tcp.TcpPort != 502 || tcp.TcpRefreshRate != 2 || tcp.TcpIpAddress != "10.0.0.1") {
            state.SkipWithError("wrong Modbus TCP values");
            break;
        }
    }
}
BENCHMARK(BM_LoadTcpSettings)->Unit(benchmark::kMicrosecond);

void BM_WriteCfg(benchmark::State& state)
{
    BenchFolder folder;
    folder.write("Ravo-derevu1.ini", kSharedFile);
    settings::RdWrConfig cfg(folder.path);
    int n = 0;
    for (auto _ : state) {
        // The value cycles through 2, 3, 1, 2 … (n = 1 gives 1 % 3 + 1 = 2). Each write is read
        // back, so a rewrite that drops or garbles the key fails the run.
        const std::string value = std::to_string(++n % 3 + 1);
        if (cfg.WriteCfg("Ravo-derevu1.ini", "REFRESH", value) != settings::CfgWrite::Written ||
            cfg.ReadCfg("Ravo-derevu1.ini", "REFRESH") != value) {
            state.SkipWithError("rewrite lost the key");
            break;
        }
    }
}
BENCHMARK(BM_WriteCfg)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
