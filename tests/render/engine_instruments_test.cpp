// The tachometer, the coolant temperature gauge, the three-in-one engine
// indicator and the starter knob drawn by the bench: where each needle
// stands for a value, and how the knob turns and answers clicks.
//
// Expected angles are the bench's needle angles (degrees clockwise from the
// needle bitmap's direction, to the right; -90 is up), unwrapped the way
// each scale table sweeps, from the table points seen from the pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "picture.h"

namespace {

using render::artwork;
using render::Blade;
using render::Cover;
using render::expectNeedlePointing;
using render::Spot;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Rankine from degrees Celsius, the way the callbacks convert back.
double rankine(double celsius) { return (celsius + 273.15) / 0.555861; }

// ---- tachometer --------------------------------------------------------------

// Elements in tree order: body, markings, coarse needle, fine needle.
constexpr size_t coarseNeedle = 2, fineNeedle = 3;
constexpr Spot tachometerPivot = {75, 75};
// Coarse: tail from x 1, a broad lozenge head, tip at x 58; fine: tail from
// x 2, tip at x 84.
constexpr Blade coarseBlade = {.bitmapId = 0x7000, .pivotX = 13, .pivotY = 10, .rMin = 14, .tip = 45, .offRay = 25};
constexpr Blade fineBlade = {.bitmapId = 0x6000, .pivotX = 30, .pivotY = 10, .rMin = 30, .tip = 54};

TEST(TachometerOnTheBench, BothNeedlesOnOnePivotReadTheSameRpm)
{
    struct Case {
        double rpm;
        double coarse, fine;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {    0, -90,      -90,    "0 rpm: both needles up"},
        { 2350,  -5.4,     36,    "coarse 2350, just short of the right; fine 350, between the right and the bottom"},
        {10500, 270,       90,    "coarse held at 10000, a whole turn on; fine 500 from the unclamped rpm: the bottom"},
        { 1000, -54,      -90,    "coarse on the first long tick; fine 0, up"},
        { 99.9, -86.4036, -54.36, "fine 99: truncated, not rounded"},
        {  999, -54.036,  269.64, "fine 999, just left of the top, three quarters and more round"},
        { -200, -90,      -90,    "negative rpm: both up"},
        {  nan, -90,      -90,    "rpm that is not a number: coarse 0, and the fine needle's truncation gives 0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_Tachometer", "ORV_Tachometer");
        bench.set("rpm", c.rpm);
        bench.update();
        const std::vector<bench::ElementView> views = gauge.elementViews();
        EXPECT_NEAR(views[coarseNeedle].angle, c.coarse, 1e-9);
        EXPECT_NEAR(views[fineNeedle].angle, c.fine, 1e-9);
        // The fine needle, its blade and its tail, is drawn over the coarse one.
        const bool apart = std::abs(render::turnBetween(c.coarse, c.fine)) > 15 &&
                           std::abs(render::turnBetween(c.coarse, c.fine + 180)) > 15;
        expectNeedlePointing(gauge, fineNeedle, tachometerPivot, fineBlade, c.fine);
        expectNeedlePointing(gauge, coarseNeedle, tachometerPivot, coarseBlade, c.coarse,
                             apart ? Cover::none : Cover::covered);
    }
}

// ---- coolant temperature -----------------------------------------------------

// Elements in tree order: background, face, needle, rim and pivot cover.
constexpr size_t coolantNeedle = 2;
constexpr Spot coolantPivot = {70, 120};
// Pivot at the left end, tip at x 72; the cover hides the first 45 pixels or so.
constexpr Blade coolantBlade = {.bitmapId = 0x1200, .pivotX = 0, .pivotY = 2, .rMin = 48, .tip = 72};

TEST(CoolantTemperatureOnTheBench, NeedleStandsOnTheTicksOfItsTable)
{
    struct Case {
        double rankine;
        double angle;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {0,              -132.37359436170925, "a variable not yet reported: 0, on the 0 tick (18, 63) at the left end"},
        {rankine(0),     -132.37359436170925, "0 C on the 0 tick"},
        {rankine(60),     -86.42366562500266, "60 C on the 6 tick (75, 40) at the top"},
        {600,             -86.15586654817714, "600 R is 60.37 C: just right of the 6"},
        {rankine(120),    -42.5940294833547,  "120 C on the 120 tick (132, 63) at the right end"},
        {1000,            -42.5940294833547,  "282.7 C is held at 120"},
        {nan,            -132.37359436170925, "a temperature that is not a number gives 0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_RadiatorDial", "ORV_RadiatorDial");
        bench.set("radiator_temperature", c.rankine);
        bench.update();
        EXPECT_NEAR(gauge.elementViews()[coolantNeedle].angle, c.angle, 1e-9);
        expectNeedlePointing(gauge, coolantNeedle, coolantPivot, coolantBlade, c.angle);
    }
}

// ---- three-in-one ------------------------------------------------------------

// Elements in tree order: body, face, oil temperature, oil pressure, fuel pressure.
constexpr size_t oilTempNeedle = 2, oilPressureNeedle = 3, fuelPressureNeedle = 4;
constexpr Spot oilTempPivot = {74, 75}, oilPressurePivot = {63, 98}, fuelPressurePivot = {87, 98};
// Dark discs at the pivots; oil temperature tip at x 64, pressure tips at x 36.
constexpr Blade oilTempBlade = {.bitmapId = 0x1200, .pivotX = 6, .pivotY = 6, .rMin = 8, .tip = 58};
constexpr Blade pressureBlade = {.bitmapId = 0x1300, .pivotX = 4, .pivotY = 4, .rMin = 6, .tip = 32};

TEST(ThreeInOneOnTheBench, EachNeedleAtItsEndsAndMiddle)
{
    struct Case {
        double oilTemp, oilPressure, fuelPressure; // Rankine, lbf/ft2, lbf/ft2
        double oilTempAngle, oilPressureAngle, fuelPressureAngle;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {rankine(0),    0,               0,               180,               91.43209618416465, 90,
         "the low ends: oil temperature left (8, 75); both pressures straight down, (62, 138) and (87, 138)"},
        {rankine(62.5), 7.5 / 0.0004882, 0.4 / 0.0004882, 270.6724790839599, 179.37537866065136, 0,
         "the middles: 62.5 C half way from (54, 11) to (96, 10), up; oil 7.5 between (28, 118) and (28, 79), left; fuel 0.4 on (126, 98), right"},
        {rankine(125),  15 / 0.0004882,  0.8 / 0.0004882, 360,               268.56790381583534, -90,
         "the high ends: oil temperature right (142, 75), a half turn over the top; both pressures straight up, (62, 58) and (87, 58)"},
        {1000,          1e6,             1e6,             360,               268.56790381583534, -90,
         "beyond the ends: held there"},
        {-5,            -5,              -5,              180,               91.43209618416465, 90,
         "negative readings: the low ends"},
        {nan,           nan,             nan,             180,               91.43209618416465, 90,
         "readings that are not numbers: the low ends"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_MotorTriple", "ORV_MotorTriple");
        bench.set("oil_temperature", c.oilTemp);
        bench.set("oil_pressure", c.oilPressure);
        bench.set("fuel_pressure", c.fuelPressure);
        bench.update();
        const std::vector<bench::ElementView> views = gauge.elementViews();
        EXPECT_NEAR(views[oilTempNeedle].angle, c.oilTempAngle, 1e-9);
        EXPECT_NEAR(views[oilPressureNeedle].angle, c.oilPressureAngle, 1e-9);
        EXPECT_NEAR(views[fuelPressureNeedle].angle, c.fuelPressureAngle, 1e-9);
        {
            SCOPED_TRACE("oil temperature");
            expectNeedlePointing(gauge, oilTempNeedle, oilTempPivot, oilTempBlade, c.oilTempAngle);
        }
        {
            SCOPED_TRACE("oil pressure");
            expectNeedlePointing(gauge, oilPressureNeedle, oilPressurePivot, pressureBlade, c.oilPressureAngle);
        }
        {
            SCOPED_TRACE("fuel pressure");
            expectNeedlePointing(gauge, fuelPressureNeedle, fuelPressurePivot, pressureBlade, c.fuelPressureAngle);
        }
    }
}

// ---- starter -----------------------------------------------------------------

// Elements in tree order: background, knob.
constexpr size_t knob = 1;
constexpr Spot knobCentre = {75, 75};
// The knob's rightward axis for 1.0 points at (17, 10), for 0.0 at (110, 120),
// reached from 1.0 by 176.13 degrees anticlockwise.
constexpr double knobAt1 = -131.74277805933306, knobAt0 = -307.8749836510982;

// The direction of the knob's white lettering and arrow, seen from its
// centre: in the upright artwork, and turned in the picture.
double letteringUpright()
{
    const bench::Bitmap& art = artwork("ORV_AirCrank", 0x2000);
    return render::trace(art, bench::Image(art.width, art.height), knobCentre, 0, 80, render::isWhite).direction;
}

void expectKnobTurnedBy(bench::Gauge& gauge, double angle)
{
    const bench::Image picture = gauge.render();
    const bench::Image empty(picture.width, picture.height);
    const render::Trace lettering = render::trace(picture, empty, knobCentre, 0, 80, render::isWhite);
    EXPECT_NEAR(render::turnBetween(letteringUpright() + angle, lettering.direction), 0, 1.5)
        << "the lettering points at " << lettering.direction;
    const render::Trace whole = render::trace(picture, empty, knobCentre, 0, 200);
    EXPECT_GT(whole.pixels, 12000) << "the six-lobed knob, about 73 pixels out";
    EXPECT_LE(whole.reach, 76) << "turned about its own centre, which stays on the gauge's centre";
}

TEST(StarterOnTheBench, TheKnobsAxisPointsAtItsTablePoint)
{
    struct Case {
        double starter;
        double angle;
        const char* why;
    };
    const Case cases[] = {
        {0, knobAt0, "0.0: the axis at (110, 120), the caption tilted 52 degrees clockwise"},
        {1, knobAt1, "1.0: the axis at (17, 10), turned 132 degrees anticlockwise"},
        {0.5, knobAt0 + 0.5 * 176.13220559176514, "0.5: half way along the 176-degree step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_AirCrank", "ORV_AirCrank");
        bench.set("starter", c.starter);
        bench.update();
        EXPECT_NEAR(gauge.elementViews()[knob].angle, c.angle, 1e-9);
        expectKnobTurnedBy(gauge, c.angle);
    }
}

TEST(StarterOnTheBench, FromOffToEngagedTheKnobTurnsClockwiseIn8Updates)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_AirCrank", "ORV_AirCrank");
    bench.update();
    bench.set("starter", 1);
    for (int update = 1; update <= 8; ++update) {
        SCOPED_TRACE("update " + std::to_string(update));
        bench.update();
        const double expected = update < 8 ? knobAt0 + 25 * update : knobAt1;
        EXPECT_NEAR(gauge.elementViews()[knob].angle, expected, 1e-9) << "25 degrees an update, the last step shorter";
        expectKnobTurnedBy(gauge, expected);
    }
    bench.set("starter", 0);
    bench.update();
    EXPECT_NEAR(gauge.elementViews()[knob].angle, knobAt1 - 25, 1e-9) << "and back anticlockwise";
}

TEST(StarterOnTheBench, TheMiddleSquareSendsTheStarterEventWhateverTheKnobsAngle)
{
    struct Case {
        int x, y;
        bool sends;
        const char* why;
    };
    const Case cases[] = {
        {25, 25, true, "the square's first pixel"},
        {124, 124, true, "its last pixel"},
        {75, 75, true, "the middle"},
        {20, 75, false, "left of the square, over a lobe"},
        {130, 75, false, "right of it"},
        {75, 125, false, "below it"},
    };
    for (double starter : {0.0, 1.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (starter ? ", knob at 1.0" : ", knob at 0.0"));
            bench::Bench bench(render::benchOptions());
            bench::Gauge& gauge = bench.add("ORV_AirCrank", "ORV_AirCrank");
            bench.set("starter", starter);
            bench.update();
            EXPECT_EQ(gauge.press(c.x, c.y), c.sends);
            gauge.release();
            EXPECT_EQ(render::eventsOf(bench), c.sends ? std::vector<std::string>{"0x102FC 0"} : std::vector<std::string>{});
        }
    }
}

TEST(StarterOnTheBench, HoldingTheKnobRepeatsTheEventAndTurnsTheKnob)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_AirCrank", "ORV_AirCrank");
    bench.update();
    ASSERT_TRUE(gauge.press(75, 75));
    for (int k = 0; k < 10; ++k) bench.update();
    EXPECT_EQ(render::eventsOf(bench).size(), 11u) << "the press and one repeat per update";
    EXPECT_EQ(bench.get(401), 1) << "the stand-in aircraft engages the starter";
    EXPECT_NEAR(gauge.elementViews()[knob].angle, knobAt1, 1e-9);
    expectKnobTurnedBy(gauge, knobAt1);

    gauge.release();
    bench.update();
    EXPECT_EQ(bench.get(401), 0) << "released, the starter falls back";
    EXPECT_NEAR(gauge.elementViews()[knob].angle, knobAt1 - 25, 1e-9);
}

} // namespace
