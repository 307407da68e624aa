#include "instruments/chart_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using instruments::ChartStore;
using instruments::ColumnSpan;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row per X with a point for every listed channel.
void addRow(ChartStore& s, double x, std::initializer_list<std::pair<int, double>> points)
{
    s.setX(x);
    for (auto [ch, v] : points)
        s.addPoint(ch, v);
}

}  // namespace

TEST(ChartStore, ChannelsAreNumberedFromZeroAgainAfterRemoveAll)
{
    ChartStore s;
    EXPECT_EQ(s.addChannel(), 0);
    EXPECT_EQ(s.addChannel(), 1);
    s.removeAllChannels();
    s.clearAllData();
    EXPECT_EQ(s.channelCount(), 0);
    EXPECT_EQ(s.addChannel(), 0);
    EXPECT_EQ(s.rowCount(), 0);
}

TEST(ChartStore, PointsOfOneXShareARowAndARepeatedChannelOpensTheNext)
{
    ChartStore s;
    s.addChannel();
    s.addChannel();
    s.setX(10.0);
    s.addPoint(0, 1.0);
    s.addPoint(1, 2.0);
    ASSERT_EQ(s.rowCount(), 1);
    // Zero points without a new X (a stop after the last tick): a row of their own.
    s.addPoint(0, 0.0);
    s.addPoint(1, 0.0);
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.xAt(1), 10.0);
    EXPECT_EQ(s.valueAt(0, 0), 1.0);
    EXPECT_EQ(s.valueAt(0, 1), 0.0);
    // A new X opens a row even when it equals the last one.
    s.setX(10.0);
    s.addPoint(1, 5.0);
    EXPECT_EQ(s.rowCount(), 3);
}

