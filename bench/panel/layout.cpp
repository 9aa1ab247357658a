/*
 * Scales gauge positions and window sizes from units to panel pixels.
 */
#include "layout.h"

namespace bench {

Placement panelPlacement(const PanelGauge& g, double scale)
{
    // The cast cuts toward zero, so a negative position subtracts its half: -3 at 0.5 gives -2.
    return {.x = int(g.x * scale + (g.x < 0 ? -0.5 : 0.5)), .y = int(g.y * scale + (g.y < 0 ? -0.5 : 0.5)),
            .width = g.width > 0 ? int(g.width * scale + 0.5) : 0,
            .height = g.height > 0 ? int(g.height * scale + 0.5) : 0, .scale = scale};
}

void panelSize(const PanelWindow& window, double scale, int& width, int& height)
{
    width = window.width > 0 ? int(window.width * scale + 0.5) : 0;
    height = window.width > 0 ? int(window.height * scale + 0.5) : 0;
}

} // namespace bench
