// The airspeed indicator, the altimeter and the vertical speed indicator
// drawn by the bench: where each needle, hand, mark and card stands for a
// value, which face a click leaves showing, and the vertical speed needle's
// long way round.
//
// Expected angles are the bench's needle angles (degrees clockwise from the
// needle bitmap's direction, to the right; -90 is up), unwrapped the way
// each scale table sweeps; they come from the table points seen from the
// pivot, as the "why" column says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "picture.h"

namespace {

using render::artwork;
using render::Blade;
using render::expectNeedlePointing;
using render::Spot;

// Drives three dials on the bench and checks their readings in two ways: as the angle or state an
// element reports, and as pixels in the rendered picture. A test adds a gauge, may click it, sets
// the simulation variables and then calls update, which turns pending clicks and values into
// angles and face states, so views and pictures are read after it. The index constants pick
// elements out of elementViews by tree order. Most value tables build a fresh bench for each row,
// while the click tables run on one bench, where a row starts from the state the row before it
// left.
constexpr double angleTolerance = 1e-6;
// Fed in as a reading to pin down the fallback, which differs by dial: airspeed and altitude fall
// back to 0, while vertical speed falls to the descent end of its scale.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- airspeed ----------------------------------------------------------------

// Elements in tree order: case, face, needle.
constexpr size_t airspeedFace = 1, airspeedNeedle = 2;
// Pivots are in gauge pixels at normal size. The blade below measures from its own pivot: the tip
// is 87 - 27 = 60 pixels out, and the tail reaches 27 - 3 = 24 the other way, so a trace starting
// at radius 28 sees the blade and not the tail.
constexpr Spot airspeedPivot = {75, 75};
// Tail from x 3, tip at x 87.
constexpr Blade airspeedBlade = {.bitmapId = 0x1200, .pivotX = 27, .pivotY = 5, .rMin = 28, .tip = 60};

// The input is in knots on both faces; only the table value made from it differs. The kilometre
// face multiplies by 1.852, so 100 knots looks up 185.2, while the knots face doubles it and looks
// up 200. Both are held to 0 to 450, and the angle runs on from -90 to 255.53 without wrapping at
// 180.
struct AirspeedCase {
    bool knotsFace;
    double knots;
    double angle;
    const char* why;
};

// clang-format off
const AirspeedCase airspeedCases[] = {
    {false,   0, -90,                "0 km/h: row 1 (75, 11), straight up"},
    {false,  -5, -90,                "a negative airspeed shows 0"},
    {false, nan, -90,                "an airspeed that is not a number shows 0"},
    {false, 100,   9.130408447326538, "185.2 km/h: 15.2/30 of the way from row 8 (138, 69) at -5.44 to row 9 (133, 100) at 23.32"},
    {false, 242, 253.85453608833436,  "448.18 km/h: between row 13 (20, 44) and row 14 (59, 13), just short of the end"},
    {false, 243, 255.5297058999341,   "450.04 km/h is held to 450: row 14 (59, 13), 346 degrees clockwise from the top"},
    {true,    0, -90,                "0 on the knots face too"},
    {true,  100,  23.31770838675507,  "100 knots is table value 200: row 9 (133, 100), where the knots face reads 100"},
    {true,  225, 255.5297058999341,   "225 knots is 450, the end of the table"},
    {true,  243, 255.5297058999341,   "486 is held to 450"},
};
// clang-format on

TEST(AirspeedOnTheBench, NeedleStandsOnTheTableDirectionOnBothFaces)
{
    // A fresh bench per row puts the dial back on the km/h face, so one click is enough to reach
    // the knots face and no row depends on another.
    for (const AirspeedCase& c : airspeedCases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_Q7_Velocity", "ORV_Q7_Velocity");
        // The click comes before the only update of the row. It stays pending until then, so that
        // one update applies both the new face and the airspeed.
        if (c.knotsFace) {
            ASSERT_TRUE(gauge.press(75, 75));
            gauge.release();
        }
        bench.set("airspeed", c.knots);
        bench.update();

        const std::vector<bench::ElementView> views = gauge.elementViews();
        // The reported angle is compared as a plain number, so a needle standing a whole turn off
        // would fail here, although it would look the same in the picture.
        EXPECT_NEAR(views[airspeedNeedle].angle, c.angle, angleTolerance);
        EXPECT_EQ(views[airspeedFace].state, c.knotsFace ? 1 : 0);
        expectNeedlePointing(gauge, airspeedNeedle, airspeedPivot, airspeedBlade, c.angle);

        // Reported state and drawn face are checked separately. The bitmap expected for the state
        // goes in first and its rival second, and the result has to reach 0.9 in favour of the
        // first.
        const bench::Image picture = gauge.render();
        const bench::Bitmap& metric = artwork("ORV_Q7_Velocity", 0x1100);
        const bench::Bitmap& knots = artwork("ORV_Q7_Velocity", 0x1103);
        EXPECT_GE(render::showsRatherThan(picture, c.knotsFace ? knots : metric, c.knotsFace ? metric : knots), 0.9)
            << "the face of the icon's state";
    }
}

// The coordinates are bitmap pixels, and faceAfter is the state after the click (0 km/h, 1 knots),
// not whether it changed. The rows build on each other: from 0 the states run 1, 1, 0, 0, 1, 1, so
// moving or adding a row changes what the later ones must expect.
struct ClickCase {
    int x, y;
    int faceAfter;
    const char* why;
};

// clang-format off
const ClickCase airspeedClicks[] = {
    { 75,  75, 1, "the middle of the dial turns to the knots face"},
    { 10,  10, 1, "the corner screw lies outside the middle square"},
    {124, 124, 0, "the square's last pixel turns back to km/h"},
    {125,  75, 0, "x 125 lies just right of the square"},
    { 25,  25, 1, "the square's first pixel"},
    { 75, 140, 1, "the lower rim lies outside the square"},
};
// clang-format on

TEST(AirspeedOnTheBench, ClicksInTheMiddleSquareSwitchTheFaceAtTheNextUpdate)
{
    // One bench serves the whole click table, so the face carries over from row to row.
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_Q7_Velocity", "ORV_Q7_Velocity");
    bench.set("airspeed", 100);
    bench.update();
    // Ordered by face state, so faces[state] is the bitmap that should show and faces[1 - state]
    // the one that should not.
    const bench::Bitmap* faces[] = {&artwork("ORV_Q7_Velocity", 0x1100), &artwork("ORV_Q7_Velocity", 0x1103)};
    for (const ClickCase& c : airspeedClicks) {
        SCOPED_TRACE(c.why);
        // Read before the click so that the check after the release can tell a change made at once
        // from one made by the update.
        const int before = gauge.elementViews()[airspeedFace].state;
        // The result of press is left unchecked because the table mixes hits and misses; the state
        // after the update tells them apart.
        gauge.press(c.x, c.y);
        gauge.release();
        EXPECT_EQ(gauge.elementViews()[airspeedFace].state, before) << "nothing changes before the update";
        bench.update();
        const std::vector<bench::ElementView> views = gauge.elementViews();
        EXPECT_EQ(views[airspeedFace].state, c.faceAfter);
        // The airspeed stays at 100 knots throughout, so the needle has to move with the face
        // alone: table value 185.2 gives 9.13 degrees and 200 gives 23.32. The whole step of about
        // 14 degrees is expected within a single update.
        EXPECT_NEAR(views[airspeedNeedle].angle, c.faceAfter ? 23.31770838675507 : 9.130408447326538,
                    angleTolerance)
            << "100 knots on the face shown";
        EXPECT_GE(render::showsRatherThan(gauge.render(), *faces[c.faceAfter], *faces[1 - c.faceAfter]), 0.9);
    }
    // Covers the log of the whole run, hits and misses alike, since it is not cleared between
    // rows.
    EXPECT_TRUE(render::eventsOf(bench).empty()) << "the airspeed indicator sends nothing";
}

// Clicks arrive in displayed pixels and are halved to bitmap pixels: 250 becomes 125, just outside
// the square, and 249 becomes 124, its last pixel. The needle angle does not depend on the scale,
// but lengths in the picture double.
TEST(AirspeedOnTheBench, ShownAtTwiceTheSizeTheNeedleAndTheSquareScaleWithIt)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_Q7_Velocity", "ORV_Q7_Velocity", {.scale = 2});
    ASSERT_EQ(gauge.width(), 300);
    // The miss comes first on purpose of the final angle: had it switched the face too, the second
    // click would have switched it back, and the needle would stand at 9.13 instead of 23.32.
    EXPECT_FALSE(gauge.press(250, 150)) << "x 125 of the bitmap lies right of the square";
    gauge.release();
    EXPECT_TRUE(gauge.press(249, 249)) << "the square's last pixel, (124, 124) of the bitmap";
    gauge.release();
    bench.set("airspeed", 100);
    bench.update();
    EXPECT_NEAR(gauge.elementViews()[airspeedNeedle].angle, 23.31770838675507, angleTolerance);
    // The pivot pixel's centre, (75.5, 75.5) of the bitmap, is the corner
    // between displayed pixels 150 and 151.
    const render::Trace t = render::trace(gauge.render(), render::renderWithout(gauge, airspeedNeedle), {150.5, 150.5},
                                          2 * airspeedBlade.rMin, 2 * airspeedBlade.tip + 3);
    // The trace gives a direction within a full turn, so turnBetween compares the two as
    // directions instead of subtracting them.
    EXPECT_NEAR(render::turnBetween(23.31770838675507, t.direction), 0, 1);
    // The tip lies 60 bitmap pixels from the pivot, so it should reach about 120 displayed pixels.
    EXPECT_NEAR(t.reach, 2 * airspeedBlade.tip, 3);
}

