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

std::string chartCutNote(const ChartCut& cut)
{
    const std::string lines = std::to_string(cut.linesLeftOut) +
                              (cut.linesLeftOut == 1 ? " earlier sensor line is" : " earlier sensor lines are");
    const std::optional<common::LocalDateTime> first = lineTimeAt(cut.firstX);
    const std::optional<common::LocalDateTime> last = lineTimeAt(cut.lastX);
    if (!first || !last)
        return lines + " not shown in the chart !";
    return "Chart shows only " + common::DateText(*first) + " " + common::TimeText(*first) + " to " +
           common::DateText(*last) + " " + common::TimeText(*last) + ", " + lines + " not shown !";
}

namespace {

// The part of a line a group keeps: the telegram after its colon as far as
// any record is read (a parameter record up to telegram position 119), and
// the columns of its date and time.
constexpr std::size_t kKeptPayload = 118;
constexpr std::size_t kStampColumns = 20;

struct GroupLine {
    std::size_t payloadLength;  // of the whole line's payload
    char payload[kKeptPayload];
    std::size_t stampLength;
    char stamp[kStampColumns];

    std::string_view payloadView(std::size_t limit) const
    {
        return {payload, std::min({payloadLength, limit, kKeptPayload})};
    }
    std::string_view stampView() const { return {stamp, stampLength}; }
};

// Records 80, 81, 82 and 89 are never sensor records.
bool isNonSensorCode(std::string_view code)
{
    return code.size() == 2 && code[0] == '8' && (code[1] == '0' || code[1] == '1' || code[1] == '2' || code[1] == '9');
}

// p: the payload as far as a sensor record is looked at.
bool isSensorRecord(std::string_view p) { return p.size() <= kMaxSensorPayload && !isNonSensorCode(p.substr(0, 2)); }

class Replay {
public:
    Replay(LineReader& reader, std::uint64_t fileSize, std::int64_t chartRowLimit, const ChannelAllocation& allocation,
           ReplayView& view, common::MeasurementData& data, std::int16_t& value1CaptionMode)
        : reader_(reader),
          bigFile_(fileSize > kBigFileBytes ? 1 : 0),
          allocation_(allocation),
          view_(view),
          data_(data),
          captionMode_(value1CaptionMode),
          rows_(chartRowLimit),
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
        result_.chartCut = rows_.cut();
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
        copyShort(g.payload, payload.data(), std::min(payload.size(), kKeptPayload));
        g.stampLength = std::min(line.size(), kStampColumns);
        copyShort(g.stamp, line.data(), g.stampLength);
    }

    // n bytes in 16-byte steps, the last step ending on the last byte: a
    // copy of a line's few dozen bytes in a handful of moves (the compiler's
    // own copy of a short length it cannot foresee costs more to start than
    // to run).
    static void copyShort(char* to, const char* from, std::size_t n)
    {
        if (n < 16) {
            std::memcpy(to, from, n);
            return;
        }
        for (std::size_t i = 0; i + 16 < n; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    }

    void flush()
    {
        const int n = groupSize_;
        groupSize_ = 0;
        if (!groupDate_) {
            // A group without a calendar date adds nothing; its sensor lines
            // are still lines the chart does not show.
            for (int k = 0; k < n; ++k)
                if (isSensorRecord(group_[static_cast<std::size_t>(k)].payloadView(kSensorPayloadLimit)))
                    rows_.skipLine();
            return;
        }
        const double days = replayDays(*groupDate_);
        const std::int64_t groupSeconds = lineSeconds(days, groupTime_);
        for (int k = 1; k <= n; ++k) {
            const GroupLine& g = group_[static_cast<std::size_t>(k - 1)];
            const std::string_view p = g.payloadView(kSensorPayloadLimit);
            if (isSensorRecord(p)) {
                if (sensorRecord(lineX(days, groupTime_, k, n), p))
                    rows_.addRow(ownSeconds(g, days, groupSeconds));
                else
                    rows_.skipLine();
            } else if (p.substr(0, 2) == "81") {
                parameterRecord(g.payloadView(kKeptPayload));
            }
        }
    }

    // The line's own date and time, which the spread of its group can put
    // into an earlier second: that of its group when it carries the same
    // stamp (most lines do) or a date that is no date.
    std::int64_t ownSeconds(const GroupLine& g, double groupDays, std::int64_t groupSeconds) const
    {
        if (g.stampView() == group_[0].stampView())
            return groupSeconds;
        const LineFields f = readLineFields(g.stampView());
        if (f.first == groupTime_.first && f.second == groupTime_.second && f.year == groupTime_.year)
            return lineSeconds(groupDays, f);
        const std::optional<CalendarDate> date = lineDate(f, selection_.swapMonthDay);
        return date ? lineSeconds(replayDays(*date), f) : groupSeconds;
    }

    // True when the line's points opened a row of the chart.
    bool sensorRecord(double x, std::string_view p)
    {
        const std::optional<SensorRecord> r = readSensorRecord(p);
        if (!r || r->sensor > kSensors || !selection_.sensorTicked[r->sensor])
            return false;
        setPeakAccel(r->peakAccel);
        if (!(x > lastX_))
            return false;
        lastX_ = x;
        std::size_t n = 0;
        if (allocation_.SensorCharted[r->sensor])
            for (int k = 1; k <= kValues; ++k)
                if (selection_.valueTicked[k] && allocation_.valueCharted[k])
                    points_[n++] = {allocation_.channel(r->sensor, k), static_cast<double>(r->val[k])};
        view_.plotPoints(x, std::span(points_.data(), n));
        ++result_.plottedLines;
        result_.points += n;
        return n > 0;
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
    ChartRows rows_;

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

ReplayResult DisplayFileData(LineReader& reader, std::uint64_t fileSize, std::int64_t chartRowLimit,
                             const ChannelAllocation& allocation, ReplayView& view, common::MeasurementData& data,
                             std::int16_t& value1CaptionMode)
{
    return Replay(reader, fileSize, chartRowLimit, allocation, view, data, value1CaptionMode).run();
}

}  // namespace viewer
