#pragma once
// Cuts a polyline to a box, exactly at the box's edges, so that the painter
// never gets coordinates far outside the device (a value of 1e30 on a scale of
// 0..150 would overflow the rasteriser's fixed-point numbers).

#include <cstddef>
#include <vector>

namespace instruments {

struct PlotPoint {
    double x;
    double y;
};

struct ClipBox {
    double left, top, right, bottom;  // top < bottom
};

// The parts of `line` inside `box`, as pieces of at least two points each:
// pieces[i] starts at points[starts[i]] and ends before the next start (or the
// end). A line that lies wholly inside gives one piece equal to it.
struct ClippedPolyline {
    std::vector<PlotPoint> points;
    std::vector<std::size_t> starts;
};

void ClipPolyline(const std::vector<PlotPoint>& line, const ClipBox& box, ClippedPolyline& out);

}  // namespace instruments
