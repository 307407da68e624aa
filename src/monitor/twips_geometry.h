#pragma once
// Placing the windows' controls: geometry is given in twips, as the layout is
// drawn, and converted to pixels here.

#include "common/twips.h"

#include <QWidget>
#include <optional>

namespace monitor {

inline void placeTw(QWidget* w, double left, double top, double width, double height)
{
    using common::twipsToPx;
    w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

// Moves w; a coordinate left empty stays as it is.
inline void moveTw(QWidget* w, std::optional<double> left, std::optional<double> top)
{
    w->move(left ? common::twipsToPx(*left) : w->x(), top ? common::twipsToPx(*top) : w->y());
}

}  // namespace monitor
