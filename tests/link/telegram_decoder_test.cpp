/*
 * Checks how the telegram decoder turns single telegrams into measurement data. Sensor telegrams
 * fill one sensor's row of SensorState and the export record EvaData[0], parameter telegrams fill
 * the parameters and grey out sensors beyond the count, and unknown codes are counted as rejects.
 * The fixture gives each test fresh data, a view that records its calls as text and a sink that
 * records each telegram with its record code, all handed to the decoder. Parameterized suites
 * cover how the telegram length limits which words are read, how each word is masked or signed,
 * which record codes are rejected and how the sensor count greys the menu.
 */
#include "link/telegram_decoder.h"

#include "link/message_mirror.h"
#include "recording_view.h"
#include "telegrams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using common::MeasurementData;
using linktest::parameterTelegram;
using linktest::sensorTelegram;

class DecoderTest : public ::testing::Test {
protected:
    // Takes the telegram by value, so whatever the decoder does to its argument never reaches the
    // caller's string.
    void process(std::string telegram) { decoder.ProcessEvaMessage(telegram); }

    // The sixteen words of sensor s in SensorState, and the same values read from EvaData(0).
    std::vector<int> stateRow(int s) const
    {
        std::vector<int> r;
        for (int k = 1; k <= common::kSensorWords; ++k)
            r.push_back(data.sensors.word(s, k));
        return r;
    }
    std::vector<int> exportRow(int s) const
    {
        // Sensors are numbered from 1, the export arrays from 0.
        const auto i = static_cast<std::size_t>(s - 1);
        const common::EvaRecord& e = data.EvaData[0];
        // Lists the export fields in SensorState order, so both rows compare against the same
        // expectations. State words 12 and 13 have no export field and stand as 0, and TempTenths
        // is cast because it is not an int.
        return {e.Opacity[i], e.OmcRelAlarm[i], e.Reference[i], e.Temperature[i],
                e.Oilmist[i], e.Transmission[i], e.StatusWord[i], e.SensorErrorWord[i],
                e.EvaErrorWord[i], static_cast<int>(e.TempTenths[i]), e.TempDeviation[i], 0,
                0, e.PeakAccel[i]};
    }

    MeasurementData data;
    linktest::RecordingView view;
    linktest::RecordingSink sink;
    evalink::TelegramDecoder decoder{data, view, &sink};
};

// Word k of a test telegram holds 0x100 + k, which no mask changes.
std::vector<std::uint16_t> numberedWords(int count)
{
    std::vector<std::uint16_t> w;
    // Word k holds 0x100 + k, so any value found in the data tells which telegram word it came
    // from.
    for (int k = 1; k <= count; ++k)
        w.push_back(static_cast<std::uint16_t>(0x100 + k));
    return w;
}

struct LengthCase {
    int words;          // complete words in the telegram
    const char* extra;  // digits after them (an incomplete word)
    // the 14 SensorState words expected: '.' for 0, 'k' for 0x100 + word number
    // of the telegram, or a hex digit string handled below
    std::vector<int> expected;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.words << " words + \"" << c.extra << "\""; }

class SensorLengths : public DecoderTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SensorLengths, ReadOnlyTheWordsTheLengthAllows)
{
    std::string t = sensorTelegram(0x0A, numberedWords(GetParam().words));
    // The extra digits go before the closing CR LF, which makes the last word incomplete.
    t.insert(t.size() - 2, GetParam().extra);
    process(t);
    EXPECT_EQ(stateRow(11), GetParam().expected);
    EXPECT_EQ(exportRow(11), GetParam().expected);
    // PeakAccelPresent follows whether state word 14, fed by telegram word 12, was read as
    // nonzero.
    EXPECT_EQ(data.PeakAccelPresent, GetParam().expected[13] != 0);
}

