// The telegram road on one core: serial chunks in, framing, decoding and one
// data line per telegram appended to a real file (open, write, close each),
// the file synced to the disk at most once a second as the program does
// (argument 1), or never (argument 0), which shows what the syncs cost.
// Budget: at least 20,000 telegrams/s. Each run counts the lines it left in
// the log folder, so a fast road that loses lines fails. The folder is made
// in TMPDIR (default /tmp); on a tmpfs a sync costs nothing, and the program
// says so.

#include <benchmark/benchmark.h>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "link/data_line_writer.h"
#include "link/data_log_append.h"
#include "link/data_log_file.h"
#include "link/decoder_view.h"
#include "link/evaluator_link.h"
#include "link/telegram_framer.h"
#include "null_decoder_view.h"

namespace {

constexpr int kTelegramsPerStream = 16000;
constexpr int kParameterEvery = 1000;
constexpr std::size_t kChunk = 64;  // characters per serial notification

std::string hex4(unsigned w)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", w & 0xFFFFu);
    return buf;
}

// 16 sensors of 12 words in turn, a parameter telegram every 1000th.
std::vector<std::string> realisticTelegrams()
{
    std::vector<std::string> out;
    out.reserve(kTelegramsPerStream);
    for (int i = 0; i < kTelegramsPerStream; ++i) {
        std::string t;
        if (i % kParameterEvery == kParameterEvery - 1) {
            t = ":81RV16AV2.31 2019-04" + std::string(16, '-') + "0012345610";
            for (unsigned w = 0; w < 18; ++w)
                t += hex4(100 + w);
        } else {
            const int sensor = i % 16;
            char code[4];
            std::snprintf(code, sizeof code, "%02X", sensor);
            t = std::string(":") + code;
            for (unsigned w = 0; w < 12; ++w)
                t += hex4(static_cast<unsigned>(i * 7 + w * 131) % 0x0FFF);
        }
        out.push_back(t + "\r\n");
    }
    return out;
}

using benchsupport::NullDecoderView;

// Only a day change or a failure would reach these; both fail the run.
class NoInfoLines final : public evalink::InfoLineWriters, public evalink::ClockGuardView {
public:
    void SetInfotext(const std::string&) override { ++unexpected; }
    void SetEvtInfotext(const std::string&) override { ++unexpected; }
    void writeFailed(evalink::LogFile, const std::string&) override { ++unexpected; }
    bool programEnded() const override { return false; }
    void showClockGuard(std::int32_t, std::int32_t) override {}
    int unexpected = 0;
};

class LogFolder {
public:
    LogFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ravo-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        path_ = tmpl;
        struct statfs fs {};
        if (::statfs(path_.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC)
            std::fprintf(stderr, "note: %s is on a tmpfs, where a sync costs nothing; set TMPDIR to a disk folder\n",
                         path_.c_str());
    }
    ~LogFolder() { std::filesystem::remove_all(path_); }
    std::string dir() const { return path_.string() + "/"; }

    // Lines in every file of the folder.
    long countLines() const
    {
        long n = 0;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::string line;
            while (std::getline(in, line))
                ++n;
        }
        return n;
    }

private:
    std::filesystem::path path_;
};

// The writer's state as a measurement leaves it: today's file already named,
// so the run is the steady state of a day.
struct Road {
    Road(const common::Clock& clock, bool synced)
        : files([] { return std::chrono::steady_clock::now(); },
                [synced](int fd, const std::string&) { return synced ? ::fdatasync(fd) : 0; })
    {
        state.DateStamp = common::DateStampText(clock.now());
        state.DataLogPath = evalink::DataLogFileName(folder.dir(), state.DateStamp, "Main_Engine");
    }
    LogFolder folder;
    evalink::LogFileState state;
    evalink::PosixLineFileWriter files;
    NoInfoLines info;
};

void checkResult(benchmark::State& state, const Road& road, long expectedLines)
{
    const long lines = road.folder.countLines();
    if (lines != expectedLines || road.info.unexpected != 0)
        state.SkipWithError(("lines written " + std::to_string(lines) + ", expected " +
                             std::to_string(expectedLines))
                                .c_str());
}

void BM_TelegramRoad(benchmark::State& state)
{
    const std::vector<std::string> telegrams = realisticTelegrams();
    std::string stream;
    for (const auto& t : telegrams)
        stream += t;

    // A fixed clock: a day change in the middle of a run would add start lines.
    const common::ManualClock clock(common::SystemClock().now());
    Road road(clock, state.range(0) != 0);
    evalink::DataLineWriter writer(clock, road.files, road.state,
                                   [&road] { return evalink::LogSettings{road.folder.dir(), "Main_Engine"}; },
                                   road.info, road.info);
    common::MeasurementData data;
    NullDecoderView view;
    evalink::EvaluatorLink link(data, view, &writer);

    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kChunk)
            link.onComm(evalink::kCommEventReceive, std::string_view(stream).substr(at, kChunk));
    }
    state.SetItemsProcessed(state.iterations() * kTelegramsPerStream);
    checkResult(state, road, static_cast<long>(state.iterations()) * kTelegramsPerStream);
}
BENCHMARK(BM_TelegramRoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data-line writer alone, on telegrams as decoding leaves them.
void BM_DataLineWriterOnly(benchmark::State& state)
{
    const std::vector<std::string> telegrams = realisticTelegrams();
    const common::ManualClock clock(common::SystemClock().now());
    Road road(clock, true);
    evalink::DataLineWriter writer(clock, road.files, road.state,
                                   [&road] { return evalink::LogSettings{road.folder.dir(), "Main_Engine"}; },
                                   road.info, road.info);
    std::vector<int> codes;
    for (const auto& t : telegrams)
        codes.push_back(std::stoi(t.substr(1, 2), nullptr, 16));
    for (auto _ : state) {
        for (std::size_t i = 0; i < telegrams.size(); ++i)
            writer.writeDataLine(telegrams[i], codes[i]);
    }
    state.SetItemsProcessed(state.iterations() * kTelegramsPerStream);
    checkResult(state, road, static_cast<long>(state.iterations()) * kTelegramsPerStream);
}
BENCHMARK(BM_DataLineWriterOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
