// The vertical speed indicator: the needle's conversion and clamping on both
// faces, the face toggle, the full-turn table, and the declarations the
// simulator reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "declarations.h"
#include "orv_climb_rate.h"
#include "recording_services.h"

namespace {

using namespace orv_climb_rate;

// NaN compares false with every number, so the rows that use it show which bound a clamp built
// from plain comparisons falls through to.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every test starts on the metric face, as a freshly loaded module does.
class ClimbRate : public ::testing::Test {
protected:
    // unitsMode belongs to the module and outlives a test. Left at 1, it would put the next test's
    // needle on the ft/min scaling, so it is reset both before and after.
    void SetUp() override { unitsMode = 0.0; }
    void TearDown() override { unitsMode = 0.0; }

    // What the host does at an update: writes the vertical speed (1/256 m/s)
    // into the needle's binding, then asks the callbacks.
    static double needleFor(double raw)
    {
        // The value goes into the module's own needle record, and the call goes through the
        // record's callback pointer, so the wiring is tested along with the arithmetic. The raw
        // value stays in the record afterwards, which is why callers go through this helper
        // instead of reading the needle directly.
        climbRateNeedle.source.value = raw;
        return climbRateNeedle.valueCallback(&climbRateNeedle.source);
    }
    static double faceShown() { return face.valueCallback(&face.source); }
};

TEST_F(ClimbRate, NeedleValueOnBothFaces)
{
    // The value is raw / 256, times 1.016 on the ft/min face, held within -10 and 10. For example
    // 1300.48 / 256 = 5.08, and 5.08 x 1.016 = 5.16128. The clamp comes after the scaling: 2519
    // gives 9.99728 and passes through, while 2520 gives 10.00125 and is cut to 10, although 2520
    // / 256 is still below 10.
    struct Case {
        double      unitsMode;
        double      raw;
        double      expected;
        const char* why;
    } cases[] = {
        {0.0, 0, 0, "level flight: 0, at the left"},
        {0.0, 1280, 5, "5 m/s climb, at the top"},
        {0.0, -1280, -5, "5 m/s descent, at the bottom"},
        {0.0, 256, 1, "one graduation per m/s"},
        {0.0, -64, -0.25, "a quarter m/s down"},
        {0.0, 2560, 10, "exactly 10 m/s"},
        {0.0, 2561, 10, "beyond full climb"},
        {0.0, -2560, -10, "exactly 10 m/s down"},
        {0.0, -2561, -10, "beyond full descent"},
        {0.0, 1e308, 10, "huge climb"},
        {0.0, -1e308, -10, "huge descent"},
        {0.0, inf, 10, "+inf: upper bound"},
        {0.0, -inf, -10, "-inf: lower bound"},
        {0.0, nan, -10, "not a number fails both tests and reads the lower bound, full descent"},
        {1.0, 0, 0, "level on the ft/min face"},
        {1.0, 1300.48, 5.08 * 1.016, "1000 ft/min (5.08 m/s) stands at 5.08 x 1.016, past the 10 mark"},
        {1.0, 256, 1.016, "1 m/s reads 1.016 table units, 203.2 ft/min"},
        {1.0, -256, -1.016, "and the same in a descent"},
        {1.0, 2519, 2519 * 1.016 / 256, "just inside full scale"},
        {1.0, 2520, 10, "from 10 / 1.016 m/s on the needle rests at the end"},
        {1.0, -2520, -10, "and in a descent"},
        {1.0, inf, 10, "+inf on the ft/min face"},
        {1.0, nan, -10, "not a number on the ft/min face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        unitsMode = c.unitsMode;
        // 1.016 has no exact binary form, so the order of multiplying and dividing may change the
        // last bit. The tolerance allows for that and nothing larger.
        EXPECT_NEAR(needleFor(c.raw), c.expected, 1e-12);
    }
}

TEST_F(ClimbRate, NeedleReadsTheBindingItIsGiven)
{
    ModuleVar other = {.token = 65, .value = 512};
    // The needle's own binding would give -2000 / 256 = -7.8125. The expected 512 / 256 = 2 can
    // therefore come only from the argument.
    climbRateNeedle.source.value = -2000;
    EXPECT_EQ(climbRateValue(&other), 2.0);
}

TEST_F(ClimbRate, ClicksInTheMiddleSquareSwitchTheFaceAndTheScaling)
{
    // The steps build on one another: each starts from the face the step before left. A miss
    // repeats the previous face, and a hit flips it, so moving or removing a row changes what the
    // later rows must expect.
    struct Step {
        int32_t     x, y;
        double      face;
        double      needleAt1mps;
        const char* why;
    } steps[] = {
        {75, 75, 1.0, 1.016, "a click in the middle: ft/min face"},
        {75, 158, 1.0, 1.016, "a click on the knob lobe changes nothing"},
        {140, 165, 1.0, 1.016, "nor one on a corner screw"},
        {25, 124, 0.0, 1.0, "the square's lower-left corner: back to m/s"},
        {126, 75, 0.0, 1.0, "just right of the square"},
        {124, 25, 1.0, 1.016, "its upper-right corner"},
        {60, 90, 0.0, 1.0, "two clicks restore the metric face"},
    };
    EXPECT_EQ(faceShown(), 0.0) << "the module loads on the metric face";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        // The result is optional, so a miss passes here. Whether a click should have hit or missed
        // is decided by the unitsMode check below.
        if (const std::optional<int32_t> result = clickAt(mouseAreas, s.x, s.y)) {
            EXPECT_EQ(*result, 0);
        }
        EXPECT_EQ(unitsMode, s.face);
        EXPECT_EQ(faceShown(), s.face);
        // A raw 256 is 1 m/s, so the needle value is the scaling factor itself. This ties the face
        // shown and the needle's conversion to the same switch.
        EXPECT_NEAR(needleFor(256), s.needleAt1mps, 1e-12);
    }
}

TEST_F(ClimbRate, ToggleIgnoresPointerAndFlagsAndReturnsZero)
{
    RecordingServices host;
    PointerPosition inside = {.x = 30, .y = 30};
    PointerPosition far = {.x = 100000, .y = -100000};
    const double expected[] = {1.0, 0.0, 1.0, 0.0};
    const uint32_t flags[] = {0x20000000, 0, 0xFFFFFFFF, 0x00800000};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Even rounds pass a point inside the square and odd rounds one far outside it. The
        // callback is called directly, so no hit test stands between the point and the toggle.
        EXPECT_EQ(toggleUnits(i % 2 ? &far : &inside, flags[i]), 0);
        EXPECT_EQ(unitsMode, expected[i]);
    }
    EXPECT_TRUE(host.calls.empty()) << "the toggle calls no panel service";
}