// A sensor telegram is ':', a two-digit code, four digits per word and CR LF. So 8 words come to 3
// + 32 + 2 = 37 characters and word 8 is not read, while adding the digit C makes 38 and reads
// word 8 as 0x108 and the partial word 9 as 0xC. Telegram word 12 lands in state word 14 once at
// least three of its digits are there, as the 11 words + "123" case shows.
INSTANTIATE_TEST_SUITE_P(
    Words, SensorLengths,
    ::testing::Values(
        LengthCase{0, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        LengthCase{5, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        LengthCase{6, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0, 0, 0, 0, 0, 0, 0, 0}},
        LengthCase{6, "AB", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0xAB, 0, 0, 0, 0, 0, 0, 0}},
        LengthCase{7, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0, 0, 0, 0, 0, 0, 0}},
        // L = 37: word 8 is complete but not read
        LengthCase{8, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0, 0, 0, 0, 0, 0, 0}},
        LengthCase{8, "C", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0xC, 0, 0, 0, 0, 0}},
        LengthCase{9, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0, 0, 0, 0, 0}},
        LengthCase{10, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0, 0, 0, 0, 0}},
        LengthCase{10, "12", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x12, 0, 0, 0}},
        LengthCase{11, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0, 0, 0}},
        // L = 50 or 51: word 12 has digits but is not read
        LengthCase{11, "12", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0, 0, 0}},
        LengthCase{11, "123", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0, 0, 0x123}},
        LengthCase{12, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0, 0, 0x10C}},
        // characters after word 12 are ignored
        LengthCase{13, "", {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0, 0, 0x10C}}),
    [](const auto& info) { return std::to_string(info.param.words) + "Words" + info.param.extra; });

struct ConversionCase {
    int word;            // 1..12 in the telegram
    std::uint16_t digits;
    int stateWord;       // 1..14 in SensorState
    int expected;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << "word " << c.word << " = " << linktest::hex4(c.digits); }

class SensorConversions : public DecoderTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(SensorConversions, MaskOrSignEachWord)
{
    std::vector<std::uint16_t> words(12, 0);
    // Only the word under test is nonzero, so every other state word stays 0.
    words[static_cast<std::size_t>(GetParam().word - 1)] = GetParam().digits;
    process(sensorTelegram(0x00, words));
    EXPECT_EQ(data.sensors.word(1, GetParam().stateWord), GetParam().expected);
}

// Words 1, 2, 3, 5, 6 and 9 keep twelve bits (0xF123 gives 0x123), word 7 keeps fourteen (16383)
// and word 8 thirteen (8191). Words 4, 10 and 11 are read as signed 16-bit numbers, so 0xFFF6 is
// -10 and 0xFF38 is -200; word 12 is signed too but goes to state word 14.
INSTANTIATE_TEST_SUITE_P(
    Words, SensorConversions,
    ::testing::Values(ConversionCase{1, 0xFFFF, 1, 4095}, ConversionCase{2, 0xF123, 2, 0x123},
                      ConversionCase{3, 0xFFFF, 3, 4095}, ConversionCase{4, 0xFFF6, 4, -10},
                      ConversionCase{4, 0x8000, 4, -32768}, ConversionCase{4, 0x7FFF, 4, 32767},
                      ConversionCase{5, 0xFFFF, 5, 4095}, ConversionCase{6, 0xFFFF, 6, 4095},
                      ConversionCase{7, 0xFFFF, 7, 16383}, ConversionCase{8, 0xFFFF, 8, 8191},
                      ConversionCase{9, 0xFFFF, 9, 4095}, ConversionCase{10, 0xFF38, 10, -200},
                      ConversionCase{11, 0xFFFF, 11, -1}, ConversionCase{12, 0x8001, 14, -32767}));

TEST_F(DecoderTest, DamagedDigitsReadAsZero)
{
    // word 4 = "12G4", word 1 = "1-G4"
    process(":05" "1-G4" "0000" "0000" "12G4" "0000" "0000" "\r\n");
    // Each non-digit reads as 0: "12G4" gives 0x1204, and "1-G4" gives 0x1004, of which opacity
    // keeps the low twelve bits.
    EXPECT_EQ(data.sensors.word(6, common::Temperature), 0x1204);
    EXPECT_EQ(data.sensors.word(6, common::Opacity), 0x1004 & 0x0FFF);
    ASSERT_EQ(sink.lines.size(), 1u);
    // The sink gets the telegram with each damaged character replaced by '0', together with record
    // code 5.
    EXPECT_EQ(sink.lines[0].first, ":05100400000000120400000000\r\n");
    EXPECT_EQ(sink.lines[0].second, 5);
}

TEST_F(DecoderTest, LowerCaseDigitsAreDigits)
{
    // Code 0f is sensor 16, read even in lower case.
    process(":0f00ab0000\r\n");
    EXPECT_EQ(data.sensors.word(16, common::Opacity), 0xAB);
}

