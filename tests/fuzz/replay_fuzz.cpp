// libFuzzer target: arbitrary bytes as a recorded data-log file, through the
// line reader, the grouping per second, the sensor and parameter records and
// the read-out at a cursor. Nothing may crash or grow without bound, and what
// reaches the chart must be something the chart can take: X rising, channels
// of the allocation, 16-bit values.

#include "viewer/cursor_readout.h"
#include "viewer/line_reader.h"
#include "viewer/replay.h"
#include "viewer/replay_line.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The bytes handed out in pieces of a chosen size, repeated a number of times
// (so that a short input also reaches the pauses every 20001 lines).
class Bytes final : public viewer::ByteSource {
public:
    Bytes(const char* data, std::size_t size, std::size_t piece, int repeats)
        : data_(data), size_(size), piece_(piece), repeats_(repeats)
    {
    }

    std::ptrdiff_t read(char* buf, std::size_t n) override
    {
        if (size_ == 0 || round_ >= repeats_)
            return 0;
        const std::size_t take = std::min({n, piece_, size_ - at_});
        std::memcpy(buf, data_ + at_, take);
        at_ += take;
        if (at_ == size_) {
            at_ = 0;
            ++round_;
        }
        return static_cast<std::ptrdiff_t>(take);
    }

private:
    const char* data_;
    std::size_t size_, piece_;
    int repeats_;
    std::size_t at_ = 0;
    int round_ = 0;
};

class CheckingView final : public viewer::ReplayView, public viewer::ChartValues {
public:
    CheckingView(const viewer::ChannelAllocation& a, std::uint8_t mode) : allocation_(a), mode_(mode)
    {
        sel.valueTicked = {false, true, true, mode & 1 ? true : false, true, true, true, true, true};
        sel.sensorTicked.fill(true);
        sel.sensorTicked[5] = !(mode & 2);
        sel.swapMonthDay = mode & 4;
    }

    viewer::ReplaySelection selection() const override { return sel; }

    void letPendingEventsRun() override
    {
        ++pumps;
        // What an operator may do meanwhile: swap, clear a value or a sensor, stop.
        if (mode_ & 8)
            sel.swapMonthDay = !sel.swapMonthDay;
        if (mode_ & 16)
            sel.valueTicked[2] = !sel.valueTicked[2];
        if (mode_ & 32)
            sel.sensorTicked[1] = !sel.sensorTicked[1];
        if (mode_ & 64)
            sel.stopLoading = true;
    }

    void plotPoints(double x, std::span<const monitor::ChartPoint> points) override
    {
        check(std::isfinite(x) && x > lastX);
        lastX = x;
        if (!points.empty())
            ++rows;  // the chart opens a row for a line with points
        check(points.size() <= static_cast<std::size_t>(allocation_.ValuesPerSensor));
        for (const monitor::ChartPoint& p : points) {
            check(p.channel >= 0 && p.channel < allocation_.ChartChannelCount);
            check(p.value >= -32768 && p.value <= 32767 && p.value == std::floor(p.value));
            if (last.size() < 4096 || last.count(p.channel))
                last[p.channel] = p.value;
        }
    }

    void setValueOneCaption(std::string_view caption) override
    {
        check(caption == "Opacity" || caption == "Peak accel. 1/10 g");
        ++captions;
    }

    void showEvaluatorMenu() override {}

    void appendEventLine(std::string_view line) override
    {
        check(line.size() <= viewer::LineReader::kMaxLine);
        check(line.find('\n') == std::string_view::npos && line.find('\r') == std::string_view::npos);
        eventBytes += line.size() + 2;
    }

    double ChannelValueAt(int channel, int) const override
    {
        const auto it = last.find(channel);
        return it == last.end() ? std::nan("") : it->second;
    }

