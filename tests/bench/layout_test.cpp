// A panel window's lines laid out at a scale, as the page places gauges.
#include <gtest/gtest.h>

#include "layout.h"

namespace {

// Checks that a panel line's position and size, and a window's size, are multiplied by the scale
// and rounded to whole pixels. line fills the input for the table of cases, where a size of 0
// means none was given and stays 0.
bench::PanelGauge line(int x, int y, int width, int height)
{
    bench::PanelGauge g;
    g.x = x;
    g.y = y;
    g.width = width;
    g.height = height;
    return g;
}

struct PlacementCase {
    bench::PanelGauge line;
    double scale;
    bench::Placement expected;
    const char* why;
};

TEST(PanelLayout, PlacesEachLineAtTheScaleRoundedToWholePixels)
{
    // At scale 1.5, 75 * 1.5 = 112.5 becomes 113 and -3 * 1.5 = -4.5 becomes -5; at 1.37, 345 *
    // 1.37 = 472.65 becomes 473.
    const PlacementCase cases[] = {
        {line(10, 20, 100, 122), 1, {.x = 10, .y = 20, .width = 100, .height = 122, .scale = 1}, "as written at 1x"},
        {line(10, 20, 100, 122), 2, {.x = 20, .y = 40, .width = 200, .height = 244, .scale = 2}, "doubled"},
        {line(1, 3, 75, 0), 1.5, {.x = 2, .y = 5, .width = 113, .height = 0, .scale = 1.5}, "halves round up; a missing height stays 0"},
        {line(-1, -3, 0, 0), 1.5, {.x = -2, .y = -5, .width = 0, .height = 0, .scale = 1.5}, "negative halves round away from zero; no size given"},
        {line(345, 135, 72, 119), 1.37, {.x = 473, .y = 185, .width = 99, .height = 163, .scale = 1.37}, "an uneven scale"},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::Placement p = bench::panelPlacement(c.line, c.scale);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_EQ(p.scale, c.expected.scale);
    }
}

TEST(PanelLayout, TheWindowSizeScalesAndAWindowWithoutOneHasNone)
{
    int width = -1, height = -1;
    bench::PanelWindow window;
    window.width = 650;
    window.height = 260;
    // 650 * 1.37 = 890.5 goes up to 891, and 260 * 1.37 = 356.2 down to 356.
    bench::panelSize(window, 1.37, width, height);
    EXPECT_EQ(width, 891);
    EXPECT_EQ(height, 356);
    // The outputs still hold 891 and 356, so the zeros must be written, not merely left alone.
    bench::panelSize({}, 2, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace
