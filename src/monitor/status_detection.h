#pragma once
// Status-change detection: turns the relay, sensor and Evaluator bits of the
// sensor table into lamp states and event reports, once per display tick.
// Only changes since the last evaluated tick are reported; the remembered
// states live as long as the program, across measurements.
//
// evaluate() works on the table as found at the start of the tick and returns
// every lamp write and the ordered reports; runStatusTick() then performs
// them on the window. Computing the whole tick first keeps the report order
// fixed and lets a failing step (a file write that stops the measurement and
// shows its message) leave the rest of the tick to run.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace common {
struct SensorState;
}

namespace monitor {

// A lamp is written on every tick, except where a pre-alarm lamp is left as
// it is while its main alarm holds.
enum class LampWrite : std::uint8_t { NotWritten, Off, On };

enum class Lamp : std::uint8_t {
    LED_RDY,
    LED_Alarm,
    LED_Prealarm,
    sled_rdy,
    sled_alminh,
    oled_palm,
    oled_malm,
    tled_palm,
    tled_malm,
};

struct SensorLamps {
    LampWrite sled_rdy = LampWrite::NotWritten;
    LampWrite sled_alminh = LampWrite::NotWritten;
    LampWrite oled_palm = LampWrite::NotWritten;
    LampWrite oled_malm = LampWrite::NotWritten;
    LampWrite tled_palm = LampWrite::NotWritten;
    LampWrite tled_malm = LampWrite::NotWritten;
};

struct StatusLamps {
    LampWrite LED_RDY = LampWrite::NotWritten;
    LampWrite LED_Alarm = LampWrite::NotWritten;
    LampWrite LED_Prealarm = LampWrite::NotWritten;
    std::array<SensorLamps, 16> sensor{};  // index sensor - 1
};

// Which label of the alarm window a report makes visible before showing it.
enum class AlarmLabel : std::uint8_t { None, Lbl_relay, Lbl_relay2 };

// One report: SetEventtext(code, sensnr), SetInfotext(text),
// SetEvtInfotext(text), then the alarm window when a label is named.
struct StatusReport {
    std::int16_t code;
    std::int16_t sensnr;  // 0 for relays and Evaluator errors
    std::string text;
    AlarmLabel alarm = AlarmLabel::None;

    bool operator==(const StatusReport&) const = default;
};

struct StatusTick {
    StatusLamps lamps;
    std::vector<StatusReport> reports;  // in the order they are made
};

// The state last reported for each condition; all False at program start.
struct StatusFlags {
    bool PrevReadyRelay = false;
    bool PrevAlarmRelay1 = false;
    bool PrevAlarmRelay2 = false;
    // One flag per sensor, index sensor - 1.
    std::array<bool, 16> PrevSensorReady{};
    std::array<bool, 16> PrevAlarmInhibit{};
    std::array<bool, 16> PrevOilmistPrealarm{};
    std::array<bool, 16> PrevOilmistMainalarm{};
    std::array<bool, 16> PrevTempPrealarm{};
    std::array<bool, 16> PrevTempMainalarm{};
    std::array<bool, 16> PrevTempDiffPrealarm{};
    std::array<bool, 16> PrevTempDiffMainalarm{};
    // Twelve families, one per evaluated bit of SensorErrorWord, in report order.
    std::array<std::array<bool, 16>, 12> PrevSensorError{};
    // One per evaluated bit of EvaErrorWord, in report order.
    std::array<bool, 4> PrevEvaError{};
};

class StatusDetection {
public:
    // Evaluates one tick: relays, then sensors 1..16 (all sixteen, whatever
    // the sensor count), then the Evaluator errors of sensor 1's record.
    StatusTick evaluate(const common::SensorState& sensors);
    void evaluate(const common::SensorState& sensors, StatusTick& out);  // reuses out's buffers

    const StatusFlags& flags() const { return flags_; }

private:
    StatusFlags flags_;
};

// What performing a tick needs of the main window and the alarm window.
class StatusActions {
public:
    virtual ~StatusActions() = default;
    virtual void setLamp(Lamp lamp, int sensor, bool on) = 0;  // sensor 1..16, 0 for relay lamps
    virtual void SetEventtext(std::int16_t code, std::int16_t sensnr) = 0;
    virtual void SetInfotext(const std::string& text) = 0;
    virtual void SetEvtInfotext(const std::string& text) = 0;
    virtual void openAlarmWindow(AlarmLabel label) = 0;  // label visible, then shown modeless
    // The program has been asked to end (a report's failure box was open).
    virtual bool programEnded() const = 0;
};

// Writes the lamps (relays, then sensors 1..16), then makes the reports in
// order. Each step stands alone: one that throws is skipped and the rest of
// the tick still runs, unless the program has been asked to end meanwhile.
void runStatusTick(const StatusTick& tick, StatusActions& actions);

}  // namespace monitor
