/*
 * Tests of the evaluator info helpers: looking up a system code's caption and colour, and laying
 * out the parameter boxes. The code lookup matches whole strings exactly and falls back to one
 * "Unknown" row. For the box layout, every input word gets a distinct value, so each expected text
 * shows which word a box reads. A second test covers the one word that shows "OFF" and checks that
 * negative, extreme and count values come out as plain integers whatever the separator.
 */
#include "dialogs/evaluator_info.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using dialogs::LookupSystemCode;
using dialogs::ParameterBoxes;

TEST(SystemCode, TableRowsAndExactComparison)
{
    struct Case {
        std::string code;
        std::string caption;
        std::uint32_t color;
    };
    // The last five rows show that only exact, case-sensitive, whole-string codes match; anything
    // else gets the fallback caption and colour.
    const Case cases[] = {
        {"05W01", "Wendrup Ravo System connected", 32768},
        {"05W02", "Wendrup Ravo CAN System connected", 32768},
        {"05W03", "Wendrup Ravo Vesk connected", 32768},
        {"02B01", "Brelvik Ravo System connected", 255},
        {"02B02", "Brelvik Ravo CAN System connected", 255},
        {"02B03", "Brelvik Ravo Vesk connected", 255},
        // Letter case, a trailing blank, a prefix and nothing match no row.
        {"05w02", "Unknown System connected", 16711680},
        {"02b03", "Unknown System connected", 16711680},
        {"05W02 ", "Unknown System connected", 16711680},
        {"05W0", "Unknown System connected", 16711680},
        {"", "Unknown System connected", 16711680},
    };
    for (const Case& c : cases) {
        const dialogs::SystemCaption got = LookupSystemCode(c.code);
        EXPECT_EQ(got.caption, c.caption) << "'" << c.code << "'";
        EXPECT_EQ(got.color, c.color) << "'" << c.code << "'";
    }
}

// Every parameter word gets its own value, and the sensor count, 12, lies outside 101..118, so a
// box wired to the wrong word shows a number that gives it away.
common::EvaParameters numbered()
{
    common::EvaParameters p;
    p.SensorCount = 12;
    for (int i = 0; i < common::kParameterWords; ++i)
        p.Words[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(101 + i);  // 101 .. 118
    return p;
}

TEST(ParameterBoxes, EachBoxShowsItsOwnWordInItsPlace)
{
    struct Expect {
        const char* name;
        const char* label;
        int column, row;
        const char* text;
    };
    // Word n (0-based) holds 101 + n, so every box names the word it shows.
    const Expect expected[] = {
        {"Txt_eva_nrsens", "No. connected sensors", 0, 0, "12"},
        {"Txt_almlevel", "Main Alarmlevel", 0, 1, "101"},
        {"Txt_prealarmlevel", "Pre Alarmlevel", 0, 2, "102"},
        {"Txt_talmlevel", "Temp. Main Alarmlevel", 0, 3, "103"},
        {"Txt_talmplevel", "Temp. Pre Alarmlevel", 0, 4, "104"},
        {"Txt_trsdirty", "Digits for TRS dirty error", 0, 5, "105"},
        {"Txt_trshyst", "Hysteresis TRS dirty", 0, 6, "106"},
        {"Txt_opalimit", "Max. increase of opacity", 0, 7, "107"},
        {"Txt_talmlevel2", "Temp. Main Alarmlevel2", 0, 8, "117"},
        {"Txt_talmplevel2", "Temp. Pre Alarmlevel2", 0, 9, "118"},
        {"Txt_malarmlevel2", "Main Alarmlevel2", 1, 0, "108"},
        {"Txt_alm2sensor", "Sensor No. Alarm2", 1, 1, "109"},
        {"Txt_td_ena", "Enable COT Temp.Diff measurement", 1, 2, "112"},
        {"Txt_td_ssens", "First sensor Temp.Diff. measurement", 1, 3, "110"},
        {"Txt_td_nsens", "Number of sensors Temp.Diff. measurement", 1, 4, "111"},
        {"Txt_td_alarmlevel", "Alarmlevel Temp.Diff. measurement", 1, 5, "113"},
        {"Txt_td_palarmlevel", "Pre Alarmlevel Temp.Diff. measurement", 1, 6, "114"},
        {"Txt_td_almena", "Enable Temp.Diff measurement for alarm", 1, 7, "115"},
        {"Txt_td_talminh", "Temp.Diff.  Alarm inhibit temperature", 1, 8, "116"},
    };
    // The boxes must come in table order, column 0 first. The words do not follow that order:
    // column 0 rows 8 and 9 read words 16 and 17 (117, 118), and the temperature-difference boxes
    // read 112, 110, 111.
    const auto boxes = ParameterBoxes(numbered(), '.');
    // ASSERT guards the indexing into expected below.
    ASSERT_EQ(boxes.size(), std::size(expected));
    std::set<std::string> labelNames;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(boxes[i].name, expected[i].name);
        EXPECT_EQ(boxes[i].label, expected[i].label);
        EXPECT_EQ(boxes[i].column, expected[i].column);
        EXPECT_EQ(boxes[i].row, expected[i].row);
        EXPECT_EQ(boxes[i].text, expected[i].text);
        labelNames.insert(boxes[i].labelName);
    }
    // Each box must have its own label name; a repeated one would shrink the set below the box
    // count.
    EXPECT_EQ(labelNames.size(), boxes.size());
}

TEST(ParameterBoxes, AlarmLevelTwoOffAtHundredAndNumbersAsSent)
{
    struct Case {
        std::int16_t alarmLevel2;
        const char* shown;
    };
    // Only exactly 100 shows "OFF"; its neighbours 99 and 101, and -100, show as numbers.
    const Case cases[] = {{100, "OFF"}, {99, "99"}, {101, "101"}, {-100, "-100"}, {0, "0"}};
    for (const Case& c : cases) {
        common::EvaParameters p;
        p.Words[common::EvaAlarmLevel2] = c.alarmLevel2;
        // Index 10 is the Txt_malarmlevel2 box in the table above.
        EXPECT_EQ(ParameterBoxes(p, '.')[10].text, c.shown) << c.alarmLevel2;
    }

    common::EvaParameters p;
    p.Words[common::EvaAlarmLevel] = -5;
    p.Words[common::EvaTdAlarmInhibitTemp] = -32768;
    p.Words[common::EvaAlarm2Sensor] = 100;  // only alarm level 2 reads 100 as OFF
    p.SensorCount = 255;
    // With ',' as separator these whole numbers show no separator at all.
    const auto boxes = ParameterBoxes(p, ',');
    EXPECT_EQ(boxes[1].text, "-5");
    // The smallest int16 value is shown in full, sign included.
    EXPECT_EQ(boxes[18].text, "-32768");
    EXPECT_EQ(boxes[11].text, "100");
    EXPECT_EQ(boxes[0].text, "255");
}

}  // namespace
