#include "viewer/replay.h"

#include "link/decoder_view.h"
#include "viewer/replay_line.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace viewer {

ChannelAllocation allocateChannels(const std::array<bool, kValues + 1>& valueTicked,
                                   const std::array<bool, kSensors + 1>& sensorTicked)
{
    ChannelAllocation a;
    for (int k = 1; k <= kValues; ++k) {
        if (!valueTicked[k])
            continue;
        a.valueCharted[k] = true;
        a.ValueChannelRank[k] = a.ValuesPerSensor++;
    }
    std::int16_t next = 0;
    for (int s = 1; s <= kSensors; ++s) {
        if (!sensorTicked[s])
            continue;
        a.SensorCharted[s] = true;
        ++a.ChartedSensorCount;
        a.SensorFirstChannel[s] = next;
        next = static_cast<std::int16_t>(next + a.ValuesPerSensor);
    }
    a.ChartChannelCount = next;
    return a;
}

int sensorsShownAfterReplay(const ReplayResult& result)
{
    return result.MaxSensorCountSeen ? std::clamp<int>(*result.MaxSensorCountSeen, 0, kSensors) : kSensors;
}

std::string chartCutNote(std::int64_t leftOut, double firstX, double lastX)
{
    const std::string lines = std::to_string(leftOut) + (leftOut == 1 ? " earlier sensor line is" : " earlier sensor lines are");
    const std::optional<common::LocalDateTime> first = lineTimeAt(firstX);
    const std::optional<common::LocalDateTime> last = lineTimeAt(lastX);
    if (!first || !last)
        return lines + " not shown in the chart !";
    return "Chart shows only " + common::DateText(*first) + " " + common::TimeText(*first) + " to " +
           common::DateText(*last) + " " + common::TimeText(*last) + ", " + lines + " not shown !";
}

namespace {

// The part of a line a group keeps: the telegram after its colon as far as
// any record is read (a parameter record up to telegram position 119).
constexpr std::size_t kKeptPayload = 118;

struct GroupLine {
    std::size_t payloadLength;  // of the whole line's payload
    char payload[kKeptPayload];

    std::string_view payloadView(std::size_t limit) const
    {
        return {payload, std::min({payloadLength, limit, kKeptPayload})};
    }
};

// Records 80, 81, 82 and 89 are never sensor records.
bool isNonSensorCode(std::string_view code)
{
    return code.size() == 2 && code[0] == '8' && (code[1] == '0' || code[1] == '1' || code[1] == '2' || code[1] == '9');
}

class Replay {
public:
    Replay(LineReader& reader, std::uint64_t fileSize, const ChannelAllocation& allocation, ReplayView& view,
           common::MeasurementData& data, std::int16_t& value1CaptionMode)
        : reader_(reader),
          bigFile_(fileSize > kBigFileBytes ? 1 : 0),
          allocation_(allocation),
          view_(view),
          data_(data),
          captionMode_(value1CaptionMode),
          group_(new GroupLine[kMaxGroupLines])  // each slot written as a line joins
    {
    }

    ReplayResult run()
    {
        selection_ = view_.selection();
        int count = 0;
        std::string_view line;
        while (!selection_.stopLoading && reader_.next(line)) {
            ++count;
            if (isTelegramLine(line))
                takeTelegramLine(line);
            else
                view_.appendEventLine(line);
            if (count > kLinesBetweenEvents) {
                view_.letPendingEventsRun();
                selection_ = view_.selection();
                count = 0;
            }
        }
        flush();
        result_.lines = reader_.linesRead();
        result_.stopped = selection_.stopLoading;
        result_.readFailed = reader_.failed();
        return result_;
    }

private:
    void takeTelegramLine(std::string_view line)
    {
        if (groupSize_ > 0) {
            if (readSecondsField(line) == groupSeconds_ + bigFile_ && groupSize_ < kMaxGroupLines) {
                keep(line);
                return;
            }
            // A 501st line of one second starts a group of its own, which
            // lands on X values already passed and adds no point.
            flush();
        }
        groupTime_ = readLineFields(line);
        groupSeconds_ = groupTime_.seconds;
        groupDate_ = lineDate(groupTime_, selection_.swapMonthDay);
        keep(line);
    }

