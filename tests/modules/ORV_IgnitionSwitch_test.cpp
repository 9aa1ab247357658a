// The magneto switch: the lever position from the two magneto variables, read
// on every update, and the declarations the simulator relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "declarations.h"
#include "orv_ignition_switch.h"
#include "recording_services.h"

namespace {

using namespace orv_ignition_switch;

// Checks that the lever's callback turns the two magneto variables into one position: twice
// magneto 2 plus magneto 1, held to 0 to 4, with 0 for a sum that is not a number. Tests put
// values under tokens 399 and 400 into a recording host, call the callback as an update would, and
// compare the position or the recorded lookups. The rest compare the declared tables and elements
// with copies written out here, so a changed declaration must be changed in both places. The lever
// and both magneto bindings are globals, so values left in them outlast a test.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One update of the lever with tokens 399 and 400 as given.
double leverPosition(RecordingServices& host, double token399, double token400)
{
    host.variables[399] = token399;
    host.variables[400] = token400;
    // The callback is handed only the lever's binding, not the host, so the two values must be in
    // place before this call for its lookups to find them.
    return magnetoPositionValue(&lever.source);
}

TEST(Magneto, PositionFromTheTwoMagnetos)
{
    // The columns follow the weights: magneto 2 counts double, so {1, 0} gives 2 and {0, 1} gives
    // 1. With {1e308, 1e308} the sum overflows to infinity and is held at 4, while inf - inf gives
    // NaN and ends at 0.
    struct Case {
        double magneto2, magneto1, expected;
        const char* why;
    } cases[] = {
        {0, 0, 0, "both off: label 0"},
        {0, 1, 1, "magneto 1 only: label 1"},
        {1, 0, 2, "magneto 2 only: label 2"},
        {1, 1, 3, "both on: label 1+2"},
        {2, 0, 4, "sum exactly 4: the unlabelled right-hand point"},
        {2, 1, 4, "sum 5 held at 4"},
        {-1, 0, 0, "-2 raised to 0"},
        {0, -0.25, 0, "just below 0 raised to 0"},
        {0.5, 0.5, 1.5, "between table rows: passed on unchanged"},
        {nan, 0, 0, "magneto 2 not a number: fails both tests"},
        {0, nan, 0, "magneto 1 not a number"},
        {inf, 0, 4, "infinitely on"},
        {-inf, 0, 0, "infinitely off"},
        {inf, -inf, 0, "inf - inf is not a number"},
        {1e308, 1e308, 4, "sum beyond the double range"},
    };
    RecordingServices host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Exact comparison works because the expected values are all exact in binary. A NaN that
        // got through would fail here, since NaN equals nothing.
        EXPECT_EQ(leverPosition(host, c.magneto2, c.magneto1), c.expected);
    }
}

// Three updates must leave six lookups in a fixed order. A callback that kept the first result
// would return the same position here but record fewer calls.
TEST(Magneto, ReadsMagnetoTwoThenMagnetoOneOnEveryUpdate)
{
    RecordingServices host;
    host.variables = {{399, 1}, {400, 0}};
    for (int update = 0; update < 3; ++update) {
        magnetoPositionValue(&lever.source);
    }
    // A lookup is identified by the address of the binding passed to it, so swapping the two
    // globals shows up even though both calls have the same name.
    const ServiceCall two = {"lookupVariable", {reinterpret_cast<uintptr_t>(&magnetoTwo)}};
    const ServiceCall one = {"lookupVariable", {reinterpret_cast<uintptr_t>(&magnetoOne)}};
    EXPECT_EQ(host.calls, (std::vector<ServiceCall>{two, one, two, one, two, one}));
    // The lookup writes its result into the global binding, which is where the callback then finds
    // the value.
    EXPECT_EQ(magnetoTwo.value, 1.0);
    EXPECT_EQ(magnetoOne.value, 0.0);
}

TEST(Magneto, FollowsTheSimulatorThroughASequenceOfClicks)
{
    // The host turns the switch on each click and reports the new states;
    // the lever follows them at the next update, not the click itself.
    RecordingServices host;
    struct Step {
        double magneto2, magneto1, expected;
        const char* why;
    } steps[] = {
        {0, 0, 0, "start: both off"},
        {0, 1, 1, "right half clicked: to 1"},
        {1, 0, 2, "right half again: to 2"},
        {1, 1, 3, "right half again: to 1+2"},
        {1, 1, 3, "right half at 1+2: the host keeps both on"},
        {1, 0, 2, "left half: back to 2"},
    };
    // One host serves all the steps, so each position must come from the values just written and
    // not from the step before: {1, 1} gives 3, then {1, 0} gives 2 again.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(leverPosition(host, s.magneto2, s.magneto1), s.expected);
    }
}

TEST(Magneto, TheLeversOwnBindingPlaysNoPart)
{
    RecordingServices host;
    host.variables = {{399, 0}, {400, 1}};
    // The variables stay at 0 and 1, so the answer must stay 2 * 0 + 1 = 1 whatever the binding
    // holds. NaN and infinity are included because they would spoil any sum they entered.
    for (double token132 : {0.0, 1.0, 3.0, -7.0, nan, inf}) {
        SCOPED_TRACE(token132);
        lever.source.value = token132;
        EXPECT_EQ(magnetoPositionValue(&lever.source), 1.0);
        // A binding that does not belong to the lever at all must give the same result, so the
        // callback may not depend on which one it is passed.
        ModuleVar stranger = {.token = 132, .value = 4};
        EXPECT_EQ(magnetoPositionValue(&stranger), 1.0);
    }
    // The loop leaves infinity in the global lever; clearing it keeps that out of tests that run
    // later in the same process.
    lever.source.value = 0;
}

TEST(Magneto, PlateAndLeverAsDeclared)
{
    expectElementChain(&gauge, {
        {&switchPlate.header, staticImageKind, 0x1000, {0, 0}, {0, 0}, 0x3, nullptr},
        {&lever.header, needleKind, 0x1100, {50, 50}, {9, 9}, 0x3, nullptr},
    });
    // The 5 is the number of rows in leverScale and has to change along with the table.
    expectNeedles({{&lever, 132, magnetoPositionValue, {25, 9}, leverScale, 5, 15}});

    EXPECT_EQ(magnetoTwo.token, 399u);
    EXPECT_EQ(magnetoOne.token, 400u);
}

TEST(Magneto, ScaleTableRunsDownwardsThroughTheLabels)
{
    struct Row {
        Point point;
        double value, direction;
        const char* why;
    } rows[] = {
        {{97, 60}, 4.0, 102, "right, slightly below horizontal; no label"},
        {{84, 84}, 3.0, 135, "1+2"},
        {{64, 96}, 2.0, 163, "2"},
        {{36, 96}, 1.0, 197, "1"},
        {{14, 81}, 0.0, 229, "0"},
    };
    // Rows are compared by index, so their order counts: the table starts at 4 and falls to 0.
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].why);
        EXPECT_EQ(leverScale[i].point.x, rows[i].point.x);
        EXPECT_EQ(leverScale[i].point.y, rows[i].point.y);
        EXPECT_EQ(leverScale[i].value, rows[i].value);
        EXPECT_EQ(leverScale[i].hostWord, 0);
        // Directions are degrees clockwise from straight up, with y growing downwards. From the
        // pivot {50, 50} to {84, 84} is 34 right and 34 down, which gives 135.
        EXPECT_NEAR(directionOf({50, 50}, leverScale[i].point), rows[i].direction, 0.5);
        const double radius = std::hypot(leverScale[i].point.x - 50.0, leverScale[i].point.y - 50.0);
        EXPECT_GT(radius, 41) << "beyond the label band";
        EXPECT_LT(radius, 50) << "on the plate";
    }
    // 0 to 4 turns anticlockwise, every step well under half a turn.
    for (size_t i = 0; i + 1 < std::size(rows); ++i) {
        // Successive directions rise from about 102 to 229 without passing 360, so a plain
        // difference is enough; the first step is about 135 - 102 = 33.
        const double step = directionOf({50, 50}, leverScale[i + 1].point) - directionOf({50, 50}, leverScale[i].point);
        EXPECT_GT(step, 25);
        EXPECT_LT(step, 35);
    }
}

TEST(Magneto, ClicksOnEitherHalfStepTheSwitch)
{
    struct Case {
        int32_t x, y;
        uint32_t keyEvent; // 0: no area
        const char* why;
    } cases[] = {
        {0, 0, 0x10062, "left edge: towards 0"},
        {44, 50, 0x10062, "last column of the left half"},
        {45, 50, 0, "first column of the middle strip"},
        {50, 50, 0, "the pivot, in the middle strip"},
        {54, 99, 0, "last column of the middle strip"},
        {55, 50, 0x10063, "first column of the right half: towards 1+2"},
        {99, 99, 0x10063, "bottom right corner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // No area at the point gives a null pointer, which the next line turns into 0 to match the
        // middle strip's rows.
        const MouseArea* a = areaAt(mouseAreas, c.x, c.y);
        EXPECT_EQ(a ? a->keyEvent : 0u, c.keyEvent);
        if (a) {
            EXPECT_EQ(a->mouseCallback, nullptr) << "the gauge itself does nothing on a click";
            EXPECT_EQ(a->mouseFlags, 0x20000000u);
        }
    }
}

TEST(Magneto, MouseAreasAsDeclared)
{
    // Rectangles are x, y, width, height. The left one covers columns 0 to 44 and the right one 55
    // to 99, leaving 45 to 54 free around the pivot.
    expectMouseAreas(mouseAreas, {
        {1, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {2, {0, 0, 45, 100}, 2, 0, 0x20000000, 0x10062, nullptr},
        {2, {55, 0, 45, 100}, 1, 0, 0x20000000, 0x10063, nullptr},
        {3, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {0, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(Magneto, HeaderAndLinkage)
{
    expectHeader(gauge, {.version = 610, .name = "ORV_IgnitionSwitch", .defaultSize = 100,
                         .root = &switchPlate.header});
    expectLinkage(Linkage, {&gauge});
}

TEST(Magneto, InstallRegistersTheAreasWithTheInstalledSize)
{
    expectInstallAndKill610(gauge, switchPlate, mouseAreas, {100, 100}, 0);
}

} // namespace
