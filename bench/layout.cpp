/*
 * Turns the units of gauge lines and windows into panel pixels, and sizes the box for a gauge the
 * bench lacks.
 */
#include "layout.h"

namespace bench {

void foreignSize(const PanelGauge& g, int& width, int& height)
{
    width = g.width.value_or(unknownSide);
    height = g.height.value_or(width);
}

namespace {

// The cast cuts toward zero, so the half takes the sign of units: -3 at 0.5 is -1.5, then -2.0,
// giving -2.
int scaled(int units, double scale) { return int(units * scale + (units < 0 ? -0.5 : 0.5)); }

} // namespace

Placement panelPlacement(const PanelGauge& g, double scale)
{
    return {.x = scaled(g.x, scale), .y = scaled(g.y, scale), .width = g.width ? scaled(*g.width, scale) : 0,
            .height = g.height ? scaled(*g.height, scale) : 0, .scale = scale};
}

void panelSize(const PanelWindow& window, double scale, int& width, int& height)
{
    const bool given = window.width > 0 && !window.noArea;
    width = given ? scaled(window.width, scale) : 0;
    height = given ? scaled(window.height, scale) : 0;
}

} // namespace bench
