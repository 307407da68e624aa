// Replay budgets of the recorded-data viewer: File > Load of a data-log file
// of about 50 MB into the main window's chart (<= 2 s on one core, and <= 20
// times a plain memchr line count of the same file in the same run), and the
// read-out at the chart's cursor on that file (<= 5 ms a move). The budgets
// are checked on processor time, the best of several runs (best_of_runs.h);
// the wall clock is printed beside. The file is
// written here, by the logger's own data-line form, from the Evaluator
// simulator's telegrams at the pace of a 57600-baud line: 16 sensors, a
// comma record every 15 s and a parameter record a minute. Each benchmark
// checks what it replayed against the file and the core replay.

#include "best_of_runs.h"
#include "common/measurement_data.h"
#include "evaluator_model.h"
#include "instruments/strip_chart.h"
#include "link/data_log_file.h"
#include "viewer/file_viewer.h"
#include "viewer/replay.h"
#include "window/frm_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sched.h>
#include <sys/resource.h>
#include <string>
#include <unistd.h>

namespace {

constexpr double kReplayBudgetSeconds = 2.0;
constexpr double kFloorFactor = 20.0;
constexpr double kCursorBudgetMs = 5.0;
constexpr int kReplayRuns = 5;

struct DataLogFile {
    std::string path;
    std::uint64_t bytes = 0;
    std::uint64_t lines = 0;
    std::uint64_t sensorLines = 0;
};

// The simulator's telegrams as the logger logs them, until the file holds `size` bytes.
DataLogFile writeDataLog(const std::string& path, std::uint64_t size)
{
    sim::ModelOptions options;
    options.sensors = 16;
    options.words = 12;
    options.alarms = true;
    sim::EvaluatorModel model(options);
    const double byteTime = 10.0 / 57600;  // start, 8 data and stop bit
    const double paramInterval = 60, commaInterval = 15;

    DataLogFile file{path};
    std::string out;
    out.reserve(size + 4096);
    const auto stamp = [](double elapsed) {
        const auto s = static_cast<int>(elapsed);
        return common::LocalDateTime{2023, 6, 19, 8 + s / 3600, s / 60 % 60, s % 60};
    };
    out += evalink::InfoLine(stamp(0), evalink::StartLineText("Main_Engine"));
    ++file.lines;
    double elapsed = 0, nextParam = 0, nextComma = commaInterval;
    long commas = 0;
    int nextSensor = 0;
    while (out.size() < size) {
        std::string telegram;
        if (elapsed >= nextParam) {
            telegram = model.parameterTelegram();
            nextParam += paramInterval;
        } else if (elapsed >= nextComma) {
            telegram = model.commaTelegram(++commas, elapsed);
            nextComma += commaInterval;
        } else {
            if (nextSensor == 0)
                model.step(elapsed);
            telegram = model.sensorTelegram(nextSensor);
            nextSensor = (nextSensor + 1) % 16;
            ++file.sensorLines;
        }
        out += evalink::DataLine(stamp(elapsed), telegram);
        ++file.lines;
        elapsed += static_cast<double>(telegram.size()) * byteTime;
    }
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    file.bytes = out.size();
    return file;
}

// The floor: the file's lines counted with memchr, read as the replay reads it.
std::uint64_t memchrLineCount(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    std::unique_ptr<char[]> buf(new char[viewer::LineReader::kBufferSize]);
    std::uint64_t lines = 0;
    ssize_t got;
    while ((got = ::read(fd, buf.get(), viewer::LineReader::kBufferSize)) > 0) {
        const char* p = buf.get();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
            ++lines;
            ++p;
        }
    }
    ::close(fd);
    return lines;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double kilobytesOf(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key)));
    return 0;
}

// The core replay alone, recording what each channel got last: the window
// must hold the same.
class LastValues final : public viewer::ReplayView {
public:
    explicit LastValues(const viewer::ReplaySelection& s) : sel_(s) {}
    viewer::ReplaySelection selection() const override { return sel_; }
    void letPendingEventsRun() override {}
    void plotPoints(double x, std::span<const monitor::ChartPoint> points) override
    {
        lastX = x;
        ++rows;
        for (const monitor::ChartPoint& p : points)
            last[p.channel] = p.value;
    }
    void setValueOneCaption(std::string_view) override {}
    void showEvaluatorMenu() override {}
    void appendEventLine(std::string_view) override {}

    std::map<int, double> last;
    double lastX = 0;
    int rows = 0;

private:
    viewer::ReplaySelection sel_;
};

struct Bench {
    QTemporaryDir dir;
    DataLogFile file;
    common::MeasurementData data;
    std::unique_ptr<window::FrmMain> window;
};

// One file and one window per size, made at first use and dropped by main()
// while the application object still lives (a window outlives it badly).
std::map<std::uint64_t, std::unique_ptr<Bench>>& benches()
{
    static std::map<std::uint64_t, std::unique_ptr<Bench>> made;
    return made;
}

