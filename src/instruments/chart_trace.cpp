#include "instruments/chart_trace.h"

#include <algorithm>
#include <cmath>

namespace instruments {

ChartWindow::ChartWindow(const ChartStore& store, double x0, double x1, int columns)
    : store_(store), x0_(x0), x1_(x1), columns_(columns)
{
    valid_ = columns > 0 && std::isfinite(x0) && std::isfinite(x1) && x1 > x0;
    if (!valid_)
        return;
    r0_ = store.lowerRowForX(x0);
    r1_ = std::max(r0_, store.upperRowForX(x1));
}

double ChartWindow::columnOf(std::int64_t row) const
{
    return (store_.xOfRow(row) - x0_) / (x1_ - x0_) * columns_;
}

void ChartWindow::trace(int channel, std::vector<TraceVertex>& out) const
{
    out.clear();
    if (!valid_ || channel < 0 || channel >= store_.channelCount())
        return;
    const std::int64_t first = store_.firstPoint(channel);
    const std::int64_t end = store_.endPoint(channel);
    if (first == end)
        return;
    const std::int64_t p0 = store_.lowerPoint(channel, r0_);
    const std::int64_t p1 = std::max(p0, store_.lowerPoint(channel, r1_));

    auto exact = [&](std::int64_t p) {
        out.push_back({columnOf(store_.rowOfPoint(channel, p)), store_.valueOfPoint(channel, p)});
    };
    // The points just outside the window carry the line to its edges.
    if (p0 > first)
        exact(p0 - 1);
    if (p1 - p0 <= 2 * static_cast<std::int64_t>(columns_)) {
        for (std::int64_t p = p0; p < p1; ++p)
            exact(p);
    } else {
        columnTrace(channel, p0, p1, out);
    }
    if (p1 < end)
        exact(p1);
}

void ChartWindow::columnTrace(int channel, std::int64_t p0, std::int64_t p1,
                              std::vector<TraceVertex>& out) const
{
    if (boundaryRows_.empty()) {
        boundaryRows_.resize(static_cast<std::size_t>(columns_) + 1);
        boundaryRows_[0] = r0_;
        for (int c = 1; c < columns_; ++c) {
            const double x = x0_ + (x1_ - x0_) * c / columns_;
            // Clamped so that the boundaries stay ordered even where X falls back.
            boundaryRows_[c] = std::clamp(store_.lowerRowForX(x), boundaryRows_[c - 1], r1_);
        }
        boundaryRows_[columns_] = r1_;
    }

    // Column boundaries in points, moved down onto summary blocks where that
    // moves them by less than the column before them holds: each column's
    // min/max is then a handful of summary entries.
    const std::int64_t perColumn = (p1 - p0) / columns_;
    int coarsest = 0;
    for (int i = 1; i < static_cast<int>(std::size(ChartStore::kBlockSizes)); ++i)
        if (ChartStore::kBlockSizes[i] <= perColumn)
            coarsest = i;

    std::int64_t prevRaw = p0;  // unmoved start of the previous column
    std::int64_t start = p0;    // start of the current column
    for (int c = 0; c < columns_; ++c) {
        std::int64_t next = p1;
        std::int64_t raw = p1;
        if (c + 1 < columns_) {
            raw = std::clamp(store_.lowerPoint(channel, boundaryRows_[c + 1]), start, p1);
            next = raw;
            for (int i = coarsest; i > 0; --i) {
                const std::int64_t g = ChartStore::kBlockSizes[i];
                const std::int64_t snapped = raw / g * g;
                if (snapped >= std::max(prevRaw, start) ) {
                    next = snapped;
                    break;
                }
            }
        }
        if (next > start) {
            const double x = c + 0.5;
            const MinMax m = store_.minMax(channel, start, next);
            const float firstValue = store_.valueOfPoint(channel, start);
            const float lastValue = store_.valueOfPoint(channel, next - 1);
            for (float y : {firstValue, m.lo, m.hi, lastValue}) {
                if (out.empty() || out.back().x != x || out.back().y != y)
                    out.push_back({x, y});
            }
        }
        prevRaw = raw;
        start = std::max(start, next);
    }
}

}  // namespace instruments
