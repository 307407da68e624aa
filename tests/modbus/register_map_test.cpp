// The register map of decoded telegrams: every value of every sensor and of
// the parameter telegram at its register, in each of the four data-type
// blocks.

#include "modbus/register_map.h"

#include "modbus/modbus_frame.h"

#include "common/text_format.h"

#include "../link/recording_view.h"
#include "../link/telegrams.h"
#include "export_telegrams.h"
#include "link/telegram_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using modbus::DataType;

// Feeds one sensor telegram and then one parameter telegram through a decoder that writes into the
// local data, and returns that data by value, so the decoder and its recording view are gone by
// the time the caller reads it.
common::MeasurementData decoded()
{
    common::MeasurementData data;
    linktest::RecordingView view;
    evalink::TelegramDecoder decoder(data, view);
    // Sensor 3: opacity 20, OMC 40, reference 2000, temperature 60, oil mist 5,
    // transmission 950, status 0x21, sensor errors 3, Evaluator errors 4,
    // temperature 23.5 degrees, deviation -1.2 degrees, peak acceleration 6.
    std::string sensor = linktest::sensorTelegram(
        0x02, {0x0014, 0x0028, 0x07D0, 0x003C, 0x0005, 0x03B6, 0x0021, 0x0003, 0x0004, 0x00EB, 0xFFF4, 0x0006});
    decoder.ProcessEvaMessage(sensor);
    // Temperature difference: first sensor 3, count 4, enable 77, alarm 8,
    // pre-alarm 6, alarm enable 99 (the two enables are not sent).
    std::string parameter = linktest::parameterTelegram(
        "10", {50, 40, 95, 90, 300, 20, 30, 60, 1, 3, 4, 77, 8, 6, 99, 40, 100, 95});
    // Of these words, indices 9, 10, 12 and 13 (3, 4, 8, 6) are the ones ParameterData carries in
    // registers 1..4 below; index 11 (77) is skipped.
    decoder.ProcessEvaMessage(parameter);
    return data;
}

// One block to check against the decoded data: the start register expected at base 1000, and the
// non-zero registers keyed by their offset inside the block.
struct BlockCase {
    const DataType& type;
    std::int64_t start;
    std::map<int, std::int32_t> values;  // registers not named are 0; register 0 is always 1
};

// Register 0 of each block holds the Evaluator index plus one, and each later group of 16
// registers holds one telegram word for sensors 0..15, so sensor 0x02 sits at offsets 3, 19, 35
// and so on. For example, LinearData offset 67 is group 4, which carries word 9 (0x00EB = 235),
// and offset 83 carries word 10, where 0xFFF4 read as a signed 16-bit value gives -12.
TEST(RegisterMap, DecodedTelegramsLandAtTheirRegisters)
{
    const common::MeasurementData data = decoded();
    const std::vector<BlockCase> cases = {
        {modbus::LinearData, 1000, {{3, 40}, {19, 2000}, {35, 60}, {51, 5}, {67, 235}, {83, -12}, {99, 6}}},
        {modbus::LinearDataAdvanced, 1113, {{3, 20}, {19, 950}}},
        {modbus::SystemStatus, 1146, {{3, 0x21}, {19, 3}, {35, 4}}},
        {modbus::ParameterData, 1195, {{1, 3}, {2, 4}, {3, 8}, {4, 6}}},
    };
    for (const BlockCase& c : cases) {
        // Evaluator index 0 at base 1000, so each start is 1000 plus the block's first register:
        // 1000, 1113, 1146, 1195.
        const modbus::RegisterBlock block = modbus::registerBlock(data.EvaData[0], 0, c.type, 1000);
        EXPECT_EQ(block.start, c.start) << c.type.typ;
        // Builds the full expected block, starting with zeros and setting register 0 to index 0
        // plus one. The at() call makes a case that names an offset past the block's count fail
        // loudly instead of writing out of bounds.
        std::vector<std::int32_t> expected(static_cast<std::size_t>(c.type.count), 0);
        expected[0] = 1;
        for (const auto& [reg, v] : c.values)
            expected.at(static_cast<std::size_t>(reg)) = v;
        EXPECT_EQ(block.values, expected) << c.type.typ;
        ASSERT_EQ(block.texts.size(), expected.size());
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_EQ(block.texts[j], common::StrText(expected[j])) << c.type.typ << " register " << j;
    }
}

