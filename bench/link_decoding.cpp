// Framing and decoding of a realistic Evaluator stream: 16 sensors of 12
// words, a parameter telegram every 1000, arriving in port-sized chunks.
// Budget: at least 5,000,000 telegrams/s on one core.

#include "link/evaluator_link.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class QuietView : public evalink::DecoderView {
public:
    void showTelegram(const std::string& t) override { shownBytes += t.size(); }
    void appendToMessageMirror(const std::string&) override {}
    void showRejectCount(const std::string&) override {}
    void setValueOneCaption(std::string_view) override {}
    void showEvaluatorMenu() override {}
    void greyOutSensor(int) override {}

    std::size_t shownBytes = 0;
};

class CountingSink : public evalink::DataLineSink {
public:
    // checkResult expects exactly one data line per telegram of either kind in each pass.
    void writeDataLine(const std::string&, int) override { ++lines; }
    std::size_t lines = 0;
};

std::string hex4(unsigned w)
{
    char buf[8];
    // Masking to 16 bits keeps the text to at most four digits, so it fits in buf with its
    // terminator.
    std::snprintf(buf, sizeof buf, "%04X", w & 0xFFFFu);
    return buf;
}

// Word k of sensor s in round r.
unsigned wordValue(int round, int sensor, int k)
{
    // Masking with 0x0FFF keeps every word within 0..4095. For example, round 2, sensor 1, word 3
    // gives 14 + 31 + 9 = 54, written as "0036".
    return static_cast<unsigned>((round * 7 + sensor * 31 + k * 3) & 0x0FFF);
}

struct Stream {
    std::string bytes;
    std::size_t telegrams = 0;
    int lastRound = 0;
};

// Full rounds of 16 sensor telegrams, with a parameter telegram as every 1000th.
Stream makeStream(int rounds)
{
    Stream s;
    std::size_t n = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int sensor = 0; sensor < 16; ++sensor) {
            // n counts telegrams of both kinds, so a parameter telegram takes positions 999, 1999
            // and so on, ahead of that round's sensor telegram. With 1000 rounds this gives 16,000
            // sensor telegrams plus 16 parameter telegrams, 16,016 in all.
            if (n % 1000 == 999) {
                s.bytes += ":81EVA16V1.00 bench  0000000000000000BENCH0011000320028005F005A012C0014001E003C0001"
                           "00010004000100080006000100280064005F\r\n";
                ++n;
            }
            char code[8];
            std::snprintf(code, sizeof code, ":%02X", sensor);
            s.bytes += code;
            for (int k = 0; k < 12; ++k)
                s.bytes += hex4(wordValue(round, sensor, k));
            s.bytes += "\r\n";
            ++n;
        }
    }
    s.telegrams = n;
    // The data keeps only the newest words, so checkResult compares against the last round's
    // values.
    s.lastRound = rounds - 1;
    return s;
}

void checkResult(const common::MeasurementData& d, const CountingSink& sink, const Stream& s, std::size_t passes)
{
    bool ok = sink.lines == s.telegrams * passes && d.RejectCount == 0 && d.SensorCountKnown &&
              d.parameters.SensorCount == 16 && d.parameters.EvaSerialNo == "BENCH001" && d.PeakAccelPresent;
    for (int sensor = 0; sensor < 16 && ok; ++sensor) {
        // Sensor numbers are 1-based here, while wordValue's are 0-based. Words 0, 11 and 9 of the
        // last round must land as Opacity, PeakAccel and TempTenths.
        ok = d.sensors.word(sensor + 1, common::Opacity) == static_cast<int>(wordValue(s.lastRound, sensor, 0)) &&
             d.sensors.word(sensor + 1, common::PeakAccel) == static_cast<int>(wordValue(s.lastRound, sensor, 11)) &&
             d.EvaData[0].TempTenths[static_cast<std::size_t>(sensor)] == wordValue(s.lastRound, sensor, 9);
    }
    if (!ok)
        throw std::runtime_error("framing and decoding gave wrong results");
}

void BM_FramingAndDecoding(benchmark::State& state)
{
    const std::size_t chunkSize = static_cast<std::size_t>(state.range(0));
    const Stream stream = makeStream(1000);

    // data, view and sink live across all passes. A chunk boundary can fall inside a telegram (at
    // 64 bytes most of them do), so the link must carry partial bytes from one onComm call to the
    // next.
    common::MeasurementData data;
    QuietView view;
    CountingSink sink;
    evalink::EvaluatorLink link(data, view, &sink);
    std::size_t passes = 0;
    for (auto _ : state) {
        const std::string_view all = stream.bytes;
        // The last chunk may be shorter, because substr stops at the end of the stream.
        for (std::size_t at = 0; at < all.size(); at += chunkSize)
            link.onComm(2, all.substr(at, chunkSize));
        ++passes;
    }
    // The check runs after the timed loop, so it costs the figures nothing.
    checkResult(data, sink, stream, passes);
    benchmark::DoNotOptimize(view.shownBytes);
    // kIsRate divides by the elapsed time, which gives the telegrams/s figure that the 5,000,000
    // budget is judged on.
    state.counters["telegrams/s"] = benchmark::Counter(static_cast<double>(stream.telegrams * passes),
                                                       benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.bytes.size() * passes));
}

// 1: byte by byte; 64: a serial port's typical notification; 4096: a backlog.
BENCHMARK(BM_FramingAndDecoding)->Arg(1)->Arg(64)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
