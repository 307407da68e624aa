/*
 * Checks ClipPolyline, which cuts a polyline to a ClipBox and writes the visible parts into a
 * ClippedPolyline. points holds the pieces back to back, and starts holds the index of each
 * piece's first point. piecesOf splits that pair back into separate pieces for the checks. One
 * ClippedPolyline is reused across calls within a test, so each call must replace the earlier
 * result.
 */
#include "instruments/polyline_clip.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace instruments;

namespace {

const ClipBox kBox{0, 0, 100, 100};

// Piece k runs from starts[k] up to the next start, or up to the end of points for the last piece.
// Example: starts {0, 2} with 5 points gives the pieces [0, 2) and [2, 5).
std::vector<std::vector<PlotPoint>> piecesOf(const ClippedPolyline& c)
{
    std::vector<std::vector<PlotPoint>> out;
    for (std::size_t k = 0; k < c.starts.size(); ++k) {
        const std::size_t end = k + 1 < c.starts.size() ? c.starts[k + 1] : c.points.size();
        out.emplace_back(c.points.begin() + c.starts[k], c.points.begin() + end);
    }
    return out;
}

}  // namespace

TEST(PolylineClip, ALineInsideStaysWhole)
{
    ClippedPolyline c;
    ClipPolyline({{1, 1}, {50, 60}, {99, 2}}, kBox, c);
    const auto pieces = piecesOf(c);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].size(), 3u);
}

TEST(PolylineClip, AHugeValueIsCutAtTheEdgeOnTheTrueLine)
{
    // From (10, 50) to (20, -1e30): the visible part is the vertical-ish line
    // up to y = 0 at x = 10 + 10 * 50 / (1e30 + 50), i.e. x stays 10.
    ClippedPolyline c;
    ClipPolyline({{10, 50}, {20, -1e30}, {30, 50}}, kBox, c);
    const auto pieces = piecesOf(c);
    // The far point lies outside the box, so the line becomes two pieces: one down to the edge and
    // one back up from it.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[0][1].y, 0.0);
    EXPECT_NEAR(pieces[0][1].x, 10.0, 1e-9);
    EXPECT_NEAR(pieces[1][0].x, 30.0, 1e-9);
    EXPECT_DOUBLE_EQ(pieces[1][1].y, 50.0);
}

TEST(PolylineClip, ASegmentCrossingTheBoxKeepsItsMiddle)
{
    ClippedPolyline c;
    ClipPolyline({{-50, 50}, {150, 50}}, kBox, c);
    const auto pieces = piecesOf(c);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(pieces[0][0].x, 0.0);
    EXPECT_DOUBLE_EQ(pieces[0][1].x, 100.0);
}

TEST(PolylineClip, OutsideOrNotANumberGivesNothing)
{
    ClippedPolyline c;
    ClipPolyline({{-50, -50}, {-10, 200}}, kBox, c);
    EXPECT_TRUE(c.starts.empty());
    // A NaN point breaks the line. A run of only one point on either side of it gives no piece,
    // while the two points after the NaN in the next call form one piece.
    ClipPolyline({{10, 10}, {NAN, 20}, {30, 30}}, kBox, c);
    EXPECT_TRUE(c.starts.empty());
    ClipPolyline({{10, 10}, {NAN, 20}, {30, 30}, {40, 40}}, kBox, c);
    EXPECT_EQ(piecesOf(c).size(), 1u);
    ClipPolyline({}, kBox, c);
    EXPECT_TRUE(c.starts.empty());
}

TEST(PolylineClip, ASinglePointInsideIsAPieceOfTwoEqualPoints)
{
    ClippedPolyline c;
    ClipPolyline({{5, 5}}, kBox, c);
    ASSERT_EQ(piecesOf(c).size(), 1u);
    // A lone point inside the box is stored twice in points, making one piece of two equal points.
    EXPECT_EQ(c.points.size(), 2u);
    ClipPolyline({{500, 5}}, kBox, c);
    EXPECT_TRUE(c.starts.empty());
}
