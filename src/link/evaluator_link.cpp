/*
 * Port chunks go to the framer, whose callback passes each whole telegram to the decoder; decoder_
 * is declared first, so it exists before the framer can call it.
 */
#include "link/evaluator_link.h"

namespace evalink {

EvaluatorLink::EvaluatorLink(common::MeasurementData& data, DecoderView& view, DataLineSink* sink)
    : decoder_(data, view, sink),
      framer_([this](std::string& telegram) { decoder_.ProcessEvaMessage(telegram); })
{
}

void EvaluatorLink::onComm(int eventCode, std::string_view chunk)
{
    framer_.onComm(eventCode, chunk);
}

void EvaluatorLink::portOpened()
{
    framer_.reset();
}

void EvaluatorLink::portClosed()
{
    framer_.close();
}

}  // namespace evalink
