// The pneumatic starter: the knob's callback, the turn its table gives, the
// click area and the declarations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "orv_air_crank.h"
#include "recording_services.h"

namespace {

using namespace orv_air_crank;

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(AirCrank, KnobShowsTheStarterValueBitForBit)
{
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
        EXPECT_EQ(std::bit_cast<uint64_t>(starterKnobValue(&knob.source)), std::bit_cast<uint64_t>(c.value));
    }
    EXPECT_TRUE(host.calls.empty()) << "the callback calls nothing";
    knob.source.value = 0;
}

// Needle angle of a face point seen from the pivot: degrees clockwise from
// the picture's rightward axis, in (-180, 180].
double needleAngleOf(Point p)
{
    return std::atan2(double(p.y - 75), double(p.x - 75)) * 180 / std::numbers::pi;
}

TEST(AirCrank, TableTurnsTheKnob176DegreesClockwiseFromRestToEngaged)
{
    ASSERT_EQ(knob.scaleRowCount, 2u);
    const ScalePoint& engaged = knobScale[0];
    const ScalePoint& rest    = knobScale[1];
    EXPECT_EQ(engaged.value, 1.0) << "declared highest value first";
    EXPECT_EQ(rest.value, 0.0);
    EXPECT_EQ(engaged.point.x, 17);
    EXPECT_EQ(engaged.point.y, 10);
    EXPECT_EQ(rest.point.x, 110);
    EXPECT_EQ(rest.point.y, 120);
    EXPECT_EQ(engaged.hostWord | rest.hostWord, 0);

    const double atRest = needleAngleOf(rest.point), whenEngaged = needleAngleOf(engaged.point) + 360;
    EXPECT_NEAR(atRest, 52, 0.5) << "the picture turned 52 degrees clockwise";
    EXPECT_NEAR(whenEngaged, 228, 0.5) << "the same direction as 132 degrees anticlockwise";
    const double sweep = whenEngaged - atRest;
    EXPECT_LT(sweep, 180) << "the shorter way from rest to engaged is clockwise";
    EXPECT_NEAR(sweep, 176, 0.5);
    EXPECT_EQ(std::ceil(sweep / knob.maxDegreesPerTick), 8) << "a full change takes 8 updates at 25 degrees";
}

// The child row whose box holds the point, or null; the right and bottom
// edges are left out of the box.
const MouseArea* areaAt(int32_t x, int32_t y)
{
    for (const MouseArea* a = mouseAreas + 1; a->areaKind == childArea; ++a) {
        if (x >= a->box.x && x < a->box.x + a->box.width && y >= a->box.y && y < a->box.y + a->box.height) return a;
    }
    return nullptr;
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
        const MouseArea* a = areaAt(c.x, c.y);
        ASSERT_EQ(a != nullptr, c.sends);
        if (!a) continue;
        EXPECT_EQ(a->keyEvent, 0x102FCu);
        EXPECT_EQ(a->mouseCallback, nullptr) << "the gauge does nothing itself";
        EXPECT_NE(a->mouseFlags & repeatFlag, 0u) << "responds again and again while held";
        EXPECT_EQ(a->cursor, 1);
    }
}

TEST(AirCrank, MouseAreasAsDeclared)
{
    struct Row {
        uint32_t areaKind;
        Box      box;
        int32_t  cursor;
        uint32_t mouseFlags, keyEvent;
    } rows[] = {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0},
        {childArea, {25, 25, 100, 100}, 1, 0x20200000, 0x102FC},
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0},
        {endOfList, {0, 0, 0, 0}, -1, 0, 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const MouseArea& a = mouseAreas[i];
        EXPECT_EQ(a.areaKind, rows[i].areaKind);
        EXPECT_EQ(a.box.x, rows[i].box.x);
        EXPECT_EQ(a.box.y, rows[i].box.y);
        EXPECT_EQ(a.box.width, rows[i].box.width);
        EXPECT_EQ(a.box.height, rows[i].box.height);
        EXPECT_EQ(a.cursor, rows[i].cursor);
        EXPECT_EQ(a.helpId, 0u);
        EXPECT_EQ(a.mouseFlags, rows[i].mouseFlags);
        EXPECT_EQ(a.keyEvent, rows[i].keyEvent);
        EXPECT_EQ(a.mouseCallback, nullptr);
        EXPECT_EQ(a.hostWord, 0u);
    }
}