// ---- altimeter ---------------------------------------------------------------

// Elements in tree order: case, pressure card, face, inner mark, outer mark,
// short hand, long hand.
constexpr size_t altimeterCard = 1, altimeterFace = 2, innerMark = 3, outerMark = 4, shortHand = 5, longHand = 6;
// Three nearby centres that are not interchangeable: the hands turn about x 149, the marks about x
// 148 and the card about x 150. Swapping them shifts the traced directions and reaches by a pixel
// or two.
constexpr Spot handPivot = {149, 150}, markPivot = {148, 150}, dialCentre = {150, 150};
// Short hand: tail from x 4, tip at x 100; long hand: tail from x 3, tip at x 169.
constexpr Blade shortBlade = {.bitmapId = 0x6000, .pivotX = 30, .pivotY = 15, .rMin = 28, .tip = 70};
// The tip is 169 - 55 = 114 pixels out and the tail 55 - 3 = 52, hence a start radius of 54, just
// past the tail.
constexpr Blade longBlade = {.bitmapId = 0x7000, .pivotX = 55, .pivotY = 10, .rMin = 54, .tip = 114};

// The first value is rounded: 29.92126 x 25.4 is 760.000004 mm, and at 3 degrees per millimetre
// the card stands at 1.2e-5 instead of 0. That remainder is why the tables carry angles such as
// -90.0000016128. The second is exact: 30 x 25.4 = 762.
constexpr double inHg760 = 29.92126, inHg762 = 30.0; // 760 and 762 mm Hg

