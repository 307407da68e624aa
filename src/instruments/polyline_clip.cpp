#include "instruments/polyline_clip.h"

#include <cmath>

namespace instruments {

namespace {

bool inside(const PlotPoint& p, const ClipBox& b)
{
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

// The point where a->b meets an edge of the box, worked out from the end
// nearer to it: with one end at 1e30 the other end keeps the precision.
PlotPoint onEdge(const PlotPoint& a, const PlotPoint& b, double t, int edge, const ClipBox& box)
{
    const PlotPoint& from = t < 0.5 ? a : b;
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (edge < 2) {
        const double x = edge == 0 ? box.left : box.right;
        return {x, from.y + (x - from.x) / dx * dy};
    }
    const double y = edge == 2 ? box.top : box.bottom;
    return {from.x + (y - from.y) / dy * dx, y};
}

// Liang-Barsky: the part of a->b inside the box, false when none.
bool clipSegment(PlotPoint& a, PlotPoint& b, const ClipBox& box)
{
    double t0 = 0.0, t1 = 1.0;
    int edge0 = -1, edge1 = -1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1)
                return false;
            if (t > t0) {
                t0 = t;
                edge0 = i;
            }
        } else {
            if (t < t0)
                return false;
            if (t < t1) {
                t1 = t;
                edge1 = i;
            }
        }
    }
    const PlotPoint start = edge0 < 0 ? a : onEdge(a, b, t0, edge0, box);
    const PlotPoint end = edge1 < 0 ? b : onEdge(a, b, t1, edge1, box);
    a = start;
    b = end;
    return true;
}

}  // namespace

void ClipPolyline(const std::vector<PlotPoint>& line, const ClipBox& box, ClippedPolyline& out)
{
    out.points.clear();
    out.starts.clear();
    if (line.empty())
        return;
    // One point alone is kept as a piece of two equal points when inside.
    if (line.size() == 1) {
        if (inside(line[0], box)) {
            out.starts.push_back(0);
            out.points.assign({line[0], line[0]});
        }
        return;
    }
    bool open = false;  // the last point written ends the current piece
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        PlotPoint a = line[i], b = line[i + 1];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
            !clipSegment(a, b, box)) {
            open = false;
            continue;
        }
        const bool joins = open && out.points.back().x == a.x && out.points.back().y == a.y;
        if (!joins) {
            out.starts.push_back(out.points.size());
            out.points.push_back(a);
        }
        out.points.push_back(b);
        // The piece goes on only if b was not cut, i.e. the segment left nothing out.
        open = b.x == line[i + 1].x && b.y == line[i + 1].y;
    }
}

}  // namespace instruments
