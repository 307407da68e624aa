#pragma once
// Where the export record goes on the server: each Evaluator owns a block of
// 210 holding registers from the register base on, holding four data-type
// blocks. Register 0 of every data-type block carries the Evaluator index + 1.

#include "common/measurement_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace modbus {

inline constexpr int kRegisterBlockSize = 210;  // registers per Evaluator; 200..209 never written

struct DataType {
    std::int16_t typ;  // the number the scheduler passes
    int first;         // first register within the Evaluator's block
    int count;         // registers N
};

inline constexpr DataType LinearData{1, 0, 113};
inline constexpr DataType LinearDataAdvanced{2, 113, 33};
inline constexpr DataType SystemStatus{8, 146, 49};
inline constexpr DataType ParameterData{3, 195, 5};

// The data type of typ, or nullptr for a number that names none.
const DataType* dataTypeOf(std::int16_t typ);

// One data-type block as it is written: its start register, the N values
// (RegValues 0..N-1) and the texts the register boxes show for them.
struct RegisterBlock {
    std::int64_t start = 0;
    std::vector<std::int32_t> values;
    std::vector<std::string> texts;
};

RegisterBlock registerBlock(const common::EvaRecord& eva, std::int16_t index, const DataType& type,
                            std::int32_t regBase);

}  // namespace modbus
