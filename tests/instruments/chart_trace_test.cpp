#include "instruments/chart_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using instruments::ChartStore;
using instruments::ChartWindow;
using instruments::ChannelTrace;
using instruments::TraceVertex;

TEST(ChartTrace, FewPointsAreDrawnExactlyWithTheirNeighboursOutside)
{
    ChartStore s;
    s.addChannel();
    for (int i = 0; i < 10; ++i) {
        s.setX(i);
        s.addPoint(0, i * 10);
    }
    // Window 2..6 over 100 columns: points 2..6 inside, 1 and 7 carry the line out.
    ChartWindow w(s, 2.0, 6.0, 100);
    ChannelTrace trace;
    w.trace(0, trace);
    const auto& out = trace.points;
    ASSERT_EQ(out.size(), 7u);
    EXPECT_TRUE(trace.strokes.empty());
    EXPECT_DOUBLE_EQ(out.front().x, -25.0);
    EXPECT_EQ(out.front().y, 10.0f);
    EXPECT_DOUBLE_EQ(out[1].x, 0.0);
    EXPECT_DOUBLE_EQ(out[5].x, 100.0);
    EXPECT_DOUBLE_EQ(out.back().x, 125.0);
}

TEST(ChartTrace, NothingForAnEmptyChannelOrAWindowThatIsNone)
{
    ChartStore s;
    s.addChannel();
    s.addChannel();
    s.setX(1);
    s.addPoint(0, 1);
    ChannelTrace out;
    ChartWindow(s, 0, 2, 100).trace(1, out);
    EXPECT_TRUE(out.empty());
    ChartWindow(s, 0, 2, 100).trace(7, out);
    EXPECT_TRUE(out.empty());
    for (auto [x0, x1, cols] : {std::tuple{2.0, 1.0, 100}, {0.0, 0.0, 100}, {0.0, NAN, 100}, {0.0, 2.0, 0}}) {
        ChartWindow(s, x0, x1, cols).trace(0, out);
        EXPECT_TRUE(out.empty());
    }
}

// Many points: at most one stroke a column, whatever the number of points,
// and each point's value is covered by the stroke of its own column or a
// neighbour (a column boundary moves by less than one column).
struct ColumnsCase {
    int everyNth;     // the channel gets a point every n-th row
    int firstRow;     // from this row on (a sensor that starts late)
    bool besideFull;  // beside a channel with a point at every row, as in a replayed file
};

void PrintTo(const ColumnsCase& c, std::ostream* os)
{
    *os << "every " << c.everyNth << " rows from row " << c.firstRow << (c.besideFull ? ", beside a full channel" : "");
}

class ChartTraceColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(ChartTraceColumns, CoverEveryPointWithinOneColumn)
{
    const auto [everyNth, firstRow, besideFull] = GetParam();
    ChartStore s;
    s.addChannel();
    s.addChannel();
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0, 20);
    constexpr int kRows = 300000;
    constexpr int kColumns = 500;
    // Unevenly spaced X: a slow stretch in the middle.
    std::vector<double> xs;
    double x = 0;
    for (int i = 0; i < kRows; ++i) {
        x += (i > 100000 && i < 110000) ? 30.0 : 1.0;
        xs.push_back(x);
        s.setX(x);
        if (i % everyNth == 0 && i >= firstRow)
            s.addPoint(0, std::round(noise(rng) + 50 * std::sin(i / 5000.0)));
        if (besideFull)
            s.addPoint(1, 0);
    }
    const double x0 = xs[20000], x1 = xs[kRows - 1000];
    ChartWindow w(s, x0, x1, kColumns);
    ChannelTrace trace;
    w.trace(0, trace);
    ASSERT_TRUE(trace.points.empty());
    ASSERT_LE(trace.strokes.size(), static_cast<std::size_t>(kColumns));
    ASSERT_LE(trace.links.size(), static_cast<std::size_t>(kColumns) + 1);

    std::vector<float> lo(kColumns + 1, INFINITY), hi(kColumns + 1, -INFINITY);
    for (const auto& k : trace.strokes) {
        ASSERT_TRUE(k.column >= 0 && k.column < kColumns);
        lo[k.column] = k.lo;
        hi[k.column] = k.hi;
    }
    int uncovered = 0;
    for (std::int64_t p = s.lowerPoint(0, w.firstRow()); p < s.lowerPoint(0, w.endRow()); ++p) {
        const double px = (s.xOfRow(s.rowOfPoint(0, p)) - x0) / (x1 - x0) * kColumns;
        const int c = std::min(static_cast<int>(px), kColumns - 1);
        const float v = s.valueOfPoint(0, p);
        bool covered = false;  // rounding at a boundary may put it one column either way
        for (int k = std::max(0, c - 1); k <= c + 1; ++k)
            covered = covered || (v >= lo[k] && v <= hi[k]);
        uncovered += !covered;
    }
    EXPECT_EQ(uncovered, 0);
}

// Beside a full channel the others skip rows and keep row numbers, and
// their columns are cut from the row index: also where the slow stretch
// puts fewer points in a column than a summary block holds. A sensor that
// starts late begins its channel's first chunk columns after the window's
// first boundary.
INSTANTIATE_TEST_SUITE_P(EveryNthRow, ChartTraceColumns,
                         ::testing::Values(ColumnsCase{1, 0, false}, ColumnsCase{7, 0, false},
                                           ColumnsCase{16, 0, false}, ColumnsCase{7, 0, true},
                                           ColumnsCase{16, 0, true}, ColumnsCase{1, 150000, false},
                                           ColumnsCase{7, 150000, true}, ColumnsCase{3, 150000, true}));