// The altitude is converted to the unit of the face and cut to a whole number. The long hand then
// turns 0.36 degrees per unit of the remainder by 1000 and the short hand 0.036 per unit, both
// from -90. For 1000 ft on the metre face, 304.8 becomes 304, giving -90 + 109.44 = 19.44 and -90
// + 10.944 = -79.056. A negative altitude keeps its sign in the remainder, so -50 puts the long
// hand at -108.
struct AltimeterCase {
    double altitude;
    double setting; // inches of mercury
    bool feetFace;
    double units; // token 335: 2 metres, anything else feet
    double longAngle, shortAngle, innerAngle, outerAngle, cardAngle;
    const char* why;
};

// clang-format off
const AltimeterCase altimeterCases[] = {
    {    0, inHg760, false, 2,  -90,    -90,     -90.0000016128, -90,  1.2e-5, "zero altitude: both hands up; 760 mm Hg leaves the card and the marks at 0"},
    { 1500, inHg760, false, 2,   90,    -36,     -90.0000016128, -90,  1.2e-5, "1500 m: the long hand on 5 (down), the short hand at 1.5"},
    {  -50, inHg760, false, 2, -108,    -91.8,   -90.0000016128, -90,  1.2e-5, "-50 m: 18 degrees and 1.8 degrees left of the top"},
    {  -50, inHg762, false, 2, -108,    -91.8,   -90.8064,       -98,  6,      "-50 m at 762 mm Hg"},
    {  nan, inHg760, false, 2,  -90,    -90,     -90.0000016128, -90,  1.2e-5, "an altitude that is not a number truncates to 0: both hands up"},
    { 1500, inHg762, false, 2,   90,    -36,     -90.8064,       -98,  6,      "762 mm Hg: the card turns 6 degrees; 6 x -1.344 truncates to -8 for the outer mark"},
    {    0, inHg762, false, 2,  -90,    -90,     -90.8064,       -98,  6,      "the marks follow the setting, not the altitude"},
    { 1000, inHg760, true,  2,   10.8,   28.08,  -90.0000052914, -90,  1.2e-5, "feet face, altitude in metres: 1000 m is 3280 ft; the long hand on 280, the short hand at 3.28"},
    { 1500, inHg760, true,  0,   90,    -36,     -90.0000052914, -90,  1.2e-5, "feet face, altitude in feet: no conversion"},
    { 1000, inHg760, false, 0,   19.44, -79.056, -90.0000016128, -90,  1.2e-5, "metre face, altitude in feet: 1000 ft is 304 m"},
    { 3281, inHg760, false, 0,  -90,    -54,     -90.0000016128, -90,  1.2e-5, "3281 ft is 1000 m: the long hand back on 0, the short hand on 1"},
    { 1500, inHg762, true,  2,  241.56,  87.156, -92.6456692913, -116, 6,      "feet face, metres, 762 mm Hg: 1500 m is 4921 ft; the marks scale by 3.2808, -8 x 3.2808 truncating to -26"},
};
// clang-format on