TEST_F(DecoderTest, SensorTelegramChangesOnlyItsOwnSensor)
{
    // Gives each sensor its own value 0x10 + code first, so any change to another sensor's row
    // shows.
    for (int code = 0; code < 16; ++code)
        process(sensorTelegram(code, std::vector<std::uint16_t>(12, static_cast<std::uint16_t>(0x10 + code))));
    const MeasurementData before = data;
    process(sensorTelegram(4, numberedWords(12)));
    for (int s = 1; s <= 16; ++s) {
        if (s == 5)
            continue;
        EXPECT_EQ(data.sensors.rows[static_cast<std::size_t>(s - 1)], before.sensors.rows[static_cast<std::size_t>(s - 1)]);
    }
    // State words 12 and 13 are never filled from a telegram.
    EXPECT_EQ(data.sensors.word(5, 12), 0);
    EXPECT_EQ(data.sensors.word(5, 13), 0);
    // Only EvaData[0] is written; EvaData[1] keeps its default.
    EXPECT_EQ(data.EvaData[1], common::EvaRecord{});
    EXPECT_EQ(data.EvaData[0].Opacity[3], 0x13);
    // Sensor code 4 is sensor 5, index 4 in the export arrays; telegram word 10 (0x10A) goes to
    // TempTenths.
    EXPECT_EQ(data.EvaData[0].Opacity[4], 0x101);
    EXPECT_EQ(data.EvaData[0].TempTenths[4], 0x10A);
}

TEST_F(DecoderTest, PeakAccelerationSwitchesTheValueOneCaption)
{
    // The 12-word telegram sets PeakAccelPresent and the 11-word one clears it and zeroes the
    // stored peak value; each switch adds a caption call after the telegram's show.
    process(sensorTelegram(0x0A, numberedWords(12)));
    EXPECT_TRUE(data.PeakAccelPresent);
    process(sensorTelegram(0x0A, numberedWords(11)));
    EXPECT_FALSE(data.PeakAccelPresent);
    EXPECT_EQ(data.sensors.word(11, common::PeakAccel), 0);
    EXPECT_EQ(data.EvaData[0].PeakAccel[10], 0);
    const std::string t12 = sensorTelegram(0x0A, numberedWords(12));
    const std::string t11 = sensorTelegram(0x0A, numberedWords(11));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"show " + t12, "caption Peak accel. 1/10 g",
                                                     "show " + t11, "caption Opacity"}));
}

TEST_F(DecoderTest, CommaTelegramIsOnlyShownAndLogged)
{
    const MeasurementData before = data;
    // Record code 0x80 with commas is shown and sent to the sink, but neither decoded nor counted
    // as a reject.
    process(":80Eva 1, 12,x,,\r\n");
    EXPECT_EQ(view.calls, std::vector<std::string>{"show :80Eva 1, 12,x,,\r\n"});
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], (std::pair<std::string, int>{":80Eva 1, 12,x,,\r\n", 0x80}));
    EXPECT_EQ(data.sensors.rows, before.sensors.rows);
    EXPECT_EQ(data.RejectCount, 0);
}

struct RejectCase {
    const char* telegram;
    int recordCode;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.telegram)); }

class Rejected : public DecoderTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(Rejected, AreCountedShownAndPassedOnWithoutDecoding)
{
    // Processed twice, so the count and the view's rejects text are seen to climb from 1 to 2.
    process(GetParam().telegram);
    process(GetParam().telegram);
    EXPECT_EQ(data.RejectCount, 2);
    const std::string t = GetParam().telegram;
    EXPECT_EQ(view.calls, (std::vector<std::string>{"show " + t, "rejects 1", "show " + t, "rejects 2"}));
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], (std::pair<std::string, int>{t, GetParam().recordCode}));
    EXPECT_EQ(data.sensors.rows, MeasurementData{}.sensors.rows);
    EXPECT_EQ(data.EvaData[0], common::EvaRecord{});
    // A rejected telegram leaves the sensor count unknown.
    EXPECT_FALSE(data.SensorCountKnown);
}

