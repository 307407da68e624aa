/*
 * Checks a compositor that paints layers of vertical strokes into a clipped pixel buffer, and the
 * dash patterns drawn along columns. Each picture follows one order: begin binds a canvas,
 * addLayer queues strokes of one width and one pixel value with x rising, and fill writes the
 * pixels, a later layer lying over an earlier one. The tests read the result back as rows of
 * characters, as single pixel values or as counts.
 */
#include "instruments/column_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace instruments;

namespace {

// A 10 x 8 canvas whose writable part is columns 2..7, rows 1..6.
struct Canvas {
    // Ten columns by eight rows, all zero, so any nonzero pixel after fill was written by a
    // stroke.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(80, 0);
    // After the buffer come the row stride 10 and the clip as left 2, top 1, right 8 and bottom 7,
    // right and bottom excluded, which is why the writable part ends at column 7 and row 6.
    PixelCanvas view{pixels.data(), 10, 2, 1, 8, 7};

    // Shows one pixel row as ten characters, '#' for a written pixel and '.' for zero, so a whole
    // row can be compared at once.
    std::string row(int y) const
    {
        std::string s;
        for (int x = 0; x < 10; ++x)
            s += pixels[y * 10 + x] ? '#' : '.';
        return s;
    }
};

}  // namespace

TEST(ColumnRaster, AStrokeFillsItsRowsAndColumnsInsideTheClip)
{
    Canvas c;
    ColumnCompositor k;
    k.begin(c.view);
    k.addLayer({{3, 4, 2}, {7, 0, 100}}, 2, 1);  // rows either way round; the second cut to column 7, rows 1..6
    k.fill();
    // Row 0 lies above the clip top, so even the tall stroke leaves it blank; rows 2 to 4 also
    // carry the first stroke in columns 3 and 4, x 3 plus width 2.
    EXPECT_EQ(c.row(0), "..........");
    EXPECT_EQ(c.row(1), ".......#..");
    EXPECT_EQ(c.row(2), "...##..#..");
    EXPECT_EQ(c.row(4), "...##..#..");
    EXPECT_EQ(c.row(5), ".......#..");
    EXPECT_EQ(c.row(6), ".......#..");
    EXPECT_EQ(c.row(7), "..........");
}

TEST(ColumnRaster, ALaterLayerLiesOnTopAndEachPixelIsWrittenOnce)
{
    Canvas c;
    ColumnCompositor k;
    k.begin(c.view);
    k.addLayer({{2, 1, 6}, {3, 1, 6}, {4, 1, 6}}, 1, 1);
    // Width 2 from x 3 covers columns 3 and 4 in rows 3 and 4 over the value 1; column 2 and row 2
    // keep the first layer, and column 5 was never painted.
    k.addLayer({{3, 3, 4}}, 2, 2);
    k.fill();
    auto at = [&](int x, int y) { return c.pixels[y * 10 + x]; };
    EXPECT_EQ(at(2, 3), 1u);
    EXPECT_EQ(at(3, 3), 2u);
    EXPECT_EQ(at(4, 4), 2u);
    EXPECT_EQ(at(3, 2), 1u);
    EXPECT_EQ(at(5, 3), 0u);
}

TEST(ColumnRaster, ANewPictureStartsWithoutTheLayersOfTheLast)
{
    Canvas first, second;
    ColumnCompositor k;
    k.begin(first.view);
    k.addLayer({{2, 1, 6}}, 1, 1);
    k.fill();
    // Calling begin with another canvas must drop the first picture's layer; a blank row 1 on the
    // second canvas shows column 2 was not repainted there.
    k.begin(second.view);
    k.addLayer({{5, 2, 2}}, 1, 3);
    k.fill();
    EXPECT_EQ(second.row(1), "..........");
    EXPECT_EQ(second.row(2), ".....#....");
}

TEST(ColumnRaster, TallCanvasesSpanSeveralMaskWords)
{
    std::vector<std::uint32_t> pixels(3 * 200, 0);
    // Three columns by 200 rows with the clip covering the whole buffer, so a stroke in column 1
    // can run over most of the rows.
    PixelCanvas view{pixels.data(), 3, 0, 0, 3, 200};
    ColumnCompositor k;
    k.begin(view);
    k.addLayer({{1, 10, 190}}, 1, 7);
    k.addLayer({{1, 60, 70}, {1, 128, 128}}, 1, 9);  // x rising is the rule, equal x allowed
    k.fill();
    int sevens = 0, nines = 0;
    for (int y = 0; y < 200; ++y) {
        sevens += pixels[y * 3 + 1] == 7;
        nines += pixels[y * 3 + 1] == 9;
    }
    // Layer 9 covers rows 60..70 (11 pixels) plus row 128, so 12; layer 7's rows 10..190 are 181
    // pixels, 12 of them overlaid.
    EXPECT_EQ(nines, 12);
    EXPECT_EQ(sevens, 181 - 12);
    // Rows 63 and 64 lie either side of a multiple of 64, both inside the 60..70 stroke, so the
    // top layer must hold across that boundary.
    EXPECT_EQ(pixels[63 * 3 + 1], 9u);
    EXPECT_EQ(pixels[64 * 3 + 1], 9u);
}

