#include "instruments/chart_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using instruments::ChartStore;
using instruments::ChartWindow;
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
    std::vector<TraceVertex> out;
    w.trace(0, out);
    ASSERT_EQ(out.size(), 7u);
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
    std::vector<TraceVertex> out;
    ChartWindow(s, 0, 2, 100).trace(1, out);
    EXPECT_TRUE(out.empty());
    ChartWindow(s, 0, 2, 100).trace(7, out);
    EXPECT_TRUE(out.empty());
    for (auto [x0, x1, cols] : {std::tuple{2.0, 1.0, 100}, {0.0, 0.0, 100}, {0.0, NAN, 100}, {0.0, 2.0, 0}}) {
        ChartWindow(s, x0, x1, cols).trace(0, out);
        EXPECT_TRUE(out.empty());
    }
}

// Many points: the trace has at most four vertices a column, whatever the
// number of points, and each point's value is covered by the vertical
// stroke of its own column or a neighbour (a column boundary moves by less
// than one column).
class ChartTraceColumns : public ::testing::TestWithParam<int> {};

TEST_P(ChartTraceColumns, CoverEveryPointWithinOneColumn)
{
    const int everyNth = GetParam();
    ChartStore s;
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
        if (i % everyNth == 0)
            s.addPoint(0, std::round(noise(rng) + 50 * std::sin(i / 5000.0)));
    }
    const double x0 = xs[20000], x1 = xs[kRows - 1000];
    ChartWindow w(s, x0, x1, kColumns);
    std::vector<TraceVertex> out;
    w.trace(0, out);
    ASSERT_LE(out.size(), 4u * kColumns + 2);

    // Drawn vertical extent per column.
    std::vector<float> lo(kColumns + 1, INFINITY), hi(kColumns + 1, -INFINITY);
    for (const auto& v : out) {
        if (v.x < 0 || v.x >= kColumns)
            continue;
        const int c = static_cast<int>(v.x);
        lo[c] = std::min(lo[c], v.y);
        hi[c] = std::max(hi[c], v.y);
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

INSTANTIATE_TEST_SUITE_P(EveryNthRow, ChartTraceColumns, ::testing::Values(1, 7, 16));

TEST(ChartTrace, AFarAwayNeighbourIsKeptForTheLineToTheEdge)
{
    ChartStore s;
    s.addChannel();
    s.setX(0.0);
    s.addPoint(0, 5);
    s.setX(45000.0);
    s.addPoint(0, 7);
    std::vector<TraceVertex> out;
    ChartWindow(s, 44999.9, 45000.0, 1000).trace(0, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(out[0].x, -1e6);
    EXPECT_DOUBLE_EQ(out[1].x, 1000.0);
}
