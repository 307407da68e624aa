#pragma once
// "Print xy diagram": the strip chart as shown, printed by the chart itself
// with six header lines above it, in Arial 12 pt, with wider top and bottom
// margins. A print that fails is reported by the chart in a message box.

#include <QStringList>

namespace instruments {
class iStripChartX;
}

namespace monitor {

inline constexpr char kRightsNotice[] = "Copyright Tarquen / Tivex. All rights reserved.";

// The six header lines, in print order.
QStringList printHeaderLines();

// Sets the header lines, their font and the margins, prints, and removes the
// header lines again; font and margins stay set on the chart.
void printplot(instruments::iStripChartX& chart);

}  // namespace monitor
