#pragma once
// Window geometry is kept in twips, as the layout is specified; 15 twips are
// one pixel at 96 dots per inch.

#include <cmath>

namespace common {

inline constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPx(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double pxToTwips(int px) { return px * kTwipsPerPixel; }

}  // namespace common
