// One block of 113 registers (the linear data) written with function 16 and
// acknowledged, on loopback, by the logger's client (socket, event loop, reply
// framing, the request's in-flight state ended by the socket's events) and by
// libmodbus's own blocking client, against the same libmodbus server in the
// same run. Budget: the logger's round trip at most 1.5 times libmodbus's.
// The two clients take turns, a run of kWritesPerRun writes each, and each
// one's figure is its best run (best_of_runs.h): a round trip waits for the
// server's thread, so it is timed on the wall clock, which the machine's
// other work can only lengthen. Every write's acknowledgement is checked, and
// at the end the server must hold both blocks and have seen exactly as many
// writes as were made; otherwise, or over the budget, the program fails.

#include <benchmark/benchmark.h>

#include "best_of_runs.h"
#include "modbus/modbus_client.h"
#include "support/modbus_peer.h"

#include <QCoreApplication>
#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRegisters = 113;
constexpr int kLoggerStart = 1000;
constexpr int kLibmodbusStart = 2000;
constexpr double kBudgetRatio = 1.5;
constexpr int kWritesPerRun = 500;
constexpr int kRuns = 5;

class Target : public modbus::ModbusClientView {
public:
    explicit Target(int port) : port_(std::to_string(port)) {}
    std::string hostText() const override { return "127.0.0.1"; }
    std::string portText() const override { return port_; }
    void showStatus(const modbus::StatusLine& s) override { status = s.text; }
    void showRegister(int, const std::string&) override {}
    std::string status;

private:
    std::string port_;
};

// Runs the event loop as the program's main loop would, until done() holds.
template <class Done>
void runEventsUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The block's values: the full range, negatives going out as two's complement.
std::int32_t valueOf(int i) { return i % 3 == 0 ? -1 - i : i * 577; }

// Microseconds a write of kWritesPerRun writes took, on the wall clock; -1
// when one of them failed.
template <typename Write>
double timedRun(Write&& write)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kWritesPerRun; ++i)
        if (!write())
            return -1;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kWritesPerRun;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    testsupport::ModbusPeer server;
    settings::TcpSettings tcp;
    Target target(server.port());
    modbus::ModbusClient logger(tcp, target);
    logger.TCP_connect(1);
    runEventsUntil([&] { return !logger.connection().attemptWaiting(); });
    modbus_t* lib = modbus_new_tcp("127.0.0.1", server.port());
    if (target.status != "Connected" || !lib || modbus_connect(lib) != 0) {
        std::fprintf(stderr, "modbus_write: no connection to the server\n");
        return 1;
    }

    std::vector<std::uint16_t> words(kRegisters);
    for (int i = 0; i < kRegisters; ++i) {
        logger.requests().RegValues[static_cast<std::size_t>(i)] = valueOf(i);
        words[static_cast<std::size_t>(i)] = modbus::encodeRegister(valueOf(i));
    }

    long writes = 0;
    bool ran = false, passed = true;
    const auto loggerWrite = [&] {
        target.status.clear();
        logger.FC16MB_write(kLoggerStart, kRegisters);
        runEventsUntil([&] { return !logger.requests().inFlight(); });
        if (target.status != "Registers written")
            return false;
        ++writes;
        return true;
    };
    const auto libmodbusWrite = [&] {
        if (modbus_write_registers(lib, kLibmodbusStart, kRegisters, words.data()) != kRegisters)
            return false;
        ++writes;
        return true;
    };
    benchmark::RegisterBenchmark("BM_Fc16RoundTrip", [&](benchmark::State& state) {
        ran = true;
        double loggerUs = 1e9, libmodbusUs = 1e9;
        std::string failed;
        int runs = 0;
        for (auto _ : state) {
            runs = benchsupport::runUntilMet(
                kRuns,
                [&] {
                    if (!failed.empty())
                        return;
                    const double ours = timedRun(loggerWrite);
                    if (ours < 0) {
                        failed = "no acknowledgement: " + target.status;
                        return;
                    }
                    const double theirs = timedRun(libmodbusWrite);
                    if (theirs < 0) {
                        failed = "libmodbus write failed";
                        return;
                    }
                    loggerUs = std::min(loggerUs, ours);
                    libmodbusUs = std::min(libmodbusUs, theirs);
                },
                [&] { return !failed.empty() || loggerUs <= kBudgetRatio * libmodbusUs; });
            state.SetIterationTime(loggerUs / 1e6);
        }
        if (!failed.empty()) {
            passed = false;
            state.SkipWithError(failed.c_str());
            return;
        }
        const double ratio = loggerUs / libmodbusUs;
        state.counters["logger_us"] = loggerUs;
        state.counters["libmodbus_us"] = libmodbusUs;
        state.counters["ratio"] = ratio;
        state.counters["runs"] = runs;
        std::fprintf(stderr,
                     "round trip (best of %d runs of %d writes each, in turn): logger %.1f us, libmodbus %.1f us, "
                     "ratio %.2f (budget %.1f)\n",
                     runs, kWritesPerRun, loggerUs, libmodbusUs, ratio, kBudgetRatio);
        if (ratio > kBudgetRatio) {
            passed = false;
            state.SkipWithError("the logger's round trip over 1.5 times libmodbus's");
        }
    })->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    modbus_close(lib);
    modbus_free(lib);

    if (!ran)
        return 0;  // a filter left the benchmark out
    bool ok = static_cast<long>(server.requestCount()) == writes;
    for (int i = 0; i < kRegisters; ++i)
        ok = ok && server.holding(kLoggerStart + i) == words[static_cast<std::size_t>(i)] &&
             server.holding(kLibmodbusStart + i) == words[static_cast<std::size_t>(i)];
    if (!ok) {
        std::fprintf(stderr, "modbus_write: the server does not hold what was written (%zu requests, %ld writes)\n",
                     server.requestCount(), writes);
        return 1;
    }
    return passed ? 0 : 1;
}
