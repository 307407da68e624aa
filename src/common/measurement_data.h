#pragma once
// The program-wide measurement records: the latest values the Evaluator
// reported. One instance lives for the whole run and is passed by reference
// to whoever reads or writes it; nothing here is saved anywhere.

#include <array>
#include <cstdint>
#include <string>

namespace common {

inline constexpr int kSensorCount = 16;
inline constexpr int kSensorWords = 14;
inline constexpr int kParameterWords = 18;

// Word numbers of a sensor row (1-based, as the Evaluator numbers them).
enum SensorWord : int {
    Opacity = 1,
    OmcRelAlarm = 2,
    Reference = 3,
    Temperature = 4,
    Oilmist = 5,
    Transmission = 6,
    StatusWord = 7,
    SensorErrorWord = 8,
    EvaErrorWord = 9,
    TempTenths = 10,
    TempDeviation = 11,
    // words 12 and 13 are never written
    PeakAccel = 14,
};

// The sensor table: 16 sensors of 14 signed 16-bit words, raw after masking.
struct SensorState {
    std::array<std::array<std::int16_t, kSensorWords>, kSensorCount> rows{};

    // sensor 1..16, word 1..14
    std::int16_t& word(int sensor, int k) { return rows.at(sensor - 1).at(k - 1); }
    std::int16_t word(int sensor, int k) const { return rows.at(sensor - 1).at(k - 1); }
};

// The export record of one Evaluator, arranged by value (index 0..15 is sensor 1..16).
struct EvaRecord {
    std::array<std::int16_t, kSensorCount> Opacity{};
    std::array<std::int16_t, kSensorCount> OmcRelAlarm{};
    std::array<std::int16_t, kSensorCount> Reference{};
    std::array<std::int16_t, kSensorCount> Temperature{};
    std::array<std::int16_t, kSensorCount> Oilmist{};
    std::array<std::int16_t, kSensorCount> Transmission{};
    std::array<std::int16_t, kSensorCount> StatusWord{};
    std::array<std::int16_t, kSensorCount> SensorErrorWord{};
    std::array<std::int16_t, kSensorCount> EvaErrorWord{};
    std::array<double, kSensorCount> TempTenths{};
    std::array<std::int16_t, kSensorCount> TempDeviation{};
    std::array<std::int16_t, kSensorCount> PeakAccel{};
    std::int16_t TdFirstSensor = 0;
    std::int16_t TdSensorCount = 0;
    std::int16_t TdEnable = 0;
    std::int16_t TdAlarmLevel = 0;
    std::int16_t TdPreAlarmLevel = 0;
    std::int16_t TdAlarmEnable = 0;

    bool operator==(const EvaRecord&) const = default;
};

// Index of each of the 18 parameter words in EvaParameters::Words, in telegram order.
enum ParameterWord : int {
    EvaAlarmLevel = 0,
    EvaPreAlarmLevel,
    EvaTempAlarmLevel,
    EvaTempPreAlarmLevel,
    EvaTrsDirtyDigits,
    EvaTrsDirtyHyst,
    EvaOpacityIncLimit,
    EvaAlarmLevel2,
    EvaAlarm2Sensor,
    EvaTdFirstSensor,
    EvaTdSensorCount,
    EvaTdEnable,
    EvaTdAlarmLevel,
    EvaTdPreAlarmLevel,
    EvaTdAlarmEnable,
    EvaTdAlarmInhibitTemp,
    EvaTempAlarmLevel2,
    EvaTempPreAlarmLevel2,
};

// The labels under which the parameter window shows the 18 words.
extern const std::array<const char*, kParameterWords> kParameterLabels;

// The Evaluator's identification and parameters from the latest parameter telegram.
struct EvaParameters {
    std::string EvaSystemCode;   // 5 characters
    std::string EvaVersionText;  // 13 characters
    std::string EvaSerialNo;     // 8 characters
    std::int16_t SensorCount = 0;  // "No. connected sensors", 0..255 as received
    std::array<std::int16_t, kParameterWords> Words{};

    std::int16_t word(ParameterWord w) const { return Words.at(static_cast<std::size_t>(w)); }
};

// Everything the link writes and the windows, the export and the viewer read.
struct MeasurementData {
    SensorState sensors;
    std::array<EvaRecord, 2> EvaData{};  // only element 0 is ever written
    EvaParameters parameters;
    bool SensorCountKnown = false;
    bool PeakAccelPresent = false;
    std::int16_t RejectCount = 0;
};

}  // namespace common