// Random layers on a canvas many tiles wide: the same pixels as painting
// every stroke of every layer in order, the last on top.
TEST(ColumnRaster, LayersComposeAsIfPaintedInOrder)
{
    constexpr int kWidth = 300, kHeight = 150;
    // Only the clip bounds are used from this; the pixel pointer is set on a copy, and the
    // reference painter reads the same bounds.
    const PixelCanvas clip{nullptr, kWidth, 5, 3, 290, 141};
    std::mt19937 rng(11);
    // Columns and rows reach past the canvas on both sides so strokes are cut at every edge, and a
    // step of 0 gives strokes with equal x.
    std::uniform_int_distribution<int> column(-4, kWidth + 2), row(-20, kHeight + 20), width(1, 3), step(0, 3);
    std::vector<std::uint32_t> composed(kWidth * kHeight, 0), painted(kWidth * kHeight, 0);
    PixelCanvas view = clip;
    view.pixels = composed.data();
    ColumnCompositor k;
    k.begin(view);
    for (std::uint32_t layer = 1; layer <= 12; ++layer) {
        std::vector<PixelStroke> strokes;
        for (int x = column(rng) / 2 - 4; x < kWidth + 2; x += step(rng))  // x rising, some equal
            strokes.push_back({x, row(rng), row(rng)});
        const int w = width(rng);
        k.addLayer(strokes, w, layer);
        // Reference result: each stroke painted in full over earlier ones, its ends sorted, rows
        // clamped to the clip inclusive and columns x up to x plus width cut to the clip's
        // half-open range.
        for (const PixelStroke& s : strokes) {
            const int top = std::max(std::min(s.top, s.bottom), clip.top);
            const int bottom = std::min(std::max(s.top, s.bottom), clip.bottom - 1);
            for (int x = std::max(s.x, clip.left); x < std::min(s.x + w, clip.right); ++x)
                for (int y = top; y <= bottom; ++y)
                    painted[y * kWidth + x] = layer;
        }
    }
    k.fill();
    int differing = 0;
    for (std::size_t i = 0; i < composed.size(); ++i)
        differing += composed[i] != painted[i];
    EXPECT_EQ(differing, 0);
}

TEST(ColumnRaster, RowsFarOffTheScaleStayFinite)
{
    // rowOf rounds to the nearest row, 4.5 going up, clamps far values to plus or minus one
    // million and maps NaN to 0, so any double gives a usable int.
    EXPECT_EQ(ColumnCompositor::rowOf(4.4), 4);
    EXPECT_EQ(ColumnCompositor::rowOf(4.5), 5);
    EXPECT_EQ(ColumnCompositor::rowOf(-1e30), -1000000);
    EXPECT_EQ(ColumnCompositor::rowOf(1e30), 1000000);
    EXPECT_EQ(ColumnCompositor::rowOf(NAN), 0);
    Canvas c;
    ColumnCompositor k;
    k.begin(c.view);
    // Only the first stroke reaches the clip: its rows are cut to 1..6 in column 4, rows 50..60
    // lie below the clip, and columns 0 and -5 lie left of column 2.
    k.addLayer({{4, ColumnCompositor::rowOf(-1e30), ColumnCompositor::rowOf(1e30)}, {5, 50, 60}, {0, 2, 3}, {-5, 2, 3}}, 1, 1);
    k.fill();
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(c.row(y), y >= 1 && y <= 6 ? "....#....." : "..........") << y;
}

TEST(ColumnRaster, DashPatternsAlongTheColumns)
{
    auto pattern = [](int style, int width) {
        std::string s;
        for (int x = 0; x < 12; ++x)
            s += DashPattern(style, width).on(x) ? '#' : '.';
        return s;
    };
    // Style 0 is solid, 1 repeats four on and two off, 2 one on and two off, 3 starts again with a
    // dash at column 9, width 2 doubles each length, and style 9 draws solid.
    EXPECT_EQ(pattern(0, 1), "############");
    EXPECT_EQ(pattern(1, 1), "####..####..");
    EXPECT_EQ(pattern(2, 1), "#..#..#..#..");
    EXPECT_EQ(pattern(3, 1), "####..#..###");
    EXPECT_EQ(pattern(4, 1), "####..#..#..");
    EXPECT_EQ(pattern(1, 2), "########....");
    EXPECT_EQ(pattern(9, 1), "############");
    EXPECT_FALSE(DashPattern(1, 1).on(-2));  // left of the area the pattern goes on
    // Column -6 is one six-column period left of 0 and is on like column 0, while -2 matches the
    // gap at column 4.
    EXPECT_TRUE(DashPattern(1, 1).on(-6));
}

TEST(ColumnRaster, AWalkAlongRisingColumnsAgreesWithThePattern)
{
    // Steps of one column, gaps, and a start left of the area.
    const std::vector<int> columns = {-7, -6, -5, 0, 1, 2, 3, 4, 5, 9, 10, 11, 40, 41, 42, 43, 44, 45, 46, 47, 200};
    // A fresh walk per style and width is checked against the stateless on() at every column, so
    // whatever it carries between calls must follow jumps as well as single steps.
    for (int style : {0, 1, 2, 3, 4}) {
        for (int width : {1, 2}) {
            const DashPattern dashes(style, width);
            DashPattern::Walk walk(dashes);
            for (int c : columns)
                EXPECT_EQ(walk.on(c), dashes.on(c)) << style << " " << width << " " << c;
        }
    }
}
