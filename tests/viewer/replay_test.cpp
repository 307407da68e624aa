#include "viewer/replay.h"

#include "viewer/replay_line.h"
#include "viewer/replay_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace viewer;
using viewertest::logLine;
using viewertest::sensorText;
using viewertest::StringSource;

namespace {

struct Plot {
    double x;
    std::vector<monitor::ChartPoint> points;
};

class FakeView final : public ReplayView {
public:
    FakeView()
    {
        sel.valueTicked = {false, true, true, false, true, true, true, true, true};  // 3 clear, 7 and 8 ticked
        sel.sensorTicked.fill(true);
        sel.sensorTicked[0] = false;
    }

    ReplaySelection selection() const override { return sel; }
    void letPendingEventsRun() override
    {
        ++pumps;
        if (onPump)
            onPump(*this);
    }
    void plotPoints(double x, std::span<const monitor::ChartPoint> points) override
    {
        ++plotCount;
        pointCount += points.size();
        if (keepPlots)
            plots.push_back({x, {points.begin(), points.end()}});
    }
    void setValueOneCaption(std::string_view caption) override { captions.emplace_back(caption); }
    void showEvaluatorMenu() override { ++evaluatorMenu; }
    void appendEventLine(std::string_view line) override
    {
        eventText.append(line);
        eventText += "\r\n";
    }

    ReplaySelection sel;
    std::function<void(FakeView&)> onPump;
    bool keepPlots = true;
    std::vector<Plot> plots;
    std::uint64_t plotCount = 0;
    std::uint64_t pointCount = 0;
    std::vector<std::string> captions;
    int evaluatorMenu = 0;
    int pumps = 0;
    std::string eventText;
};

struct ReplayRun {
    FakeView view;
    common::MeasurementData data;
    std::int16_t captionMode = 0;
    ChannelAllocation allocation;
    std::int64_t chartRows = 22'000'000;  // the data indexes the window's chart keeps
    ReplayResult result;

