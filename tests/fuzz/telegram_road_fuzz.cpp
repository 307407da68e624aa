// libFuzzer target: arbitrary bytes on the serial line, in arbitrary chunks,
// through framing and decoding. Nothing may crash, grow without bound or
// leave the records in a state no telegram can produce.

#include "link/evaluator_link.h"
#include "link/telegram_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CheckingView : public evalink::DecoderView {
public:
    void showTelegram(const std::string& t) override { shown += t.size(); }
    void appendToMessageMirror(const std::string& t) override { mirror.append(t.size() % 7, 'x'); }
    void showRejectCount(const std::string& text) override { check(!text.empty()); }
    void setValueOneCaption(std::string_view caption) override
    {
        check(caption == evalink::kCaptionOpacity || caption == evalink::kCaptionPeakAccel);
    }
    void showEvaluatorMenu() override {}
    void greyOutSensor(int sensor) override { check(sensor >= 1 && sensor <= 16); }

    static void check(bool ok)
    {
        if (!ok)
            std::abort();
    }

    std::string mirror;
    std::size_t shown = 0;
};

class CheckingSink : public evalink::DataLineSink {
public:
    void writeDataLine(const std::string& t, int recordCode) override
    {
        CheckingView::check(recordCode >= -1 && recordCode <= 255);
        CheckingView::check(recordCode == evalink::recordCodeOf(t));
    }
};

// Framed telegrams: ":" to CR LF, never longer than the bound allows.
class FramedSink : public CheckingSink {
public:
    void writeDataLine(const std::string& t, int recordCode) override
    {
        CheckingSink::writeDataLine(t, recordCode);
        CheckingView::check(t.size() >= 3 && t.size() <= evalink::kMaxFrameLength + 2);
        CheckingView::check(t.front() == ':' && t.compare(t.size() - 2, 2, "\r\n") == 0);
    }
};

void checkRecords(const common::MeasurementData& d)
{
    for (const auto& row : d.sensors.rows) {
        CheckingView::check(row[11] == 0 && row[12] == 0);
        CheckingView::check(row[0] >= 0 && row[0] <= 0x0FFF && row[6] >= 0 && row[6] <= 0x3FFF);
        CheckingView::check(row[7] >= 0 && row[7] <= 0x1FFF);
    }
    CheckingView::check(d.EvaData[1] == common::EvaRecord{});
    CheckingView::check(d.parameters.SensorCount >= 0 && d.parameters.SensorCount <= 255);
    CheckingView::check(d.RejectCount >= 0 && d.RejectCount <= 20000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);

    // The first byte picks the chunking and whether line events and port
    // re-openings come in between.
    const std::uint8_t mode = data[0];
    const std::size_t chunk = (mode & 0x3F) + 1u;
    const bool events = mode & 0x40;
    const bool reopen = mode & 0x80;

    common::MeasurementData records;
    CheckingView view;
    FramedSink sink;
    evalink::EvaluatorLink link(records, view, &sink);
    link.setMessageMirrorOn(mode & 1);
    for (std::size_t at = 1, n = 0; at < size; at += chunk, ++n) {
        link.onComm(2, std::string_view(bytes + at, std::min(chunk, size - at)));
        if (events && n % 3 == 0)
            link.onComm(1000 + static_cast<int>(data[at] % 16), {});
        if (reopen && n % 5 == 4)
            link.portOpened();
        CheckingView::check(link.framer().RxFrame().size() <= evalink::kMaxFrameLength);
    }
    checkRecords(records);

    // The decoder on its own takes any text, framed or not.
    common::MeasurementData direct;
    CheckingSink anySink;
    evalink::TelegramDecoder decoder(direct, view, &anySink);
    std::string text(bytes + 1, size - 1);
    decoder.ProcessEvaMessage(text);
    checkRecords(direct);
    return 0;
}
