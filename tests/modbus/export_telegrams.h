#pragma once
// Telegrams that give every exported value a value of its own: all 16
// sensor records and a parameter record. Shared by the register map test and
// the end-to-end run that reads the registers back from a server.

#include "link/telegrams.h"

#include <cstdint>
#include <string>
#include <vector>

namespace modbustest {

// Word k (0..11) of sensor s (0..15): distinct for every pair and within the
// range the decoder keeps of that word, negative where the word is signed.
inline std::uint16_t sensorWord(int s, int k)
{
    switch (k) {
    case 3: return static_cast<std::uint16_t>(s % 2 ? -(20 + s) : 20 + s);   // temperature
    case 6: return static_cast<std::uint16_t>(0x0100 * (s + 1) + 0x0001);     // status, no relay bit
    case 9: return static_cast<std::uint16_t>(s == 15 ? -55 : 200 + 10 * s);  // temperature in tenths
    case 10: return static_cast<std::uint16_t>(-3 * (s + 1));                 // temperature deviation
    case 11: return static_cast<std::uint16_t>(7 * s + 1);                    // peak acceleration
    default: return static_cast<std::uint16_t>(200 * (k + 1) + s);
    }
}

// The parameter words; 9, 10, 12 and 13 are the exported temperature-difference
// settings (first sensor, sensor count, alarm level -8, pre-alarm level).
inline const std::vector<std::uint16_t> kParameterWords = {50, 40, 95, 90, 300, 20, 30,     60, 1,
                                                           3,  4,  77, 0xFFF8, 6, 99, 40, 100, 95};

// Sensor records 00..0F, then the parameter record reporting 16 sensors.
inline std::vector<std::string> everySensorAndParameters()
{
    std::vector<std::string> telegrams;
    for (int s = 0; s < 16; ++s) {
        std::vector<std::uint16_t> words;
        for (int k = 0; k < 12; ++k)
            words.push_back(sensorWord(s, k));
        telegrams.push_back(linktest::sensorTelegram(s, words));
    }
    telegrams.push_back(linktest::parameterTelegram("10", kParameterWords));
    return telegrams;
}

}  // namespace modbustest