// Codes 0x10, 0x1F, 0x7F, 0x82 and 0xFF are neither sensor nor parameter codes. A code that is not
// two hex digits, or a telegram too short to hold one, gives record code -1 in the sink.
INSTANTIATE_TEST_SUITE_P(
    Codes, Rejected,
    ::testing::Values(RejectCase{":1F0FFF0FFF\r\n", 0x1F}, RejectCase{":820FFF\r\n", 0x82},
                      RejectCase{":10\r\n", 0x10}, RejectCase{":7F\r\n", 0x7F}, RejectCase{":FF\r\n", 0xFF},
                      RejectCase{":G10FFF\r\n", -1}, RejectCase{":0 0FFF\r\n", -1},
                      RejectCase{":0\r\n", -1}, RejectCase{":\r\n", -1}));

TEST_F(DecoderTest, RejectCountFallsBackPast20000)
{
    // One short of 20000: the next reject reaches 20000, the one after drops the count to 19900,
    // and counting goes on from there.
    data.RejectCount = 19999;
    const std::vector<int> expected = {20000, 19900, 19901};
    for (int e : expected) {
        process(":FF\r\n");
        EXPECT_EQ(data.RejectCount, e);
        EXPECT_EQ(view.calls.back(), "rejects " + std::to_string(e));
    }
}

TEST_F(DecoderTest, ParameterTelegramFillsTheParametersAndTheExportRecord)
{
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 18; ++i)
        words.push_back(static_cast<std::uint16_t>(0x0200 + i));
    // Word 1 (0x8000) and word 18 (0xFFFE) are read signed, as -32768 and -2.
    words[0] = 0x8000;
    words[17] = 0xFFFE;
    process(parameterTelegram("10", words));

    const common::EvaParameters& p = data.parameters;
    // The three texts are the parameterTelegram helper's defaults, and the count digits 10 give 16
    // sensors.
    EXPECT_EQ(p.EvaSystemCode, "RV16A");
    EXPECT_EQ(p.EvaVersionText, "V2.31 2019-04");
    EXPECT_EQ(p.EvaSerialNo, "00123456");
    EXPECT_EQ(p.SensorCount, 16);
    EXPECT_EQ(p.word(common::EvaAlarmLevel), -32768);
    EXPECT_EQ(p.word(common::EvaPreAlarmLevel), 0x201);
    EXPECT_EQ(p.word(common::EvaTempPreAlarmLevel2), -2);
    const common::EvaRecord& e = data.EvaData[0];
    // Parameter words 10 to 15 (0x209 to 0x20E) are copied into the Td fields of the export
    // record.
    EXPECT_EQ(e.TdFirstSensor, 0x209);
    EXPECT_EQ(e.TdSensorCount, 0x20A);
    EXPECT_EQ(e.TdEnable, 0x20B);
    EXPECT_EQ(e.TdAlarmLevel, 0x20C);
    EXPECT_EQ(e.TdPreAlarmLevel, 0x20D);
    EXPECT_EQ(e.TdAlarmEnable, 0x20E);
    EXPECT_TRUE(data.SensorCountKnown);
    EXPECT_EQ(data.RejectCount, 0);
    ASSERT_EQ(sink.lines.size(), 1u);
    // Parameter telegrams go to the sink with record code 0x81.
    EXPECT_EQ(sink.lines[0].second, 0x81);
}

TEST_F(DecoderTest, ParameterTelegramKeepsItsTextsAndCleansTheRest)
{
    std::string t = parameterTelegram("0C", {0x1234}, "ab:?!", "version text!", "SN#-0001");
    // Replaces the third digit of 1234, so the word reads 0x1204.
    t[49] = 'x';  // inside the first parameter word
    process(t);
    // The texts keep even non-hex characters; only the part after them is cleaned.
    EXPECT_EQ(data.parameters.EvaSystemCode, "ab:?!");
    EXPECT_EQ(data.parameters.EvaVersionText, "version text!");
    EXPECT_EQ(data.parameters.EvaSerialNo, "SN#-0001");
    EXPECT_EQ(data.parameters.word(common::EvaAlarmLevel), 0x1204);
    std::string cleaned = t;
    cleaned[49] = '0';
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].first, cleaned);
    // The view still shows the telegram as received, while the sink gets the cleaned copy.
    EXPECT_EQ(view.calls[0], "show " + t);
}

