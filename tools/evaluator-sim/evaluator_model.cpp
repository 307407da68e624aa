#include "evaluator_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

// Status bits (the first sensor's record also carries the relays).
constexpr std::uint16_t kSensorReady = 0x0001;
constexpr std::uint16_t kReadyRelay = 0x0020;
constexpr std::uint16_t kAlarmRelay2 = 0x0040;  // pre-alarm relay
constexpr std::uint16_t kAlarmRelay1 = 0x0080;  // main alarm relay
constexpr std::uint16_t kOilmistMainAlarm = 0x0100;
constexpr std::uint16_t kOilmistPreAlarm = 0x0200;
constexpr std::uint16_t kTempMainAlarm = 0x0400;
constexpr std::uint16_t kTempPreAlarm = 0x0800;
constexpr std::uint16_t kTempDiffPreAlarm = 0x2000;
constexpr std::uint16_t kAlarmInhibited = 0x0002;
// Sensor error bits.
constexpr std::uint16_t kErrorTrsDirty = 0x0010;
constexpr std::uint16_t kErrorTempHigh = 0x0080;
// Evaluator error bits.
constexpr std::uint16_t kEvaErrorClock = 0x0002;

// Parameter words (alarm levels in tenths, temperatures in degrees).
constexpr std::array<std::int16_t, 18> kParameters = {
    50, 40, 95, 90, 300, 20, 30, 60, 1, 1, 4, 1, 8, 6, 1, 40, 100, 95};

std::string hex4(int value)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value) & 0xFFFFu);
    return buf;
}

std::string hex2(int value)
{
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value) & 0xFFu);
    return buf;
}

int clampTo(double v, int low, int high)
{
    return std::clamp(static_cast<int>(std::lround(v)), low, high);
}

}  // namespace

EvaluatorModel::EvaluatorModel(const ModelOptions& options) : options_(options), random_(options.seed)
{
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    for (int s = 0; s < options_.sensors; ++s) {
        Sensor& x = sensor_[static_cast<std::size_t>(s)];
        x.opacity = 20 + 10 * spread(random_);
        x.reference = 2000 + 100 * spread(random_);
        x.temperature = 60 + 10 * spread(random_);
        x.transmission = 950 + 20 * spread(random_);
        x.status = kSensorReady;
    }
    relays_ = kReadyRelay;
}

void EvaluatorModel::step(double seconds)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int s = 0; s < options_.sensors; ++s) {
        Sensor& x = sensor_[static_cast<std::size_t>(s)];
        // Random walks pulled back towards their usual level.
        x.opacity += 0.8 * noise(random_) + 0.02 * (20 - x.opacity);
        x.reference += 2 * noise(random_) + 0.02 * (2000 - x.reference);
        x.temperature += 0.1 * noise(random_) + 0.01 * (60 + 5 * std::sin(seconds / 300 + s) - x.temperature);
        x.transmission += 1.5 * noise(random_) + 0.02 * (950 - x.transmission);
        x.status = kSensorReady;
        x.errors = 0;
    }
    relays_ = kReadyRelay;
    evaErrors_ = 0;
    peakAccel_ = clampTo(5 + 3 * noise(random_), 0, 200);
    if (options_.alarms)
        applyAlarmCycle(seconds);
}

// One sensor after the other goes through pre-alarm, main alarm and back, with
// the relays following; now and then a fault, an inhibited alarm or an
// Evaluator error comes and goes.
void EvaluatorModel::applyAlarmCycle(double seconds)
{
    const long stepNo = static_cast<long>(seconds / options_.alarmPeriod);
    const int phase = static_cast<int>(stepNo % 8);
    Sensor& x = sensor_[static_cast<std::size_t>((stepNo / 8) % options_.sensors)];
    switch (phase) {
    case 1:  // oil mist pre-alarm
        x.opacity = std::max(x.opacity, 420.0);
        x.status |= kOilmistPreAlarm;
        relays_ |= kAlarmRelay2;
        break;
    case 2:  // main alarm on top of the pre-alarm
        x.opacity = std::max(x.opacity, 560.0);
        x.status |= kOilmistPreAlarm | kOilmistMainAlarm;
        relays_ |= kAlarmRelay2 | kAlarmRelay1;
        break;
    case 4:  // temperature alarms
        x.temperature = std::max(x.temperature, 96.0);
        x.status |= kTempPreAlarm | kTempMainAlarm | kTempDiffPreAlarm;
        x.errors |= kErrorTempHigh;
        relays_ |= kAlarmRelay1;
        break;
    case 6:  // a dirty sensor: not ready, alarm inhibited, ready relay off
        x.transmission = 250;
        x.status = kAlarmInhibited;
        x.errors |= kErrorTrsDirty;
        relays_ &= static_cast<std::uint16_t>(~kReadyRelay);
        evaErrors_ |= kEvaErrorClock;
        break;
    default:  // 0, 3, 5, 7: all quiet
        break;
    }
}

std::string EvaluatorModel::sensorTelegram(int sensor) const
{
    const Sensor& x = sensor_[static_cast<std::size_t>(sensor)];
    const double alarmLevel = kParameters[0] * 10.0;
    const int opacity = clampTo(x.opacity, 0, 4095);
    const int temperatureTenths = clampTo(x.temperature * 10, -32768, 32767);
    const int words[12] = {
        opacity,
        clampTo(opacity * 1000.0 / alarmLevel, 0, 4095),
        clampTo(x.reference, 0, 4095),
        clampTo(x.temperature, -32768, 32767),
        clampTo(opacity * 0.25, 0, 4095),
        clampTo(x.transmission, 0, 4095),
        x.status | (sensor == 0 ? relays_ : 0),
        x.errors,
        evaErrors_,
        temperatureTenths,
        clampTo((x.temperature - 60) * 10, -32768, 32767),
        peakAccel_,
    };
    std::string t = ":" + hex2(sensor);
    for (int k = 0; k < options_.words; ++k)
        t += hex4(words[k]);
    return t + "\r\n";
}

std::string EvaluatorModel::parameterTelegram() const
{
    std::string t = ":81";
    t += "EVA16";                  // system code, 5 characters
    t += "V1.00 sim    ";          // version text, 13 characters
    t += std::string(16, '0');     // not read by the logger
    t += "SIM00001";               // serial number, 8 characters
    t += hex2(options_.sensors);   // connected sensors
    for (std::int16_t w : kParameters)
        t += hex4(w);
    return t + "\r\n";
}

std::string EvaluatorModel::commaTelegram(long sequence, double seconds) const
{
    char buf[96];
    std::snprintf(buf, sizeof buf, ":80SIM,%ld,%.0f,%d\r\n", sequence, seconds, options_.sensors);
    return buf;
}

}  // namespace sim