// The window shown, so that the chart draws while the replay lets pending
// events run, as it does for the operator.
Bench& bench(std::uint64_t size)
{
    std::unique_ptr<Bench>& b = benches()[size];
    if (b)
        return *b;
    b = std::make_unique<Bench>();
    b->file = writeDataLog(b->dir.filePath("20230619Vu_Main_Engine.nrd").toStdString(), size);
    static common::SystemClock clock;
    b->window = std::make_unique<window::FrmMain>(b->data, b->dir.path(), b->dir.path(), clock);
    b->window->setEndProcess([] {});
    b->window->show();
    QCoreApplication::processEvents();
    return *b;
}

// Wall and processor time (of the whole program, so that nothing done on
// another thread is left out) of one step, with the page faults it took.
struct Timing {
    double wall = 0;
    double cpu = 0;
    long faults = 0;
};

template <typename F>
Timing timed(F&& step)
{
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const double cpu0 = benchsupport::processSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    Timing t{seconds(std::chrono::steady_clock::now() - t0), benchsupport::processSeconds() - cpu0, 0};
    getrusage(RUSAGE_SELF, &after);
    t.faults = after.ru_minflt - before.ru_minflt;
    return t;
}

bool sameAsCore(Bench& b, std::string& why)
{
    const instruments::iStripChartX& chart = *b.window->controls().iStripChartX1;
    viewer::ReplaySelection sel;
    sel.valueTicked = {false, true, true, false, true, true, true, true, true};
    sel.sensorTicked.fill(true);
    LastValues core(sel);
    viewer::FileSource source;
    source.open(b.file.path);
    viewer::LineReader reader(source);
    common::MeasurementData data;
    std::int16_t mode = 0;
    viewer::ReplayResult r;
    const Timing t = timed([&] {
        r = viewer::DisplayFileData(reader, source.size(), viewer::kReplayDataCapacity,
                                    viewer::allocateChannels(sel.valueTicked, sel.sensorTicked), core, data, mode);
    });
    std::fprintf(stderr, "  the replay's reading alone (no chart): %.3f s\n", t.wall);
    const int lastRow = chart.dataCount() - 1;
    if (r.lines != b.file.lines || memchrLineCount(b.file.path) != b.file.lines)
        why = "lines read differ from lines written";
    else if (core.rows != chart.dataCount() || core.lastX != chart.XValueAt(lastRow))
        why = "the chart's data indexes differ from the replayed lines";
    else if (data.parameters.SensorCount != 16 || core.last.size() != 112)
        why = "the file's records were not all seen";
    for (const auto& [channel, value] : core.last)
        if (why.empty() && chart.ChannelValueAt(channel, lastRow) != value)
            why = "channel " + std::to_string(channel) + " holds another value than the replay gave it";
    return why.empty();
}

std::int64_t pointsHeld(const instruments::iStripChartX& chart)
{
    const instruments::ChartStore& store = chart.store();
    std::int64_t points = 0;
    for (int c = 0; c < store.channelCount(); ++c)
        points += store.endPoint(c) - store.firstPoint(c);
    return points;
}

// The replay and its floor taken in turn: three memchr line counts of the
// warm file right before each replay. The ratio is the best replay over the
// best floor, both in processor time; runs go on past kReplayRuns while a
// budget is missed.
void BM_ReplayDataLogFile(benchmark::State& state)
{
    Bench& b = bench(static_cast<std::uint64_t>(state.range(0)));
    viewer::FileViewer& viewer = b.window->fileViewer();
    const QString path = QString::fromStdString(b.file.path);

    Timing floor{1e9, 1e9, 0}, best{1e9, 1e9, 0}, first;
    double worstWall = 0, peakGrowthMB = 0;
    int runs = 0;
    for (auto _ : state) {
        runs = benchsupport::runUntilMet(
            kReplayRuns,
            [&] {
                for (int i = 0; i < 3; ++i) {
                    const Timing f = timed([&] { benchmark::DoNotOptimize(memchrLineCount(b.file.path)); });
                    floor.wall = std::min(floor.wall, f.wall);
                    floor.cpu = std::min(floor.cpu, f.cpu);
                }
                const double rssBefore = kilobytesOf("VmRSS:");
                std::ofstream("/proc/self/clear_refs") << "5";  // VmHWM counts from here
                const Timing t = timed([&] { viewer.loadFile(path); });
                if (first.wall == 0)
                    first = t;  // the chart's memory taken fresh from the system
                if (t.cpu < best.cpu)
                    best = t;
                worstWall = std::max(worstWall, t.wall);
                peakGrowthMB = std::max(peakGrowthMB, (kilobytesOf("VmHWM:") - rssBefore) / 1024);
            },
            [&] { return best.cpu <= kReplayBudgetSeconds && best.cpu / floor.cpu <= kFloorFactor; });
        state.SetIterationTime(best.cpu);
    }
    const instruments::iStripChartX& chart = *b.window->controls().iStripChartX1;
    const auto points = pointsHeld(chart);
    const double storeMB = static_cast<double>(chart.store().bytesHeld()) / 1e6;
    const double ratio = best.cpu / floor.cpu;
    state.counters["file_MB"] = static_cast<double>(b.file.bytes) / 1e6;
    state.counters["replay_s"] = best.cpu;
    state.counters["memchr_s"] = floor.cpu;
    state.counters["ratio"] = ratio;
    state.counters["runs"] = runs;
    state.counters["points"] = static_cast<double>(points);
    state.counters["store_MB"] = storeMB;
    state.counters["peak_growth_MB"] = peakGrowthMB;
    std::fprintf(stderr,
                 "replay of %.1f MB (%llu lines, big-file grouping %s), processor time, best of %d runs:\n"
                 "  replay %.3f s (budget %.0f s), %ld page faults; wall clock %.3f s (first run %.3f s with %ld page "
                 "faults, worst %.3f s)\n"
                 "  memchr line count %.4f s; wall clock %.4f s\n"
                 "  ratio %.1f (budget %.0f; wall clock %.1f); %lld points on %d data indexes; store %.1f MB; peak RSS "
                 "growth %.1f MB\n",
                 static_cast<double>(b.file.bytes) / 1e6, static_cast<unsigned long long>(b.file.lines),
                 b.file.bytes > viewer::kBigFileBytes ? "on" : "off", runs, best.cpu, kReplayBudgetSeconds, best.faults,
                 best.wall, first.wall, first.faults, worstWall, floor.cpu, floor.wall, ratio, kFloorFactor,
                 best.wall / floor.wall, static_cast<long long>(points), chart.dataCount(), storeMB, peakGrowthMB);

    std::string why;
    if (!sameAsCore(b, why))
        state.SkipWithError(why.c_str());
    else if (best.cpu > kReplayBudgetSeconds)
        state.SkipWithError("replay over its 2 s budget");
    else if (ratio > kFloorFactor)
        state.SkipWithError("replay over 20 times the memchr line count");
}

