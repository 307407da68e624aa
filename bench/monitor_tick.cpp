// One display tick of 16 sensors without any widget: the chart points and
// gauge of the selected value, the temperature plots and the status part.
// Budget: 1 ms per tick.

#include "common/measurement_data.h"
#include "monitor/display_tick.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

// Opacity, alarm and temperature words are offset by each sensor's number, so the sensors' values
// differ from one another.
common::MeasurementData sixteenSensors()
{
    common::MeasurementData d;
    d.SensorCountKnown = true;
    d.parameters.SensorCount = 16;
    d.parameters.Words[common::EvaTdFirstSensor] = 1;
    d.parameters.Words[common::EvaTdSensorCount] = 16;
    d.parameters.Words[common::EvaTdAlarmLevel] = 50;
    for (int s = 1; s <= 16; ++s) {
        d.sensors.word(s, common::Opacity) = static_cast<std::int16_t>(100 + s);
        d.sensors.word(s, common::OmcRelAlarm) = static_cast<std::int16_t>(s);
        d.sensors.word(s, common::Reference) = 455;
        d.sensors.word(s, common::Temperature) = 41;
        d.sensors.word(s, common::Oilmist) = 25;
        d.sensors.word(s, common::Transmission) = 987;
        d.sensors.word(s, common::StatusWord) = 0x0001;
        d.sensors.word(s, common::TempTenths) = static_cast<std::int16_t>(400 + s);
        d.sensors.word(s, common::TempDeviation) = static_cast<std::int16_t>(s - 8);
    }
    // Sensor 1 alone gets a different status word from the others.
    d.sensors.word(1, common::StatusWord) = 0x0021;
    return d;
}

void fail(benchmark::State& state, const char* what)
{
    state.SkipWithError(what);
    std::cerr << "wrong result: " << what << "\n";
    // Exiting with 1 fails the whole program at once, rather than only marking the benchmark as
    // skipped.
    std::exit(1);
}

void checkValues(benchmark::State& state, const monitor::DisplayTick& tick)
{
    if (tick.values.points.size() != 96 || tick.values.gauges.size() != 16)
        fail(state, "tick did not draw 16 sensors");
    if (tick.values.gauges[15].text != "2.5" || tick.values.points[95].value != 98.7)
        fail(state, "wrong tick values");
    if (tick.temperature.cotBars.size() != 16 || tick.temperature.alarmLine.size() != 18)
        fail(state, "wrong temperature plots");
}

// The steady state of a running measurement: nothing changes, nothing to report.
void BM_DisplayTickSteady(benchmark::State& state)
{
    const common::MeasurementData d = sixteenSensors();
    monitor::StatusDetection status;
    monitor::DisplayTick tick;
    monitor::computeDisplayTick(d, 5, '.', status, tick);
    for (auto _ : state) {
        monitor::computeDisplayTick(d, 5, '.', status, tick);
        benchmark::DoNotOptimize(tick);
    }
    checkValues(state, tick);
    if (!tick.status.reports.empty())
        fail(state, "a steady tick reported a change");
}
// Without a fixed count, the library chooses how many iterations to run.
BENCHMARK(BM_DisplayTickSteady)->Unit(benchmark::kMicrosecond);

// The worst case: every evaluated bit of every sensor flips on every tick.
void BM_DisplayTickAllBitsFlip(benchmark::State& state)
{
    common::MeasurementData on = sixteenSensors();
    common::MeasurementData off = on;
    for (int s = 1; s <= 16; ++s) {
        on.sensors.word(s, common::StatusWord) = 0x3F03;
        on.sensors.word(s, common::SensorErrorWord) = 0x17FF;
        on.sensors.word(s, common::EvaErrorWord) = 0x0107;
        off.sensors.word(s, common::StatusWord) = 0;
        off.sensors.word(s, common::SensorErrorWord) = 0;
        off.sensors.word(s, common::EvaErrorWord) = 0;
    }
    on.sensors.word(1, common::StatusWord) = 0x3FE3;
    monitor::StatusDetection status;
    monitor::DisplayTick tick;
    // The untimed call on off sets the baseline, so the first timed tick, on the on data, counts
    // as rising.
    monitor::computeDisplayTick(off, 5, '.', status, tick);
    std::size_t reports = 0;
    bool rising = true;
    for (auto _ : state) {
        // Even-numbered iterations are rising and odd-numbered ones are falling.
        monitor::computeDisplayTick(rising ? on : off, 5, '.', status, tick);
        reports += tick.status.reports.size();
        rising = !rising;
        benchmark::DoNotOptimize(tick);
    }
    checkValues(state, tick);
    // Rising: 3 relays + 16 x (8 conditions + 12 errors) + 4 Evaluator errors;
    // falling: 3 relays + 16 x 8 conditions (errors report only rising).
    const std::size_t ticks = static_cast<std::size_t>(state.iterations());
    // 327 is 3 + 16 × (8 + 12) + 4, and 131 is 3 + 16 × 8. For 3 ticks, 2 are rising and 1 is
    // falling: 2 × 327 + 131 = 785.
    const std::size_t expected = (ticks + 1) / 2 * 327 + ticks / 2 * 131;
    if (reports != expected)
        fail(state, "wrong number of reports");
}
BENCHMARK(BM_DisplayTickAllBitsFlip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
