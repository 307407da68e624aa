/*
 * Writes every channel's column strokes into a 32-bit pixel buffer, each pixel once. begin sets
 * the canvas and forgets the layers, each addLayer cuts one channel's strokes to the canvas rows
 * and keeps the layer only if any stroke is left, and fill then walks the canvas in tiles of 64
 * columns. Within a tile, layers go from the last added down, and a per-column bitmask of rows
 * already written leaves lower layers only the rows still free. DashPattern turns a line style
 * into an on/off table over columns.
 */
#include "instruments/column_raster.h"

#include <algorithm>
#include <cmath>

namespace instruments {

namespace {

// Writes the rows of `range` (bits of one mask word, rows from `rows` down)
// that `covered` does not hold yet, and adds them to it.
inline void paintWord(std::uint64_t& covered, std::uint64_t range, std::uint32_t* rows, std::ptrdiff_t stride,
                      std::uint32_t pixel)
{
    // Only rows not yet covered are written: range 0b1110 against covered 0b0100 gives fresh
    // 0b1010, so rows 1 and 3 of this word.
    std::uint64_t fresh = range & ~covered;
    covered |= fresh;
    while (fresh) {
        rows[__builtin_ctzll(fresh) * stride] = pixel;
        fresh &= fresh - 1;
    }
}

}  // namespace

void ColumnCompositor::begin(const PixelCanvas& canvas)
{
    canvas_ = canvas;
    used_ = 0;
}

ColumnCompositor::Layer& ColumnCompositor::nextLayer(int width, std::uint32_t pixel)
{
    // used_ is raised only in cutToCanvas, and only for a layer that keeps strokes, so an emptied
    // layer's slot is taken again by the next addLayer.
    if (used_ == layers_.size())
        layers_.emplace_back();
    Layer& layer = layers_[used_];
    layer.width = std::max(1, width);
    layer.pixel = pixel;
    return layer;
}

void ColumnCompositor::addLayer(const std::vector<PixelStroke>& strokes, int width, std::uint32_t pixel)
{
    Layer& layer = nextLayer(width, pixel);
    layer.strokes.assign(strokes.begin(), strokes.end());
    cutToCanvas(layer);
}

void ColumnCompositor::addLayer(std::vector<PixelStroke>&& strokes, int width, std::uint32_t pixel)
{
    Layer& layer = nextLayer(width, pixel);
    // The swap hands the caller this slot's old vector, and the clear empties it while its
    // capacity stays.
    layer.strokes.swap(strokes);
    strokes.clear();
    cutToCanvas(layer);
}

void ColumnCompositor::cutToCanvas(Layer& layer)
{
    // Kept with their rows cut to the canvas and counted from its top row.
    PixelStroke* kept = layer.strokes.data();
    for (PixelStroke k : layer.strokes) {
        if (k.top > k.bottom)
            std::swap(k.top, k.bottom);
        // Rows become canvas-relative: with canvas rows 10..109, a stroke on rows 5..20 becomes
        // 0..10. Columns are only tested for overlap here; fill clips them.
        k.top = std::max(k.top, canvas_.top) - canvas_.top;
        k.bottom = std::min(k.bottom, canvas_.bottom - 1) - canvas_.top;
        if (k.top <= k.bottom && k.x + layer.width > canvas_.left && k.x < canvas_.right)
            *kept++ = k;
    }
    layer.strokes.erase(layer.strokes.begin() + (kept - layer.strokes.data()), layer.strokes.end());
    if (!layer.strokes.empty())
        ++used_;
}

void ColumnCompositor::fill()
{
    const int height = canvas_.bottom - canvas_.top;
    if (height <= 0 || used_ == 0)
        return;
    // One mask word per 64 rows, so a height of 100 gives 2 words a column.
    const int words = (height + 63) / 64;
    const std::ptrdiff_t stride = canvas_.stride;
    std::uint32_t* const topRow = canvas_.pixels + canvas_.top * stride;
    // Rows of each pixel column of the tile already written by a layer above.
    covered_.resize(static_cast<std::size_t>(kTileColumns) * static_cast<std::size_t>(words));
    // These cursors only move forward from tile to tile, which holds only while each layer's
    // strokes come in rising x.
    next_.assign(used_, 0);  // first stroke of each layer that may reach this tile
    for (int x0 = canvas_.left; x0 < canvas_.right; x0 += kTileColumns) {
        const int x1 = std::min(canvas_.right, x0 + kTileColumns);
        std::fill(covered_.begin(), covered_.begin() + static_cast<std::ptrdiff_t>(x1 - x0) * words, 0);
        // The last layer added goes first, so a pixel takes the colour of the highest layer that
        // covers it.
        for (std::size_t l = used_; l-- > 0;) {
            const Layer& layer = layers_[l];
            const PixelStroke* strokes = layer.strokes.data();
            const std::size_t count = layer.strokes.size();
            const int width = layer.width;
            const std::uint32_t pixel = layer.pixel;
            std::size_t& i = next_[l];
            while (i < count && strokes[i].x + width <= x0)
                ++i;
            // A stroke that starts left of the tile but reaches into it is painted too; the scan
            // stops at the first stroke starting right of the tile.
            for (std::size_t j = i; j < count && strokes[j].x < x1; ++j) {
                // Rows from the canvas top, so not negative: words by shifts.
                const auto r0 = static_cast<unsigned>(strokes[j].top), r1 = static_cast<unsigned>(strokes[j].bottom);
                const unsigned w0 = r0 / 64, w1 = r1 / 64;
                // Rows 70..130 give words 1 and 2: first keeps bits 6..63 of word 1, and last
                // keeps bits 0..2 of word 2, which are rows 128..130.
                const std::uint64_t first = ~0ULL << (r0 % 64), last = ~0ULL >> (63 - r1 % 64);
                const int c1 = std::min(x1, strokes[j].x + width);
                for (int x = std::max(x0, strokes[j].x); x < c1; ++x) {
                    std::uint64_t* covered =
                        &covered_[static_cast<std::size_t>(x - x0) * static_cast<std::size_t>(words)];
                    std::uint32_t* column = topRow + x;
                    if (w0 == w1) {
                        paintWord(covered[w0], first & last, column + w0 * 64 * stride, stride, pixel);
                        continue;
                    }
                    paintWord(covered[w0], first, column + w0 * 64 * stride, stride, pixel);
                    for (unsigned w = w0 + 1; w < w1; ++w)
                        paintWord(covered[w], ~0ULL, column + w * 64 * stride, stride, pixel);
                    paintWord(covered[w1], last, column + w1 * 64 * stride, stride, pixel);
                }
            }
        }
    }
}

DashPattern::DashPattern(int lineStyle, int lineWidth)
{
    static constexpr int kDash[] = {4, 2};
    static constexpr int kDot[] = {1, 2};
    static constexpr int kDashDot[] = {4, 2, 1, 2};
    static constexpr int kDashDotDot[] = {4, 2, 1, 2, 1, 2};
    const int* pattern = nullptr;
    int count = 0;
    switch (lineStyle) {
    case 1: pattern = kDash; count = 2; break;
    case 2: pattern = kDot; count = 2; break;
    case 3: pattern = kDashDot; count = 4; break;
    case 4: pattern = kDashDotDot; count = 6; break;
    // period_ stays 0, which on() reads as drawn at every column.
    default: return;  // solid
    }
    // Each entry spans that many units of columns, with even entries drawn and odd ones gaps: a
    // dash at width 2 is 8 on and 4 off, a period of 12.
    const int unit = std::clamp(lineWidth, 1, 16);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < pattern[i] * unit; ++k)
            drawn_[period_++] = i % 2 == 0;
}

}  // namespace instruments
