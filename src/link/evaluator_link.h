#pragma once
// The Evaluator link as the main window owns it: the port's notifications go
// in, decoded records, window updates and data lines come out.

#include "common/measurement_data.h"
#include "link/data_line_sink.h"
#include "link/decoder_view.h"
#include "link/telegram_decoder.h"
#include "link/telegram_framer.h"

#include <cstdint>
#include <string_view>

namespace evalink {

class EvaluatorLink {
public:
    EvaluatorLink(common::MeasurementData& data, DecoderView& view, DataLineSink* sink = nullptr);
    EvaluatorLink(const EvaluatorLink&) = delete;
    EvaluatorLink& operator=(const EvaluatorLink&) = delete;

    // The handler of every port notification (MSComm1_OnComm); afterwards
    // Txt_ComError shows CommErrorText().
    void onComm(int eventCode, std::string_view chunk);

    // Call when the port has been opened for a measurement: a telegram left
    // open by the previous measurement is dropped.
    void portOpened();

    // Call when the port has been closed: the rest of a chunk being handled
    // is dropped (the measurement ended inside it, after a failed write).
    void portClosed();

    std::string_view CommErrorText() const { return framer_.CommErrorText(); }

    void setDataLineSink(DataLineSink* sink) { decoder_.setDataLineSink(sink); }

    // Set by the extended message window (1 while it wants copies).
    void setMessageMirrorOn(std::uint8_t on) { decoder_.MessageMirrorOn = on; }
    std::uint8_t MessageMirrorOn() const { return decoder_.MessageMirrorOn; }

    const TelegramFramer& framer() const { return framer_; }
    TelegramDecoder& decoder() { return decoder_; }

private:
    TelegramDecoder decoder_;
    TelegramFramer framer_;
};

}  // namespace evalink
