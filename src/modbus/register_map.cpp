/*
 * Builds the registers one data type writes for one Evaluator: the start register from the
 * register base, the Evaluator's 210-register block and the data type's first register, then each
 * value with the text its box shows, in register order. dataTypeOf maps the scheduler's number to
 * one of the four data types, and registerBlock fills the block that type's switch case chooses.
 */
#include "modbus/register_map.h"

#include "common/text_format.h"

#include <array>
#include <limits>

namespace modbus {

namespace {

using Sensors = std::array<std::int16_t, common::kSensorCount>;

// The register value and the box text are kept apart so that a value can go out rounded while its
// box shows it as it stands.
void add(RegisterBlock& b, double value, std::int32_t sent)
{
    b.values.push_back(sent);
    b.texts.push_back(common::StrText(value));
}

void add(RegisterBlock& b, std::int16_t value) { add(b, value, value); }

void addSensors(RegisterBlock& b, const Sensors& values)
{
    for (const std::int16_t v : values)
        add(b, v);
}

// The decoder keeps whole numbers here; anything else goes out rounded, halves to even.
std::int32_t roundedRegister(double v)
{
    const double r = common::RoundHalfEven(v);
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends at the lower end.
    if (!(r >= std::numeric_limits<std::int16_t>::min()))
        return std::numeric_limits<std::int16_t>::min();
    if (r > std::numeric_limits<std::uint16_t>::max())
        return std::numeric_limits<std::uint16_t>::max();
    return static_cast<std::int32_t>(r);
}

}  // namespace

const DataType* dataTypeOf(std::int16_t typ)
{
    for (const DataType* t : {&LinearData, &LinearDataAdvanced, &SystemStatus, &ParameterData})
        if (t->typ == typ)
            return t;
    return nullptr;
}

RegisterBlock registerBlock(const common::EvaRecord& eva, std::int16_t index, const DataType& type,
                            std::int32_t regBase)
{
    RegisterBlock b;
    // Worked in 64 bits so a large base cannot overflow; e.g. base 1000, index 0, SystemStatus
    // (first 146) starts at register 1146.
    b.start = std::int64_t{regBase} + std::int64_t{kRegisterBlockSize} * index + type.first;
    b.values.reserve(static_cast<std::size_t>(type.count));
    b.texts.reserve(static_cast<std::size_t>(type.count));
    // Register 0 of every block: Evaluator 0 writes 1.
    add(b, static_cast<std::int16_t>(index + 1));
    switch (type.typ) {
    case LinearData.typ:
        addSensors(b, eva.OmcRelAlarm);
        addSensors(b, eva.Reference);
        addSensors(b, eva.Temperature);
        addSensors(b, eva.Oilmist);
        // Temperatures in tenths are doubles: the box shows the value unrounded, the register gets
        // it rounded and held within -32768..65535.
        for (const double t : eva.TempTenths)
            add(b, t, roundedRegister(t));
        addSensors(b, eva.TempDeviation);
        addSensors(b, eva.PeakAccel);
        break;
    case LinearDataAdvanced.typ:
        addSensors(b, eva.Opacity);
        addSensors(b, eva.Transmission);
        break;
    case SystemStatus.typ:
        addSensors(b, eva.StatusWord);
        addSensors(b, eva.SensorErrorWord);
        addSensors(b, eva.EvaErrorWord);
        break;
    case ParameterData.typ:
        for (const std::int16_t v : {eva.TdFirstSensor, eva.TdSensorCount, eva.TdAlarmLevel, eva.TdPreAlarmLevel})
            add(b, v);
        break;
    }
    return b;
}

}  // namespace modbus
