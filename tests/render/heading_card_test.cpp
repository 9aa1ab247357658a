// The compass and the course deviation indicator drawn by the bench, both
// gauges of one module on one panel: the card turned by the heading, the
// course ring and its readout set by clicks on the knob, the day and night
// looks, the deviation bar's place for the heading's departure from the
// course, and panel window 57.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "picture.h"

namespace {

using render::artwork;
using render::Spot;

// Compass elements by list position: background, night bowl, day bowl,
// card, night bezel, day bezel, course ring, readout, model plate.
constexpr size_t nightBowl = 1, dayBowl = 2, card = 3, nightBezel = 4, dayBezel = 5, ring = 6, readout = 7,
                 plate = 8;
// Indicator elements by list position: body, night overlay, day bar, night bar.
constexpr size_t nightOverlay = 1, dayBar = 2, nightBar = 3;

constexpr Spot compassCentre = {138, 138};
constexpr const char* module = "ORV_HeadingCard";

// The indicator's bars: rows 15 to 34, solid white by day, solid green by night.
constexpr render::Box barRows = {0, 15, 300, 20};
bool isWhiteBar(uint32_t p) { return p == bench::rgba(255, 255, 255); }
bool isGreenBar(uint32_t p) { return p == bench::rgba(153, 198, 81); }

// Both gauges of the module on one panel, the indicator below the compass.
struct Panel {
    bench::Bench bench{render::benchOptions()};
    bench::Gauge& compass = bench.add(module, "Compass_ZP-4");
    bench::Gauge& indicator = bench.add(module, "ZP-4_Indicator", {.x = 0, .y = 300});

