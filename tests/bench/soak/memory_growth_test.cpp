// The soak run's memory rule on two real 10-minute runs of bench/soak.sh
// (tests/data/soak/: its memory log and the logger's event file): the logger
// as built, and the same logger with a leak of 20 KiB a minute planted in
// its display tick (5 KiB every 15 s). Both were taken where the chart's
// slabs are backed by huge pages; each is also shown as a machine without
// them would see it, the chart's points becoming resident page by page as
// they are written.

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

struct Case {
    const char* name;
    RecordedRun run;
    bool pass;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RecordedRuns : public ::testing::TestWithParam<Case> {};

TEST_P(RecordedRuns, TheLoggerPassesAndTheLeakFails)
{
    const Case& c = GetParam();
    ASSERT_GT(c.run.samples.size(), 50u) << "the recorded run is missing";
    ASSERT_GT(c.run.events.size(), 100u);
    const soak::MemoryVerdict v = soak::checkMemoryGrowth(c.run.samples, c.run.events);
    EXPECT_TRUE(v.noWindow.empty());
    EXPECT_EQ(v.pass, c.pass) << soak::describe(v);
    EXPECT_TRUE(soak::describe(v).ends_with(c.pass ? "memory: PASS\n" : "memory: FAIL\n"));
}

INSTANTIATE_TEST_SUITE_P(
    MemoryRule, RecordedRuns,
    ::testing::Values(Case{"flat", recorded("flat"), true}, Case{"leaking", recorded("leak"), false},
                      Case{"flat_without_huge_pages", withoutHugePages(recorded("flat")), true},
                      Case{"leaking_without_huge_pages", withoutHugePages(recorded("leak")), false},
                      // Slabs that cannot be told apart: all of the chart's points are allowed.
                      Case{"flat_slabs_not_told_apart", withoutHugePages(recorded("flat"), false), true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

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
    EXPECT_NE(v.noWindow, "");
}

}  // namespace
