#pragma once
// Puts the geometry of one resize event of the main window (main_layout.h)
// on its controls.

#include "monitor/main_layout.h"

namespace monitor {

struct FrmMainControls;

// Moves and sizes what the result names; the rows of the gauge tab, the
// gauges and the temperature plots with their labels follow the tab's height
// in every state.
void applyLayout(FrmMainControls& c, const LayoutResult& r);

}  // namespace monitor