    ReplayResult replay(ByteSource& source, std::uint64_t fileSize = 0)
    {
        allocation = allocateChannels(view.sel.valueTicked, view.sel.sensorTicked);
        LineReader reader(source);
        result = DisplayFileData(reader, fileSize, chartRows, allocation, view, data, captionMode);
        return result;
    }
    ReplayResult replay(const std::string& bytes, std::uint64_t fileSize = 0)
    {
        StringSource source(bytes);
        return replay(source, fileSize ? fileSize : bytes.size());
    }
};

// Seconds of the day of X, to a thousandth of a second.
double secondsOf(double x) { return std::round((x - std::floor(x)) * 86400.0 * 1000) / 1000; }

// The calendar date and time of the lines behind X: the chart labels X as the
// same day 100 years earlier, 36525 days before.
std::optional<common::LocalDateTime> lineTime(double x) { return get_time(x + 36525); }

const std::string kDate = "06-19-2023";
std::string s3(std::uint16_t w1) { return sensorText(2, {w1, 0, 0, 0, 0, 0}); }  // sensor 3

TEST(ChannelAllocation, ChannelsOfTheTickedSensorsAndValuesInOrder)
{
    std::array<bool, 9> values{};
    std::array<bool, 17> sensors{};
    for (int k : {1, 2, 4, 7, 8})
        values[k] = true;
    for (int s : {1, 2, 5})
        sensors[s] = true;
    const ChannelAllocation a = allocateChannels(values, sensors);
    EXPECT_EQ(a.ValuesPerSensor, 5);
    EXPECT_EQ(a.ValueChannelRank[1], 0);
    EXPECT_EQ(a.ValueChannelRank[2], 1);
    EXPECT_EQ(a.ValueChannelRank[4], 2);
    EXPECT_EQ(a.ValueChannelRank[7], 3);
    EXPECT_EQ(a.ValueChannelRank[8], 4);
    EXPECT_FALSE(a.valueCharted[3]);
    EXPECT_EQ(a.SensorFirstChannel[1], 0);
    EXPECT_EQ(a.SensorFirstChannel[2], 5);
    EXPECT_EQ(a.SensorFirstChannel[5], 10);
    EXPECT_FALSE(a.SensorCharted[3]);
    EXPECT_EQ(a.SensorFirstChannel[3], 0);
    EXPECT_EQ(a.ChartedSensorCount, 3);
    EXPECT_EQ(a.ChartChannelCount, 15);
    EXPECT_EQ(a.channel(5, 4), 12);

    // Values 1, 2, 4, 5, 6 with 7 and 8, all 16 sensors: 7 values, 112 channels.
    std::array<bool, 9> usual{false, true, true, false, true, true, true, true, true};
    std::array<bool, 17> all{};
    all.fill(true);
    const ChannelAllocation b = allocateChannels(usual, all);
    EXPECT_EQ(b.ValuesPerSensor, 7);
    EXPECT_EQ(b.ChartChannelCount, 112);
    EXPECT_EQ(b.channel(16, 8), 111);
}

TEST(Replay, AGroupIsFlushedByTheNextSecondAndSpreadOverItsSecond)
{
    ReplayRun r;
    r.replay(logLine(kDate, "12:00:05", sensorText(2, {1234, 7, 460, 0xFFF6, 25, 3845, 0, 0, 0, 21, 0xFFE2})) +
             logLine(kDate, "12:00:05", s3(10)) + logLine(kDate, "12:00:06", s3(20)));
    ASSERT_EQ(r.view.plots.size(), 3u);
    EXPECT_NEAR(r.view.plots[0].x, 8571.5000578704, 1e-10);
    EXPECT_NEAR(r.view.plots[1].x, 8571.5000636574, 1e-10);
    EXPECT_NEAR(r.view.plots[2].x, 8571.5000694444, 1e-10);
    // Sensor 3's channels start at 14; values 1, 2, 4, 5, 6, 7, 8 in order.
    const std::vector<monitor::ChartPoint> first = r.view.plots[0].points;
    ASSERT_EQ(first.size(), 7u);
    const int channels[] = {14, 15, 16, 17, 18, 19, 20};
    const double values[] = {123, 7, -10, 25, 384, 21, -30};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(first[i].channel, channels[i]);
        EXPECT_EQ(first[i].value, values[i]) << i;
    }
    EXPECT_EQ(r.view.plots[1].points[0].value, 1.0);
    EXPECT_EQ(r.result.lines, 3u);
    EXPECT_EQ(r.result.plottedLines, 3u);
    EXPECT_EQ(r.result.points, 21u);
    EXPECT_FALSE(r.result.stopped);
    EXPECT_EQ(r.view.eventText, "");
}