    void keep(std::string_view line)
    {
        GroupLine& g = group_[static_cast<std::size_t>(groupSize_++)];
        const std::string_view payload = line.substr(std::min(line.size(), kPayloadIndex));
        g.payloadLength = payload.size();
        std::memcpy(g.payload, payload.data(), std::min(payload.size(), kKeptPayload));
    }

    void flush()
    {
        const int n = groupSize_;
        groupSize_ = 0;
        if (n == 0 || !groupDate_)
            return;  // a group without a calendar date adds nothing
        const double days = replayDays(*groupDate_);
        for (int k = 1; k <= n; ++k) {
            const GroupLine& g = group_[static_cast<std::size_t>(k - 1)];
            const std::string_view p = g.payloadView(kSensorPayloadLimit);
            const std::string_view code = p.substr(0, 2);
            if (p.size() <= kMaxSensorPayload && !isNonSensorCode(code))
                sensorRecord(lineX(days, groupTime_, k, n), p);
            else if (code == "81")
                parameterRecord(g.payloadView(kKeptPayload));
        }
    }

    void sensorRecord(double x, std::string_view p)
    {
        const std::optional<SensorRecord> r = readSensorRecord(p);
        if (!r || r->sensor > kSensors || !selection_.sensorTicked[r->sensor])
            return;
        setPeakAccel(r->peakAccel);
        if (!(x > lastX_))
            return;
        lastX_ = x;
        std::size_t n = 0;
        if (allocation_.SensorCharted[r->sensor])
            for (int k = 1; k <= kValues; ++k)
                if (selection_.valueTicked[k] && allocation_.valueCharted[k])
                    points_[n++] = {allocation_.channel(r->sensor, k), static_cast<double>(r->val[k])};
        view_.plotPoints(x, std::span(points_.data(), n));
        ++result_.plottedLines;
        result_.points += n;
    }

    // The value-1 captions change only when the kind of record changes.
    void setPeakAccel(bool present)
    {
        data_.PeakAccelPresent = present;
        const std::int16_t mode = present ? 1 : 0;
        if (captionMode_ == mode)
            return;
        view_.setValueOneCaption(present ? evalink::kCaptionPeakAccel : evalink::kCaptionOpacity);
        captionMode_ = mode;
    }

    void parameterRecord(std::string_view p)
    {
        view_.showEvaluatorMenu();
        data_.parameters = readParameterRecord(p);
        const std::int16_t count = data_.parameters.SensorCount;
        if (!result_.MaxSensorCountSeen || count > *result_.MaxSensorCountSeen)
            result_.MaxSensorCountSeen = count;
    }

    LineReader& reader_;
    const int bigFile_;
    const ChannelAllocation& allocation_;
    ReplayView& view_;
    common::MeasurementData& data_;
    std::int16_t& captionMode_;

    ReplaySelection selection_;
    std::unique_ptr<GroupLine[]> group_;
    int groupSize_ = 0;
    int groupSeconds_ = 0;
    LineFields groupTime_;
    std::optional<CalendarDate> groupDate_;
    double lastX_ = 0.0;
    std::array<monitor::ChartPoint, kValues> points_;
    ReplayResult result_;
};

}  // namespace

ReplayResult DisplayFileData(LineReader& reader, std::uint64_t fileSize, const ChannelAllocation& allocation,
                             ReplayView& view, common::MeasurementData& data, std::int16_t& value1CaptionMode)
{
    return Replay(reader, fileSize, allocation, view, data, value1CaptionMode).run();
}

}  // namespace viewer