TEST(AltimeterOnTheBench, HandsMarksAndCardStandWhereTheirValuesPutThem)
{
    // The units token is set for each row because the conversion depends on face and units
    // together: metres on the metre face and feet on the feet face pass through unchanged, and the
    // two mixed pairs convert.
    for (const AltimeterCase& c : altimeterCases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_BaroHeight", "ORV_BaroHeight");
        if (c.feetFace) {
            ASSERT_TRUE(gauge.press(150, 150));
            gauge.release();
        }
        bench.set("altitude", c.altitude);
        bench.set("altimeter_setting", c.setting);
        bench.set("units", c.units);
        bench.update();

        // All five turning elements are read from one snapshot after the single update, so they
        // belong to the same altitude and setting.
        const std::vector<bench::ElementView> views = gauge.elementViews();
        EXPECT_NEAR(views[longHand].angle, c.longAngle, 1e-9);
        EXPECT_NEAR(views[shortHand].angle, c.shortAngle, 1e-9);
        EXPECT_NEAR(views[innerMark].angle, c.innerAngle, 1e-9);
        EXPECT_NEAR(views[outerMark].angle, c.outerAngle, 1e-9);
        EXPECT_NEAR(views[altimeterCard].angle, c.cardAngle, 1e-3);
        EXPECT_EQ(views[altimeterFace].state, c.feetFace ? 1 : 0);

        // Where the two hands point the same way the long one, drawn last,
        // covers the short one.
        const bool apart = std::abs(render::turnBetween(c.longAngle, c.shortAngle)) > 10;
        // The long hand is traced without a cover allowance because nothing is drawn over it. The
        // short hand gets one only when the two directions differ by 10 degrees or less, as at
        // altitude 0, where both stand at -90.
        expectNeedlePointing(gauge, longHand, handPivot, longBlade, c.longAngle);
        expectNeedlePointing(gauge, shortHand, handPivot, shortBlade, c.shortAngle,
                             apart ? render::Cover::none : render::Cover::covered);
    }
}