TEST(AirCrank, ElementsAsDeclared)
{
    EXPECT_EQ(background.header.kind, staticImageKind);
    EXPECT_EQ(background.header.bitmapId, 0x1000u);
    EXPECT_EQ(background.header.imageFlags, 0x3u);
    ASSERT_NE(background.header.children, nullptr);
    EXPECT_EQ(background.header.children[0], &knob.header);
    EXPECT_EQ(background.header.children[1], nullptr);

    const ElementHeader& k = knob.header;
    EXPECT_EQ(k.kind, needleKind);
    EXPECT_EQ(k.bitmapId, 0x2000u);
    EXPECT_EQ(k.position.x, 75);
    EXPECT_EQ(k.position.y, 75);
    EXPECT_EQ(k.offset.x, 75) << "the centre of the 150 x 150 picture";
    EXPECT_EQ(k.offset.y, 75);
    EXPECT_EQ(k.imageFlags, 0x3u);
    EXPECT_EQ(k.children, nullptr);
    EXPECT_EQ(knob.source.token, 401u);
    EXPECT_EQ(knob.valueCallback, starterKnobValue);
    EXPECT_EQ(knob.valueCallback700, nullptr);
    EXPECT_EQ(knob.extentPoint.x, 100);
    EXPECT_EQ(knob.extentPoint.y, 75) << "on the picture's rightward axis";
    EXPECT_EQ(knob.scaleTable, knobScale);
    EXPECT_EQ(knob.maxDegreesPerTick, 25);

    for (const ElementHeader* e : {&background.header, &knob.header}) {
        EXPECT_EQ(e->gauge, &gauge);
        EXPECT_EQ(e->failures, nullptr);
        EXPECT_EQ(e->instrumentFlags, 0u);
    }
}

TEST(AirCrank, HeaderRegistersItsOwnListAndLinkageNamesIt)
{
    EXPECT_EQ(gauge.version, 610u);
    EXPECT_STREQ(gauge.name, "ORV_AirCrank");
    EXPECT_EQ(gauge.defaultSize, 75u);
    EXPECT_EQ(gauge.elements[0], &background.header);
    EXPECT_EQ(gauge.elements[1], nullptr);
    EXPECT_EQ(gauge.mouseAreas, nullptr);
    EXPECT_EQ(gauge.gaugeCallback, nullptr);
    EXPECT_EQ(Linkage.moduleId, 0x13u);
    EXPECT_EQ(Linkage.gauges[0], &gauge);
    EXPECT_EQ(Linkage.gauges[1], nullptr);

    RecordingServices host;
    host.image = {.size = {150, 150}};
    gauge.routines.install(0);
    gauge.routines.kill();
    ASSERT_EQ(host.calls.size(), 5u);
    EXPECT_EQ(host.calls[1],
              (ServiceCall{"mouseAreasInstall",
                           {reinterpret_cast<uintptr_t>(mouseAreas), reinterpret_cast<uintptr_t>(&gauge),
                            reinterpret_cast<uintptr_t>(&host.image.size)}}));
    EXPECT_EQ(host.calls[3], (ServiceCall{"mouseAreasUnregister",
                                          {reinterpret_cast<uintptr_t>(mouseAreas), reinterpret_cast<uintptr_t>(&gauge)}}));
    EXPECT_TRUE(host.keyEvents.empty()) << "the gauge sends nothing itself";
    background.image = nullptr;
}

} // namespace
