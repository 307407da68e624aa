/*
 * Turns the status words of the sensor table into lamp writes and ordered event reports. Each
 * condition bit is compared with the flag that StatusDetection remembers for it, so only changes
 * are reported. The tables pair each bit with its flag, lamp, codes and text, and evaluate walks
 * them in a fixed order. runStatusTick then performs a finished tick through StatusActions and
 * wraps each step, so a step that throws does not stop the rest.
 */
#include "monitor/status_detection.h"

#include "common/measurement_data.h"
#include "common/text_format.h"

namespace monitor {

namespace {

using Word = std::uint16_t;
using SensorFlag = std::array<bool, 16> StatusFlags::*;

struct RelayCondition {
    Word bit;
    bool StatusFlags::*flag;
    LampWrite StatusLamps::*lamp;
    std::int16_t onCode;
    const char* onText;
    std::int16_t offCode;
    const char* offText;
    AlarmLabel alarm;  // opened on the rising edge only
};

// Report order is the order of the rows: alarm relay 1 (0x0080) comes before relay 2 (0x0040) even
// though its bit is higher.
constexpr RelayCondition kRelays[] = {
    {0x0020, &StatusFlags::PrevReadyRelay, &StatusLamps::LED_RDY, 3, "Ready Relay ON !", 4, "Ready Relay OFF !",
     AlarmLabel::None},
    {0x0080, &StatusFlags::PrevAlarmRelay1, &StatusLamps::LED_Alarm, 5, "Alarm Relay 1 ON !", 6,
     "Alarm Relay 1 OFF !", AlarmLabel::Lbl_relay},
    {0x0040, &StatusFlags::PrevAlarmRelay2, &StatusLamps::LED_Prealarm, 7, "Alarm Relay 2 ON !", 8,
     "Alarm Relay 2 OFF !", AlarmLabel::Lbl_relay2},
};

struct SensorCondition {
    Word bit;
    SensorFlag flag;
    LampWrite SensorLamps::*lamp;  // null: no lamp
    std::int16_t onCode;
    const char* onSuffix;
    std::int16_t offCode;
    const char* offSuffix;
    // A pre-alarm whose bit is clear while this main-alarm bit is set does
    // nothing at all: the pre-alarm stays as last shown until the main alarm goes.
    Word holdingMainAlarm;
};

// Within a sensor, reports follow row order. Each pre-alarm row names its main-alarm bit (0x0200
// with 0x0100, 0x0800 with 0x0400). The two temperature-difference rows have no lamp and only
// report.
constexpr SensorCondition kSensorConditions[] = {
    {0x0001, &StatusFlags::PrevSensorReady, &SensorLamps::sled_rdy, 9, " Ready !", 10, " ERROR !", 0},
    {0x0002, &StatusFlags::PrevAlarmInhibit, &SensorLamps::sled_alminh, 35, " Alarm inhibited !", 36,
     " Alarm enabled !", 0},
    {0x0200, &StatusFlags::PrevOilmistPrealarm, &SensorLamps::oled_palm, 11, " Oilmist Prealarm ON !", 12,
     " Oilmist Prealarm OFF !", 0x0100},
    {0x0100, &StatusFlags::PrevOilmistMainalarm, &SensorLamps::oled_malm, 13, " Oilmist Mainalarm ON !", 14,
     " Oilmist Mainalarm OFF !", 0},
    {0x0800, &StatusFlags::PrevTempPrealarm, &SensorLamps::tled_palm, 15, " Temperature Prealarm ON !", 16,
     " Temperature Prealarm OFF !", 0x0400},
    {0x0400, &StatusFlags::PrevTempMainalarm, &SensorLamps::tled_malm, 17, " Temperature Mainalarm ON !", 18,
     " Temperature Mainalarm OFF !", 0},
    {0x2000, &StatusFlags::PrevTempDiffPrealarm, nullptr, 38, " Temp. difference pre-alarm ON !", 39,
     " Temp. difference pre-alarm OFF !", 0},
    {0x1000, &StatusFlags::PrevTempDiffMainalarm, nullptr, 40, " Temp. difference Mainalarm ON !", 41,
     " Temp. difference Mainalarm OFF !", 0},
};

struct ErrorCondition {
    Word bit;
    std::int16_t code;
    const char* text;  // suffix for sensor errors, whole text for Evaluator errors
};

// Index i is PrevSensorError family i; 0x0080 is reported before 0x0040.
constexpr ErrorCondition kSensorErrors[12] = {
    {0x0001, 23, " Error DAC high !"},
    {0x0002, 24, " Error DAC low !"},
    {0x0004, 25, " Error DAC calibration !"},
    {0x0008, 26, " Error TRS HIGH !"},
    {0x0010, 27, " Error TRS DIRTY !"},
    {0x0020, 28, " Error TRS too high at DAC OFF !"},
    {0x0080, 29, " Error TEMPERATURE HIGH !"},
    {0x0040, 30, " Error TEMPERATURE LOW !"},
    {0x0100, 31, " Error CPU TEMPERATURE HIGH !"},
    {0x0200, 32, " Error CPU TEMPERATURE LOW !"},
    {0x0400, 33, " POWERUP BUSY !"},
    {0x1000, 37, " UNREQUESTED sensor type !"},
};

constexpr ErrorCondition kEvaErrors[4] = {
    {0x0001, 19, "EvaError no sensor detected !"},
    {0x0002, 20, "EvaError clock !"},
    {0x0004, 21, "EvaError LOG EEPROM !"},
    {0x0100, 22, "EvaError CPU EEPROM !"},
};

Word bits(const common::SensorState& sensors, int sensor, common::SensorWord word)
{
    // The word is narrowed to 16 bits, so any higher bits are dropped before testing.
    return static_cast<Word>(sensors.word(sensor, word));
}

// The text is "Sensor ", then the number as PlainText formats it, then the suffix, which carries
// its own leading space.
std::string sensorText(int sensor, const char* suffix) { return "Sensor " + common::PlainText(sensor) + suffix; }

// Two-edge rule: a change in either direction is reported. Returns the edge
// (+1 rising, -1 falling, 0 none) and updates the flag.
int twoEdge(bool set, bool& flag)
{
    // With flag false and set true, the flag becomes true and +1 is returned. A later tick with
    // the bit still set returns 0, so a steady condition is reported once.
    if (set == flag)
        return 0;
    flag = set;
    return set ? 1 : -1;
}

// Rising-edge rule of an error: only the rise is reported, the fall re-arms.
bool risingEdge(bool set, bool& flag)
{
    // The flag follows the bit on every tick, so a fall re-arms it silently: set, set, clear, set
    // reports on ticks 1 and 4 only.
    const bool rises = set && !flag;
    flag = set;
    return rises;
}

LampWrite lampFor(bool on) { return on ? LampWrite::On : LampWrite::Off; }

}  // namespace

StatusTick StatusDetection::evaluate(const common::SensorState& sensors)
{
    StatusTick tick;
    evaluate(sensors, tick);
    return tick;
}

void StatusDetection::evaluate(const common::SensorState& sensors, StatusTick& out)
{
    // The reset keeps a reused tick from carrying lamps or reports from the previous tick. Lamps
    // not assigned below stay NotWritten.
    out.lamps = StatusLamps{};
    out.reports.clear();

    // Relays and Evaluator errors are carried in sensor 1's record only.
    const Word relayWord = bits(sensors, 1, common::StatusWord);
    for (const auto& r : kRelays) {
        const bool set = (relayWord & r.bit) != 0;
        // The relay lamp is written on every tick, whether or not its bit changed; only the report
        // depends on the edge.
        out.lamps.*r.lamp = lampFor(set);
        const int edge = twoEdge(set, flags_.*r.flag);
        if (edge > 0)
            out.reports.push_back({r.onCode, 0, r.onText, r.alarm});
        else if (edge < 0)
            out.reports.push_back({r.offCode, 0, r.offText, AlarmLabel::None});
    }

    for (int s = 1; s <= 16; ++s) {
        // i is the sensor's slot in the per-sensor flag arrays and in the lamp array.
        const auto i = static_cast<std::size_t>(s - 1);
        const Word status = bits(sensors, s, common::StatusWord);
        for (const auto& c : kSensorConditions) {
            const bool set = (status & c.bit) != 0;
            // Example: with the oilmist main alarm (0x0100) set and the pre-alarm bit 0x0200
            // clear, the pre-alarm row is skipped. Its lamp stays NotWritten and its flag keeps
            // its value, so no OFF report is made until the main alarm clears.
            if (!set && (status & c.holdingMainAlarm) != 0)
                continue;
            // A null lamp member marks the temperature-difference rows, which write no lamp.
            if (c.lamp)
                out.lamps.sensor[i].*c.lamp = lampFor(set);
            const int edge = twoEdge(set, (flags_.*c.flag)[i]);
            if (edge > 0)
                out.reports.push_back({c.onCode, static_cast<std::int16_t>(s), sensorText(s, c.onSuffix)});
            else if (edge < 0)
                out.reports.push_back({c.offCode, static_cast<std::int16_t>(s), sensorText(s, c.offSuffix)});
        }
        const Word errors = bits(sensors, s, common::SensorErrorWord);
        for (std::size_t e = 0; e < std::size(kSensorErrors); ++e) {
            const auto& c = kSensorErrors[e];
            // Error e of sensor s uses PrevSensorError[e][i], so each bit of each sensor re-arms
            // on its own.
            if (risingEdge((errors & c.bit) != 0, flags_.PrevSensorError[e][i]))
                out.reports.push_back({c.code, static_cast<std::int16_t>(s), sensorText(s, c.text)});
        }
    }

    // Evaluator errors are read after all sixteen sensors, so their reports come last in the tick.
    const Word evaErrors = bits(sensors, 1, common::EvaErrorWord);
    for (std::size_t e = 0; e < std::size(kEvaErrors); ++e) {
        const auto& c = kEvaErrors[e];
        if (risingEdge((evaErrors & c.bit) != 0, flags_.PrevEvaError[e]))
            out.reports.push_back({c.code, 0, c.text});
    }
}

namespace {

// A step that fails is skipped without a message; the tick goes on.
template <typename Step>
void guarded(Step&& step)
{
    // catch (...) takes every exception type, so a throwing lamp or report step never leaves
    // runStatusTick.
    try {
        step();
    } catch (...) {
    }
}

void writeLamp(StatusActions& actions, Lamp lamp, int sensor, LampWrite write)
{
    // A NotWritten lamp makes no call, so a pre-alarm lamp held by its main alarm stays as last
    // shown.
    if (write != LampWrite::NotWritten)
        guarded([&] { actions.setLamp(lamp, sensor, write == LampWrite::On); });
}

}  // namespace

void runStatusTick(const StatusTick& tick, StatusActions& actions)
{
    writeLamp(actions, Lamp::LED_RDY, 0, tick.lamps.LED_RDY);
    writeLamp(actions, Lamp::LED_Alarm, 0, tick.lamps.LED_Alarm);
    writeLamp(actions, Lamp::LED_Prealarm, 0, tick.lamps.LED_Prealarm);
    for (int s = 1; s <= 16; ++s) {
        const SensorLamps& l = tick.lamps.sensor[static_cast<std::size_t>(s - 1)];
        writeLamp(actions, Lamp::sled_rdy, s, l.sled_rdy);
        writeLamp(actions, Lamp::sled_alminh, s, l.sled_alminh);
        writeLamp(actions, Lamp::oled_palm, s, l.oled_palm);
        writeLamp(actions, Lamp::oled_malm, s, l.oled_malm);
        writeLamp(actions, Lamp::tled_palm, s, l.tled_palm);
        writeLamp(actions, Lamp::tled_malm, s, l.tled_malm);
    }
    // A failed line write shows a box; an exit requested while it is open
    // ends the tick at its next step.
    const auto step = [&actions](auto&& f) {
        // The check runs before every step, so once programEnded turns true, no later step runs,
        // not even the remaining steps of the same report.
        if (actions.programEnded())
            return false;
        guarded(f);
        return true;
    };
    for (const auto& r : tick.reports) {
        // The short-circuiting || stops at the first refused step and returns. A step that threw
        // still counts as done, so the report carries on.
        if (!step([&] { actions.SetEventtext(r.code, r.sensnr); }) || !step([&] { actions.SetInfotext(r.text); }) ||
            !step([&] { actions.SetEvtInfotext(r.text); }))
            return;
        // Only reports that name a label open the window; in the shown tables, these are the
        // rising edges of the two alarm relays.
        if (r.alarm != AlarmLabel::None && !step([&] { actions.openAlarmWindow(r.alarm); }))
            return;
    }
}

}  // namespace monitor
