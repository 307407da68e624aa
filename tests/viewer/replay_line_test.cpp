#include "viewer/replay_line.h"

#include "link/telegrams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace viewer;

namespace {

TEST(ReplayLine, FieldsAreTheLeadingNumbersOfTheirColumns)
{
    struct Case {
        const char* line;
        LineFields fields;
    };
    const Case cases[] = {
        {"#06-19-2023 12:00:05 :0300", {6, 19, 2023, 12, 0, 5}},
        {"#13-13-2023 25:61:61 x", {13, 13, 2023, 25, 61, 61}},
        {"# 6- 7-  23  1: 2: 3", {6, 7, 23, 1, 2, 3}},       // blanks are skipped
        {"#6A-B1-20x3 -1:+2:.5", {6, 0, 20, -1, 2, 0}},     // up to the first non-digit; ".5" rounds to 0
        {"#06-19", {6, 19, 0, 0, 0, 0}},                    // short line: the missing fields are 0
        {"", {0, 0, 0, 0, 0, 0}},
        {"#&H-19-2023", {0, 19, 2023, 0, 0, 0}},          // "&H" alone is no number
        {"#06-19-9e99 12:00:05", {6, 19, kFieldOverflow, 12, 0, 5}},
    };
    for (const Case& c : cases) {
        const LineFields f = readLineFields(c.line);
        EXPECT_EQ(f.first, c.fields.first) << c.line;
        EXPECT_EQ(f.second, c.fields.second) << c.line;
        EXPECT_EQ(f.year, c.fields.year) << c.line;
        EXPECT_EQ(f.hour, c.fields.hour) << c.line;
        EXPECT_EQ(f.minute, c.fields.minute) << c.line;
        EXPECT_EQ(f.seconds, c.fields.seconds) << c.line;
        EXPECT_EQ(readSecondsField(c.line), c.fields.seconds) << c.line;
    }
}

TEST(ReplayLine, TelegramLinesHaveTheirColonInColumn22)
{
    EXPECT_TRUE(isTelegramLine("#06-19-2023 12:00:05 :03"));
    EXPECT_TRUE(isTelegramLine("#06-19-2023 12:00:05 :"));
    EXPECT_FALSE(isTelegramLine("#06-19-2023 12:00:05 Measure Started at X !"));
    EXPECT_FALSE(isTelegramLine("#06-19-2023 12:00:05  :03"));
    EXPECT_FALSE(isTelegramLine("#06-19-2023 12:00:05 "));
    EXPECT_FALSE(isTelegramLine(""));
}

TEST(ReplayLine, CalendarDateOfALine)
{
    struct Case {
        int first, second, year;
        bool swap;
        std::optional<CalendarDate> date;
    };
    const Case cases[] = {
        {6, 19, 2023, false, CalendarDate{2023, 6, 19}},
        {6, 7, 2023, false, CalendarDate{2023, 6, 7}},
        {6, 7, 2023, true, CalendarDate{2023, 7, 6}},     // swapped: 6 July
        {6, 19, 2023, true, CalendarDate{2023, 6, 19}},   // swapped, but 19 is no month: still 19 June
        {13, 5, 2023, false, CalendarDate{2023, 5, 13}},  // first number above 12: day first
        {13, 13, 2023, false, std::nullopt},
        {2, 30, 2023, false, std::nullopt},
        {2, 29, 2024, false, CalendarDate{2024, 2, 29}},
        {2, 29, 2023, false, std::nullopt},
        {0, 5, 2023, false, std::nullopt},
        {6, 0, 2023, false, std::nullopt},
        {6, 19, 0, false, std::nullopt},
        {6, 19, 99, false, std::nullopt},
        {6, 19, 100, false, CalendarDate{100, 6, 19}},
        {12, 31, 9999, false, CalendarDate{9999, 12, 31}},
        {6, 19, 10000, false, std::nullopt},
        {6, 19, kFieldOverflow, false, std::nullopt},
        {-1, 5, 2023, false, std::nullopt},
    };
    for (const Case& c : cases) {
        LineFields f;
        f.first = c.first;
        f.second = c.second;
        f.year = c.year;
        EXPECT_EQ(lineDate(f, c.swap), c.date) << c.first << "-" << c.second << "-" << c.year << " swap " << c.swap;
    }
}

TEST(ReplayLine, XSpreadsAGroupOverItsSecond)
{
    const CalendarDate date{2023, 6, 19};
    LineFields t;
    t.hour = 12;
    t.minute = 0;
    t.seconds = 5;
    EXPECT_NEAR(lineX(date, t, 1, 2), 8571.5000578704, 1e-10);
    EXPECT_NEAR(lineX(date, t, 2, 2), 8571.5000636574, 1e-10);
    EXPECT_NEAR(lineX(date, t, 2, 3) - lineX(date, t, 1, 3), 1.0 / 3 / 86400, 1e-12);
    // Day 0 is 31 December 1999; from March 2000 on X is the chart's value
    // of the same day 100 years earlier.
    LineFields midnight;
    EXPECT_DOUBLE_EQ(lineX({1999, 12, 31}, midnight, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(lineX({2000, 3, 1}, midnight, 1, 1), 61.0);
    EXPECT_EQ(get_time(lineX({2000, 3, 1}, midnight, 1, 1)), (common::LocalDateTime{1900, 3, 1, 0, 0, 0}));
    // A time beyond the day (25:61:61) runs into the next one.
    LineFields late;
    late.hour = 25;
    late.minute = 61;
    late.seconds = 61;
    EXPECT_NEAR(lineX(date, late, 1, 1), 8572.0 + (3600 + 3660 + 61) / 86400.0, 1e-10);
}

TEST(ReplayLine, GetTimeGivesTheDateAndTimeOfAChartX)
{
    using T = common::LocalDateTime;
    struct Case {
        double t;
        std::optional<T> time;
    };
    const Case cases[] = {
        {8571.50005787037, T{1923, 6, 19, 12, 0, 5}},
        {0.0, T{1899, 12, 30, 0, 0, 0}},
        {-1.25, T{1899, 12, 29, 6, 0, 0}},  // the fraction counts from midnight on either side of day 0
        {45096.999999999, T{2023, 6, 20, 0, 0, 0}},
        {-657434.0, T{100, 1, 1, 0, 0, 0}},
        {2958465.5, T{9999, 12, 31, 12, 0, 0}},
        {-657435.0, std::nullopt},
        {2958466.0, std::nullopt},
        {std::nan(""), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_time(c.t), c.time) << c.t;
}

TEST(ReplayLine, SensorRecordValues)
{
    struct Case {
        std::string p;
        std::optional<SensorRecord> record;
    };
    const auto rec = [](int sensor, std::array<std::int16_t, 9> val, bool peak = false) {
        SensorRecord r;
        r.sensor = sensor;
        r.val = val;
        r.peakAccel = peak;
        return std::optional<SensorRecord>(r);
    };
    const Case cases[] = {
        // w1 04D2 -> 123, w4 FFF6 -> -10, w5 0019 -> 25, w3 01CC (460) -> 46, w6 0F05 (3845) -> 384 (half to even)
        {"02" "04D2" "0032" "01CC" "FFF6" "0019" "0F05", rec(3, {0, 123, 50, 46, -10, 25, 384, 0, 0})},
        // masked 0x0FFF: F000 in w1 and w2 gives 0
        {"0AF000F000000000000000", rec(11, {0, 0, 0, 0, 0, 0, 0, 0, 0})},
        // 9 words: values 7 and 8 are 0
        {"01000100020003000400050006000700080009", rec(2, {0, 0, 2, 0, 4, 5, 1, 0, 0})},
        // 10 words: value 7 from w10, value 8 (w11 beyond the end) 0
        {"01" "0000000000000000000000000000000000000258", rec(2, {0, 0, 0, 0, 0, 0, 0, 600, 0})},
        // 11 words: w10 and w11 signed
        {"0F" "00000000000000000000000000000000000002BCFFE2", rec(16, {0, 0, 0, 0, 0, 0, 0, 700, -30})},
        // 12 words: value 1 is the peak acceleration, w12 0019 (25) -> 2 (2.5 halves to even)
        {"02" "0064" "0000000000000000000000000000000000000000" "0019", rec(3, {0, 2, 0, 0, 0, 0, 0, 0, 0}, true)},
        // 12 words, w12 negative
        {"02" "0064" "0000000000000000000000000000000000000000" "FF9C", rec(3, {0, -10, 0, 0, 0, 0, 0, 0, 0}, true)},
        // tenths to whole numbers, halves to the even neighbour, negative ones too
        {"02" "0023" "0000" "0019" "0000" "0000" "002D", rec(3, {0, 4, 0, 2, 0, 0, 4, 0, 0})},
        {"02" "0000" "0000" "0000" "0000" "0000" "0000" "000000000000" "0000" "0000" "FFE7", rec(3, {0, -2, 0, 0, 0, 0, 0, 0, 0}, true)},
        {"02" "0000" "0000" "0000" "0000" "0000" "0000" "000000000000" "0000" "0000" "FFF1", rec(3, {0, -2, 0, 0, 0, 0, 0, 0, 0}, true)},
        {"02" "0000" "0000" "0000" "0000" "0000" "0000" "000000000000" "0000" "0000" "FFF0", rec(3, {0, -2, 0, 0, 0, 0, 0, 0, 0}, true)},
        // a short last word reads as its digits; missing words as 0
        {"0412", rec(5, {0, 2, 0, 0, 0, 0, 0, 0, 0})},
        {"04", rec(5, {})},
        {"4", rec(5, {})},
        {"10" "0000", rec(17, {})},  // sensor 17: the replay adds nothing for it
        {"", std::nullopt},
        {"0G0000", std::nullopt},    // code not hex
        {" 30000", std::nullopt},
        {"03000G", std::nullopt},    // a word read holds a non-hex character
        {"0312G", std::nullopt},     // also a word cut short by the end of the line
        {"03" "0000000000000000000000000000000000000000000G", std::nullopt},  // in w11
        {"03" "000000000000000000000000" "GGGGGGGGGGGG" "00000000", rec(4, {})},  // w7..w9 are not read
    };
    for (const Case& c : cases) {
        const std::optional<SensorRecord> r = readSensorRecord(c.p);
        ASSERT_EQ(r.has_value(), c.record.has_value()) << c.p;
        if (!r)
            continue;
        EXPECT_EQ(r->sensor, c.record->sensor) << c.p;
        EXPECT_EQ(r->val, c.record->val) << c.p;
        EXPECT_EQ(r->peakAccel, c.record->peakAccel) << c.p;
    }
}

TEST(ReplayLine, ParameterRecordAsTheLiveDecoderReadsIt)
{
    std::string p = "81RV16AV2.31 2019-04" + std::string(16, '-') + "00123456" + "08";
    for (int i = 0; i < 18; ++i)
        p += linktest::hex4(static_cast<std::uint16_t>(0x8000 + i));
    const common::EvaParameters params = readParameterRecord(p);
    EXPECT_EQ(params.EvaSystemCode, "RV16A");
    EXPECT_EQ(params.EvaVersionText, "V2.31 2019-04");
    EXPECT_EQ(params.EvaSerialNo, "00123456");
    EXPECT_EQ(params.SensorCount, 8);
    EXPECT_EQ(params.Words[0], -32768 + 0);          // 8000
    EXPECT_EQ(params.Words[13], -32768 + 13);
    EXPECT_EQ(params.Words[common::EvaTdAlarmEnable], 14);  // 800E masked 0x0FFF
    EXPECT_EQ(params.Words[17], -32768 + 17);

    // Cut after the sensor count and a part of the first word; a damaged digit reads as 0.
    const common::EvaParameters cut = readParameterRecord(p.substr(0, 44) + "0G" + "12");
    EXPECT_EQ(cut.SensorCount, 0);
    EXPECT_EQ(cut.Words[0], 0x12);
    EXPECT_EQ(cut.Words[1], 0);
    const common::EvaParameters tiny = readParameterRecord("81RV");
    EXPECT_EQ(tiny.EvaSystemCode, "RV");
    EXPECT_EQ(tiny.EvaVersionText, "");
    EXPECT_EQ(tiny.SensorCount, 0);
}

}  // namespace