// At base 0 the starts are the blocks' first registers. Evaluator index 1 at base 62300 starts 210
// registers later than index 0 (62510 against 62300), and register 0 of every block carries index
// + 1.
TEST(RegisterMap, BlocksFollowTheRegisterBaseAndTheEvaluatorIndex)
{
    const common::EvaRecord eva{};
    const struct {
        std::int32_t base;
        std::int16_t index;
        std::int64_t starts[4];
    } cases[] = {
        {0, 0, {0, 113, 146, 195}},
        {62300, 0, {62300, 62413, 62446, 62495}},
        {62300, 1, {62510, 62623, 62656, 62705}},
    };
    for (const auto& c : cases) {
        int i = 0;
        for (const DataType* t : {&modbus::LinearData, &modbus::LinearDataAdvanced, &modbus::SystemStatus,
                                  &modbus::ParameterData}) {
            const auto block = modbus::registerBlock(eva, c.index, *t, c.base);
            EXPECT_EQ(block.start, c.starts[i++]) << c.base << " " << t->typ;
            EXPECT_EQ(block.values.size(), static_cast<std::size_t>(t->count));
            EXPECT_EQ(block.values[0], c.index + 1);
        }
    }
}

// Offsets 65, 66 and 80 are group 4 (1 + 4 × 16 = 65) for sensors 0, 1 and 15. The values round
// half to even: 234.5 gives 234, 235.5 gives 236 and -0.5 gives 0. The text keeps the tenth, with
// a leading space for a positive value and no leading zero before the point.
TEST(RegisterMap, TemperatureTenthsGoOutRoundedAndShowAsHeld)
{
    common::EvaRecord eva{};
    eva.TempTenths[0] = 234.5;
    eva.TempTenths[1] = 235.5;
    eva.TempTenths[15] = -0.5;
    const auto block = modbus::registerBlock(eva, 0, modbus::LinearData, 0);
    EXPECT_EQ(block.values[65], 234);
    EXPECT_EQ(block.texts[65], " 234.5");
    EXPECT_EQ(block.values[66], 236);
    EXPECT_EQ(block.values[80], 0);
    EXPECT_EQ(block.texts[80], "-.5");
}

// Only the type numbers 1, 2, 8 and 3 name a block; every other number tried gives a null pointer.
TEST(RegisterMap, DataTypeNumbers)
{
    EXPECT_EQ(modbus::dataTypeOf(1), &modbus::LinearData);
    EXPECT_EQ(modbus::dataTypeOf(2), &modbus::LinearDataAdvanced);
    EXPECT_EQ(modbus::dataTypeOf(8), &modbus::SystemStatus);
    EXPECT_EQ(modbus::dataTypeOf(3), &modbus::ParameterData);
    for (std::int16_t other : {0, 4, 5, 7, 9, -1})
        EXPECT_EQ(modbus::dataTypeOf(other), nullptr) << other;
    // The four blocks fill registers 0..199 of the Evaluator's block without a gap.
    EXPECT_EQ(modbus::LinearData.first + modbus::LinearData.count, modbus::LinearDataAdvanced.first);
    EXPECT_EQ(modbus::LinearDataAdvanced.first + modbus::LinearDataAdvanced.count, modbus::SystemStatus.first);
    EXPECT_EQ(modbus::SystemStatus.first + modbus::SystemStatus.count, modbus::ParameterData.first);
    // The counts are 113, 33, 49 and 5, which sum to 200.
    EXPECT_EQ(modbus::ParameterData.first + modbus::ParameterData.count, 200);
}

using modbustest::kParameterWords;
using modbustest::sensorWord;

