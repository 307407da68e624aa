#pragma once
// Writes the strip chart's column strokes straight into 32-bit pixels. A day
// of 96 noisy channels is millions of stroke pixels a repaint; a general line
// rasteriser spends several nanoseconds a pixel on them (and far more on
// 2-pixel pens). Here the strokes of all channels are laid a tile of pixel
// columns at a time, from the channel on top down, and each pixel is written
// once: a tile's pixels and its mask of written rows stay in the caches, and
// each layer's strokes in it are one short run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace instruments {

struct PixelCanvas {
    std::uint32_t* pixels = nullptr;  // row 0, column 0
    std::ptrdiff_t stride = 0;        // pixels from one row to the next
    // Pixels that may be written: columns left..right-1, rows top..bottom-1.
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Columns x .. x + width - 1 (width of the layer), rows top .. bottom.
struct PixelStroke {
    int x;
    int top;
    int bottom;
};

// Kept from one repaint to the next, so that its buffers are reused.
class ColumnCompositor {
public:
    // Starts a picture on that canvas, without layers.
    void begin(const PixelCanvas& canvas);
    // One channel's strokes, x rising, above the layers added before it.
    // Rows are cut to the canvas here; a stroke whose rows are empty is dropped.
    void addLayer(const std::vector<PixelStroke>& strokes, int width, std::uint32_t pixel);
    // The same, taking the strokes' vector over without a copy; `strokes` is
    // left empty, with room that the caller may fill again.
    void addLayer(std::vector<PixelStroke>&& strokes, int width, std::uint32_t pixel);
    // Writes the pixels of every layer: each pixel once, from the top layer.
    void fill();

    // Row on the canvas of a value at y (rounded to the nearest row), kept
    // finite for values far off the scale.
    static int rowOf(double y)
    {
        if (std::isnan(y))
            return 0;
        // Truncation of a number made positive is its floor, and cheap.
        constexpr double kShift = 1 << 21;
        return static_cast<int>(std::clamp(y, -1e6, 1e6) + 0.5 + kShift) - static_cast<int>(kShift);
    }

private:
    static constexpr int kTileColumns = 64;
    struct Layer {
        std::vector<PixelStroke> strokes;
        int width = 1;
        std::uint32_t pixel = 0;
    };
    Layer& nextLayer(int width, std::uint32_t pixel);
    void cutToCanvas(Layer& layer);

    PixelCanvas canvas_;
    std::vector<Layer> layers_;  // the first `used_` are this picture's
    std::size_t used_ = 0;
    std::vector<std::uint64_t> covered_;
    std::vector<std::size_t> next_;
};

// Where a line of a style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot;
// others solid) is drawn along the pixel columns, with the dash lengths of
// the painter's pens (dash 4, dot 1, gap 2 line widths).
class DashPattern {
public:
    DashPattern(int lineStyle, int lineWidth);
    bool on(int column) const
    {
        if (period_ == 0)
            return true;
        const int at = column % period_;
        return drawn_[at < 0 ? at + period_ : at];
    }

    // on() for rising columns, as a channel's strokes come: a step of one
    // column moves the place in the pattern on without a division.
    class Walk {
    public:
        explicit Walk(const DashPattern& pattern) : pattern_(pattern) {}
        bool on(int column)
        {
            if (pattern_.period_ == 0)
                return true;
            if (column == column_ + 1) {
                if (++at_ == pattern_.period_)
                    at_ = 0;
            } else {
                at_ = column % pattern_.period_;
                at_ += at_ < 0 ? pattern_.period_ : 0;
            }
            column_ = column;
            return pattern_.drawn_[at_];
        }

    private:
        const DashPattern& pattern_;
        int column_ = -2;  // none yet: the first column is worked out
        int at_ = 0;
    };

private:
    int period_ = 0;
    bool drawn_[6 * 2 * 4 * 4] = {};  // longest pattern, 12 units, at most 16 columns a unit
};

}  // namespace instruments