// The marks start at -90 and turn against the card. At 770 mm the card angle is (770 - 760) x 3 =
// 30; the inner mark moves by 30 x 0.1344 = 4.032 degrees to -94.032, while the outer one moves by
// 40.32 cut to 40 whole degrees, to -130.
TEST(AltimeterOnTheBench, TheMarksStandOnTheirScalesAwayFromTheHands)
{
    struct Case {
        double setting;
        double innerAngle, outerAngle;
        const char* why;
    };
    const Case cases[] = {
        {inHg760, -90, -90, "760 mm Hg: both marks at the top"},
        {inHg762, -90.8064, -98, "762 mm Hg: the outer mark 8 whole degrees anticlockwise"},
        {770 / 25.4, -94.032, -130, "770 mm Hg: cardAngle 30; 30 x -1.344 truncates to -40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_BaroHeight", "ORV_BaroHeight");
        bench.set("altitude", 1500); // both hands well away from the top
        bench.set("altimeter_setting", c.setting);
        bench.update();
        const std::vector<bench::ElementView> views = gauge.elementViews();
        // Looser than the outer check because the table writes a round -90 for 760 mm, while the
        // rounded setting leaves the inner mark 1.6e-6 degrees away. The outer mark drops that
        // remainder when it is cut to whole degrees.
        EXPECT_NEAR(views[innerMark].angle, c.innerAngle, 1e-3);
        EXPECT_NEAR(views[outerMark].angle, c.outerAngle, 1e-9);

        // The triangles: inner from x 74 to 83 on its 84-pixel bitmap, outer
        // from 115 to 126; nothing else of either bitmap is opaque.
        const bench::Image with = gauge.render();
        // Comparing the picture with one drawn without the mark leaves only the mark's own pixels.
        // The rings, 70 to 90 and 110 to 130, each bracket one triangle.
        const render::Trace inner = render::trace(with, render::renderWithout(gauge, innerMark), markPivot, 70, 90);
        const render::Trace outer = render::trace(with, render::renderWithout(gauge, outerMark), markPivot, 110, 130);
        // Stops the test before a direction is judged from a handful of pixels or none.
        ASSERT_GT(inner.pixels, 10);
        ASSERT_GT(outer.pixels, 10);
        EXPECT_NEAR(render::turnBetween(c.innerAngle, inner.direction), 0, 2);
        EXPECT_NEAR(render::turnBetween(c.outerAngle, outer.direction), 0, 2);
        // Direction alone would not notice a mark sitting on the wrong scale; the reach ties each
        // triangle to its own radius.
        EXPECT_NEAR(inner.reach, 83, 2);
        EXPECT_NEAR(outer.reach, 126, 2);
    }
}

// The card seen through the face's window: its own pixels in the picture.
struct CardInWindow {
    int pixels = 0;    // card pixels visible at all
    int asDrawn = 0;   // of those, the card bitmap's pixel unturned (centre (128, 128) on (150, 150))
    int asTurned = 0;  // the card bitmap's pixel turned anticlockwise by `degrees`, give or take a pixel
    int white = 0;     // graduation and numeral pixels
    double whiteY = 0; // their mean height
};

// Renders the gauge with and without the card and keeps the pixels that differ, which are those
// where the card shows through. Each one is compared with the card bitmap twice, at its unturned
// place and at the place it would come from after a turn by `degrees`. A card pixel of the same
// colour as what lies behind it does not differ and is not counted.
CardInWindow cardInWindow(bench::Gauge& gauge, double degrees)
{
    const bench::Image with = gauge.render(), without = render::renderWithout(gauge, altimeterCard);
    const bench::Bitmap& card = artwork("ORV_BaroHeight", 0x2000);
    const double c = std::cos(degrees * std::numbers::pi / 180), s = std::sin(degrees * std::numbers::pi / 180);
    CardInWindow seen;
    double sumY = 0;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            const uint32_t p = with.at(x, y);
            if (p == without.at(x, y)) continue;
            ++seen.pixels;
            // The unturned card has its centre (128, 128) on the dial centre (150, 150), so its
            // origin lies at 150 - 128 = 22 both ways.
            const int u = x - 22, v = y - 22;
            if (u >= 0 && v >= 0 && u < card.width && v < card.height && card.at(u, v) == p) ++seen.asDrawn;
            // Turned anticlockwise on screen (y grows downwards): the card
            // point under a face point lies the other way round the centre.
            const double dx = x - dialCentre.x, dy = y - dialCentre.y;
            // At 90 degrees the cosine is 0 and the sine 1, so a face point 40 pixels right of the
            // centre maps to card point (128, 168), 40 below its centre: the bottom of the card
            // has come up to the right, which is anticlockwise on screen.
            const int tu = static_cast<int>(std::lround(128 + dx * c - dy * s));
            const int tv = static_cast<int>(std::lround(128 + dx * s + dy * c));
            // The neighbours are searched as well because a turned pixel rarely falls exactly on a
            // card pixel. The colour must match exactly, and the bounds are tested before the card
            // is read, since a mapped point can lie outside the bitmap.
            bool found = false;
            for (int j = tv - 1; j <= tv + 1 && !found; ++j)
                for (int i = tu - 1; i <= tu + 1 && !found; ++i)
                    found = i >= 0 && j >= 0 && i < card.width && j < card.height && card.at(i, j) == p;
            seen.asTurned += found;
            if (render::isWhite(p)) {
                ++seen.white;
                sumY += y;
            }
        }
    }
    // With no white pixel the mean is left at 0 rather than divided by zero, so a caller has to
    // look at `white` before relying on whiteY.
    if (seen.white) seen.whiteY = sumY / seen.white;
    return seen;
}

