// The soak run's memory rule on two real 10-minute runs of bench/soak.sh
// (tests/data/soak/: its memory log and the logger's event file): the logger
// as built, and the same logger with a leak of 20 KiB a minute planted in
// its display tick (5 KiB every 15 s). Both were taken where the chart's
// slabs are backed by huge pages; each is also shown as a machine without
// them would see it, the chart's points becoming resident page by page as
// they are written. Each is cut to every length from 3 minutes on, as a
// shorter run of the script would have sampled it.

#include "soak/memory_growth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using soak::MemorySample;

struct RecordedRun {
    std::vector<MemorySample> samples;
    std::vector<double> events;
};

RecordedRun recorded(const std::string& name)
{
    std::ifstream samples(std::string(TEST_DATA_DIR) + "/soak/memory_" + name + ".log");
    std::ifstream events(std::string(TEST_DATA_DIR) + "/soak/events_" + name + ".txt", std::ios::binary);
    return {soak::readMemorySamples(samples), soak::readEventSeconds(events)};
}

// The chart's values (4 bytes a channel) and X (8 bytes) of the rows added
// so far, in whole pages.
long pagedChartKib(double seconds)
{
    const long rows = static_cast<long>(seconds * soak::kRowsPerSecond);
    const long valuePages = (rows * 4 + 4095) / 4096;
    const long xPages = (rows * 8 + 4095) / 4096;
    return (soak::kChartChannels * valuePages + xPages) * 4;
}

RecordedRun withoutHugePages(RecordedRun run, bool slabsToldApart = true)
{
    for (MemorySample& s : run.samples) {
        s.residentKib += pagedChartKib(s.seconds) - s.chartKib;
        s.chartKib = slabsToldApart ? pagedChartKib(s.seconds) : -1;
    }
    return run;
}

// What a run of `minutes` would have sampled: the samples up to its end and
// the one after the logger caught up, a few seconds later.
RecordedRun cutTo(RecordedRun run, int minutes)
{
    const double end = minutes * 60.0 + 5;
    std::erase_if(run.samples, [&](const MemorySample& s) { return s.seconds > end; });
    std::erase_if(run.events, [&](double t) { return t > end; });
    return run;
}

enum class Verdict { pass, fail, notJudged };

struct Series {
    const char* name;
    RecordedRun run;
    Verdict verdict;
};

struct Case {
    std::string name;
    RecordedRun run;
    std::size_t recordedSamples, recordedEvents;
    Verdict verdict;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every series at every length from 3 minutes to the whole recorded run;
// under 5 minutes none is judged. Longer runs than recorded are left to the
// rule's arithmetic: the allowance grows by 6 KiB a minute, the leak by 20.
std::vector<Case> everyLength()
{
    const Series series[] = {
        {"flat", recorded("flat"), Verdict::pass},
        {"leaking", recorded("leak"), Verdict::fail},
        {"flat_without_huge_pages", withoutHugePages(recorded("flat")), Verdict::pass},
        {"leaking_without_huge_pages", withoutHugePages(recorded("leak")), Verdict::fail},
        // Slabs that cannot be told apart: the chart's page steps (the clean run
        // would fail at 5 and 9 minutes, the leak pass at 8) are not judged.
        {"flat_slabs_not_told_apart", withoutHugePages(recorded("flat"), false), Verdict::notJudged},
        {"leaking_slabs_not_told_apart", withoutHugePages(recorded("leak"), false), Verdict::notJudged},
    };
    std::vector<Case> cases;
    for (const Series& s : series)
        for (int minutes = 3; minutes <= 10; ++minutes)
            cases.push_back({std::string(s.name) + "_" + std::to_string(minutes) + "_min", cutTo(s.run, minutes),
                             s.run.samples.size(), s.run.events.size(), minutes < 5 ? Verdict::notJudged : s.verdict});
    return cases;
}

class RecordedRuns : public ::testing::TestWithParam<Case> {};

TEST_P(RecordedRuns, TheLoggerPassesAndTheLeakFailsAtEveryLengthJudged)
{
    const Case& c = GetParam();
    ASSERT_GT(c.recordedSamples, 50u) << "the recorded run is missing";
    ASSERT_GT(c.recordedEvents, 100u);
    const soak::MemoryVerdict v = soak::checkMemoryGrowth(c.run.samples, c.run.events);
    const std::string text = soak::describe(v);
    EXPECT_EQ(v.pass, c.verdict == Verdict::pass) << text;
    EXPECT_EQ(v.notJudged.empty(), c.verdict != Verdict::notJudged) << text;
    EXPECT_EQ(text.starts_with("memory not judged: "), c.verdict == Verdict::notJudged) << text;
    EXPECT_TRUE(text.ends_with(c.verdict == Verdict::pass ? "memory: PASS\n" : "memory: FAIL\n")) << text;
}

INSTANTIATE_TEST_SUITE_P(MemoryRule, RecordedRuns, ::testing::ValuesIn(everyLength()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The event box's lines are allowed for: the same run with 300 more event
// lines at 200 s, and the memory they take from then on, still passes; its
// memory with them but without their lines in the event file does not.
TEST(MemoryRule, AllowsForTheEventBoxLinesOfTheWindow)
{
    RecordedRun run = recorded("flat");
    const long extraLines = 300;
    const double at = 200;
    for (MemorySample& s : run.samples)
        if (s.seconds >= at)
            s.residentKib += extraLines * 550 / 1024;
    std::vector<double> events = run.events;
    events.insert(events.end(), extraLines, at);
    EXPECT_TRUE(soak::checkMemoryGrowth(run.samples, events).pass);
    EXPECT_FALSE(soak::checkMemoryGrowth(run.samples, run.events).pass);
}

TEST(MemoryRule, ARunEndingAtMinuteTwoHasNothingToCompare)
{
    RecordedRun run = recorded("flat");
    std::erase_if(run.samples, [](const MemorySample& s) { return s.seconds > soak::kWindowStartSeconds + 5; });
    const soak::MemoryVerdict v = soak::checkMemoryGrowth(run.samples, run.events);
    EXPECT_FALSE(v.pass);
    EXPECT_NE(v.notJudged, "");
}

}  // namespace
