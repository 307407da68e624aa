/*
 * Test doubles for the decoder view and the data-line sink; each override adds a tagged string
 * such as "show :80x\r\n" or "grey 5" to calls, so a test can compare the whole call order with a
 * plain vector.
 */
#pragma once
// A decoder view and a data-line sink that write down every call, in order.

#include "link/data_line_sink.h"
#include "link/decoder_view.h"

#include <string>
#include <utility>
#include <vector>

namespace linktest {

class RecordingView : public evalink::DecoderView {
public:
    void showTelegram(const std::string& telegram) override { calls.push_back("show " + telegram); }
    void appendToMessageMirror(const std::string& telegram) override { calls.push_back("mirror " + telegram); }
    void showRejectCount(const std::string& text) override { calls.push_back("rejects " + text); }
    void setValueOneCaption(std::string_view caption) override { calls.push_back("caption " + std::string(caption)); }
    void showEvaluatorMenu() override { calls.push_back("menu"); }
    void greyOutSensor(int sensor) override { calls.push_back("grey " + std::to_string(sensor)); }

    std::vector<std::string> calls;
};

class RecordingSink : public evalink::DataLineSink {
public:
    // The record code is kept beside the telegram so tests can count lines by kind.
    void writeDataLine(const std::string& telegram, int recordCode) override { lines.emplace_back(telegram, recordCode); }

    std::vector<std::pair<std::string, int>> lines;
};

}  // namespace linktest