// The card turns 3 degrees per millimetre from 760, and its numerals are 5 mm or 15 degrees apart,
// so a multiple of 5 mm brings a numeral level with the centre on the right. At 762 the 6-degree
// turn lifts the 760 numeral above it.
TEST(AltimeterOnTheBench, TheCardShowsTheSetPressureAtTheIndex)
{
    struct Case {
        double millimetres;
        double cardAngle;
        bool numeralAtIndex;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {760,   0, true,  "as drawn: the 760 numeral at the index on y 150"},
        {765,  15, true,  "turned 15 degrees anticlockwise: the 765 numeral at the index"},
        {770,  30, true,  "the 770 numeral at the index"},
        {755, -15, true,  "turned clockwise: the 755 numeral at the index"},
        {762,   6, false, "762 lies between two numerals: the 760 numeral stands above the index"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_BaroHeight", "ORV_BaroHeight");
        bench.set("altimeter_setting", c.millimetres / 25.4);
        bench.update();
        EXPECT_NEAR(gauge.elementViews()[altimeterCard].angle, c.cardAngle, 1e-9);

        // The expected angle is passed in, not the reported one, so the picture is judged
        // independently of what the element says about itself.
        const CardInWindow seen = cardInWindow(gauge, c.cardAngle);
        EXPECT_GT(seen.pixels, 800) << "the window, about 40 x 30 pixels, shows the card";
        EXPECT_LT(seen.pixels, 1300) << "and nothing else of the face lets it through";
        // Only the unturned card can be compared pixel for pixel; at other angles the looser match
        // with neighbours has to do.
        if (c.cardAngle == 0) {
            EXPECT_EQ(seen.asDrawn, seen.pixels) << "the card stands exactly as drawn";
        }
        EXPECT_GE(seen.asTurned, 0.97 * seen.pixels) << "the card turned anticlockwise about the dial centre";
        // whiteY means something only when there are graduation pixels to average, hence the hard
        // stop.
        ASSERT_GT(seen.white, 20);
        if (c.numeralAtIndex)
            EXPECT_NEAR(seen.whiteY, 150, 2) << "the numeral is centred on the index";
        else
            EXPECT_LT(seen.whiteY, 147) << "the numeral above the index pulls the white pixels up";
    }
}

TEST(AltimeterOnTheBench, OutsideTheCardsRangeTheGapStandsInTheWindow)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_BaroHeight", "ORV_BaroHeight");
    // (700 - 760) x 3 = -180, a half turn.
    bench.set("altimeter_setting", 700 / 25.4); // cardAngle -180: the gap on the left turned to the right
    bench.update();
    EXPECT_NEAR(gauge.elementViews()[altimeterCard].angle, -180, 1e-9);
    const CardInWindow seen = cardInWindow(gauge, -180);
    EXPECT_GE(seen.asTurned, 0.97 * seen.pixels);
    // The white count takes the place of a height check here, since whiteY has no meaning without
    // white pixels.
    EXPECT_EQ(seen.white, 0) << "no graduation in the window";
}

// The rows share one bench, so both the face and the pressure setting accumulate. One knob click
// is 1 mm, or 3 degrees of card: the card goes 0, -3, 0, -3 and then keeps -3 through the clicks
// that are not on the knob.
TEST(AltimeterOnTheBench, FaceAndKnobClicks)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_BaroHeight", "ORV_BaroHeight");
    bench.update();
    const bench::Bitmap* faces[] = {&artwork("ORV_BaroHeight", 0x3000), &artwork("ORV_BaroHeight", 0x3003)};
    EXPECT_GE(render::showsRatherThan(gauge.render(), *faces[0], *faces[1]), 0.9) << "the metre face at start";

    // An empty event list means the click must send nothing, which holds for the face square as
    // well as for the case corner: switching the face stays inside the gauge.
    struct Case {
        int x, y;
        int faceAfter;
        double cardAngleAfter;
        std::vector<std::string> events;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {150, 150, 1,  0, {},                 "the middle square turns to the feet face"},
        {120, 300, 1, -3, {"0x1015C 0"},      "the knob's left half: the stand-in aircraft lowers the setting by 1 mm"},
        {170, 300, 1,  0, {"0x1015B 0"},      "the right half raises it again"},
        {149, 330, 1, -3, {"0x1015C 0"},      "x 149 is still the left half"},
        { 20,  20, 1, -3, {},                 "the case corner does nothing"},
        {199, 199, 0, -3, {},                 "the middle square's last pixel turns back to metres"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptied for each row so that the events compared below come from this click alone.
        bench.clearLog();
        gauge.press(c.x, c.y);
        // Released before the update, so a knob click is expected to log exactly one event.
        gauge.release();
        // Needed before the checks: it applies the pending face switch and brings the changed
        // setting to the card.
        bench.update();
        EXPECT_EQ(render::eventsOf(bench), c.events);
        const std::vector<bench::ElementView> views = gauge.elementViews();
        EXPECT_EQ(views[altimeterFace].state, c.faceAfter);
        EXPECT_NEAR(views[altimeterCard].angle, c.cardAngleAfter, 1e-9);
        EXPECT_GE(render::showsRatherThan(gauge.render(), *faces[c.faceAfter], *faces[1 - c.faceAfter]), 0.9);
    }
}