    viewer::ReplaySelection sel;
    double lastX = 0.0;
    std::int64_t rows = 0;
    int pumps = 0;
    int captions = 0;
    std::size_t eventBytes = 0;
    std::map<int, double> last;

private:
    const viewer::ChannelAllocation& allocation_;
    std::uint8_t mode_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const std::size_t piece = data[1] % 64 + 1;  // 1..64 bytes a read
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const std::size_t n = size - 2;
    // Repeated to just past the first pause (20001 lines, at most 1 MB) when
    // both leading bytes ask for it: one input in 16, the rest stay quick.
    const std::size_t lines = std::max<std::size_t>(1, static_cast<std::size_t>(std::count(bytes, bytes + n, '\n')));
    const bool repeat = (mode & 0xC0) == 0xC0 && (data[1] & 0xC0) == 0xC0;
    const int repeats = repeat ? static_cast<int>(std::min<std::size_t>(20002 / lines + 1, (1u << 20) / (n + 1) + 1)) : 1;

    std::array<bool, 9> values{false, true, true, bool(mode & 1), true, true, true, true, true};
    std::array<bool, 17> sensors{};
    sensors.fill(true);
    sensors[5] = !(mode & 2);
    const viewer::ChannelAllocation allocation = viewer::allocateChannels(values, sensors);
    CheckingView view(allocation, mode);
    Bytes source(bytes, n, piece, repeats);
    viewer::LineReader reader(source, viewer::LineReader::kMaxLine + 1);  // small: quick to allocate
    common::MeasurementData records;
    std::int16_t captionMode = static_cast<std::int16_t>(mode >> 7);
    // Above 50,000,000 bytes the grouping changes; let the mode pick either.
    const std::uint64_t fileSize = mode & 16 ? 60'000'000 : n;
    // A chart of a few rows, so that it lets rows go.
    const std::int64_t rowLimit = data[1] % 7 + 1;
    const viewer::ReplayResult r =
        viewer::DisplayFileData(reader, fileSize, rowLimit, allocation, view, records, captionMode);

    check(r.plottedLines <= r.lines);
    check(static_cast<std::uint64_t>(view.captions) <= r.lines);
    check(view.pumps == static_cast<int>(r.lines / 20001) || (r.stopped && view.pumps == 1));
    check(r.points <= r.plottedLines * 8);
    check(!r.readFailed);
    check(captionMode == 0 || captionMode == 1);
    check(r.stopped == view.sel.stopLoading);
    check(r.chartCut.has_value() == (view.rows > rowLimit));
    if (r.chartCut) {
        check(r.chartCut->linesLeftOut >= static_cast<std::uint64_t>(view.rows - rowLimit));
        check(r.chartCut->linesLeftOut < r.lines);
        viewer::chartCutNote(*r.chartCut);
    }
    const int shown = viewer::sensorsShownAfterReplay(r);
    check(shown >= 0 && shown <= 16);
    check(records.parameters.SensorCount >= 0 && records.parameters.SensorCount <= 255);
    check(records.parameters.EvaSystemCode.size() <= 5 && records.parameters.EvaSerialNo.size() <= 8);

    // The read-out at a cursor on what was plotted.
    viewer::CursorSelectors selectors;
    selectors.valueEnabled = values;
    selectors.selectedGauge = mode % 9;
    selectors.sensorTicked = sensors;
    selectors.peakAccelPresent = records.PeakAccelPresent;
    for (const viewer::CursorGauge& g :
         viewer::DisplayCursorValues(0, allocation, selectors, view, records.sensors, mode & 4 ? ',' : '.').gauges) {
        check(g.sensor >= 1 && g.sensor <= 16);
        check(!g.text || g.text->size() < 16);
    }

    // The line parsers on their own take any text.
    std::string text(bytes, std::min<std::size_t>(n, 300));
    const viewer::LineFields f = viewer::readLineFields(text);
    if (const auto date = viewer::lineDate(f, mode & 4)) {
        check(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31);
        const double x = viewer::lineX(*date, f, 1, 1);
        check(std::isfinite(x));
        viewer::get_time(x);
    }
    if (const auto record = viewer::readSensorRecord(text))
        check(record->sensor >= 1 && record->sensor <= 0x1000);
    viewer::readParameterRecord(text);
    return 0;
}
