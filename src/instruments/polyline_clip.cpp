#include "instruments/polyline_clip.h"

#include <cmath>

namespace instruments {

namespace {

bool inside(const PlotPoint& p, const ClipBox& b)
{
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

// Liang-Barsky: the part of a->b inside the box, false when none.
bool clipSegment(PlotPoint& a, PlotPoint& b, const ClipBox& box)
{
    double t0 = 0.0, t1 = 1.0;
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
            if (t > t0)
                t0 = t;
        } else {
            if (t < t0)
                return false;
            if (t < t1)
                t1 = t;
        }
    }
    const PlotPoint start{a.x + t0 * dx, a.y + t0 * dy};
    const PlotPoint end{a.x + t1 * dx, a.y + t1 * dy};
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
