#pragma once
// Decodes one telegram into the measurement records, shows it, counts the ones
// it cannot use and hands every telegram to the data-line writer.

#include "common/measurement_data.h"
#include "link/data_line_sink.h"
#include "link/decoder_view.h"

#include <cstdint>
#include <string>

namespace evalink {

// Record codes of the Evaluator's telegrams (positions 2-3).
inline constexpr int kFirstSensorRecord = 0x00;
inline constexpr int kLastSensorRecord = 0x0F;
inline constexpr int kCommaRecord = 0x80;
inline constexpr int kParameterRecord = 0x81;

// Past this many rejected telegrams the count falls back to kRejectCountFloor.
inline constexpr std::int16_t kRejectCountCeiling = 20000;
inline constexpr std::int16_t kRejectCountFloor = 19900;

class TelegramDecoder {
public:
    // sink may be null (nothing is logged); it can be set later.
    TelegramDecoder(common::MeasurementData& data, DecoderView& view, DataLineSink* sink = nullptr);

    // One telegram from ":" to its closing CR LF. Cleans it in place; the
    // sink receives it as cleaned.
    void ProcessEvaMessage(std::string& telegram);

    void setDataLineSink(DataLineSink* sink) { sink_ = sink; }

    // 1 while the extended message window wants copies; that window sets it.
    std::uint8_t MessageMirrorOn = 0;

private:
    void decodeSensor(std::string& telegram, int sensor);
    void decodeParameters(std::string& telegram);
    void reject();

    common::MeasurementData& data_;
    DecoderView& view_;
    DataLineSink* sink_;
};

}  // namespace evalink