TEST(ChartStore, BadPointsAreDroppedWithoutOpeningARow)
{
    ChartStore s;
    s.addChannel();
    s.setX(1.0);
    EXPECT_FALSE(s.addPoint(1, 5.0));
    EXPECT_FALSE(s.addPoint(-1, 5.0));
    EXPECT_FALSE(s.addPoint(0, kNaN));
    EXPECT_FALSE(s.addPoint(0, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(s.addPoint(0, 1e39));  // beyond the float range
    EXPECT_EQ(s.rowCount(), 0);
    EXPECT_TRUE(s.addPoint(0, -1e38));
    EXPECT_EQ(s.rowCount(), 1);
}

TEST(ChartStore, EveryWordAndEveryTenthOfAWordComesBackAsAdded)
{
    ChartStore s;
    s.addChannel();
    s.addChannel();
    s.setRowLimit(70000);
    for (int w = -32768; w <= 32767; ++w) {
        s.setX(w);
        s.addPoint(0, static_cast<double>(w));
        s.addPoint(1, w / 10.0);
    }
    ASSERT_EQ(s.rowCount(), 65536);
    int wrong = 0;
    for (int i = 0; i < 65536; ++i) {
        const int w = i - 32768;
        wrong += s.valueAt(0, i) != static_cast<double>(w);
        wrong += s.valueAt(1, i) != w / 10.0;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ChartStore, ValueAsAddedTable)
{
    for (double v : {0.1, 123.4, -3276.8, 3276.7, 0.5, 99999.9, 150.0, -0.3, 25.0}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(instruments::valueAsAdded(static_cast<float>(v)), v);
    }
}

TEST(ChartStore, AChannelWithoutAPointAtARowHoldsItsLastValue)
{
    ChartStore s;
    for (int i = 0; i < 3; ++i)
        s.addChannel();
    addRow(s, 1.0, {{0, 1}, {1, 10}});
    addRow(s, 2.0, {{2, 200}});
    addRow(s, 3.0, {{0, 3}, {2, 300}});
    EXPECT_EQ(s.valueAt(1, 2), 10.0);  // held since row 0
    EXPECT_TRUE(std::isnan(s.valueAt(2, 0)));  // nothing yet
    EXPECT_EQ(s.valueAt(0, 1), 1.0);
    EXPECT_TRUE(s.hasPointAt(2, 1));
    EXPECT_FALSE(s.hasPointAt(0, 1));
    // Out of range: NaN, never a crash.
    EXPECT_TRUE(std::isnan(s.valueAt(3, 0)));
    EXPECT_TRUE(std::isnan(s.valueAt(0, 3)));
    EXPECT_TRUE(std::isnan(s.valueAt(0, -1)));
    EXPECT_TRUE(std::isnan(s.xAt(3)));
}

TEST(ChartStore, RowLimitDropsTheOldestRows)
{
    ChartStore s;
    s.addChannel();
    s.setRowLimit(5000);
    for (int i = 0; i < 12000; ++i)
        addRow(s, i, {{0, i}});
    ASSERT_EQ(s.rowCount(), 5000);
    EXPECT_EQ(s.xAt(0), 7000.0);
    EXPECT_EQ(s.valueAt(0, 0), 7000.0);
    EXPECT_EQ(s.valueAt(0, 4999), 11999.0);
    // A smaller limit cuts at once; 0 and negatives are ignored.
    s.setRowLimit(10);
    EXPECT_EQ(s.rowCount(), 10);
    EXPECT_EQ(s.valueAt(0, 0), 11990.0);
    s.setRowLimit(0);
    s.setRowLimit(-5);
    EXPECT_EQ(s.rowLimit(), 10);
    s.setRowLimit(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(s.rowLimit(), ChartStore::kMaxRowLimit);
}

TEST(ChartStore, DroppedRowsFreeTheirMemory)
{
    ChartStore s;
    for (int c = 0; c < 4; ++c)
        s.addChannel();
    s.setRowLimit(10000);
    for (int i = 0; i < 10000; ++i)
        addRow(s, i, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    const std::size_t full = s.bytesHeld();
    for (int i = 10000; i < 100000; ++i)
        addRow(s, i, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    EXPECT_LE(s.bytesHeld(), full + 4 * sizeof(float) * 2 * ChartStore::kChunkPoints);
}

TEST(ChartStore, MemoryPerPointIsAFloatForFullChannelsAndAFloatAndOffsetForSparseOnes)
{
    ChartStore dense, sparse;
    for (int c = 0; c < 16; ++c) {
        dense.addChannel();
        sparse.addChannel();
    }
    constexpr int kRows = 64 * 4096;
    for (int i = 0; i < kRows; ++i) {
        dense.setX(i);
        sparse.setX(i);
        for (int c = 0; c < 16; ++c)
            dense.addPoint(c, c);
        sparse.addPoint(i % 16, i);  // a line feeds one channel only
    }
    const double perDensePoint = (dense.bytesHeld() - kRows * 8.0) / (16.0 * kRows);
    const double perSparsePoint = (sparse.bytesHeld() - kRows * 8.0) / kRows;
    EXPECT_LT(perDensePoint, 4.6);
    EXPECT_LT(perSparsePoint, 9.0);
}

TEST(ChartStore, ClearAllDataKeepsChannelsAndStartsOver)
{
    ChartStore s;
    s.addChannel();
    for (int i = 0; i < 5000; ++i)
        addRow(s, i, {{0, i}});
    const std::size_t filled = s.bytesHeld();
    s.clearAllData();
    EXPECT_LT(s.bytesHeld(), filled / 10);  // the memory goes back, not only the points
    EXPECT_EQ(s.channelCount(), 1);
    EXPECT_EQ(s.rowCount(), 0);
    EXPECT_EQ(s.firstPoint(0), s.endPoint(0));
    addRow(s, 1.0, {{0, 42}});
    EXPECT_EQ(s.valueAt(0, 0), 42.0);
}

// Random data against a plain scan: min/max of point ranges and the first
// point at or after a row, for full and sparse channels, before and after
// the oldest rows were dropped.
class ChartStoreRanges : public ::testing::TestWithParam<int> {};

TEST_P(ChartStoreRanges, AgreeWithAPlainScan)
{
    const int everyNth = GetParam();  // channel 1 gets a point every n-th row
    ChartStore s;
    s.addChannel();
    s.addChannel();
    s.setRowLimit(30000);
    std::mt19937 rng(everyNth);
    std::uniform_real_distribution<float> value(-1000, 1000);
    std::vector<std::pair<std::int64_t, float>> all0, all1;  // (row, value)
    for (int i = 0; i < 40000; ++i) {
        s.setX(i * 0.001);
        const float v0 = std::round(value(rng));
        s.addPoint(0, v0);
        all0.push_back({i, v0});
        if (i % everyNth == 0 || (everyNth > 1 && i % 97 == 5)) {
            const float v1 = std::round(value(rng) * 10) / 10;
            s.addPoint(1, v1);
            all1.push_back({i, v1});
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch);
        auto& all = ch == 0 ? all0 : all1;
        // Keep what the store keeps: rows from firstRow on.
        all.erase(std::remove_if(all.begin(), all.end(), [&](auto& p) { return p.first < s.firstRow(); }),
                  all.end());
        ASSERT_EQ(s.endPoint(ch) - s.firstPoint(ch), static_cast<std::int64_t>(all.size()));
        std::uniform_int_distribution<std::int64_t> pick(0, static_cast<std::int64_t>(all.size()) - 1);
        for (int k = 0; k < 300; ++k) {
            std::int64_t a = pick(rng), b = pick(rng);
            if (a > b)
                std::swap(a, b);
            ++b;
            float lo = all[a].second, hi = lo;
            for (std::int64_t i = a; i < b; ++i) {
                lo = std::min(lo, all[i].second);
                hi = std::max(hi, all[i].second);
            }
            const auto m = s.minMax(ch, s.firstPoint(ch) + a, s.firstPoint(ch) + b);
            ASSERT_EQ(m.lo, lo) << a << ".." << b;
            ASSERT_EQ(m.hi, hi) << a << ".." << b;
        }
        for (std::int64_t row = s.firstRow() - 3; row < s.endRow() + 3; row += 7) {
            const auto it = std::lower_bound(all.begin(), all.end(), row,
                                             [](auto& p, std::int64_t r) { return p.first < r; });
            ASSERT_EQ(s.lowerPoint(ch, row) - s.firstPoint(ch), it - all.begin()) << row;
            if (it != all.end()) {
                ASSERT_EQ(s.rowOfPoint(ch, s.lowerPoint(ch, row)), it->first);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryNthRow, ChartStoreRanges, ::testing::Values(1, 3, 16, 1000));

TEST(ChartStore, RowSearchByX)
{
    ChartStore s;
    s.addChannel();
    for (double x : {1.0, 2.0, 2.0, 3.0})
        addRow(s, x, {{0, 0}});
    EXPECT_EQ(s.lowerRowForX(2.0), 1);
    EXPECT_EQ(s.upperRowForX(2.0), 3);
    EXPECT_EQ(s.lowerRowForX(0.0), 0);
    EXPECT_EQ(s.upperRowForX(9.0), 4);
}

TEST(ChartStore, RowSearchWithinARangeAgreesWithThePlainOne)
{
    // Rising X with runs of equal values, a jump, and uneven steps.
    ChartStore s;
    s.addChannel();
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> step(0, 3);
    double x = 100;
    for (int i = 0; i < 20000; ++i) {
        x += i == 12000 ? 5000 : step(rng) * 0.25;
        addRow(s, x, {{0, 0}});
    }
    std::uniform_real_distribution<double> pick(90, x + 10);
    std::uniform_int_distribution<std::int64_t> row(0, 20000);
    for (int k = 0; k < 2000; ++k) {
        const double at = std::round(pick(rng) * 4) / 4;
        std::int64_t from = row(rng), to = row(rng);
        if (from > to)
            std::swap(from, to);
        const std::int64_t plain = std::clamp(s.lowerRowForX(at), from, to);
        ASSERT_EQ(s.lowerRowForX(at, from, to), plain) << at << " in " << from << ".." << to;
    }
}

TEST(ChartStore, PointSearchFromAPointAgreesWithThePlainOne)
{
    ChartStore s;
    s.addChannel();
    std::mt19937 rng(5);
    std::bernoulli_distribution takes(0.3);
    for (int i = 0; i < 30000; ++i) {
        s.setX(i);
        if (takes(rng) || (i > 9000 && i < 9100))
            s.addPoint(0, i);
    }
    const std::int64_t first = s.firstPoint(0), end = s.endPoint(0);
    std::int64_t from = first;
    for (std::int64_t r = 0; r <= 30000; r += 37) {
        const std::int64_t exact = s.lowerPoint(0, r);
        ASSERT_EQ(s.lowerPointFrom(0, r, from), exact) << r;
        // To the block: at most 31 points early, never before `from`.
        const std::int64_t block = s.lowerPointFrom(0, r, from, true);
        ASSERT_LE(block, exact);
        ASSERT_GE(block, std::max(from, exact - 31));
        from = std::max(from, std::min(exact, end));
    }
}

TEST(ChartStore, ASearchToTheBlockFromAChunkThatStartsLaterStaysAtItsStart)
{
    // Channel 0 takes every other row: its first chunk ends at row 8190;
    // after a pause its second chunk starts at row 20000.
    ChartStore s;
    s.addChannel();
    s.addChannel();
    for (int i = 0; i < 30000; ++i) {
        s.setX(i);
        if (i % 2 == 0 && (i < 8192 || i >= 20000))
            s.addPoint(0, i);
        s.addPoint(1, 0);
    }
    const std::int64_t second = s.firstPoint(0) + ChartStore::kChunkPoints;
    ASSERT_EQ(s.rowOfPoint(0, second), 20000);
    for (bool toBlock : {false, true})
        EXPECT_EQ(s.lowerPointFrom(0, 15000, second, toBlock), second) << toBlock;
}

// A repaint's column spans against a plain scan, at every summary level, for
// a full channel and channels that skip rows, with columns of no points up to
// thousands: a span ends on the first point at or after its cut (at level 0
// exactly there, above it never before the previous cut's point, so that each
// point lies in its own column or the next) and holds the min/max of its
// points. Above level 0 the cuts are those of the snapping rule, worked out
// here from the block search one cut at a time.
struct SpansCase {
    int everyNth;  // channel 0 gets a point every n-th row (and a few more)
    int level;
    int scale = 1;  // of the column widths: 0 to 3000 rows, times this
};

void PrintTo(const SpansCase& c, std::ostream* os)
{
    *os << "every " << c.everyNth << " rows, level " << c.level << ", columns up to " << 3000 * c.scale << " rows";
}

class ChartStoreSpans : public ::testing::TestWithParam<SpansCase> {};

TEST_P(ChartStoreSpans, AgreeWithAPlainScan)
{
    const auto [everyNth, level, scale] = GetParam();
    ChartStore s;
    s.addChannel();
    s.addChannel();
    std::mt19937 rng(everyNth * 100 + level * 10 + scale);
    std::uniform_real_distribution<float> value(-1000, 1000);
    std::vector<std::pair<std::int64_t, float>> points;  // channel 0: (row, value)
    const int rows = 60000 * scale;
    for (int i = 0; i < rows; ++i) {
        s.setX(i);
        if (i % everyNth == 0 || i % 101 == 7) {
            const float v = std::round(value(rng));
            s.addPoint(0, v);
            points.push_back({i, v});
        }
        s.addPoint(1, 0);
    }
    // Columns of 0 to 3000 rows (times the scale), unevenly mixed.
    const std::int64_t r0 = 5000, r1 = rows - 5000;
    std::vector<std::int64_t> cuts{r0};
    std::discrete_distribution<int> kind({2, 3, 3, 3, 1});
    const int steps[] = {0, 3, 40, 400, 3000};
    while (cuts.back() < r1) {
        std::uniform_int_distribution<int> step(0, steps[kind(rng)] * scale);
        cuts.push_back(std::min(r1, cuts.back() + step(rng)));
    }
    const std::int64_t first = s.firstPoint(0);
    auto lower = [&](std::int64_t row) {  // plain: first point on a row >= row
        return first + (std::lower_bound(points.begin(), points.end(), row,
                                         [](auto& p, std::int64_t r) { return p.first < r; }) -
                        points.begin());
    };
    const std::int64_t p0 = lower(r0), p1 = lower(r1);
    std::vector<ColumnSpan> spans;
    s.columnSpans(0, p0, p1, cuts, level, spans);
    const int columns = static_cast<int>(cuts.size()) - 1;
    ASSERT_EQ(spans.size(), static_cast<std::size_t>(columns));
    if (level > 0) {
        // Each cut moves down onto the largest block start at or after the
        // previous cut's search result; found to the block (a channel that
        // skips rows), a cut landing before the previous column's last
        // point is taken from the rows instead.
        auto snap = [&](std::int64_t cut, std::int64_t floor) {
            for (int i = level; i > 0; --i) {
                const std::int64_t g = ChartStore::kBlockSizes[i];
                if (cut / g * g >= floor)
                    return cut / g * g;
            }
            return cut;
        };
        const bool toBlock = everyNth > 1;
        std::int64_t start = p0, prevRaw = p0;
        bool prevExact = true;
        for (int c = 0; c + 1 < columns; ++c) {
            const std::int64_t raw = std::min(s.lowerPointFrom(0, cuts[c + 1], start, true), p1);
            std::int64_t next = snap(raw, std::max(prevRaw, start));
            if (!prevExact && next < prevRaw + 32) {
                const std::int64_t prevEnd = std::min(s.lowerPointFrom(0, cuts[c], prevRaw), p1);
                if (next < prevEnd)
                    next = snap(std::min(s.lowerPointFrom(0, cuts[c + 1], prevEnd), p1), prevEnd);
            }
            ASSERT_EQ(spans[c].end, next) << c;
            prevRaw = raw;
            prevExact = !toBlock;
            start = std::max(start, next);
        }
    }
    std::int64_t start = p0;
    for (int c = 0; c < columns; ++c) {
        const std::int64_t end = spans[c].end;
        const std::int64_t cut = c + 1 < columns ? lower(cuts[c + 1]) : p1;
        if (level == 0) {
            ASSERT_EQ(end, cut) << c;
        }
        ASSERT_LE(end, cut) << c;
        ASSERT_GE(end, std::max(start, c > 0 ? lower(cuts[c]) : p0)) << c;
        if (end > start) {
            float lo = points[start - first].second, hi = lo;
            for (std::int64_t p = start; p < end; ++p) {
                lo = std::min(lo, points[p - first].second);
                hi = std::max(hi, points[p - first].second);
            }
            ASSERT_EQ(spans[c].range.lo, lo) << c;
            ASSERT_EQ(spans[c].range.hi, hi) << c;
        }
        start = end;
    }
    EXPECT_EQ(start, p1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChartStoreSpans,
                         ::testing::Values(SpansCase{1, 0}, SpansCase{1, 1}, SpansCase{1, 2}, SpansCase{1, 4},
                                           SpansCase{3, 0}, SpansCase{3, 1}, SpansCase{3, 2}, SpansCase{3, 3},
                                           SpansCase{16, 1}, SpansCase{16, 2}, SpansCase{16, 3},
                                           SpansCase{2, 3, 5}, SpansCase{2, 4, 5}, SpansCase{3, 2, 3}));

// Which channels lie on the same rows, as the points came in.
TEST(ChartStore, ChannelsFedInStepAreKnownToLieOnTheSameRows)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> rows;  // for each row, the channels fed in it, in order
        bool zeroAndOne, oneAndTwo;
    };
    const std::vector<Case> cases = {
        {"all in step", {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, true, true},
        {"no points yet", {}, true, true},
        {"one skips a row", {{0, 1, 2}, {0, 2}, {0, 1, 2}}, false, false},
        {"one is a point behind", {{0, 1, 2}, {0, 1, 2}, {0, 1}}, true, false},
        {"fed out of order", {{0, 1, 2}, {0, 2, 1}}, true, false},
        {"the first skips a row", {{0, 1, 2}, {1, 2}}, false, true},
        {"as many points, on other rows", {{0, 1, 2}, {0, 2}, {1}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartStore s;
        for (int ch = 0; ch < 3; ++ch)
            s.addChannel();
        double x = 0;
        for (const auto& fed : c.rows) {
            s.setX(++x);
            for (int ch : fed)
                s.addPoint(ch, ch);
        }
        EXPECT_EQ(s.sameRows(0, 1), c.zeroAndOne);
        EXPECT_EQ(s.sameRows(1, 2), c.oneAndTwo);
        EXPECT_EQ(s.sameRows(0, 2), c.zeroAndOne && c.oneAndTwo);
        EXPECT_FALSE(s.sameRows(2, 1));
        // Emptied, all start in step again.
        s.clearAllData();
        EXPECT_TRUE(s.sameRows(0, 2));
    }
    // A channel added after points came is not known to be in step.
    ChartStore s;
    s.addChannel();
    addRow(s, 1.0, {{0, 1}});
    s.addChannel();
    addRow(s, 2.0, {{0, 1}, {1, 1}});
    EXPECT_FALSE(s.sameRows(0, 1));
}
