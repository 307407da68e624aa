// One block of 113 registers (the linear data) written with function 16 and
// acknowledged, on loopback, by the logger's client (socket, event loop, reply
// framing, the request's in-flight state ended by the socket's events) and by
// libmodbus's own blocking client, against
// the same libmodbus server in the same run. Budget: the logger's round trip
// at most 1.5 times libmodbus's (medians of three runs each). Every write's
// acknowledgement is checked, and at the end the server must hold both blocks
// and have seen exactly as many writes as were made; otherwise, or over the
// budget, the program fails.

#include <benchmark/benchmark.h>

#include "modbus/modbus_client.h"
#include "support/modbus_peer.h"

#include <QCoreApplication>
#include <modbus/modbus.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRegisters = 113;
constexpr int kLoggerStart = 1000;
constexpr int kLibmodbusStart = 2000;
constexpr double kBudgetRatio = 1.5;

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

// Keeps the median real time of each benchmark (in its unit, microseconds) for the budget check.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medianUs[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medianUs;
};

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
    benchmark::RegisterBenchmark("BM_LoggerClientFc16", [&](benchmark::State& state) {
        for (auto _ : state) {
            target.status.clear();
            logger.FC16MB_write(kLoggerStart, kRegisters);
            runEventsUntil([&] { return !logger.requests().inFlight(); });
            if (target.status != "Registers written") {
                state.SkipWithError(("no acknowledgement: " + target.status).c_str());
                break;
            }
            ++writes;
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(3);
    benchmark::RegisterBenchmark("BM_LibmodbusClientFc16", [&](benchmark::State& state) {
        for (auto _ : state) {
            if (modbus_write_registers(lib, kLibmodbusStart, kRegisters, words.data()) != kRegisters) {
                state.SkipWithError("libmodbus write failed");
                break;
            }
            ++writes;
        }
    })->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(3);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    modbus_close(lib);
    modbus_free(lib);

    bool ok = static_cast<long>(server.requestCount()) == writes;
    for (int i = 0; i < kRegisters; ++i)
        ok = ok && server.holding(kLoggerStart + i) == words[static_cast<std::size_t>(i)] &&
             server.holding(kLibmodbusStart + i) == words[static_cast<std::size_t>(i)];
    if (!ok) {
        std::fprintf(stderr, "modbus_write: the server does not hold what was written (%zu requests, %ld writes)\n",
                     server.requestCount(), writes);
        return 1;
    }
    const double loggerUs = reporter.medianUs["BM_LoggerClientFc16"];
    const double libmodbusUs = reporter.medianUs["BM_LibmodbusClientFc16"];
    if (loggerUs <= 0 || libmodbusUs <= 0)
        return ok ? 0 : 1;  // a filter left one of them out: nothing to compare
    const double ratio = loggerUs / libmodbusUs;
    std::fprintf(stderr, "round trip: logger %.1f us, libmodbus %.1f us, ratio %.2f (budget %.1f)\n", loggerUs,
                 libmodbusUs, ratio, kBudgetRatio);
    return ratio <= kBudgetRatio ? 0 : 1;
}