    void click(bench::Gauge& gauge, int x, int y)
    {
        gauge.press(x, y);
        gauge.release();
    }
    // Clicks on the left part of the knob step the course up, on the right part down.
    void stepCourse(int steps)
    {
        for (int k = 0; k < (steps < 0 ? -steps : steps); ++k) click(compass, steps > 0 ? 90 : 180, 250);
    }
};

// Where the card's red N stands: the card's own red pixels beyond the end of
// its north-south line (56 pixels from the pivot), seen from the centre.
render::Trace northLetter(bench::Gauge& compass)
{
    return render::trace(compass.render(), render::renderWithout(compass, card), compassCentre, 58, 78,
                         render::isRed);
}

// Where the ring's red V stands, among its marks 91 to 127 pixels out.
render::Trace ringIndex(bench::Gauge& compass)
{
    return render::trace(compass.render(), render::renderWithout(compass, ring), compassCentre, 88, 128,
                         render::isRed);
}

TEST(CompassOnTheBench, TheCardTurnsByMinusTheHeading)
{
    struct Case {
        double heading;
        double cardAngle;
        double north; // direction of the N on screen
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {  0,    0,  -90, "heading 0: the card as drawn, N under the index at the top"},
        { 90,  -90,  180, "heading 90: the card turned a quarter anticlockwise, N on the left, E under the index"},
        {180, -180,   90, "heading 180: N at the bottom"},
        {270, -270,    0, "heading 270: N on the right"},
        {359, -359,  -89, "heading 359: N one degree right of the index"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Panel panel;
        panel.bench.set("heading", c.heading);
        panel.bench.update();
        EXPECT_NEAR(panel.compass.elementViews()[card].angle, c.cardAngle, 1e-9);
        const render::Trace n = northLetter(panel.compass);
        ASSERT_GT(n.pixels, 20);
        EXPECT_NEAR(render::turnBetween(c.north, n.direction), 0, 2) << "N points at " << n.direction;
    }
}

TEST(CompassOnTheBench, KnobClicksStepTheCourseRingOneDegree)
{
    struct Case {
        int x, y;
        int course;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {180, 250, 359, "the right part steps down: 0 to 359"},
        { 90, 250,   0, "the left part steps up: 359 to 0"},
        { 90, 250,   1, "and on"},
        {137, 250,   1, "x 135 to 139 lies between the two parts"},
        {224, 279,   0, "the right part's last pixel"},
        { 50, 220,   1, "the left part's first pixel"},
        {134, 279,   2, "the left part's last pixel"},
        { 49, 250,   2, "x 49 lies left of the knob"},
        { 90, 219,   2, "y 219 lies above it"},
    };
    // clang-format on
    Panel panel;
    panel.bench.update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        panel.click(panel.compass, c.x, c.y);
        panel.bench.update();
        const std::vector<bench::ElementView> views = panel.compass.elementViews();
        EXPECT_NEAR(views[ring].angle, c.course, 1e-9) << "the ring turns anticlockwise by the course";
        const render::Trace v = ringIndex(panel.compass);
        ASSERT_GT(v.pixels, 5);
        EXPECT_NEAR(render::turnBetween(-90 - c.course, v.direction), 0, 2) << "the V points at " << v.direction;
    }
}

TEST(CompassOnTheBench, AtTheSetHeadingTheCardsNorthStandsUnderTheRingsIndex)
{
    for (int course : {45, 300}) {
        SCOPED_TRACE("course and heading " + std::to_string(course));
        Panel panel;
        panel.stepCourse(course > 180 ? course - 360 : course);
        panel.bench.set("heading", course);
        panel.bench.update();
        const render::Trace n = northLetter(panel.compass), v = ringIndex(panel.compass);
        EXPECT_NEAR(render::turnBetween(-90 - course, n.direction), 0, 2);
        EXPECT_NEAR(render::turnBetween(n.direction, v.direction), 0, 2);
    }
}

// The readout's box (1, 2, 55 x 23) over the see-through corner of the
// background: what is drawn there is the plate or the text.
constexpr render::Box readoutBox = {1, 2, 55, 23};

TEST(CompassOnTheBench, TheReadoutShowsTheCourseOnlyWithThePlateOpen)
{
    Panel panel;
    const bench::Bitmap& plateArt = artwork(module, 0x1700);
    panel.bench.update();
    EXPECT_EQ(panel.compass.elementViews()[readout].text, "  0");
    EXPECT_EQ(render::misplacedPixels(panel.compass.render(), plateArt, 0, 0), 0) << "the plate covers the readout";

    panel.stepCourse(45);
    panel.bench.update();
    EXPECT_EQ(panel.compass.elementViews()[readout].text, " 45");
    EXPECT_EQ(render::misplacedPixels(panel.compass.render(), plateArt, 0, 0), 0) << "still covered";

    panel.click(panel.compass, 30, 12);
    EXPECT_EQ(panel.compass.elementViews()[plate].state, 0) << "the plate moves at the next update";
    panel.bench.update();
    EXPECT_EQ(panel.compass.elementViews()[plate].state, 1);
    EXPECT_GT(render::misplacedPixels(panel.compass.render(), plateArt, 0, 0), 1000) << "the plate has gone";

    // "%3d", centred in the box: a character of the font at a 23-pixel line
    // is about 12.6 pixels wide, so the three cells start near x 10, 23, 35.
    struct Case {
        int steps;
        const char* text;
        int inkFrom, inkTo; // the columns the glyphs' ink may take
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {   0, " 45", 21, 48, "two characters right-aligned in three: no ink in the first cell"},
        { -45, "  0", 34, 48, "0 as two spaces and 0: ink only in the third cell"},
        {   7, "  7", 34, 48, "7 likewise"},
        {  -8, "359",  9, 48, "359 fills all three"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        panel.stepCourse(c.steps);
        panel.bench.update();
        EXPECT_EQ(panel.compass.elementViews()[readout].text, c.text);
        const bench::Image picture = panel.compass.render();
        const render::Box ink = render::boxOf(picture, readoutBox, render::isOpaque);
        ASSERT_GT(ink.width, 0) << "the readout shows";
        EXPECT_GE(ink.x, c.inkFrom);
        EXPECT_LE(ink.x + ink.width - 1, c.inkTo);
        EXPECT_GE(ink.y, readoutBox.y + 2) << "centred vertically";
        EXPECT_LE(ink.y + ink.height, readoutBox.y + readoutBox.height - 2);
        const render::Box outside = render::boxOf(picture, {0, 0, 57, 26}, render::isOpaque);
        EXPECT_GE(outside.x, readoutBox.x) << "nothing drawn outside the box";
        EXPECT_LE(outside.x + outside.width, readoutBox.x + readoutBox.width);
    }

    panel.click(panel.compass, 59, 23); // the plate area's last pixel
    panel.bench.update();
    EXPECT_EQ(render::misplacedPixels(panel.compass.render(), plateArt, 0, 0), 0) << "the plate covers it again";
}

// The day and night looks of both gauges: which bowl, bezel and bar the
// pictures show, and which elements are hidden.
void expectLook(Panel& panel, bool night)
{
    const std::vector<bench::ElementView> compass = panel.compass.elementViews();
    EXPECT_EQ(compass[nightBowl].hidden, !night);
    EXPECT_EQ(compass[dayBowl].hidden, night);
    EXPECT_FALSE(compass[card].hidden);
    EXPECT_EQ(compass[nightBezel].hidden, !night);
    EXPECT_EQ(compass[dayBezel].hidden, night);
    EXPECT_FALSE(compass[ring].hidden);
    const std::vector<bench::ElementView> indicator = panel.indicator.elementViews();
    EXPECT_EQ(indicator[nightOverlay].hidden, !night);
    EXPECT_EQ(indicator[dayBar].hidden, night);
    EXPECT_EQ(indicator[nightBar].hidden, !night);

    const bench::Image picture = panel.compass.render();
    const bench::Bitmap &day = artwork(module, 0x1100), &dark = artwork(module, 0x1200);
    const bench::Bitmap &dayRim = artwork(module, 0x1400), &darkRim = artwork(module, 0x1500);
    // The card, the bezel's aperture and hub and the ring lie over parts of
    // the bowl; none of the other look's pixels may show.
    EXPECT_GE(render::showsRatherThan(picture, night ? dark : day, night ? day : dark), 0.5) << "the bowl";
    EXPECT_LE(render::showsRatherThan(picture, night ? day : dark, night ? dark : day), 0.1) << "the bowl";
    EXPECT_GE(render::showsRatherThan(picture, night ? darkRim : dayRim, night ? dayRim : darkRim), 0.8) << "the bezel";
    EXPECT_LE(render::showsRatherThan(picture, night ? dayRim : darkRim, night ? darkRim : dayRim), 0.1) << "the bezel";

    const bench::Image strip = panel.indicator.render();
    EXPECT_EQ(render::boxOf(strip, barRows, isWhiteBar).width, night ? 0 : 5) << "the white day bar";
    EXPECT_EQ(render::boxOf(strip, barRows, isGreenBar).width, night ? 5 : 0) << "the green night bar";
    // The overlay lies over the body's strip and centre mark; the bars
    // cover 5 x 20 pixels of the body, nothing of the overlay.
    if (night) {
        EXPECT_EQ(render::misplacedPixels(strip, artwork(module, 0x1900), 0, 0), 0) << "the night overlay";
    } else {
        EXPECT_GT(render::misplacedPixels(strip, artwork(module, 0x1900), 0, 0), 100) << "no night overlay";
        EXPECT_LE(render::misplacedPixels(strip, artwork(module, 0x1800), 0, 0), 100) << "the body as drawn";
    }
}

TEST(HeadingCardOnTheBench, PanelLightsSwitchBothGaugesAtTheNextUpdate)
{
    Panel panel;
    {
        SCOPED_TRACE("before the first update nothing is hidden: the day look lies over the night look");
        const bench::Image picture = panel.compass.render();
        EXPECT_GE(render::showsRatherThan(picture, artwork(module, 0x1400), artwork(module, 0x1500)), 0.8);
        EXPECT_LE(render::showsRatherThan(picture, artwork(module, 0x1500), artwork(module, 0x1400)), 0.1);
        const bench::Image strip = panel.indicator.render();
        EXPECT_EQ(render::misplacedPixels(strip, artwork(module, 0x1900), 0, 0), 0) << "the night overlay over the body";
        EXPECT_EQ(render::boxOf(strip, barRows, isGreenBar).width, 5) << "the night bar over the day bar";
        EXPECT_EQ(render::boxOf(strip, barRows, isWhiteBar).width, 0);
    }
    struct Case {
        double lights;
        bool night;
        const char* why;
    };
    const Case cases[] = {
        {0, false, "token 10 at 0: the day look"},
        {1, true, "1: the night look"},
        {0.5, true, "any value but 0 is night"},
        {0, false, "back to day"},
        {-1, true, "-1 is night too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bool before = panel.compass.elementViews()[dayBowl].hidden;
        panel.bench.set("panel_lights", c.lights);
        EXPECT_EQ(panel.compass.elementViews()[dayBowl].hidden, before) << "nothing changes before the update";
        panel.bench.update();
        expectLook(panel, c.night);
    }
}

TEST(IndicatorOnTheBench, TheBarStandsTenPixelsADegreeFromTheCentre)
{
    struct Case {
        double heading;
        int course;
        double reading; // the callback's result; the bar's left edge is at 146 - reading
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        { 90,   90,    0, "on course: the bar's left edge at 146, the bar over the centre mark"},
        { 95,   90,   50, "5 degrees clockwise of the course: 50 pixels left"},
        { 85,   90,  -50, "5 degrees anticlockwise: 50 pixels right"},
        {100,   90,  100, "10 degrees: full deflection left"},
        { 80,   90, -100, "-10 degrees: full deflection right"},
        {150,   90,  100, "beyond 10 degrees: held at full deflection"},
        { 30,   90, -100, "beyond -10 degrees: held"},
        { 90.5, 90,    5, "a fractional heading keeps its fraction"},
        {359,    1,  -20, "across north: 358 becomes -2"},
        {  2,  358,   40, "across north: -356 becomes 4"},
        {190,   10,  100, "180 degrees exactly is left as it is"},
        { 10,  190, -100, "-180 likewise"},
        {std::numeric_limits<double>::quiet_NaN(), 90, -100, "a heading that is not a number gives -10 degrees"},
    };
    // clang-format on
    const bench::Bitmap& bar = artwork(module, 0x2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Panel panel;
        panel.stepCourse(c.course > 180 ? c.course - 360 : c.course);
        panel.bench.set("heading", c.heading);
        panel.bench.update();
        const bench::ElementView view = panel.indicator.elementViews()[dayBar];
        EXPECT_NEAR(view.x, -c.reading, 1e-9);
        EXPECT_EQ(view.y, 0);
        const bench::Image strip = panel.indicator.render();
        const int left = 146 - static_cast<int>(c.reading);
        EXPECT_EQ(render::misplacedPixels(strip, bar, left, 15), 0) << "the white bar at x " << left;
        const render::Box white = render::boxOf(strip, barRows, isWhiteBar);
        EXPECT_EQ(white.x, left);
        EXPECT_EQ(white.width, 5) << "and nowhere else";
    }
}

TEST(IndicatorOnTheBench, ACompassKnobClickMovesTheBarAtItsNextUpdate)
{
    Panel panel;
    panel.bench.set("heading", 3);
    panel.bench.update();
    EXPECT_NEAR(panel.indicator.elementViews()[dayBar].x, -30, 1e-9);
    panel.stepCourse(1);
    EXPECT_NEAR(panel.indicator.elementViews()[dayBar].x, -30, 1e-9) << "until the update";
    panel.bench.update();
    EXPECT_NEAR(panel.indicator.elementViews()[dayBar].x, -20, 1e-9);
    panel.bench.set("panel_lights", 1);
    panel.bench.update();
    EXPECT_EQ(render::misplacedPixels(panel.indicator.render(), artwork(module, 0x2100), 126, 15), 0)
        << "the green bar stands where the white one stood";
}

TEST(HeadingCardOnTheBench, BothGaugesToggleWindow57)
{
    Panel panel;
    panel.bench.update();
    struct Case {
        bool onCompass;
        int x, y;
        std::vector<std::string> events;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {true,  140, 130, {"window 57 opened"}, "the middle of the bowl"},
        {false, 150,  40, {"window 57 closed"}, "the indicator's band toggles the same window"},
        {true,   80,  80, {"window 57 opened"}, "the bowl area's first pixel"},
        {true,  199, 179, {"window 57 closed"}, "its last pixel"},
        {true,  200, 130, {},                   "right of the bowl area"},
        {false,  49,  40, {},                   "left of the indicator's band"},
        {false, 150,  70, {},                   "below it, over the housing"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        panel.bench.clearLog();
        panel.click(c.onCompass ? panel.compass : panel.indicator, c.x, c.y);
        EXPECT_EQ(render::eventsOf(panel.bench), c.events);
    }
}

} // namespace
