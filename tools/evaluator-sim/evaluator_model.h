#pragma once
// What the simulated Evaluator reports: slowly changing sensor values, status
// bits that (on request) run through alarms and faults, and the telegrams
// that carry them.

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace sim {

struct ModelOptions {
    int sensors = 16;        // 1..16, also the reported sensor count
    int words = 12;          // words per sensor telegram, 6..12
    bool alarms = false;     // run relays, alarms and faults through their states
    int alarmPeriod = 20;    // seconds per step of the alarm cycle
    unsigned seed = 1;
};

class EvaluatorModel {
public:
    explicit EvaluatorModel(const ModelOptions& options);

    // Moves every value on; `seconds` is the time since the start.
    void step(double seconds);

    std::string sensorTelegram(int sensor) const;  // sensor 0..sensors-1
    std::string parameterTelegram() const;
    std::string commaTelegram(long sequence, double seconds) const;

    int sensors() const { return options_.sensors; }

private:
    struct Sensor {
        double opacity = 0;      // tenths of a percent
        double reference = 0;
        double temperature = 0;  // degrees
        double transmission = 0;
        std::uint16_t status = 0;
        std::uint16_t errors = 0;
    };

    void applyAlarmCycle(double seconds);

    ModelOptions options_;
    std::mt19937 random_;
    std::array<Sensor, 16> sensor_{};
    std::uint16_t relays_ = 0;
    std::uint16_t evaErrors_ = 0;
    int peakAccel_ = 0;
};

}  // namespace sim