// Every sensor record 00..0F and a parameter record.
common::MeasurementData allSensorsDecoded()
{
    // Decodes the telegrams that everySensorAndParameters yields, in the order it yields them,
    // into one fresh data record.
    common::MeasurementData data;
    linktest::RecordingView view;
    evalink::TelegramDecoder decoder(data, view);
    for (std::string telegram : modbustest::everySensorAndParameters())
        decoder.ProcessEvaMessage(telegram);
    return data;
}

// The expected block is built from the helpers that made the telegrams. Each word is cast through
// int16 first, so a word above 0x7FFF is expected as a negative register value.
TEST(RegisterMap, EveryValueOfEverySensorLandsAtItsRegister)
{
    // Per data type, which sensor word each group of 16 registers (1..16,
    // 17..32, ...) carries, or for the parameter data which parameter word
    // each of its registers 1..4 carries.
    const struct {
        const DataType& type;
        std::vector<int> sensorWords;
        std::vector<int> parameterWords;
    } cases[] = {
        {modbus::LinearData, {1, 2, 3, 4, 9, 10, 11}, {}},
        {modbus::LinearDataAdvanced, {0, 5}, {}},
        {modbus::SystemStatus, {6, 7, 8}, {}},
        {modbus::ParameterData, {}, {9, 10, 12, 13}},
    };
    common::MeasurementData data = allSensorsDecoded();
    // Copies Evaluator 0's record as it stands before the comma record, so the comparison below
    // catches any field that record changes.
    const common::EvaRecord beforeComma = data.EvaData[0];
    {
        linktest::RecordingView view;
        evalink::TelegramDecoder decoder(data, view);
        std::string comma = ":80SIM,7,x-y;G 12\r\n";
        // Uses a fresh decoder in its own scope against the same data, so only this one record is
        // added.
        decoder.ProcessEvaMessage(comma);
    }
    EXPECT_EQ(data.EvaData[0], beforeComma) << "a comma record changes no register";

    for (const auto& c : cases) {
        std::vector<std::int32_t> expected = {1};
        for (const int k : c.sensorWords)
            for (int s = 0; s < 16; ++s)
                expected.push_back(static_cast<std::int16_t>(sensorWord(s, k)));
        for (const int n : c.parameterWords)
            expected.push_back(static_cast<std::int16_t>(kParameterWords[static_cast<std::size_t>(n)]));
        // For example, LinearData needs 1 + 7 × 16 = 113 registers and ParameterData needs 1 + 4 =
        // 5. A mismatch here means the word tables and the type's count disagree, so the case
        // stops.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.type.count)) << c.type.typ;

        // The block contents must not depend on the base; only the start moves, to base + first.
        for (const std::int32_t base : {0, 1000, 62300}) {
            const modbus::RegisterBlock block = modbus::registerBlock(data.EvaData[0], 0, c.type, base);
            EXPECT_EQ(block.start, base + c.type.first) << c.type.typ;
            EXPECT_EQ(block.values, expected) << c.type.typ << " at base " << base;
            ASSERT_EQ(block.texts.size(), expected.size());
            for (std::size_t j = 0; j < expected.size(); ++j)
                EXPECT_EQ(block.texts[j], common::StrText(expected[j])) << c.type.typ << " register " << j;
            // On the wire: the 16-bit two's complement of each value.
            const auto frame = modbus::writeRequest(static_cast<std::uint16_t>(block.start), block.values);
            // In a function-16 Modbus TCP frame the 7-byte header, function code, start, count and
            // byte count come to 13 bytes, so register j is the big-endian pair at 13 + 2j and 14
            // + 2j. Casting the expected value to uint16 gives its two's complement, for example
            // -12 becomes 0xFFF4.
            for (std::size_t j = 0; j < expected.size(); ++j) {
                const auto word = static_cast<std::uint16_t>((frame[13 + 2 * j] << 8) | frame[14 + 2 * j]);
                EXPECT_EQ(word, static_cast<std::uint16_t>(expected[j])) << c.type.typ << " register " << j;
            }
        }
    }
}

}  // namespace