TEST(ChartTrace, AFarAwayNeighbourIsKeptForTheLineToTheEdge)
{
    ChartStore s;
    s.addChannel();
    s.setX(0.0);
    s.addPoint(0, 5);
    s.setX(45000.0);
    s.addPoint(0, 7);
    ChannelTrace trace;
    ChartWindow(s, 44999.9, 45000.0, 1000).trace(0, trace);
    const auto& out = trace.points;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(out[0].x, -1e6);
    EXPECT_DOUBLE_EQ(out[1].x, 1000.0);
}

TEST(ChartTrace, StrokesTakeInTheStepFromTheColumnBeforeAndLinksCrossEmptyColumns)
{
    // 40 columns over X 0..40; 10 points in each of columns 0..9, none in
    // 10..29, 10 points in each of 30..39.
    ChartStore s;
    s.addChannel();
    for (int c = 0; c < 40; ++c) {
        if (c >= 10 && c < 30)
            continue;
        for (int i = 0; i < 10; ++i) {
            s.setX(c + i / 10.0);
            s.addPoint(0, c < 10 ? 100 + c : 200 + c);
        }
    }
    ChannelTrace trace;
    ChartWindow(s, 0, 40, 40).trace(0, trace);
    ASSERT_EQ(trace.strokes.size(), 20u);
    EXPECT_EQ(trace.strokes[0].lo, 100.0f);  // nothing before it to reach back to
    EXPECT_EQ(trace.strokes[0].hi, 100.0f);
    // Column 1 holds 101 only, and reaches back to column 0's last value 100.
    EXPECT_EQ(trace.strokes[1].column, 1);
    EXPECT_EQ(trace.strokes[1].lo, 100.0f);
    EXPECT_EQ(trace.strokes[1].hi, 101.0f);
    ASSERT_EQ(trace.links.size(), 1u);
    EXPECT_DOUBLE_EQ(trace.links[0].from.x, 9.5);
    EXPECT_EQ(trace.links[0].from.y, 109.0f);
    EXPECT_DOUBLE_EQ(trace.links[0].to.x, 30.5);
    EXPECT_EQ(trace.links[0].to.y, 230.0f);
    EXPECT_EQ(trace.strokes[10].lo, 230.0f);  // no fold across the gap
}


TEST(ChartTrace, AClockSetBackKeepsTheTraceInItsColumns)
{
    // X rises, falls back an hour (the clock was set back), and rises again.
    ChartStore s;
    s.addChannel();
    for (int i = 0; i < 40000; ++i) {
        s.setX(i < 20000 ? i : i - 3600);
        s.addPoint(0, i % 100);
    }
    for (int columns : {10, 400, 100000}) {
        ChannelTrace trace;
        ChartWindow(s, 0, 40000, columns).trace(0, trace);
        EXPECT_FALSE(trace.empty());
        for (const auto& k : trace.strokes) {
            ASSERT_TRUE(k.column >= 0 && k.column < columns);
            ASSERT_TRUE(k.lo >= 0 && k.hi <= 99);
        }
    }
}

// A window traces channels fed in step (the values of a file line) with the
// cuts of the first; each trace is the one the channel gets on its own, also
// where a channel between them is not traced or one is out of step.
TEST(ChartTrace, ChannelsInStepGetTheTracesTheyGetAlone)
{
    for (int everyNth : {1, 3, 16}) {  // columns of single points up to summary blocks
        SCOPED_TRACE(everyNth);
        ChartStore s;
        for (int c = 0; c < 5; ++c)
            s.addChannel();
        std::mt19937 rng(everyNth);
        std::normal_distribution<float> noise(0, 20);
        for (int i = 0; i < 200000; ++i) {
            s.setX(i + (i > 90000 && i < 95000 ? 0.5 * (i - 90000) : 0));
            if (i % everyNth == 0) {
                for (int c = 0; c < 4; ++c)  // channel 3 misses some of the rows
                    if (c != 3 || i % 7 != 0)
                        s.addPoint(c, std::round(noise(rng) + c * 10));
            }
            s.addPoint(4, 0);  // every row: the others skip rows
        }
        const double x0 = 30000, x1 = 199000;
        ChartWindow shared(s, x0, x1, 700);
        for (int c : {0, 1, 3, 2}) {  // 2 after 3: not in step with the one traced before
            ChannelTrace together, alone;
            shared.trace(c, together);
            ChartWindow(s, x0, x1, 700).trace(c, alone);
            SCOPED_TRACE(c);
            ASSERT_EQ(together.strokes.size(), alone.strokes.size());
            for (std::size_t k = 0; k < alone.strokes.size(); ++k) {
                ASSERT_EQ(together.strokes[k].column, alone.strokes[k].column) << k;
                ASSERT_EQ(together.strokes[k].lo, alone.strokes[k].lo) << k;
                ASSERT_EQ(together.strokes[k].hi, alone.strokes[k].hi) << k;
            }
            ASSERT_EQ(together.links.size(), alone.links.size());
            ASSERT_EQ(together.points.size(), alone.points.size());
        }
    }
}