TEST_F(ClimbRate, FaceStateIgnoresToken335)
{
    for (const double unitsSetting : {0.0, 1.0, 2.0, nan}) {
        SCOPED_TRACE(unitsSetting);
        face.source.value = unitsSetting;
        EXPECT_EQ(faceShown(), 0.0);
        // Both faces are checked under the same setting, and the switch then goes back to 0
        // because the next round begins by expecting the metric face.
        unitsMode = 1.0;
        EXPECT_EQ(faceShown(), 1.0);
        unitsMode = 0.0;
    }
    // The fixture resets unitsMode but not this binding, which would otherwise keep the NaN of the
    // last round.
    face.source.value = 0;
}

TEST(ClimbRateScale, OneLinearTurnFromFullDescentToFullClimb)
{
    const Point pivot = climbRateNeedle.header.position;
    struct Row {
        Point       point;
        double      value;
        double      direction;
        const char* why;
    } rows[] = {
        {{140, 75}, -10, 90, "full descent at the right"},
        {{75, 140}, -5, 180, "5 m/s descent at the bottom"},
        {{10, 75}, 0, 270, "0 at the left"},
        {{75, 10}, 5, 0, "5 m/s climb at the top"},
        {{140, 75}, 10, 90, "full climb at the right, the first row's point"},
    };
    // The loop below indexes the module's table by the number of expected rows, so a shorter table
    // has to stop the test here.
    ASSERT_EQ(climbRateNeedle.scaleRowCount, std::size(rows));
    // The first and last rows share one point, so their directions alone differ by 0. Adding up
    // the steps from this start tells a whole turn from no turn: 90 + 4 x 90 = 450, less the
    // starting 90, is 360.
    double angle = directionOf(pivot, climbRateScale[0].point);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].why);
        const ScalePoint& row = climbRateScale[i];
        EXPECT_EQ(row.point.x, rows[i].point.x);
        EXPECT_EQ(row.point.y, rows[i].point.y);
        EXPECT_EQ(row.value, rows[i].value);
        EXPECT_EQ(row.hostWord, 0);
        EXPECT_DOUBLE_EQ(std::hypot(row.point.x - pivot.x, row.point.y - pivot.y), 65);
        // Direction counts clockwise from the top, with y growing downward: (140, 75) lies to the
        // right of the pivot (75, 75) and reads 90, and (75, 140) lies below it and reads 180.
        EXPECT_DOUBLE_EQ(directionOf(pivot, row.point), rows[i].direction);
        if (i > 0) {
            // The host joins rows the shorter way: each step must be a
            // quarter turn clockwise, 18 degrees per unit.
            const double step = std::fmod(directionOf(pivot, row.point) -
                                          directionOf(pivot, climbRateScale[i - 1].point) + 360, 360);
            EXPECT_DOUBLE_EQ(step, 90);
            // Four equal steps of 90 degrees over 5 units make the scale linear, so a value
            // between two rows lands in proportion: 1 m/s stands 18 degrees past the 0.
            EXPECT_DOUBLE_EQ(step / (row.value - climbRateScale[i - 1].value), 18);
            angle += step;
        }
    }
    const double wholeTurn = angle - directionOf(pivot, climbRateScale[0].point);
    EXPECT_DOUBLE_EQ(wholeTurn, 360) << "-10 and +10 a whole turn apart, not the same angle";
    // 360 degrees at 6 per update gives the 60.
    EXPECT_EQ(wholeTurn / climbRateNeedle.maxDegreesPerTick, 60) << "full climb to full descent in 60 updates";
}

