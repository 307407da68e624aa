/*
 * Turns an event code from 1 to 42 into its event-box text through a constant table indexed by
 * code - 1. Codes that name a sensor place the sensor number between their two text parts; all
 * other codes use only their first part. Any value outside the range gives nullopt, so the caller
 * can tell a non-code from an empty text.
 */
#include "monitor/event_code.h"

#include <array>
#include <string_view>

#include "common/text_format.h"

namespace monitor {

namespace {

// Per code: the text before the sensor number and after it; codes that name
// no sensor have only the first.
struct CodeText {
    // The whole text of a code that names no sensor.
    std::string_view before;
    // Empty for every code that names no sensor.
    std::string_view after;
    // Decides whether sensnr and the second part are used at all.
    bool sensor;
};

// The position in this table is the code: entry i holds code i+1, so the table order must not
// change. Entries 38 to 41 begin with a space, as written here.
constexpr std::array<CodeText, kLastEventCode> kCodes{{
    {"Measure Started", "", false},                          // 1
    {"Measure Stopped", "", false},                          // 2
    {"Ready Relay ON", "", false},                           // 3
    {"Ready Relay OFF", "", false},                          // 4
    {"Alarm Relay 1 ON", "", false},                         // 5
    {"Alarm Relay 1 OFF", "", false},                        // 6
    {"Alarm Relay 2 ON", "", false},                         // 7
    {"Alarm Relay 2 OFF", "", false},                        // 8
    {"Sensor ", " Ready", true},                             // 9
    {"Sensor ", " ERROR", true},                             // 10
    {"Sensor ", " Oilmist Prealarm ON", true},               // 11
    {"Sensor ", " Oilmist Prealarm OFF", true},              // 12
    {"Sensor ", " Oilmist Mainalarm ON", true},              // 13
    {"Sensor ", " Oilmist Mainalarm OFF", true},             // 14
    {"Sensor ", " Temperature Prealarm ON", true},           // 15
    {"Sensor ", " Temperature Prealarm OFF", true},          // 16
    {"Sensor ", " Temperature Mainalarm ON", true},          // 17
    {"Sensor ", " Temperature Mainalarm OFF", true},         // 18
    {"EvaError no sensor detected", "", false},              // 19
    {"EvaError clock", "", false},                           // 20
    {"EvaError LOG EEPROM", "", false},                      // 21
    {"EvaError CPU EEPROM", "", false},                      // 22
    {"Sensor ", " ERROR DAC HIGH", true},                    // 23
    {"Sensor ", " ERROR DAC LOW", true},                     // 24
    {"Sensor ", " ERROR DAC calibration", true},             // 25
    {"Sensor ", " ERROR TRS HIGH", true},                    // 26
    {"Sensor ", " ERROR TRS DIRTY", true},                   // 27
    {"Sensor ", " ERROR TRS too high at DAC OFF", true},     // 28
    {"Sensor ", " ERROR TEMPERATURE HIGH", true},            // 29
    {"Sensor ", " ERROR TEMPERATURE LOW", true},             // 30
    {"Sensor ", " ERROR CPU TEMPERATURE HIGH", true},        // 31
    {"Sensor ", " ERROR CPU TEMPERATURE LOW", true},         // 32
    {"Sensor ", " POWERUP BUSY", true},                      // 33
    {"Mainalarm confirmed by user", "", false},              // 34
    {"Sensor ", " ALARM INHIBITED", true},                   // 35
    {"Sensor ", " ALARM ACTIVE", true},                      // 36
    {"Sensor ", " UNREQUESTED sensor type", true},           // 37
    {" Sensor ", " Temp. diff. Prealarm ON", true},          // 38
    {" Sensor ", " Temp. diff. Prealarm OFF", true},         // 39
    {" Sensor ", " Temp. diff. Mainalarm ON", true},         // 40
    {" Sensor ", " Temp. diff. Mainalarm OFF", true},        // 41
    {"Pre-Alarm confirmed by user", "", false},              // 42
}};

}  // namespace

std::optional<std::string> EventBoxText(std::int16_t code, std::int16_t sensnr)
{
    // Checked first, so the table index below always lies in 0..41.
    if (code < kFirstEventCode || code > kLastEventCode)
        return std::nullopt;
    // For example, code 13 with sensnr 3 reads index 12 and gives "Sensor ", the 3 written by
    // PlainText, then " Oilmist Mainalarm ON".
    const CodeText& c = kCodes[static_cast<std::size_t>(code - kFirstEventCode)];
    std::string text(c.before);
    // For codes that name no sensor, sensnr is ignored.
    if (c.sensor) {
        text += common::PlainText(sensnr);
        text += c.after;
    }
    return text;
}

}  // namespace monitor
