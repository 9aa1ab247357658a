// The airspeed indicator: the needle's conversion and clamping on both faces,
// the face toggle, and the declarations the simulator reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "declarations.h"
#include "orv_q7_velocity.h"
#include "recording_services.h"

namespace {

using namespace orv_q7_velocity;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every test starts on the metric face, as a freshly loaded module does.
class Airspeed : public ::testing::Test {
protected:
    // unitsMode is a module variable that clicks and direct assignments change, so a value left by
    // one test would alter the scaling in the next.
    void SetUp() override { unitsMode = 0.0; }
    void TearDown() override { unitsMode = 0.0; }

    // What the host does at an update: writes the airspeed into the needle's
    // binding, then asks the callbacks.
    static double needleFor(double knots)
    {
        // The value goes through the declared needle and its callback pointer, so the test also
        // fails if the needle is wired to another function. The value stays in the binding until
        // the next write.
        airspeedNeedle.source.value = knots;
        return airspeedNeedle.valueCallback(&airspeedNeedle.source);
    }
    static double faceShown() { return face.valueCallback(&face.source); }
};

// Both faces share one table that ends at 450. The metric face multiplies knots by 1.852 and the
// knots face by 2, so the needle reaches its end just below 243 kn on the first (243 * 1.852 =
// 450.036) and at 225 kn on the second.
TEST_F(Airspeed, NeedleValueOnBothFaces)
{
    struct Case {
        double      unitsMode;
        double      knots;
        double      expected;
        const char* why;
    } cases[] = {
        {0.0, 0, 0, "0 is row 1, straight up"},
        {0.0, 100, 185.2, "100 kn x 1.852 km/h, between rows 8 and 9"},
        {0.0, 50, 92.6, "50 kn x 1.852"},
        {0.0, 242, 448.184, "just under the table end"},
        {0.0, 450 / 1.852, 450, "the table end from 450 / 1.852 kn"},
        {0.0, 243, 450, "above 450 km/h the needle rests on row 14"},
        {0.0, -5, 0, "a negative airspeed shows 0"},
        {0.0, -1e-300, 0, "the least negative speed still shows 0"},
        {0.0, 1e308, 450, "huge: upper bound"},
        {0.0, inf, 450, "+inf: upper bound"},
        {0.0, -inf, 0, "-inf: lower bound"},
        {0.0, nan, 0, "not a number fails both tests and reads 0"},
        {1.0, 0, 0, "knots face, straight up"},
        {1.0, 100, 200, "100 kn lands on row 9, where the knots face shows 100"},
        {1.0, 25, 50, "25 kn on row 2"},
        {1.0, 112.5, 225, "between rows 9 and 10"},
        {1.0, 225, 450, "exactly 450 after doubling is 450"},
        {1.0, 225.5, 450, "above 225 kn the knots face rests on row 14"},
        {1.0, -0.5, 0, "negative on the knots face"},
        {1.0, 1e308, 450, "doubling overflows to +inf, still the upper bound"},
        {1.0, -inf, 0, "-inf on the knots face"},
        {1.0, nan, 0, "not a number on the knots face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The mode must be set before the call, because the callback reads it to choose the
        // factor.
        unitsMode = c.unitsMode;
        // The comparison allows a few units in the last place, since 450 / 1.852 * 1.852 need not
        // round back to exactly 450. A result that is not a number would fail it.
        EXPECT_DOUBLE_EQ(needleFor(c.knots), c.expected);
    }
}

TEST_F(Airspeed, NeedleReadsTheBindingItIsGiven)
{
    ModuleVar other = {.token = 61, .value = 10};
    // The needle's own binding holds a different speed on purpose: reading it instead of the
    // argument would give 200 * 1.852 = 370.4, not 18.52.
    airspeedNeedle.source.value = 200;
    EXPECT_DOUBLE_EQ(airspeedValue(&other), 18.52);
}

TEST_F(Airspeed, ClicksInTheMiddleSquareSwitchTheFaceAndTheScaling)
{
    struct Step {
        int32_t     x, y;
        double      face;
        double      needleAt100Knots;
        const char* why;
    } steps[] = {
        {75, 75, 1.0, 200, "a click in the middle: knots face, speed doubled"},
        {10, 10, 1.0, 200, "a click on the corner screw changes nothing"},
        {126, 75, 1.0, 200, "just right of the square"},
        {25, 25, 0.0, 185.2, "the square's top-left corner: back to km/h"},
        {124, 124, 1.0, 200, "its far corner"},
        {75, 140, 1.0, 200, "below the square"},
        {30, 120, 0.0, 185.2, "two clicks restore the metric face"},
    };
    EXPECT_EQ(faceShown(), 0.0) << "the module loads on the metric face";
    EXPECT_DOUBLE_EQ(needleFor(100), 185.2);
    // The steps build on one another, so each expected face depends on all the clicks before it.
    // The square starts at 25 and is 100 wide, which makes 124 its last pixel in both directions.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        // The return value is checked only if the click produced one. Whether it hit the square is
        // judged by the face and the needle below.
        if (const std::optional<int32_t> result = clickAt(mouseAreas, s.x, s.y)) {
            EXPECT_EQ(*result, 0);
        }
        EXPECT_EQ(unitsMode, s.face);
        EXPECT_EQ(faceShown(), s.face);
        // The needle is asked again after each click, because face and factor must change
        // together; otherwise a metric reading would stand against knots markings.
        EXPECT_DOUBLE_EQ(needleFor(100), s.needleAt100Knots);
    }
}

// Calling the function directly leaves out the rectangle test, so even a pointer far outside the
// gauge must toggle. Four calls give 1, 0, 1, 0.
TEST_F(Airspeed, ToggleIgnoresPointerAndFlagsAndReturnsZero)
{
    RecordingServices host;
    PointerPosition corner = {.x = 124, .y = 25};
    PointerPosition far = {.x = -100000, .y = 100000};
    const double expected[] = {1.0, 0.0, 1.0, 0.0};
    const uint32_t flags[] = {0x20000000, 0, 0xFFFFFFFF, 0x00200000};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Even steps pass the corner and odd steps the far position, each with other flags, so
        // neither argument can influence the result unnoticed.
        EXPECT_EQ(toggleUnits(i % 2 ? &far : &corner, flags[i]), 0);
        EXPECT_EQ(unitsMode, expected[i]);
    }
    EXPECT_TRUE(host.calls.empty()) << "the toggle calls no panel service";
}