TEST_F(DecoderTest, ShortParameterTelegramTakesWhatItHas)
{
    process(":81ABC\r\n");
    // The system code takes whatever follows the code, CR LF included; the other texts lie past
    // the end and come out empty.
    EXPECT_EQ(data.parameters.EvaSystemCode, "ABC\r\n");
    EXPECT_EQ(data.parameters.EvaVersionText, "");
    EXPECT_EQ(data.parameters.EvaSerialNo, "");
    EXPECT_EQ(data.parameters.SensorCount, 0);
    EXPECT_TRUE(data.SensorCountKnown);
    // With a count of 0, all sixteen sensors are greyed: one show, one menu and sixteen grey
    // calls.
    EXPECT_EQ(view.calls.size(), 2u + 16u);
}

TEST_F(DecoderTest, ParameterTelegramEndingRightBeforeTheHexPartKeepsItsCrLf)
{
    // 44 characters, so the CR stands at position 45 and the LF at 46, where cleaning starts.
    const std::string t = ":81" + std::string(41, '?') + "\r\n";
    process(t);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].first, t);
    // No hex part is left, so the count reads 0.
    EXPECT_EQ(data.parameters.SensorCount, 0);
}

struct CountCase {
    const char* digits;
    int sensorCount;
    int firstGreyed;  // 17: none
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << "count " << c.digits; }

class SensorCountGreying : public DecoderTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SensorCountGreying, GreysOutTheSensorsBeyondTheCount)
{
    const std::string t = parameterTelegram(GetParam().digits, {});
    process(t);
    EXPECT_EQ(data.parameters.SensorCount, GetParam().sensorCount);
    // Each parameter telegram brings a show, a menu call and a grey call for every sensor from the
    // first one beyond the count up to 16.
    std::vector<std::string> expected = {"show " + t, "menu"};
    for (int s = GetParam().firstGreyed; s <= 16; ++s)
        expected.push_back("grey " + std::to_string(s));
    EXPECT_EQ(view.calls, expected);
    EXPECT_TRUE(data.SensorCountKnown);
}

// Count digits are read as hex: 0C gives 12 and greys 13 to 16, while 11 or FF exceed sixteen and
// grey none. A damaged digit reads as 0, so G1 gives 1 and 0z gives 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, SensorCountGreying,
    ::testing::Values(CountCase{"0C", 12, 13}, CountCase{"10", 16, 17}, CountCase{"00", 0, 1},
                      CountCase{"0F", 15, 16}, CountCase{"11", 17, 17}, CountCase{"FF", 255, 17},
                      CountCase{"01", 1, 2}, CountCase{"G1", 1, 2}, CountCase{"0z", 0, 1}));

TEST_F(DecoderTest, MirrorReceivesTheTelegramAsReceivedOnlyWhileOn)
{
    const std::string damaged = ":0012G4\r\n";
    process(damaged);
    // Only the middle telegram is mirrored, and it is mirrored as received, damaged digit
    // included.
    decoder.MessageMirrorOn = 1;
    process(damaged);
    decoder.MessageMirrorOn = 0;
    process(damaged);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "mirror " + damaged), 1);
    EXPECT_EQ(view.calls[2], "show " + damaged);
    EXPECT_EQ(view.calls[3], "mirror " + damaged);
}

TEST_F(DecoderTest, WorksWithoutASink)
{
    // Built without a sink; decoding must still fill the data.
    evalink::TelegramDecoder alone(data, view);
    std::string t = sensorTelegram(1, numberedWords(6));
    alone.ProcessEvaMessage(t);
    EXPECT_EQ(data.sensors.word(2, common::Opacity), 0x101);
}

TEST(MessageMirror, EmptiesWhenATelegramTakesItPast60000Characters)
{
    evalink::MessageMirror mirror;
    const std::string t(100, 'x');
    // 600 telegrams of 100 characters fill the mirror to exactly 60000, which still counts as an
    // append.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(mirror.append(t), evalink::MessageMirror::Change::Appended);
    EXPECT_EQ(mirror.text().size(), 60000u);
    EXPECT_EQ(mirror.caret(), 60000u);
    // One more character would pass 60000, so the mirror empties instead, and that character is
    // not kept.
    EXPECT_EQ(mirror.append("y"), evalink::MessageMirror::Change::Emptied);
    EXPECT_EQ(mirror.text(), "");
    EXPECT_EQ(mirror.caret(), 0u);
    EXPECT_EQ(mirror.append(t), evalink::MessageMirror::Change::Appended);
    EXPECT_EQ(mirror.text(), t);
    EXPECT_EQ(mirror.caret(), 100u);
}

}  // namespace
