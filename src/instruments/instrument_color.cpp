/*
 * Converts between the kit's 24-bit colours, red in the low byte, and QColor; bits above 24 are
 * ignored.
 */
#include "instruments/instrument_color.h"

namespace instruments {

QColor toQColor(Color c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

Color fromQColor(const QColor& c)
{
    return static_cast<Color>(c.red()) | static_cast<Color>(c.green()) << 8 | static_cast<Color>(c.blue()) << 16;
}

}  // namespace instruments