TEST_F(Airspeed, FaceStateIgnoresToken335)
{
    for (const double unitsSetting : {0.0, 1.0, 2.0, nan}) {
        SCOPED_TRACE(unitsSetting);
        // The binding is given values that would be valid states as well as 2 and a non-number;
        // the state must still follow unitsMode alone.
        face.source.value = unitsSetting;
        EXPECT_EQ(faceShown(), 0.0);
        unitsMode = 1.0;
        EXPECT_EQ(faceShown(), 1.0);
        unitsMode = 0.0;
    }
    // The face element is shared with the other tests, so the last value, which is not a number,
    // must not stay in its binding.
    face.source.value = 0;
}

TEST(AirspeedScale, SweepsJustUnderAFullTurnClockwiseThroughTheLeft)
{
    const Point pivot = airspeedNeedle.header.position;
    // The orientation column of the table: each row's angle from the top.
    const double angles[] = {0, 6, 14, 22, 35, 49, 66, 85, 113, 160, 207, 252, 299, 346};
    const double values[] = {0, 50, 70, 90, 110, 130, 150, 170, 200, 250, 300, 350, 400, 450};
    // This must stop the test, because the loop below indexes the scale by the length of the local
    // arrays and would read past a shorter table.
    ASSERT_EQ(airspeedNeedle.scaleRowCount, std::size(angles));
    double swept = 0;
    for (size_t i = 0; i < std::size(angles); ++i) {
        SCOPED_TRACE(i + 1);
        const ScalePoint& row = airspeedScale[i];
        EXPECT_EQ(row.value, values[i]);
        EXPECT_EQ(row.hostWord, 0);
        const double radius = std::hypot(row.point.x - pivot.x, row.point.y - pivot.y);
        EXPECT_GE(radius, 62.5) << "on the graduation circle";
        EXPECT_LE(radius, 64.5);
        // At a radius of about 63.5 one pixel spans roughly 0.9 degrees, so the tolerance is less
        // than a pixel along the circle.
        EXPECT_NEAR(directionOf(pivot, row.point), angles[i], 0.7);
        if (i > 0) {
            // The host joins rows the shorter way: every step must be a
            // clockwise one under half a turn, rows 12 to 13 included.
            const double step = std::fmod(directionOf(pivot, row.point) -
                                          directionOf(pivot, airspeedScale[i - 1].point) + 360, 360);
            EXPECT_GT(step, 0);
            EXPECT_LT(step, 180);
            swept += step;
        }
    }
    // The steps add up to the angle from the first row to the last, so a scale that went round
    // more than once would exceed 346 even if its end points were right.
    EXPECT_NEAR(swept, 346, 0.5) << "0 at the top, 450 just left of it";
}

TEST(AirspeedDeclarations, ElementsAsTheSimulatorReadsThem)
{
    // clang-format off
    expectElementChain(&gauge, {
        {&instrumentCase.header, staticImageKind, 0x1000, {0, 0},   {0, 0},  0x3,    nullptr},
        {&face.header,           iconKind,        0x1100, {0, 0},   {0, 0},  0x4003, nullptr},
        {&airspeedNeedle.header, needleKind,      0x1200, {75, 75}, {27, 5}, 0x4003, needleFailures},
    });
    // clang-format on

    EXPECT_EQ(face.source.token, 335u);
    EXPECT_EQ(face.valueCallback, &faceState);
    EXPECT_EQ(face.stateCount, 2u) << "state 1 shows 0x1103, the knots face";

    // The 14 rows named here are the length on which the sweep test relies when it walks the
    // table.
    expectNeedles({{&airspeedNeedle, 61, &airspeedValue, {59, 5}, airspeedScale, 14, 0}});
    EXPECT_EQ(needleFailures[0].failureKey, 6u);
    EXPECT_EQ(needleFailures[0].action, 1u);
    // The failure list carries no length, so a row of zeros has to follow its single entry.
    EXPECT_EQ(needleFailures[1].failureKey, 0u) << "end row";
    EXPECT_EQ(needleFailures[1].action, 0u);

    expectHeader(gauge, {.version = 610, .name = "ORV_Q7_Velocity", .defaultSize = 100,
                         .root = &instrumentCase.header});
    expectLinkage(Linkage, {&gauge});
}

TEST(AirspeedDeclarations, MouseAreasAsDeclared)
{
    expectMouseAreas(mouseAreas, {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {childArea, {25, 25, 100, 100}, 1, 0, 0x20000000, 0, toggleUnits},
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfList, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(AirspeedDeclarations, InstallHandsTheAreasOverWithTheInstalledSize)
{
    // The size of 150 by 150 puts the needle's pivot at (75, 75) in the centre, which is also the
    // centre of the click square from 25 to 124.
    expectInstallAndKill610(gauge, instrumentCase, mouseAreas, {150, 150}, 0);
}

} // namespace
