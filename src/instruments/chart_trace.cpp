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

void ChartWindow::trace(int channel, ChannelTrace& out) const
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
    if (p1 - p0 > 2 * static_cast<std::int64_t>(columns_)) {
        columnTrace(channel, p0, p1, out);
        return;
    }
    // The points just outside the window carry the line to its edges.
    for (std::int64_t p = std::max(first, p0 - 1); p < std::min(end, p1 + 1); ++p)
        out.points.push_back({columnOf(store_.rowOfPoint(channel, p)), store_.valueOfPoint(channel, p)});
}

void ChartWindow::columnTrace(int channel, std::int64_t p0, std::int64_t p1, ChannelTrace& out) const
{
    if (boundaryRows_.empty()) {
        boundaryRows_.resize(static_cast<std::size_t>(columns_) + 1);
        boundaryRows_[0] = r0_;
        for (int c = 1; c < columns_; ++c) {
            // Where the boundary a few columns on lies, if the rows go on as
            // in the last column: its X is fetched while these are found.
            if (c >= 2)
                store_.prefetchX(boundaryRows_[c - 1] + 4 * (boundaryRows_[c - 1] - boundaryRows_[c - 2]));
            const double x = x0_ + (x1_ - x0_) * c / columns_;
            // Clamped so that the boundaries stay ordered even where X falls back.
            boundaryRows_[c] = std::clamp(store_.lowerRowForX(x, boundaryRows_[c - 1], r1_), boundaryRows_[c - 1], r1_);
        }
        boundaryRows_[columns_] = r1_;
    }
    auto exact = [&](std::int64_t p) {
        return TraceVertex{columnOf(store_.rowOfPoint(channel, p)), store_.valueOfPoint(channel, p)};
    };

    // Column boundaries in points, moved down onto summary blocks where that
    // moves them by less than the column before them holds: each column's
    // min/max is then a handful of summary entries.
    const std::int64_t perColumn = (p1 - p0) / columns_;
    int coarsest = 0;
    for (int i = 1; i < static_cast<int>(std::size(ChartStore::kBlockSizes)); ++i)
        if (ChartStore::kBlockSizes[i] <= perColumn)
            coarsest = i;
    // A channel on the rows of the one traced before it has its columns
    // end alike: only the min/max are its own.
    if (spansChannel_ >= 0 && spansFrom_ == p0 && spansTo_ == p1 && spansLevel_ == coarsest &&
        store_.sameRows(spansChannel_, channel))
        store_.columnRanges(channel, p0, coarsest, spans_);
    else
        store_.columnSpans(channel, p0, p1, boundaryRows_, coarsest, spans_);
    spansChannel_ = channel;
    spansFrom_ = p0;
    spansTo_ = p1;
    spansLevel_ = coarsest;

    // Each stroke is a column's min..max, stretched to meet the stroke before
    // it, so that a step between columns shows; values themselves are read
    // only for the links across empty columns and out of the window.
    const bool haveBefore = p0 > store_.firstPoint(channel);
    int prevColumn = -2;  // none: not next to column 0
    MinMax prevRange{0, 0};
    std::int64_t prevEnd = p0;  // one past the last point of the previous stroke
    std::int64_t start = p0;    // start of the current column
    for (int c = 0; c < columns_; ++c) {
        const ColumnSpan& span = spans_[static_cast<std::size_t>(c)];
        if (span.end > start) {
            const double x = c + 0.5;
            MinMax drawn = span.range;
            if (prevColumn == c - 1) {
                drawn.lo = std::min(drawn.lo, prevRange.hi);
                drawn.hi = std::max(drawn.hi, prevRange.lo);
            } else if (prevColumn >= 0) {  // columns without points between
                out.links.push_back({{prevColumn + 0.5, store_.valueOfPoint(channel, prevEnd - 1)},
                                     {x, store_.valueOfPoint(channel, start)}});
            } else if (haveBefore) {
                out.links.push_back({exact(p0 - 1), {x, store_.valueOfPoint(channel, start)}});
            }
            out.strokes.push_back({c, drawn.lo, drawn.hi});
            prevColumn = c;
            prevRange = span.range;
            prevEnd = span.end;
        }
        start = std::max(start, span.end);
    }
    if (p1 < store_.endPoint(channel) && prevColumn >= 0)
        out.links.push_back({{prevColumn + 0.5, store_.valueOfPoint(channel, prevEnd - 1)}, exact(p1)});
}

}  // namespace instruments
