/*
 * Checks StatusDetection, which compares each tick's sensor words with the last tick's and returns
 * a StatusTick of reports and lamp writes. It also checks runStatusTick, which plays such a tick
 * into StatusActions. Status bits report on both edges, while error bits report only when they
 * rise. Relay bits and the evaluator word count only from sensor 1. Lamps are written On or Off on
 * every tick, except a pre-alarm lamp left NotWritten while its main alarm holds without it.
 * runStatusTick writes the lamps and then each report, continues past a step that throws, and
 * stops once programEnded turns true.
 */
#include "monitor/status_detection.h"

#include "common/measurement_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace monitor;
using common::SensorState;

namespace {

constexpr auto On = LampWrite::On;
constexpr auto Off = LampWrite::Off;
constexpr auto Untouched = LampWrite::NotWritten;

// One sensor's three words; any word left out stays 0.
struct Words {
    int sensor;
    std::uint16_t status = 0;
    std::uint16_t errors = 0;
    std::uint16_t eva = 0;
};

// The uint16 to int16 casts keep the bit pattern, so a word such as 0xFEF8 goes in as a negative
// value.
SensorState table(std::initializer_list<Words> rows)
{
    SensorState t;
    for (const auto& w : rows) {
        t.word(w.sensor, common::StatusWord) = static_cast<std::int16_t>(w.status);
        t.word(w.sensor, common::SensorErrorWord) = static_cast<std::int16_t>(w.errors);
        t.word(w.sensor, common::EvaErrorWord) = static_cast<std::int16_t>(w.eva);
    }
    return t;
}

// Report codes only, in order, for checks where the texts do not matter.
std::vector<std::int16_t> codes(const StatusTick& tick)
{
    std::vector<std::int16_t> out;
    for (const auto& r : tick.reports)
        out.push_back(r.code);
    return out;
}

// Every lamp of the tick with its state, for checks that all were written.
std::vector<LampWrite> allLamps(const StatusLamps& l)
{
    // Relay lamps come first, then six lamps per sensor in sensor order, so two ticks can be
    // compared lamp by lamp.
    std::vector<LampWrite> out{l.LED_RDY, l.LED_Alarm, l.LED_Prealarm};
    for (const auto& s : l.sensor)
        out.insert(out.end(), {s.sled_rdy, s.sled_alminh, s.oled_palm, s.oled_malm, s.tled_palm, s.tled_malm});
    return out;
}

TEST(StatusDetection, FirstTickReportsEverythingSetAndOpensTheMainAlarmWindow)
{
    StatusDetection detection;
    // 0x00A1 sets the ready relay 0x0020, relay 1 0x0080 and sensor ready 0x0001; all three rise
    // against the starting zeros, and the ready relay is reported before relay 1.
    const StatusTick tick = detection.evaluate(table({{1, 0x00A1}}));

    const std::vector<StatusReport> expected{
        {3, 0, "Ready Relay ON !", AlarmLabel::None},
        {5, 0, "Alarm Relay 1 ON !", AlarmLabel::Lbl_relay},
        {9, 1, "Sensor 1 Ready !", AlarmLabel::None},
    };
    EXPECT_EQ(tick.reports, expected);
    EXPECT_EQ(tick.lamps.LED_RDY, On);
    EXPECT_EQ(tick.lamps.LED_Alarm, On);
    EXPECT_EQ(tick.lamps.LED_Prealarm, Off);
    EXPECT_EQ(tick.lamps.sensor[0].sled_rdy, On);

    // Every other lamp is written off.
    std::vector<LampWrite> lamps = allLamps(tick.lamps);
    int on = 0;
    for (LampWrite l : lamps) {
        EXPECT_NE(l, Untouched);
        on += l == On;
    }
    // The three On lamps are LED_RDY, LED_Alarm and sensor 1's sled_rdy.
    EXPECT_EQ(on, 3);
}

TEST(StatusDetection, UnchangedWordsReportNothingButWriteTheLampsAgain)
{
    StatusDetection detection;
    // Sensor 7 carries 0x0303 (ready, alarm inhibited, both oilmist alarms) and error bits 0x0011,
    // so several kinds of remembered state are exercised at once.
    const SensorState words = table({{1, 0x00A1}, {7, 0x0303, 0x0011}});
    const StatusTick first = detection.evaluate(words);
    ASSERT_FALSE(first.reports.empty());

    // A later tick, or the first tick of a measurement started again with the
    // words unchanged: the remembered states survive, nothing is reported.
    const StatusTick second = detection.evaluate(words);
    EXPECT_TRUE(second.reports.empty());
    EXPECT_EQ(allLamps(second.lamps), allLamps(first.lamps));
}

TEST(StatusDetection, AllZeroWordsOnlySwitchTheLampsOff)
{
    StatusDetection detection;
    // A default SensorState equals the zeros detection starts from, so there is no edge to report.
    const StatusTick tick = detection.evaluate(SensorState{});
    EXPECT_TRUE(tick.reports.empty());
    for (LampWrite l : allLamps(tick.lamps))
        EXPECT_EQ(l, Off);
}

// The pre-alarm lamp stays as it is while its main alarm holds; both OFF
// reports come in the tick where the main alarm goes.
struct AlarmPair {
    const char* name;
    // The pre-alarm bit and its main-alarm bit, with member pointers to their lamps in
    // SensorLamps.
    std::uint16_t pre, main;
    LampWrite SensorLamps::*preLamp;
    LampWrite SensorLamps::*mainLamp;
    // Report codes for the pre-alarm ON, main ON, pre-alarm OFF and main OFF edges.
    std::int16_t preOn, mainOn, preOff, mainOff;
    const char* preOnText;
    const char* mainOffText;
};

// Names each parameter by its row in gtest's failure output.
void PrintTo(const AlarmPair& p, std::ostream* os) { *os << p.name; }

class PreAlarmException : public testing::TestWithParam<AlarmPair> {};

TEST_P(PreAlarmException, PreAlarmLampUntouchedWhileMainAlarmHolds)
{
    const AlarmPair& p = GetParam();
    StatusDetection detection;
    // Each call is one tick in which sensor 2 holds only the given status word.
    auto sensor2 = [&](std::uint16_t status) { return detection.evaluate(table({{2, status}})); };

    StatusTick t = sensor2(p.pre);
    ASSERT_EQ(codes(t), std::vector<std::int16_t>{p.preOn});
    EXPECT_EQ(t.reports[0].sensnr, 2);
    EXPECT_EQ(t.reports[0].text, p.preOnText);
    // Sensor n's lamps sit at sensor[n - 1].
    EXPECT_EQ(t.lamps.sensor[1].*p.preLamp, On);
    EXPECT_EQ(t.lamps.sensor[1].*p.mainLamp, Off);

    t = sensor2(p.pre | p.main);
    EXPECT_EQ(codes(t), std::vector<std::int16_t>{p.mainOn});
    EXPECT_EQ(t.lamps.sensor[1].*p.preLamp, On);
    EXPECT_EQ(t.lamps.sensor[1].*p.mainLamp, On);

    // The pre-alarm bit falls here, yet nothing is reported and its lamp stays NotWritten.
    t = sensor2(p.main);
    EXPECT_TRUE(t.reports.empty());
    EXPECT_EQ(t.lamps.sensor[1].*p.preLamp, Untouched);
    EXPECT_EQ(t.lamps.sensor[1].*p.mainLamp, On);

    t = sensor2(0);
    // The held-back pre-alarm OFF comes first, then the main alarm OFF.
    EXPECT_EQ(codes(t), (std::vector<std::int16_t>{p.preOff, p.mainOff}));
    EXPECT_EQ(t.reports[1].text, p.mainOffText);
    EXPECT_EQ(t.lamps.sensor[1].*p.preLamp, Off);
    EXPECT_EQ(t.lamps.sensor[1].*p.mainLamp, Off);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PreAlarmException,
    testing::Values(AlarmPair{"Oilmist", 0x0200, 0x0100, &SensorLamps::oled_palm, &SensorLamps::oled_malm, 11, 13,
                              12, 14, "Sensor 2 Oilmist Prealarm ON !", "Sensor 2 Oilmist Mainalarm OFF !"},
                    AlarmPair{"Temperature", 0x0800, 0x0400, &SensorLamps::tled_palm, &SensorLamps::tled_malm, 15,
                              17, 16, 18, "Sensor 2 Temperature Prealarm ON !",
                              "Sensor 2 Temperature Mainalarm OFF !"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusDetection, MainAlarmWithoutPreAlarmLeavesThePreAlarmUnreported)
{
    // A main alarm that comes alone: the pre-alarm lamp is never written and
    // nothing is said about the pre-alarm, neither now nor when it goes.
    StatusDetection detection;
    // Sensor 4's oilmist main bit 0x0100 alone gives only code 13.
    StatusTick t = detection.evaluate(table({{4, 0x0100}}));
    EXPECT_EQ(codes(t), std::vector<std::int16_t>{13});
    EXPECT_EQ(t.lamps.sensor[3].oled_palm, Untouched);
    t = detection.evaluate(table({{4, 0}}));
    // Only code 14; the pre-alarm lamp is written Off again once no main alarm holds it.
    EXPECT_EQ(codes(t), std::vector<std::int16_t>{14});
    EXPECT_EQ(t.lamps.sensor[3].oled_palm, Off);
}

TEST(StatusDetection, TempDifferencePreAlarmHasNoExceptionAndNoLamp)
{
    StatusDetection detection;
    // 0x3000 sets both temperature-difference bits, pre-alarm 0x2000 and main 0x1000, and the
    // pre-alarm is reported first.
    StatusTick t = detection.evaluate(table({{9, 0x3000}}));
    ASSERT_EQ(t.reports.size(), 2u);
    EXPECT_EQ(t.reports[0], (StatusReport{38, 9, "Sensor 9 Temp. difference pre-alarm ON !"}));
    EXPECT_EQ(t.reports[1], (StatusReport{40, 9, "Sensor 9 Temp. difference Mainalarm ON !"}));

    // Unlike the oilmist and temperature pairs, the pre-alarm OFF (39) is reported at once while
    // the main bit 0x1000 still holds.
    t = detection.evaluate(table({{9, 0x1000}}));
    ASSERT_EQ(t.reports.size(), 1u);
    EXPECT_EQ(t.reports[0], (StatusReport{39, 9, "Sensor 9 Temp. difference pre-alarm OFF !"}));

    t = detection.evaluate(table({{9, 0}}));
    EXPECT_EQ(t.reports, (std::vector<StatusReport>{{41, 9, "Sensor 9 Temp. difference Mainalarm OFF !"}}));
    // No temperature-difference bit touches a lamp.
    for (LampWrite l : allLamps(t.lamps))
        EXPECT_EQ(l, Off);
}

TEST(StatusDetection, SensorConditionTextsBothEdges)
{
    struct Row {
        std::uint16_t bit;
        std::int16_t onCode;
        const char* onText;
        std::int16_t offCode;
        const char* offText;
    };
    // A falling ready bit reports ERROR rather than a not-ready text.
    const Row rows[] = {
        {0x0001, 9, "Sensor 12 Ready !", 10, "Sensor 12 ERROR !"},
        {0x0002, 35, "Sensor 12 Alarm inhibited !", 36, "Sensor 12 Alarm enabled !"},
        {0x0200, 11, "Sensor 12 Oilmist Prealarm ON !", 12, "Sensor 12 Oilmist Prealarm OFF !"},
        {0x0100, 13, "Sensor 12 Oilmist Mainalarm ON !", 14, "Sensor 12 Oilmist Mainalarm OFF !"},
        {0x0800, 15, "Sensor 12 Temperature Prealarm ON !", 16, "Sensor 12 Temperature Prealarm OFF !"},
        {0x0400, 17, "Sensor 12 Temperature Mainalarm ON !", 18, "Sensor 12 Temperature Mainalarm OFF !"},
        {0x2000, 38, "Sensor 12 Temp. difference pre-alarm ON !", 39, "Sensor 12 Temp. difference pre-alarm OFF !"},
        {0x1000, 40, "Sensor 12 Temp. difference Mainalarm ON !", 41, "Sensor 12 Temp. difference Mainalarm OFF !"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.onText);
        // A fresh detection for each row, so each ON edge starts from zeros.
        StatusDetection detection;
        EXPECT_EQ(detection.evaluate(table({{12, r.bit}})).reports,
                  (std::vector<StatusReport>{{r.onCode, 12, r.onText}}));
        EXPECT_EQ(detection.evaluate(table({{12, 0}})).reports,
                  (std::vector<StatusReport>{{r.offCode, 12, r.offText}}));
    }
}

TEST(StatusDetection, SensorLampsFollowTheirBits)
{
    struct Row {
        std::uint16_t bit;
        LampWrite SensorLamps::*lamp;
        LampWrite SensorLamps::*heldPreAlarm;  // left untouched while this main alarm is set alone
    };
    // Only the two main alarms name a held pre-alarm lamp; the temperature-difference bits have no
    // lamp here at all.
    const Row rows[] = {
        {0x0001, &SensorLamps::sled_rdy, nullptr},  {0x0002, &SensorLamps::sled_alminh, nullptr},
        {0x0200, &SensorLamps::oled_palm, nullptr}, {0x0100, &SensorLamps::oled_malm, &SensorLamps::oled_palm},
        {0x0800, &SensorLamps::tled_palm, nullptr}, {0x0400, &SensorLamps::tled_malm, &SensorLamps::tled_palm},
    };
    for (const Row& r : rows) {
        StatusDetection detection;
        const StatusTick t = detection.evaluate(table({{16, r.bit}}));
        for (const Row& other : rows) {
            // For example, bit 0x0100 alone gives oled_malm On, oled_palm NotWritten and the other
            // four lamps Off.
            const LampWrite expected =
                other.lamp == r.lamp ? On : (other.lamp == r.heldPreAlarm ? Untouched : Off);
            EXPECT_EQ(t.lamps.sensor[15].*other.lamp, expected) << std::hex << r.bit << " " << other.bit;
        }
    }
}

TEST(StatusDetection, ErrorBitsAreReportedOnlyWhenTheyRise)
{
    StatusDetection detection;
    EXPECT_EQ(codes(detection.evaluate(table({{3, 0, 0x0010}}))), std::vector<std::int16_t>{27});
    // A bit still set stays silent, and clearing it is silent too, yet the cleared bit is
    // forgotten so its next rise is reported.
    EXPECT_TRUE(detection.evaluate(table({{3, 0, 0x0010}})).reports.empty());
    EXPECT_TRUE(detection.evaluate(table({{3, 0, 0}})).reports.empty());
    const StatusTick again = detection.evaluate(table({{3, 0, 0x0010}}));
    EXPECT_EQ(again.reports, (std::vector<StatusReport>{{27, 3, "Sensor 3 Error TRS DIRTY !"}}));
}

TEST(StatusDetection, AllSensorErrorsInReportOrder)
{
    StatusDetection detection;
    // 0x17FF sets every evaluated error bit, the low 11 bits plus 0x1000 but not 0x0800, so 12
    // reports come out.
    const StatusTick t = detection.evaluate(table({{5, 0, 0x17FF}}));
    const std::vector<StatusReport> expected{
        {23, 5, "Sensor 5 Error DAC high !"},
        {24, 5, "Sensor 5 Error DAC low !"},
        {25, 5, "Sensor 5 Error DAC calibration !"},
        {26, 5, "Sensor 5 Error TRS HIGH !"},
        {27, 5, "Sensor 5 Error TRS DIRTY !"},
        {28, 5, "Sensor 5 Error TRS too high at DAC OFF !"},
        {29, 5, "Sensor 5 Error TEMPERATURE HIGH !"},  // 0x0080 before 0x0040
        {30, 5, "Sensor 5 Error TEMPERATURE LOW !"},
        {31, 5, "Sensor 5 Error CPU TEMPERATURE HIGH !"},
        {32, 5, "Sensor 5 Error CPU TEMPERATURE LOW !"},
        {33, 5, "Sensor 5 POWERUP BUSY !"},
        {37, 5, "Sensor 5 UNREQUESTED sensor type !"},
    };
    EXPECT_EQ(t.reports, expected);
    // Error bits drive no lamp.
    for (LampWrite l : allLamps(t.lamps))
        EXPECT_EQ(l, Off);
}

TEST(StatusDetection, EachErrorFamilyRemembersItsOwnBit)
{
    StatusDetection detection;
    // The result is ignored; this tick only stores DAC high 0x0001 for sensor 6.
    detection.evaluate(table({{6, 0, 0x0001}}));
    // DAC high stays, DAC low rises: only DAC low is new.
    EXPECT_EQ(codes(detection.evaluate(table({{6, 0, 0x0003}}))), std::vector<std::int16_t>{24});
    // The same bit of another sensor is its own condition.
    EXPECT_EQ(detection.evaluate(table({{6, 0, 0x0003}, {7, 0, 0x0001}})).reports,
              (std::vector<StatusReport>{{23, 7, "Sensor 7 Error DAC high !"}}));
}

TEST(StatusDetection, BothAlarmRelaysRisingInOneTick)
{
    StatusDetection detection;
    StatusTick t = detection.evaluate(table({{1, 0x00C0}}));
    const std::vector<StatusReport> rising{
        {5, 0, "Alarm Relay 1 ON !", AlarmLabel::Lbl_relay},
        {7, 0, "Alarm Relay 2 ON !", AlarmLabel::Lbl_relay2},
    };
    EXPECT_EQ(t.reports, rising);
    EXPECT_EQ(t.lamps.LED_Alarm, On);
    EXPECT_EQ(t.lamps.LED_Prealarm, On);
    EXPECT_EQ(t.lamps.LED_RDY, Off);

    // Falling edges never touch the alarm window.
    t = detection.evaluate(table({{1, 0x0020}}));
    const std::vector<StatusReport> falling{
        {3, 0, "Ready Relay ON !"},
        {6, 0, "Alarm Relay 1 OFF !"},
        {8, 0, "Alarm Relay 2 OFF !"},
    };
    EXPECT_EQ(t.reports, falling);
    EXPECT_EQ(detection.evaluate(table({{1, 0}})).reports,
              (std::vector<StatusReport>{{4, 0, "Ready Relay OFF !"}}));
}

TEST(StatusDetection, EvaluatorErrorsFromSensorOneOnly)
{
    StatusDetection detection;
    // Sensor 2's evaluator word 0x0107 is ignored; sensor 1's 0x0006 gives clock 0x0002 and LOG
    // EEPROM 0x0004.
    StatusTick t = detection.evaluate(table({{1, 0, 0, 0x0006}, {2, 0, 0, 0x0107}}));
    const std::vector<StatusReport> expected{
        {20, 0, "EvaError clock !"},
        {21, 0, "EvaError LOG EEPROM !"},
    };
    EXPECT_EQ(t.reports, expected);

    // 0x0105 keeps 0x0004 set, so only 0x0001 (19) and 0x0100 (22) are new.
    t = detection.evaluate(table({{1, 0, 0, 0x0105}}));
    const std::vector<StatusReport> next{
        {19, 0, "EvaError no sensor detected !"},
        {22, 0, "EvaError CPU EEPROM !"},
    };
    EXPECT_EQ(t.reports, next);
    // Clearing reports nothing; setting again reports again.
    EXPECT_TRUE(detection.evaluate(table({{1, 0, 0, 0}})).reports.empty());
    EXPECT_EQ(codes(detection.evaluate(table({{1, 0, 0, 0x0002}}))), std::vector<std::int16_t>{20});
}

TEST(StatusDetection, BitsThatAreNotEvaluatedChangeNothing)
{
    StatusDetection detection;
    const StatusTick t = detection.evaluate(table({
        {1, 0x401C, 0x2800, 0xFEF8},  // unused status bits, error 0x0800, unknown Evaluator bits
        {5, 0x00E0, 0, 0x0107},       // relay bits and Evaluator errors of another sensor
    }));
    // None of these bits is evaluated, so there is no edge, no report, and every lamp is Off.
    EXPECT_TRUE(t.reports.empty());
    for (LampWrite l : allLamps(t.lamps))
        EXPECT_EQ(l, Off);
}

TEST(StatusDetection, OneTickInRelaySensorEvaluatorOrder)
{
    StatusDetection detection;
    // The rows are out of sensor order, yet reports come as relays, then sensors 1, 3 and 16 each
    // with status before errors, then the evaluator.
    const StatusTick t = detection.evaluate(table({
        {16, 0x0001, 0x0001},
        {1, 0x0022, 0x1000, 0x0001},
        {3, 0x0200},
    }));
    const std::vector<StatusReport> expected{
        {3, 0, "Ready Relay ON !"},
        {35, 1, "Sensor 1 Alarm inhibited !"},
        {37, 1, "Sensor 1 UNREQUESTED sensor type !"},
        {11, 3, "Sensor 3 Oilmist Prealarm ON !"},
        {9, 16, "Sensor 16 Ready !"},
        {23, 16, "Sensor 16 Error DAC high !"},
        {19, 0, "EvaError no sensor detected !"},
    };
    EXPECT_EQ(t.reports, expected);
}

TEST(StatusDetection, ReusedTickBufferStartsEmpty)
{
    StatusDetection detection;
    StatusTick tick;
    // This overload fills a tick the caller owns, which must be reset first.
    detection.evaluate(table({{1, 0x0200}}), tick);
    ASSERT_EQ(tick.reports.size(), 1u);
    detection.evaluate(table({{1, 0x0100}}), tick);
    // The pre-alarm bit goes while the main alarm rises, so its OFF is held back and only 13 is
    // reported.
    EXPECT_EQ(codes(tick), std::vector<std::int16_t>{13});
    EXPECT_EQ(tick.lamps.sensor[0].oled_palm, Untouched);  // not left over from the last tick
}

// Records what the window is told, in order.
class RecordingActions : public StatusActions {
public:
    // One string per call, such as lamp 5 2 off for setLamp with lamp 5, sensor 2 and off, or
    // event 13 2.
    std::vector<std::string> calls;
    std::string failingInfoText;  // SetInfotext of this text throws

    void setLamp(Lamp lamp, int sensor, bool on) override
    {
        calls.push_back("lamp " + std::to_string(static_cast<int>(lamp)) + " " + std::to_string(sensor) +
                        (on ? " on" : " off"));
    }
    void SetEventtext(std::int16_t code, std::int16_t sensnr) override
    {
        calls.push_back("event " + std::to_string(code) + " " + std::to_string(sensnr));
    }
    void SetInfotext(const std::string& text) override
    {
        // Throws before recording, so the failing call leaves no entry.
        if (text == failingInfoText)
            throw std::runtime_error("write failed");
        calls.push_back("info " + text);
    }
    void SetEvtInfotext(const std::string& text) override { calls.push_back("evt " + text); }
    void openAlarmWindow(AlarmLabel label) override
    {
        // Any label other than Lbl_relay is recorded as Lbl_relay2.
        calls.push_back(label == AlarmLabel::Lbl_relay ? "alarm Lbl_relay" : "alarm Lbl_relay2");
    }
    bool programEnded() const override
    {
        // Stays false while exitAfter is empty; once that call has been recorded, every later
        // check reports the end.
        return !exitAfter.empty() && std::find(calls.begin(), calls.end(), exitAfter) != calls.end();
    }
    std::string exitAfter;  // the program is asked to end once this call was made
};

TEST(RunStatusTick, LampsThenReportsInOrderAndAFailingStepDoesNotStopTheTick)
{
    StatusDetection detection;
    // Reports are relay 1 (5), relay 2 (7) and sensor 2 oilmist main (13), and sensor 2's oilmist
    // pre-alarm lamp stays NotWritten.
    const StatusTick tick = detection.evaluate(table({{1, 0x00C0}, {2, 0x0100}}));
    RecordingActions actions;
    actions.failingInfoText = "Alarm Relay 1 ON !";
    runStatusTick(tick, actions);

    // 3 relay lamps and 16 x 6 sensor lamps, less sensor 2's untouched pre-alarm lamp.
    const std::size_t lampCalls = 3 + 16 * 6 - 1;
    ASSERT_GE(actions.calls.size(), lampCalls);
    // Relay lamps are sent with sensor 0, and sensor lamps with their sensor number.
    EXPECT_EQ(actions.calls[0], "lamp 0 0 off");  // LED_RDY
    EXPECT_EQ(actions.calls[1], "lamp 1 0 on");   // LED_Alarm
    EXPECT_EQ(actions.calls[2], "lamp 2 0 on");   // LED_Prealarm
    EXPECT_EQ(actions.calls[3], "lamp 3 1 off");  // sled_rdy of sensor 1
    for (std::size_t i = 0; i < lampCalls; ++i)
        EXPECT_NE(actions.calls[i], "lamp 5 2 off") << "sensor 2's oled_palm must stay untouched";

    const std::vector<std::string> reports(actions.calls.begin() + static_cast<long>(lampCalls), actions.calls.end());
    // Each report runs SetEventtext, SetInfotext, SetEvtInfotext and then, if it has a label,
    // openAlarmWindow; relay 1's info step threw, and only that entry is absent.
    const std::vector<std::string> expected{
        "event 5 0",       "evt Alarm Relay 1 ON !", "alarm Lbl_relay",
        "event 7 0",       "info Alarm Relay 2 ON !", "evt Alarm Relay 2 ON !", "alarm Lbl_relay2",
        "event 13 2",      "info Sensor 2 Oilmist Mainalarm ON !", "evt Sensor 2 Oilmist Mainalarm ON !",
    };
    // The failed data-log line is the one missing; everything after it still ran.
    EXPECT_EQ(reports, expected);
}

// A report's failure box answered with an exit request: the tick goes no
// further, whichever step the box came from.
TEST(RunStatusTick, ExitRequestedDuringAReportEndsTheTickThere)
{
    StatusDetection detection;
    const StatusTick tick = detection.evaluate(table({{1, 0x00C0}, {2, 0x0100}}));
    struct Case {
        std::string exitAfter;
        std::string lastCall;
        int alarmWindows;
    };
    // The exit check follows each step of a report, so the tick ends right after the named call;
    // relay 2's event comes after relay 1's alarm window, hence one window.
    const Case cases[] = {
        {"info Alarm Relay 1 ON !", "info Alarm Relay 1 ON !", 0},
        {"evt Alarm Relay 1 ON !", "evt Alarm Relay 1 ON !", 0},
        {"event 7 0", "event 7 0", 1},
        {"lamp 3 16 off", "lamp 8 16 off", 0},  // before the first report: no report at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitAfter);
        RecordingActions actions;
        actions.exitAfter = c.exitAfter;
        runStatusTick(tick, actions);
        EXPECT_EQ(actions.calls.back(), c.lastCall);
        EXPECT_EQ(std::count_if(actions.calls.begin(), actions.calls.end(),
                                [](const std::string& call) { return call.starts_with("alarm"); }),
                  c.alarmWindows);
    }
}

}  // namespace
