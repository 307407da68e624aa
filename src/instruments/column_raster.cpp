#include "instruments/column_raster.h"

#include <algorithm>
#include <cmath>

namespace instruments {

void ColumnCompositor::begin(const PixelCanvas& canvas)
{
    canvas_ = canvas;
    used_ = 0;
}

void ColumnCompositor::addLayer(const std::vector<PixelStroke>& strokes, int width, std::uint32_t pixel)
{
    if (used_ == layers_.size())
        layers_.emplace_back();
    Layer& layer = layers_[used_];
    layer.strokes.clear();
    layer.width = std::max(1, width);
    layer.pixel = pixel;
    for (PixelStroke k : strokes) {
        if (k.top > k.bottom)
            std::swap(k.top, k.bottom);
        k.top = std::max(k.top, canvas_.top);
        k.bottom = std::min(k.bottom, canvas_.bottom - 1);
        if (k.top <= k.bottom && k.x + layer.width > canvas_.left && k.x < canvas_.right)
            layer.strokes.push_back(k);
    }
    if (!layer.strokes.empty())
        ++used_;
}

void ColumnCompositor::fill()
{
    const int height = canvas_.bottom - canvas_.top;
    if (height <= 0 || used_ == 0)
        return;
    // Rows of the current pixel column already written by a layer above.
    covered_.assign(static_cast<std::size_t>(height + 63) / 64, 0);
    next_.assign(used_, 0);  // first stroke of each layer not yet passed
    const std::size_t words = covered_.size();
    // The bits of the last word that stand for rows of the canvas.
    const std::uint64_t lastWordRows = height % 64 == 0 ? ~0ULL : (1ULL << (height % 64)) - 1;
    for (int x = canvas_.left; x < canvas_.right; ++x) {
        std::fill(covered_.begin(), covered_.end(), 0);
        std::size_t full = 0;  // words whose rows are all written
        for (std::size_t l = used_; l-- > 0 && full < words;) {
            const Layer& layer = layers_[l];
            const std::size_t count = layer.strokes.size();
            std::size_t& i = next_[l];
            while (i < count && layer.strokes[i].x + layer.width <= x)
                ++i;
            for (std::size_t j = i; j < count && layer.strokes[j].x <= x; ++j) {
                const int r0 = layer.strokes[j].top - canvas_.top;
                const int r1 = layer.strokes[j].bottom - canvas_.top;
                for (int w = r0 / 64; w <= r1 / 64; ++w) {
                    const int lo = std::max(r0, w * 64) - w * 64;
                    const int hi = std::min(r1, w * 64 + 63) - w * 64;
                    const std::uint64_t range = (hi == 63 ? ~0ULL : (1ULL << (hi + 1)) - 1) & ~((1ULL << lo) - 1);
                    std::uint64_t fresh = range & ~covered_[w];
                    if (!fresh)
                        continue;
                    covered_[w] |= range;
                    const std::uint64_t all = static_cast<std::size_t>(w) + 1 == words ? lastWordRows : ~0ULL;
                    full += (covered_[w] & all) == all;
                    std::uint32_t* column = canvas_.pixels + (canvas_.top + w * 64) * canvas_.stride + x;
                    while (fresh) {
                        const int bit = __builtin_ctzll(fresh);
                        fresh &= fresh - 1;
                        column[bit * canvas_.stride] = layer.pixel;
                    }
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
    default: return;  // solid
    }
    const int unit = std::clamp(lineWidth, 1, 16);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < pattern[i] * unit; ++k)
            drawn_[period_++] = i % 2 == 0;
}

}  // namespace instruments