// Trace lines go to this counter instead of the terminal.
int traceLines = 0;
void countTrace(QtMsgType, const QMessageLogContext& context, const QString&)
{
    if (QByteArray(context.category) == "ravo.viewer.cursor")
        ++traceLines;
}

void BM_CursorReadOut(benchmark::State& state)
{
    Bench& b = bench(static_cast<std::uint64_t>(state.range(0)));
    viewer::FileViewer& viewer = b.window->fileViewer();
    if (viewer.LoadedFileName() != QString::fromStdString(b.file.path))
        viewer.loadFile(QString::fromStdString(b.file.path));
    monitor::FrmMainControls& c = b.window->controls();
    instruments::iStripChartX& chart = *c.iStripChartX1;
    c.OptionDisplayGauge[4]->setChecked(true);  // temperature
    const QtMessageHandler previous = qInstallMessageHandler(countTrace);
    traceLines = 0;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> index(0, chart.dataCount() - 1);
    double worstMs = 0, totalMs = 0;
    int moves = 0;
    bool wordsRight = true;
    const viewer::ChannelAllocation& a = viewer.allocation();
    for (auto _ : state) {
        const int at = index(random);
        const Timing t = timed([&] { chart.setCursorIndex(at); });
        state.SetIterationTime(t.cpu);
        worstMs = std::max(worstMs, t.wall * 1e3);
        totalMs += t.cpu * 1e3;
        ++moves;
        // Every sensor's temperature word is what its channel holds there.
        for (int s = 1; s <= 16 && wordsRight; ++s) {
            const double v = chart.ChannelValueAt(a.channel(s, 4), at);
            wordsRight = std::isnan(v) || b.data.sensors.word(s, common::Temperature) == v;
        }
    }
    qInstallMessageHandler(previous);
    const double meanMs = totalMs / moves;
    state.counters["mean_ms"] = meanMs;
    state.counters["worst_ms"] = worstMs;
    std::fprintf(stderr,
                 "cursor read-out on %d data indexes: mean %.3f ms a move (processor time; budget %.0f ms), worst "
                 "%.3f ms (wall clock)\n",
                 chart.dataCount(), meanMs, kCursorBudgetMs, worstMs);
    if (!wordsRight || traceLines != moves)
        state.SkipWithError("the read-out does not give the values at the cursor");
    else if (meanMs > kCursorBudgetMs)
        state.SkipWithError("cursor read-out over its 5 ms budget");
}

// 50 MiB, above the 50,000,000 bytes where the grouping takes the next
// second too (the size of most full days); and 48 MB, below it, where every
// line is plotted: about twice the points.
constexpr std::int64_t kFiftyMB = 50LL * 1024 * 1024;
constexpr std::int64_t kBelowBigFile = 48'000'000;

}  // namespace

BENCHMARK(BM_ReplayDataLogFile)->Arg(kFiftyMB)->Arg(kBelowBigFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CursorReadOut)->Arg(kFiftyMB)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char** argv)
{
    // One core, as the budget is stated; the replay runs on the window's thread.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benches().clear();
    return 0;
}
