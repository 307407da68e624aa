#pragma once
// A decoder view with no window behind it, for the programs of bench/ that
// decode telegrams without showing them.

#include "link/decoder_view.h"

#include <string>
#include <string_view>

namespace benchsupport {

class NullDecoderView final : public evalink::DecoderView {
public:
    void showTelegram(const std::string&) override {}
    void appendToMessageMirror(const std::string&) override {}
    void showRejectCount(const std::string&) override {}
    void setValueOneCaption(std::string_view) override {}
    void showEvaluatorMenu() override {}
    void greyOutSensor(int) override {}
};

}  // namespace benchsupport