TEST(Replay, GroupingByTheSecondsField)
{
    struct Case {
        const char* name;
        std::vector<std::string> times;
        std::uint64_t fileSize;  // 0: the text's own size
        std::vector<double> plottedSeconds;
    };
    const Case cases[] = {
        {"one minute apart share their seconds field", {"12:00:05", "12:01:05"}, 0, {43205.0, 43205.5}},
        {"an earlier group adds nothing", {"12:00:05", "12:00:03", "12:00:07"}, 0, {43205.0, 43207.0}},
        {"equal X adds nothing", {"12:00:05", "12:00:06", "12:00:05"}, 0, {43205.0, 43206.0}},
        // Above 50,000,000 bytes a group takes the lines of the next second.
        {"big file", {"12:00:05", "12:00:05", "12:00:06", "12:00:06", "12:00:07"}, 50'000'001,
         {43205.0, 43205.333, 43205.667, 43207.0}},
        {"exactly 50,000,000 bytes", {"12:00:05", "12:00:05", "12:00:06"}, 50'000'000, {43205.0, 43205.5, 43206.0}},
        {"second 59 then 00", {"12:00:59", "12:01:00"}, 50'000'001, {43259.0, 43260.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        for (const std::string& t : c.times)
            file += logLine(kDate, t, s3(10));
        ReplayRun r;
        r.replay(file, c.fileSize);
        std::vector<double> seconds;
        for (const Plot& p : r.view.plots)
            seconds.push_back(secondsOf(p.x));
        EXPECT_EQ(seconds, c.plottedSeconds);
    }
}

TEST(Replay, InfoLinesNeitherCloseNorJoinAGroupAndGoToTheEventBox)
{
    ReplayRun r;
    r.replay(logLine(kDate, "12:00:05", "Measure Started at Main_Engine !") + logLine(kDate, "12:00:05", s3(10)) +
             logLine(kDate, "12:00:09", "Ready Relay ON !") + logLine(kDate, "12:00:05", s3(20)) + "short\r\n" +
             "\r\n" + logLine(kDate, "12:00:06", ":80SIM,12,34") + "#06-19-2023 12:00:07 :");
    // The two lines of 12:00:05 form one group; the comma record and the bare
    // colon are telegram lines that plot nothing.
    ASSERT_EQ(r.view.plots.size(), 2u);
    EXPECT_EQ(secondsOf(r.view.plots[1].x), 43205.5);
    EXPECT_EQ(r.view.eventText,
              "#06-19-2023 12:00:05 Measure Started at Main_Engine !\r\n#06-19-2023 12:00:09 Ready Relay ON !\r\n"
              "short\r\n\r\n");
}

TEST(Replay, AFileOfInfoLinesOnlyAddsNoPoint)
{
    std::string file;
    for (int i = 0; i < 50; ++i)
        file += logLine(kDate, "12:00:00", "Measure Started at M" + std::to_string(i) + " !");
    ReplayRun r;
    r.replay(file);
    EXPECT_EQ(r.view.plotCount, 0u);
    EXPECT_EQ(r.view.eventText, file);
    EXPECT_FALSE(r.result.MaxSensorCountSeen);
    EXPECT_EQ(sensorsShownAfterReplay(r.result), 16);
}

TEST(Replay, DatesThatAreNoCalendarDateAddNothingAndTheReplayGoesOn)
{
    ReplayRun r;
    r.replay(logLine("13-13-2023", "12:00:05", s3(10)) + logLine("02-30-2023", "12:00:06", s3(10)) +
             logLine("13-05-2023", "12:00:07", s3(10)) + logLine(kDate, "25:61:61", s3(10)));
    ASSERT_EQ(r.view.plots.size(), 2u);
    EXPECT_EQ(lineTime(r.view.plots[0].x)->month, 5);  // 13-05 is read day first
    EXPECT_EQ(lineTime(r.view.plots[0].x)->day, 13);
    // 25:61:61 runs into the next day.
    EXPECT_EQ(lineTime(r.view.plots[1].x), (common::LocalDateTime{2023, 6, 20, 2, 2, 1}));
}

TEST(Replay, SwapMonthDayOrdersTheDateOfEachLine)
{
    struct Case {
        const char* date;
        bool swap;
        int month, day;
    };
    const Case cases[] = {
        {"06-07-2023", false, 6, 7},
        {"06-07-2023", true, 7, 6},
        {"06-19-2023", true, 6, 19},  // 19 is no month
        {"13-05-2023", false, 5, 13},
    };
    for (const Case& c : cases) {
        ReplayRun r;
        r.view.sel.swapMonthDay = c.swap;
        r.replay(logLine(c.date, "12:00:05", s3(10)));
        ASSERT_EQ(r.view.plots.size(), 1u);
        EXPECT_EQ(lineTime(r.view.plots[0].x), (common::LocalDateTime{2023, c.month, c.day, 12, 0, 5})) << c.date;
    }
}

TEST(Replay, A501stLineOfOneSecondStartsANewGroupThatAddsNoPoint)
{
    std::string file;
    for (int i = 0; i < 501; ++i)
        file += logLine(kDate, "12:00:05", s3(static_cast<std::uint16_t>(i)));
    file += logLine(kDate, "12:00:06", s3(7));
    ReplayRun r;
    r.replay(file);
    ASSERT_EQ(r.view.plots.size(), 501u);
    EXPECT_EQ(secondsOf(r.view.plots[0].x), 43205.0);
    EXPECT_EQ(secondsOf(r.view.plots[499].x), 43205.998);
    EXPECT_EQ(r.view.plots[499].points[0].value, 50.0);  // line 500: 499 / 10
    EXPECT_EQ(secondsOf(r.view.plots[500].x), 43206.0);
    EXPECT_EQ(r.result.lines, 502u);
}

TEST(Replay, RecordsThatAreNoSensorRecordOfATickedSensorAddNothing)
{
    const std::string thirteen = sensorText(5, std::vector<std::uint16_t>(13, 1));
    const std::string twelve = sensorText(2, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25});
    ReplayRun r;
    r.view.sel.sensorTicked[7] = false;
    r.replay(logLine(kDate, "12:00:01", thirteen) + logLine(kDate, "12:00:02", sensorText(0x10, {1})) +
             logLine(kDate, "12:00:03", sensorText(0x89, {1})) + logLine(kDate, "12:00:04", ":0G0001") +
             logLine(kDate, "12:00:05", sensorText(6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) +
             logLine(kDate, "12:00:06", sensorText(0x0A, {10})) + logLine(kDate, "12:00:07", twelve));
    // Sensor 7's box is clear: its 12-word record leaves PeakAccelPresent alone.
    ASSERT_EQ(r.view.plots.size(), 2u);
    EXPECT_EQ(r.view.plots[0].points[0].channel, 9 * 7);  // sensor 11: sensor 7 has no channels
    EXPECT_EQ(r.view.plots[1].points[0].channel, 2 * 7);
    EXPECT_EQ(r.view.plots[1].points[0].value, 2.0);  // the peak acceleration 2.5, halves to even
    EXPECT_TRUE(r.data.PeakAccelPresent);
    EXPECT_EQ(r.view.captions, std::vector<std::string>{"Peak accel. 1/10 g"});
}

TEST(Replay, ValueOneCaptionsChangeOnlyWithTheKindOfRecord)
{
    const std::string peak = sensorText(2, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25});
    const std::string plain = sensorText(2, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ReplayRun r;
    r.replay(logLine(kDate, "12:00:01", plain) + logLine(kDate, "12:00:02", peak) + logLine(kDate, "12:00:03", peak) +
             logLine(kDate, "12:00:04", plain) + logLine(kDate, "12:00:05", plain));
    EXPECT_EQ(r.view.captions, (std::vector<std::string>{"Peak accel. 1/10 g", "Opacity"}));
    EXPECT_EQ(r.captionMode, 0);
    EXPECT_FALSE(r.data.PeakAccelPresent);
    EXPECT_EQ(r.view.plots[1].points[0].value, 2.0);
    EXPECT_EQ(r.view.plots[3].points[0].value, 10.0);

    // The mode outlives the replay: a later file starting with peak records
    // sets the captions once more only if the mode says "Opacity".
    ReplayRun again;
    again.captionMode = 1;
    again.replay(logLine(kDate, "12:00:01", peak));
    EXPECT_TRUE(again.view.captions.empty());
    EXPECT_TRUE(again.data.PeakAccelPresent);
}

TEST(Replay, ParameterRecordsSetTheParametersAndTheHighestCountOfThisReplay)
{
    const auto params = [](const std::string& count) {
        std::string t = linktest::parameterTelegram(count, {50, 40});
        return t.substr(0, t.size() - 2);
    };
    ReplayRun r;
    r.data.SensorCountKnown = false;
    r.replay(logLine(kDate, "12:00:01", params("08")) + logLine(kDate, "12:00:02", params("04")) +
             logLine(kDate, "12:00:03", s3(1)));
    EXPECT_EQ(r.view.evaluatorMenu, 2);
    EXPECT_EQ(r.data.parameters.SensorCount, 4);  // the last record's
    EXPECT_EQ(r.data.parameters.EvaSystemCode, "RV16A");
    EXPECT_EQ(r.data.parameters.Words[0], 50);
    EXPECT_EQ(r.result.MaxSensorCountSeen, std::optional<std::int16_t>(8));
    EXPECT_EQ(sensorsShownAfterReplay(r.result), 8);
    EXPECT_FALSE(r.data.SensorCountKnown);  // the replay greys nothing itself and knows no live count
    EXPECT_EQ(r.data.EvaData[0], common::EvaRecord{});

    // The next replay counts its own records only.
    ReplayRun next;
    next.replay(logLine(kDate, "12:00:01", params("04")));
    EXPECT_EQ(sensorsShownAfterReplay(next.result), 4);
    ReplayRun none;
    none.replay(logLine(kDate, "12:00:01", params("00")));
    EXPECT_EQ(sensorsShownAfterReplay(none.result), 0);
    ReplayRun many;
    many.replay(logLine(kDate, "12:00:01", params("FF")));
    EXPECT_EQ(sensorsShownAfterReplay(many.result), 16);
    // A record cut short is still a parameter record, not a sensor record.
    ReplayRun cut;
    cut.replay(logLine(kDate, "12:00:01", ":81RV16AV2.31"));
    EXPECT_EQ(cut.view.evaluatorMenu, 1);
    EXPECT_EQ(cut.data.parameters.EvaSystemCode, "RV16A");
    EXPECT_EQ(cut.result.MaxSensorCountSeen, std::optional<std::int16_t>(0));
    // A parameter record in a group without a date is skipped with its group.
    ReplayRun undated;
    undated.replay(logLine("13-13-2023", "12:00:01", params("08")));
    EXPECT_EQ(undated.view.evaluatorMenu, 0);
    EXPECT_FALSE(undated.result.MaxSensorCountSeen);
}

std::string numberedLines(int count)
{
    std::string file;
    for (int i = 0; i < count; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
        file += logLine(kDate, time, s3(static_cast<std::uint16_t>(i % 1000)));
    }
    return file;
}

TEST(Replay, PendingEventsRunEvery20001LinesAndStopLoadingEndsTheReplayThere)
{
    const std::string file = numberedLines(50000);
    ReplayRun all;
    all.replay(file);
    EXPECT_EQ(all.view.pumps, 2);
    EXPECT_EQ(all.result.lines, 50000u);
    EXPECT_EQ(all.view.plots.size(), 50000u);

    ReplayRun stopped;
    stopped.view.onPump = [](FakeView& v) { v.sel.stopLoading = true; };
    stopped.replay(file);
    EXPECT_EQ(stopped.view.pumps, 1);
    EXPECT_TRUE(stopped.result.stopped);
    EXPECT_EQ(stopped.result.lines, 20001u);
    // The open group (line 20001) is plotted too.
    EXPECT_EQ(stopped.view.plots.size(), 20001u);
    EXPECT_EQ(stopped.view.plots.back().points[0].value, 0.0);  // i = 20000
}

TEST(Replay, SelectorsAndSwapChangedWhilePendingEventsRunApplyToTheLinesReadAfterwards)
{
    std::string file = numberedLines(20001);
    file += logLine("06-07-2023", "12:00:00", s3(10));
    file += logLine("06-07-2023", "12:00:01", sensorText(3, {10}));
    ReplayRun r;
    r.view.onPump = [](FakeView& v) {
        v.sel.swapMonthDay = true;
        v.sel.valueTicked[2] = false;  // value 2 cleared
        v.sel.sensorTicked[4] = false;  // sensor 4 cleared
    };
    r.replay(file);
    ASSERT_EQ(r.view.plots.size(), 20002u);
    const Plot& last = r.view.plots.back();
    EXPECT_EQ(lineTime(last.x)->month, 7);
    EXPECT_EQ(last.points.size(), 6u);  // value 2 left out
    EXPECT_EQ(last.points[1].channel, 14 + 2);  // value 4 keeps its channel
}

TEST(Replay, TenMillionLinesInOnePassWithBoundedMemory)
{
    constexpr std::uint64_t kLines = 10'000'000;
    // Sixteen sensors a second over a week, with a comma record and now and
    // then an info line in between; made as they are read, never held whole.
    std::vector<std::string> kinds;
    for (int sensor = 0; sensor < 16; ++sensor)
        kinds.push_back(logLine("06-19-2023", "00:00:00", sensorText(sensor, {100, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})));
    kinds.push_back(logLine("06-19-2023", "00:00:00", ":8012,34"));
    kinds.push_back(logLine("06-19-2023", "00:00:00", "Ready Relay ON !"));
    viewertest::GeneratedSource source(kLines, [&](std::uint64_t i, std::string& line) {
        const auto second = static_cast<int>(i / 17);
        const auto kind = static_cast<std::size_t>(i % 17 == 16 && i % 170000 == 16 ? 17 : i % 17);
        line = kinds[kind];
        viewertest::putTwoDigits(line, 4, 19 + second / 86400);
        viewertest::putTwoDigits(line, 12, second / 3600 % 24);
        viewertest::putTwoDigits(line, 15, second / 60 % 60);
        viewertest::putTwoDigits(line, 18, second % 60);
    });
    ReplayRun r;
    r.view.keepPlots = false;
    r.replay(source, 1);
    EXPECT_EQ(r.result.lines, kLines);
    EXPECT_EQ(r.view.pumps, static_cast<int>(kLines / 20001));
    // Every sensor line plots: X rises from group to group.
    EXPECT_EQ(r.result.plottedLines, kLines / 17 * 16 + std::min<std::uint64_t>(kLines % 17, 16));
    EXPECT_EQ(r.view.pointCount, r.result.plottedLines * 7);
    EXPECT_EQ(r.view.eventText.size(), (kLines / 170000 + 1) * 39);
}

// The event-box line when the chart kept only the newest sensor lines of a
// file: the first and last second it shows, in the file's own days.
TEST(Replay, ChartCutNoteNamesTheTimesShownAndTheLinesLeftOut)
{
    const CalendarDate first{2023, 6, 19};
    const CalendarDate last{2023, 6, 25};
    LineFields early;
    early.hour = 4;
    early.minute = 12;
    early.seconds = 7;
    LineFields late;
    late.hour = 23;
    late.minute = 59;
    late.seconds = 59;
    // The last of 500 lines of one second still belongs to that second.
    EXPECT_EQ(chartCutNote({1234, lineX(first, early, 2, 3), lineX(last, late, 500, 500)}),
              "Chart shows only 06-19-2023 04:12:07 to 06-25-2023 23:59:59, 1234 earlier sensor lines are not shown !");
    EXPECT_EQ(chartCutNote({1, lineX(CalendarDate{2000, 1, 1}, LineFields{}, 1, 1), lineX(first, early, 1, 1)}),
              "Chart shows only 01-01-2000 00:00:00 to 06-19-2023 04:12:07, 1 earlier sensor line is not shown !");
}

// A big file's grouping thins out lines of every other second (the file
// here: sensor 3 twice a second, the size given as above 50,000,000 bytes).
// When the chart keeps only its newest rows, the note counts every sensor
// line of the file before the first line shown, thinned ones included, and
// names the own times of the first and last line shown, not the seconds
// their points were spread into.
TEST(Replay, ChartCutCountsTheSensorLinesBeforeTheFirstShownInAThinnedFile)
{
    std::string file;
    for (int second = 0; second <= 9; ++second)
        for (int twice = 0; twice < 2; ++twice)
            file += logLine(kDate, "12:00:0" + std::to_string(second), s3(static_cast<std::uint16_t>(10 * second)));
    // Rows, one per plotted line, by line (0-based) and own second: 0 :00,
    // 2 :01, 3 :01, 4 :02, 6 :03, 7 :03, 8 :04, 10 :05, 11 :05, 12 :06, 14
    // :07, 15 :07, 16 :08, 18 :09, 19 :09; the others are thinned out.
    struct Case {
        std::int64_t chartRows;
        std::string note;  // "" when the chart holds every row
    };
    const Case cases[] = {
        {10, "Chart shows only 06-19-2023 12:00:03 to 06-19-2023 12:00:09, 7 earlier sensor lines are not shown !"},
        {12, "Chart shows only 06-19-2023 12:00:02 to 06-19-2023 12:00:09, 4 earlier sensor lines are not shown !"},
        {14, "Chart shows only 06-19-2023 12:00:01 to 06-19-2023 12:00:09, 2 earlier sensor lines are not shown !"},
        {1, "Chart shows only 06-19-2023 12:00:09 to 06-19-2023 12:00:09, 19 earlier sensor lines are not shown !"},
        {15, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chartRows);
        ReplayRun r;
        r.chartRows = c.chartRows;
        r.replay(file, 50'000'001);
        ASSERT_EQ(r.view.plots.size(), 15u);
        ASSERT_EQ(r.result.chartCut.has_value(), !c.note.empty());
        if (r.result.chartCut) {
            EXPECT_EQ(chartCutNote(*r.result.chartCut), c.note);
        }
    }
}

// Sensor lines the chart never gets count too: those of a group without a
// calendar date and those of an unticked sensor; other records do not. A
// line without a row after the first line shown moves nothing.
TEST(Replay, ChartCutCountsUnplottedSensorLinesButNoOtherRecords)
{
    ReplayRun r;
    r.view.sel.sensorTicked[5] = false;
    r.chartRows = 2;
    const std::string unticked = sensorText(4, {1, 2, 3, 4, 5, 6});
    r.replay(logLine(kDate, "12:00:00", s3(10)) + logLine("13-13-2023", "12:00:01", s3(20)) +
             logLine(kDate, "12:00:02", unticked) + logLine(kDate, "12:00:03", ":8012,34") +
             logLine(kDate, "12:00:04", s3(30)) + logLine(kDate, "12:00:05", unticked) +
             logLine(kDate, "12:00:06", s3(40)));
    ASSERT_TRUE(r.result.chartCut);
    EXPECT_EQ(chartCutNote(*r.result.chartCut),
              "Chart shows only 06-19-2023 12:00:04 to 06-19-2023 12:00:06, 3 earlier sensor lines are not shown !");
}

// Two lines a minute apart across midnight share their seconds field and a
// group plotted at the first one's second; the second line is shown with its
// own day.
TEST(Replay, ChartCutNamesTheOwnDayOfALineInTheGroupOfTheDayBefore)
{
    ReplayRun r;
    r.chartRows = 1;
    r.replay(logLine(kDate, "23:59:04", s3(10)) + logLine(kDate, "23:59:05", s3(20)) +
             logLine("06-20-2023", "00:00:05", s3(30)));
    ASSERT_EQ(r.view.plots.size(), 3u);
    ASSERT_TRUE(r.result.chartCut);
    EXPECT_EQ(chartCutNote(*r.result.chartCut),
              "Chart shows only 06-20-2023 00:00:05 to 06-20-2023 00:00:05, 2 earlier sensor lines are not shown !");
}

// The steps between rows that do not fit their four bytes: a long run of
// lines without a row, a date years away, in both directions.
TEST(ChartRows, LongRunsOfLinesAndFarDatesBetweenRows)
{
    ChartRows rows(2);
    rows.addRow(100);
    for (int i = 0; i < 70000; ++i)
        rows.skipLine();
    rows.addRow(100 + 400'000'000);
    EXPECT_FALSE(rows.cut());
    rows.addRow(100 - 50'000);
    ASSERT_TRUE(rows.cut());
    EXPECT_EQ(rows.cut()->linesLeftOut, 70001u);
    EXPECT_EQ(rows.cut()->firstX, secondsX(100 + 400'000'000));
    EXPECT_EQ(rows.cut()->lastX, secondsX(100 - 50'000));
    for (int i = 0; i < 3; ++i)
        rows.skipLine();
    rows.addRow(7);
    EXPECT_EQ(rows.cut()->linesLeftOut, 70002u);
    EXPECT_EQ(rows.cut()->firstX, secondsX(100 - 50'000));
    EXPECT_EQ(rows.cut()->lastX, secondsX(7));
    rows.addRow(8);
    EXPECT_EQ(rows.cut()->linesLeftOut, 70006u);
    EXPECT_EQ(rows.cut()->firstX, secondsX(7));
}

// Far more rows than the chart keeps, two lines without a row before every
// third: the first row kept is row 49995, with 49995 rows' lines and 16666
// pairs of lines before it.
TEST(ChartRows, ManyRowsThroughASmallChart)
{
    ChartRows rows(5);
    for (int i = 0; i < 50000; ++i) {
        if (i % 3 == 0) {
            rows.skipLine();
            rows.skipLine();
        }
        rows.addRow(std::int64_t{2} * i);
    }
    ASSERT_TRUE(rows.cut());
    EXPECT_EQ(rows.cut()->linesLeftOut, 49995u + 2 * 16666u);
    EXPECT_EQ(rows.cut()->firstX, secondsX(2 * 49995));
    EXPECT_EQ(rows.cut()->lastX, secondsX(2 * 49999));
}

TEST(Replay, AReadFailureEndsTheReplayKeepingWhatWasRead)
{
    const std::string file = numberedLines(100);
    StringSource source(file, 512);
    source.failAfter(file.size() / 2);
    ReplayRun r;
    r.replay(source, file.size());
    EXPECT_TRUE(r.result.readFailed);
    EXPECT_FALSE(r.result.stopped);
    EXPECT_GT(r.view.plots.size(), 40u);
    EXPECT_LT(r.view.plots.size(), 60u);
}

// A sensor line of every length it can have is kept whole for its group:
// each line a second of its own, its word 4 (value 4) its own, so that a
// byte left out of the copy would read the line before's.
TEST(Replay, SensorLinesOfEveryLengthAreKeptWhole)
{
    std::string file;
    std::vector<std::int16_t> expected;
    for (int length = 26; length <= 50; ++length) {
        const auto word4 = static_cast<std::uint16_t>(0x1111 * (length % 15 + 1) - length);
        std::string text = sensorText(2, {0, 0, 0, word4, 0, 0});  // ":02" and six words: 26 payload bytes
        text.append(static_cast<std::size_t>(length - 26), '0');
        char time[9];
        std::snprintf(time, sizeof time, "12:%02d:%02d", length / 60, length % 60);
        file += logLine(kDate, time, text);
        expected.push_back(static_cast<std::int16_t>(word4));
    }
    ReplayRun r;
    r.replay(file);
    ASSERT_EQ(r.view.plots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_GE(r.view.plots[i].points.size(), 3u) << "payload of " << i + 26 << " bytes";
        EXPECT_EQ(r.view.plots[i].points[2].value, expected[i]) << "payload of " << i + 26 << " bytes";
    }
}

TEST(Replay, JunkNulBytesAndLongLinesAreLinesLikeAnyOther)
{
    std::string junk;
    for (int i = 0; i < 5000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    const std::string nul("#06-19-2023 12:00:06 :02\0\0\0\0", 29);
    const std::string longTelegram = logLine(kDate, "12:00:07", ":02" + std::string(200000, '1'));
    ReplayRun r;
    r.replay(junk + "\r\n" + nul + "\r\n" + longTelegram + logLine(kDate, "12:00:08", s3(10)));
    // The line with NUL bytes is a telegram line whose word fails; the long
    // one is no sensor record; the last line plots.
    ASSERT_EQ(r.view.plots.size(), 1u);
    EXPECT_EQ(secondsOf(r.view.plots[0].x), 43208.0);
    EXPECT_GE(r.result.lines, 4u);
}

}  // namespace
