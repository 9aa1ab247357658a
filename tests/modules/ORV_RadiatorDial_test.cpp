// The coolant temperature gauge: its one callback and its declarations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "declarations.h"
#include "orv_radiator_dial.h"
#include "recording_services.h"

namespace {

using namespace orv_radiator_dial;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each call builds its own binding and passes it straight to the callback, so no reading carries
// over from one case to the next and the needle's own binding is untouched.
double shown(double rankine)
{
    ModuleVar binding = {.token = 417, .value = rankine};
    return coolantTempValue(&binding);
}

// The result is rankine * 0.555861 - 273.15, held to 0..120. For 600 that is 333.517 - 273.15 =
// 60.367, and for 0 it is -273.15, raised to 0.
TEST(RadiatorDial, RankineToCelsiusWithTheGaugesFactorHeldToTheScale)
{
    struct Case {
        double rankine, celsius;
        const char* why;
    } cases[] = {
        {491.67, 491.67 * 0.555861 - 273.15, "0 C exactly on the Rankine scale reads a little above 0"},
        {600, 600 * 0.555861 - 273.15, "just over 60, right of the 6"},
        {671.67, 671.67 * 0.555861 - 273.15, "100 C exactly reads about 0.2 high"},
        {650, 650 * 0.555861 - 273.15, "mid-scale reading passes unchanged"},
        {(120 + 273.15) / 0.555861, 120, "the top of the scale"},
        {(120 + 273.15) / 0.555861 + 1, 120, "above the scale rests on 120"},
        {1e300, 120, "huge reading"},
        {inf, 120, "+inf is above every bound"},
        {273.15 / 0.555861 - 1, 0, "below 0 C rests on 0"},
        {0, 0, "a variable not yet reported"},
        {-1e300, 0, "hugely negative"},
        {-inf, 0, "-inf"},
        {nan, 0, "not a number fails both tests and gives the lower bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(shown(c.rankine), c.celsius);
    }
}

// The exact ratio 5/9 is 0.555556, about 0.000305 less than the gauge's factor. At 671.67 Rankine,
// which is 100 C, the difference adds 0.205, and at 491.67 it adds 0.150. Replacing the factor
// with 5/9 would make these checks fail.
TEST(RadiatorDial, FactorIsTheGaugesOwnNotFiveNinths)
{
    // 90 C and 100 C on the Rankine scale read about 0.2 high.
    EXPECT_NEAR(shown((90 + 273.15) * 1.8) - 90, 0.2, 0.05);
    EXPECT_NEAR(shown((100 + 273.15) * 1.8) - 100, 0.2, 0.05);
    EXPECT_GT(shown(491.67), 0.1); // not clamped to 0
    EXPECT_LT(shown(491.67), 0.2);
    // The reading at which the conversion crosses 0 stays at 0, never below.
    EXPECT_GE(shown(273.15 / 0.555861), 0);
    // The product may round to slightly above or below 273.15, so a tiny positive remainder is
    // accepted, while a negative one must be raised to 0.
    EXPECT_LT(shown(273.15 / 0.555861), 1e-9);
}

TEST(RadiatorDial, ReadsItsBindingOnly)
{
    // The callback gets no reference to this host; it is here to record any panel service the
    // callback might call.
    RecordingServices host;
    coolantNeedle.source.value = 650;
    EXPECT_DOUBLE_EQ(coolantNeedle.valueCallback(&coolantNeedle.source), 650 * 0.555861 - 273.15);
    // The needle is shared within the process, so its binding goes back to 0 before the next test.
    coolantNeedle.source.value = 0;
    EXPECT_TRUE(host.calls.empty());
}

TEST(RadiatorDial, NeedleScaleTable)
{
    // Points the needle turns to from (70, 120): 0 left end, 60 top, 120 right end.
    expectScaleTable(coolantNeedle, coolantScale, {{{18, 63}, 0}, {{75, 40}, 60}, {{132, 63}, 120}});
    // The steps seen from the pivot: 46 degrees from 0 to 60, 44 from 60 to 120.
    auto direction = [](const ScalePoint& p) {
        // The horizontal distance comes first and the vertical one is turned round because y grows
        // downwards. This measures the angle clockwise from straight up: (18, 63) gives atan2(-52,
        // 57), about -42.4 degrees.
        return std::atan2(p.point.x - 70.0, 120.0 - p.point.y) * 180 / std::numbers::pi;
    };
    EXPECT_NEAR(direction(coolantScale[0]), -42.4, 0.05);
    EXPECT_NEAR(direction(coolantScale[1]), 3.6, 0.05);
    EXPECT_NEAR(direction(coolantScale[2]), 47.4, 0.05);
}

// Each element hangs below the one before it, and the needle has its place between the face and
// the cover.
TEST(RadiatorDial, ElementTreeAsDeclared)
{
    // clang-format off
    expectElementChain(&gauge, {
        {&base.header,          staticImageKind, 0x1000, {0, 0},    {0, 0}, 0x3,    nullptr},
        {&face.header,          iconKind,        0x1100, {0, 0},    {0, 0}, 0x4003, nullptr},
        {&coolantNeedle.header, needleKind,      0x1200, {70, 120}, {0, 2}, 0x4003, nullptr},
        {&cover.header,         iconKind,        0x1300, {0, 0},    {0, 0}, 0x3,    nullptr},
    });
    // clang-format on

    for (Icon* icon : {&face, &cover}) {
        // With token 0, no callback and a single state, neither icon has a reading to follow, so
        // both show the same picture at all times.
        EXPECT_EQ(icon->source.token, 0u);
        EXPECT_EQ(icon->valueCallback, nullptr);
        EXPECT_EQ(icon->stateCount, 1u);
    }
    expectNeedles({{&coolantNeedle, 417, &coolantTempValue, {70, 2}, coolantScale, 3, 0}});
}

TEST(RadiatorDial, HeaderAndLinkage)
{
    expectHeader(gauge, {.version = 610, .name = "ORV_RadiatorDial", .defaultSize = 100, .root = &base.header});
    expectLinkage(Linkage, {&gauge});
}

// The gauge only displays, so no row has a callback. Both end rows are still required, one closing
// the parent and one the whole list.
TEST(RadiatorDial, NoClickableArea)
{
    // The parent row, straight followed by the two end rows; no help text.
    expectMouseAreas(mouseAreas, {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfList, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

} // namespace