// ---- vertical speed ----------------------------------------------------------

// Elements in tree order: case, face, needle.
constexpr size_t climbFace = 1, climbNeedle = 2;
// The dial centre. The blade below is traced from 30 pixels out, past the tail, which ends 30 - 2
// = 28 from the pivot, to the tip at 86 - 30 = 56.
constexpr Spot climbPivot = {75, 75};
// Tail from x 2, tip at x 86.
constexpr Blade climbBlade = {.bitmapId = 0x1200, .pivotX = 30, .pivotY = 6, .rMin = 30, .tip = 56};

// The raw value divided by 256 is the climb in m/s, held to -10 to 10, and the needle stands at
// 180 + 18 degrees per m/s: 1280 is 5 m/s and gives 270. The feet face first multiplies by 1.016,
// so 1300.48 becomes 5.08 and then 5.16128, giving 272.90304. Both ends point right, and only the
// unwrapped angle, 0 or 360, tells them apart.
struct ClimbCase {
    bool feetFace;
    double raw; // token 65, 1/256 m/s
    double angle;
    const char* why;
};

// clang-format off
const ClimbCase climbCases[] = {
    {false,     0, 180,                "level: row 3 (10, 75), the left"},
    {false,  1280, 270,                "5 m/s climb: row 4 (75, 10), the top"},
    {false, -1280,  90,                "5 m/s descent: row 2 (75, 140), the bottom"},
    {false,  2560, 360,                "10 m/s climb: row 5, the right reached over the top"},
    {false, -2560,   0,                "10 m/s descent: row 1, the right reached under the bottom"},
    {false,  9999, 360,                "beyond 10 m/s: held at the climb end"},
    {false,   -1e6,  0,                "beyond -10 m/s: held at the descent end"},
    {false,    nan,  0,                "a vertical speed that is not a number gives -10"},
    {true,   1300.48, 272.90304000000003, "1000 ft/min on the imperial face: 5.16, about 3 degrees past its 10 mark"},
    {true,   2520,  360,               "9.84 m/s times 1.016 passes 10: the imperial face's end"},
};
// clang-format on

TEST(VerticalSpeedOnTheBench, NeedleStandsOnTheTableDirection)
{
    // The fresh bench matters here: only the first update places the needle directly. On a bench
    // already running it would creep towards the next value by at most 6 degrees and miss the
    // expected angle.
    for (const ClimbCase& c : climbCases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_ClimbRate", "ORV_ClimbRate");
        // Clicked before the first update, so the needle is placed straight away on the scale of
        // the chosen face.
        if (c.feetFace) {
            ASSERT_TRUE(gauge.press(75, 75));
            gauge.release();
        }
        bench.set("vertical_speed", c.raw);
        bench.update(); // the first update places the needle at once

        const std::vector<bench::ElementView> views = gauge.elementViews();
        EXPECT_NEAR(views[climbNeedle].angle, c.angle, 1e-9);
        EXPECT_EQ(views[climbFace].state, c.feetFace ? 1 : 0);
        expectNeedlePointing(gauge, climbNeedle, climbPivot, climbBlade, c.angle);
        const bench::Bitmap& metric = artwork("ORV_ClimbRate", 0x1100);
        const bench::Bitmap& feet = artwork("ORV_ClimbRate", 0x1103);
        EXPECT_GE(render::showsRatherThan(gauge.render(), c.feetFace ? feet : metric, c.feetFace ? metric : feet), 0.9);
    }
}

