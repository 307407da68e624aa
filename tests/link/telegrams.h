#pragma once
// Builders of Evaluator telegrams for the link tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace linktest {

inline std::string hex4(std::uint16_t w)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", w);
    return buf;
}

// ":" + record code + the words as four hex digits each + CR LF.
inline std::string sensorTelegram(int recordCode, const std::vector<std::uint16_t>& words)
{
    char code[4];
    std::snprintf(code, sizeof code, "%02X", recordCode);
    std::string t = std::string(":") + code;
    for (std::uint16_t w : words)
        t += hex4(w);
    return t + "\r\n";
}

// A complete parameter telegram: system code (5), version (13), 16 unread
// characters, serial number (8), sensor count (2 hex digits), 18 words.
inline std::string parameterTelegram(const std::string& sensorCountDigits, const std::vector<std::uint16_t>& words,
                                     const std::string& systemCode = "RV16A", const std::string& version = "V2.31 2019-04",
                                     const std::string& serial = "00123456")
{
    std::string t = ":81" + systemCode + version + std::string(16, '-') + serial + sensorCountDigits;
    for (std::size_t i = 0; i < 18; ++i)
        t += hex4(i < words.size() ? words[i] : 0);
    return t + "\r\n";
}

}  // namespace linktest
