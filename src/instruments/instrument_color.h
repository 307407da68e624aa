#pragma once
// Colours of the instrument kit: 24-bit values with red in the low byte
// (255 red, 0x00FF00 green, 0xFF0000 blue), as the window code passes them.

#include <QColor>

#include <cstdint>

namespace instruments {

using Color = std::uint32_t;

QColor toQColor(Color c);
Color fromQColor(const QColor& c);

}  // namespace instruments
