#pragma once
// The lines a repaint draws for one X window of the strip chart, without
// widgets. A channel with few points in the window gets its exact points; one
// with more points than twice the columns gets one vertical stroke per pixel
// column, from its lowest to its highest value there, taken from the store's
// min/max summaries. Either way the work grows with the width in columns, not
// with the points.

#include "instruments/chart_store.h"

#include <cstdint>
#include <vector>

namespace instruments {

// x in columns from the window's left edge (0 .. columns; a point just outside
// the window lies outside that range), y the channel's value.
struct TraceVertex {
    double x;
    float y;
};

// The vertical stroke drawn in column `column`: from lo to hi, the line from
// the previous column folded in.
struct ColumnStroke {
    int column;
    float lo;
    float hi;
};

struct TraceSegment {
    TraceVertex from;
    TraceVertex to;
};

struct ChannelTrace {
    // Few points in the window: the polyline through them, the neighbours
    // just outside the window included.
    std::vector<TraceVertex> points;
    // Many points: a stroke per column that holds points, and straight links
    // across columns without points and out to the neighbours.
    std::vector<ColumnStroke> strokes;
    std::vector<TraceSegment> links;

    void clear()
    {
        points.clear();
        strokes.clear();
        links.clear();
    }
    bool empty() const { return points.empty() && strokes.empty() && links.empty(); }
};

class ChartWindow {
public:
    // The window shows X from x0 to x1 over `columns` pixel columns. A window
    // that is empty, inverted or not finite traces nothing.
    ChartWindow(const ChartStore& store, double x0, double x1, int columns);

    // The channel's trace (out is cleared first).
    void trace(int channel, ChannelTrace& out) const;

    // Rows with X inside the window: [firstRow, endRow).
    std::int64_t firstRow() const { return r0_; }
    std::int64_t endRow() const { return r1_; }

private:
    double columnOf(std::int64_t row) const;
    void columnTrace(int channel, std::int64_t p0, std::int64_t p1, ChannelTrace& out) const;

    const ChartStore& store_;
    double x0_ = 0, x1_ = 0;
    int columns_ = 0;
    bool valid_ = false;
    std::int64_t r0_ = 0, r1_ = 0;
    // Row starting each column, plus r1_ at the end; filled on first need.
    mutable std::vector<std::int64_t> boundaryRows_;
    // Spans of the channel traced last, of its points [spansFrom_, spansTo_)
    // at summary level spansLevel_.
    mutable std::vector<ColumnSpan> spans_;
    mutable int spansChannel_ = -1;
    mutable std::int64_t spansFrom_ = 0, spansTo_ = 0;
    mutable int spansLevel_ = 0;
};

}  // namespace instruments