// Start and end look identical on the dial, so a needle taking the shorter way would have nothing
// to travel. Following the unwrapped angle from 360 down to 0 at 6 degrees an update takes 360 / 6
// = 60 updates.
TEST(VerticalSpeedOnTheBench, FullClimbToFullDescentGoesTheLongWayRoundIn60Updates)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_ClimbRate", "ORV_ClimbRate");
    // 2560 / 256 is 10 m/s, the climb end; the first update puts the needle there at once, without
    // a sweep.
    bench.set("vertical_speed", 2560);
    bench.update();
    ASSERT_NEAR(gauge.elementViews()[climbNeedle].angle, 360, 1e-9);

    bench.set("vertical_speed", -2560);
    for (int update = 1; update <= 60; ++update) {
        SCOPED_TRACE("update " + std::to_string(update));
        bench.update();
        const double angle = gauge.elementViews()[climbNeedle].angle;
        EXPECT_NEAR(angle, 360 - 6 * update, 1e-9) << "6 degrees anticlockwise per update";

        // The picture is traced at each step too, because the reported angle alone does not show
        // that the needle is drawn along the way.
        const bench::Image with = gauge.render();
        const render::Trace t = render::trace(with, render::renderWithout(gauge, climbNeedle), climbPivot,
                                              climbBlade.rMin, climbBlade.tip + 3);
        EXPECT_NEAR(render::turnBetween(angle, t.direction), 0, 1.5);
        // After updates 1 and 59 the needle is 6 degrees from the right, and the trace may be off
        // by 1.5, which leaves 4.5. The last update is left out because it ends exactly on the
        // right.
        if (update < 60) {
            EXPECT_GE(std::abs(render::turnBetween(0, t.direction)), 4.5) << "never across the right";
        }
    }
    // Top after 15 updates, left after 30, bottom after 45, right after 60.
    EXPECT_NEAR(gauge.elementViews()[climbNeedle].angle, 0, 1e-9);
    expectNeedlePointing(gauge, climbNeedle, climbPivot, climbBlade, 0);
}

// Each stop is reached by a separate run from the climb end, so the full needle check can be made
// at the quarter turns: 360 - 6 x 15 = 270, 360 - 6 x 30 = 180 and 360 - 6 x 45 = 90.
TEST(VerticalSpeedOnTheBench, PassesTheTopTheLeftAndTheBottomOnTheWay)
{
    struct Case {
        int updates;
        double angle;
        const char* why;
    };
    const Case cases[] = {
        {15, 270, "15 x 6 degrees from the right: the top"},
        {30, 180, "the left, where 0 stands"},
        {45, 90, "the bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_ClimbRate", "ORV_ClimbRate");
        bench.set("vertical_speed", 2560);
        bench.update();
        bench.set("vertical_speed", -2560);
        // Exactly this many updates, since one more or less moves the needle 6 degrees away from
        // the expected stop.
        for (int k = 0; k < c.updates; ++k) bench.update();
        EXPECT_NEAR(gauge.elementViews()[climbNeedle].angle, c.angle, 1e-9);
        expectNeedlePointing(gauge, climbNeedle, climbPivot, climbBlade, c.angle);
    }
}

// The raw value stays the same and only the face changes. The needle goes from 271.44 to
// 272.90304, a move of about 1.46 degrees, which is under the limit of 6 and so completes in one
// update.
TEST(VerticalSpeedOnTheBench, AFaceClickRescalesTheNeedleAtMostSixDegreesAnUpdate)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_ClimbRate", "ORV_ClimbRate");
    bench.set("vertical_speed", 1300.48); // 5.08 m/s
    bench.update();
    EXPECT_NEAR(gauge.elementViews()[climbNeedle].angle, 180 + 5.08 * 18, 1e-9);
    ASSERT_TRUE(gauge.press(75, 75));
    gauge.release();
    bench.update();
    EXPECT_EQ(gauge.elementViews()[climbFace].state, 1);
    EXPECT_NEAR(gauge.elementViews()[climbNeedle].angle, 272.90304, 1e-6)
        << "5.16 on the imperial face is 1.5 degrees on, within one update's turn";
    // A miss must leave the face alone, so the update and the state check that follow confirm that
    // nothing was left pending.
    EXPECT_FALSE(gauge.press(75, 160)) << "the knob lobe has no area";
    gauge.release();
    bench.update();
    EXPECT_EQ(gauge.elementViews()[climbFace].state, 1);
}

} // namespace