// The elements are listed from the root down through the children. The columns after the element
// are kind, bitmap, position, offset, image flags and failure table, and only the needle has
// failures.
TEST(ClimbRateDeclarations, ElementsAsTheSimulatorReadsThem)
{
    // clang-format off
    expectElementChain(&gauge, {
        {&instrumentCase.header,  staticImageKind, 0x1000, {0, 0},   {0, 0},  0x3,    nullptr},
        {&face.header,            iconKind,        0x1100, {0, 0},   {0, 0},  0x4003, nullptr},
        {&climbRateNeedle.header, needleKind,      0x1200, {75, 75}, {30, 6}, 0x4003, needleFailures},
    });
    // clang-format on

    EXPECT_EQ(face.source.token, 335u);
    EXPECT_EQ(face.valueCallback, &faceState);
    EXPECT_EQ(face.stateCount, 2u) << "state 1 shows 0x1103, the ft/min face";

    // The needle is bound to token 65 and turned through the five-row table, at no more than 6
    // degrees per update.
    expectNeedles({{&climbRateNeedle, 65, &climbRateValue, {56, 6}, climbRateScale, 5, 6}});
    EXPECT_EQ(needleFailures[0].failureKey, 3u);
    EXPECT_EQ(needleFailures[0].action, 2u);
    EXPECT_EQ(needleFailures[1].failureKey, 0u) << "end row";
    EXPECT_EQ(needleFailures[1].action, 19u) << "the end row carries 19";

    expectHeader(gauge, {.version = 610, .name = "ORV_ClimbRate", .defaultSize = 100, .root = &instrumentCase.header});
    expectLinkage(Linkage, {&gauge});
}

TEST(ClimbRateDeclarations, MouseAreasAsDeclared)
{
    // The one clickable area starts at (25, 25) and is 100 wide and high, so it covers 25 to 124
    // both ways. The clicks on the corners in the toggle test depend on these numbers.
    expectMouseAreas(mouseAreas, {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {childArea, {25, 25, 100, 100}, 1, 0, 0x20000000, 0, toggleUnits},
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfList, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(ClimbRateDeclarations, InstallHandsTheAreasOverWithTheInstalledSize)
{
    expectInstallAndKill610(gauge, instrumentCase, mouseAreas, {150, 172}, 0);
}

} // namespace
