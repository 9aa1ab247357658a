// A panel window laid out on the page's bench at a scale (web/api.cpp):
// where each gauge of the window stands and the size it is shown at, in
// panel pixels. For lines that give every size this is where the command
// line's layOutWindow (panel_window.h) places them too, and both draw a
// gauge the bench does not have as a box of foreignSize.
#pragma once

#include "bench.h"
#include "panel_config.h"

namespace bench {

// The side, in units, of a box standing for a gauge the bench does not have
// when its line gives no width: the gauge's default size is its module's,
// unknown here.
constexpr int unknownSide = 64;

// The size in units of the box for a gauge the bench does not have: the
// line's width and height; no width: unknownSide; no height: the width.
void foreignSize(const PanelGauge& gauge, int& width, int& height);

// Positions round to the nearest pixel (halves away from zero), sizes to the
// nearest pixel; a size the line leaves out stays 0 (the bitmap's, scaled).
// A line with no area (gauge.hasArea()) is not placed at all.
Placement panelPlacement(const PanelGauge& gauge, double scale);
// The window's size_mm scaled, or 0 x 0 when it has none (or no area).
void panelSize(const PanelWindow& window, double scale, int& width, int& height);

} // namespace bench
