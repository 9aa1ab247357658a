// The pneumatic starter: the knob's callback, the turn its table gives, the
// click area and the declarations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "declarations.h"
#include "orv_air_crank.h"
#include "recording_services.h"

namespace {

using namespace orv_air_crank;

// Tests a starter knob from value to picture to click. The callback must hand its source value on
// unchanged, the scale table is turned into angles to prove the direction and length of the turn,
// and points are looked up in the mouse areas to see which send the event. The remaining tests
// compare the declarations and the install behaviour with expected values. The knob is a global
// shared by the tests, so one that changes its source puts it back.
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(AirCrank, KnobShowsTheStarterValueBitForBit)
{
    // A quiet NaN with extra low bits set, so a callback that returned a fresh NaN instead of the
    // one it was given would be caught.
    const double payloadNaN = std::bit_cast<double>(0x7FF8'0000'0000'1234ull);
    struct Case {
        double      value;
        const char* why;
    } cases[] = {
        {0.0, "at rest"},
        {1.0, "engaged"},
        {0.5, "between the rows"},
        {-0.25, "below the table: no clamping"},
        {1.75, "above the table: no clamping"},
        {-0.0, "the sign of zero kept"},
        {1e300, "huge"},
        {inf, "+inf"},
        {-inf, "-inf"},
        {payloadNaN, "not a number, passed on as it came"},
    };
    RecordingServices host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        knob.source.value = c.value;
        // Compared as bits because == would call -0.0 and 0.0 equal and would never match a NaN.
        EXPECT_EQ(std::bit_cast<uint64_t>(starterKnobValue(&knob.source)), std::bit_cast<uint64_t>(c.value));
    }
    EXPECT_TRUE(host.calls.empty()) << "the callback calls nothing";
    // Puts the shared knob back to rest, so later tests do not start from the NaN.
    knob.source.value = 0;
}

// Needle angle of a face point seen from the pivot: degrees clockwise from
// the picture's rightward axis, in (-180, 180].
double needleAngleOf(Point p)
{
    // Picture y grows downwards, so atan2 counts clockwise here. From the pivot at 75, 75 the
    // point (100, 75) gives 0 and (75, 100) gives 90.
    return std::atan2(double(p.y - 75), double(p.x - 75)) * 180 / std::numbers::pi;
}

TEST(AirCrank, TableTurnsTheKnob176DegreesClockwiseFromRestToEngaged)
{
    // Declared highest value first.
    expectScaleTable(knob, knobScale, {{{17, 10}, 1.0}, {{110, 120}, 0.0}});
    const ScalePoint& engaged = knobScale[0];
    const ScalePoint& rest    = knobScale[1];

    // Rest is (35, 45) from the pivot, about 52.1 degrees. Engaged is (-58, -65), about -131.7,
    // and 360 is added so that the clockwise sweep comes out positive: 228.3 - 52.1 is about
    // 176.1.
    const double atRest = needleAngleOf(rest.point), whenEngaged = needleAngleOf(engaged.point) + 360;
    EXPECT_NEAR(atRest, 52, 0.5) << "the picture turned 52 degrees clockwise";
    EXPECT_NEAR(whenEngaged, 228, 0.5) << "the same direction as 132 degrees anticlockwise";
    const double sweep = whenEngaged - atRest;
    EXPECT_LT(sweep, 180) << "the shorter way from rest to engaged is clockwise";
    EXPECT_NEAR(sweep, 176, 0.5);
    // 176.1 / 25 is about 7.05, so a seventh update falls just short and an eighth is needed.
    EXPECT_EQ(std::ceil(sweep / knob.maxDegreesPerTick), 8) << "a full change takes 8 updates at 25 degrees";
}

TEST(AirCrank, HoldingTheMiddleOfTheKnobKeepsSendingTheStarterEvent)
{
    struct Click {
        int32_t     x, y;
        bool        sends;
        const char* why;
    } clicks[] = {
        {25, 25, true, "top-left corner of the square"},
        {124, 124, true, "bottom-right pixel of the square"},
        {75, 75, true, "the centre"},
        {20, 75, false, "on the left lobe, outside the square"},
        {130, 75, false, "on the right lobe, outside the square"},
        {75, 5, false, "above the square"},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.why);
        // The square starts at 25 and is 100 wide, so it covers 25 to 124 on both axes. Outside it
        // a null result is the expected answer.
        const MouseArea* a = areaAt(mouseAreas, c.x, c.y);
        ASSERT_EQ(a != nullptr, c.sends);
        // Nothing is left to check for a point that hits no area, and going on would read through
        // null.
        if (!a) continue;
        EXPECT_EQ(a->keyEvent, 0x102FCu);
        EXPECT_EQ(a->mouseCallback, nullptr) << "the gauge does nothing itself";
        EXPECT_NE(a->mouseFlags & repeatFlag, 0u) << "responds again and again while held";
        EXPECT_EQ(a->cursor, 1);
    }
}

TEST(AirCrank, MouseAreasAsDeclared)
{
    // The closing records are compared too, since they mark where the parent and the list end.
    expectMouseAreas(mouseAreas, {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {childArea, {25, 25, 100, 100}, 1, 0, 0x20200000, 0x102FC, nullptr},
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfList, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(AirCrank, ElementsAsDeclared)
{
    expectElementChain(&gauge, {
        {&background.header, staticImageKind, 0x1000, {0, 0}, {0, 0}, 0x3, nullptr},
        {&knob.header, needleKind, 0x2000, {75, 75}, {75, 75}, 0x3, nullptr}, // the centre of the 150 x 150 picture
    });
    // The extent point lies on the picture's rightward axis.
    expectNeedles({{&knob, 401, starterKnobValue, {100, 75}, knobScale, 2, 25}});
}

TEST(AirCrank, HeaderRegistersItsOwnListAndLinkageNamesIt)
{
    expectHeader(gauge, {.version = 610, .name = "ORV_AirCrank", .defaultSize = 75, .root = &background.header});
    expectLinkage(Linkage, {&gauge});
    // Install is checked with the full 150 x 150 picture, while the header's defaultSize is 75;
    // the two are separate values.
    expectInstallAndKill610(gauge, background, mouseAreas, {150, 150}, 0);
}

} // namespace
