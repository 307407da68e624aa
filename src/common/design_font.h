#pragma once
// The face the windows are laid out for. The layouts were drawn for Arial (and
// its screen twin MS Sans Serif); Liberation Sans has Arial's metrics, so every
// caption keeps the room it was drawn with.

#include <QFont>

namespace common {

inline constexpr char kDesignFontFamily[] = "Liberation Sans";

inline QFont designFont(double pointSize, bool bold = false)
{
    QFont font(QString::fromLatin1(kDesignFontFamily));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace common
