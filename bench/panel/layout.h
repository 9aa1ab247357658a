// A panel window laid out on the page's bench at a scale (web/api.cpp):
// where each gauge of the window stands and the size it is shown at, in
// panel pixels. For lines that give every size this is where the command
// line's layOutWindow (panel_window.h) places them too.
#pragma once

#include "values.h"
#include "panel_config.h"

namespace bench {

// Positions round to the nearest pixel (halves away from zero), sizes to the
// nearest pixel; a size the line leaves out stays 0 (the bitmap's, scaled).
Placement panelPlacement(const PanelGauge& gauge, double scale);
// The window's size_mm scaled, or 0 x 0 when it has none.
void panelSize(const PanelWindow& window, double scale, int& width, int& height);

} // namespace bench
