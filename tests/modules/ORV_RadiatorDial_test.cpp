// The coolant temperature gauge: its one callback and its declarations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "orv_radiator_dial.h"
#include "recording_services.h"

namespace {

using namespace orv_radiator_dial;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

double shown(double rankine)
{
    ModuleVar binding = {.token = 417, .value = rankine};
    return coolantTempValue(&binding);
}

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

TEST(RadiatorDial, FactorIsTheGaugesOwnNotFiveNinths)
{
    // 90 C and 100 C on the Rankine scale read about 0.2 high.
    EXPECT_NEAR(shown((90 + 273.15) * 1.8) - 90, 0.2, 0.05);
    EXPECT_NEAR(shown((100 + 273.15) * 1.8) - 100, 0.2, 0.05);
    EXPECT_GT(shown(491.67), 0.1); // not clamped to 0
    EXPECT_LT(shown(491.67), 0.2);
    // The reading at which the conversion crosses 0 stays at 0, never below.
    EXPECT_GE(shown(273.15 / 0.555861), 0);
    EXPECT_LT(shown(273.15 / 0.555861), 1e-9);
}

TEST(RadiatorDial, ReadsItsBindingOnly)
{
    RecordingServices host;
    coolantNeedle.source.value = 650;
    EXPECT_DOUBLE_EQ(coolantNeedle.valueCallback(&coolantNeedle.source), 650 * 0.555861 - 273.15);
    coolantNeedle.source.value = 0;
    EXPECT_TRUE(host.calls.empty());
}

TEST(RadiatorDial, NeedleScaleTable)
{
    // Points the needle turns to from (70, 120): 0 left end, 60 top, 120 right end.
    struct Row {
        int x, y;
        double value;
    } expected[] = {{18, 63, 0}, {75, 40, 60}, {132, 63, 120}};
    ASSERT_EQ(coolantNeedle.scaleTable, coolantScale);
    ASSERT_EQ(coolantNeedle.scaleRowCount, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(coolantScale[i].point.x, expected[i].x);
        EXPECT_EQ(coolantScale[i].point.y, expected[i].y);
        EXPECT_EQ(coolantScale[i].value, expected[i].value);
        EXPECT_EQ(coolantScale[i].hostWord, 0);
    }
    // The steps seen from the pivot: 46 degrees from 0 to 60, 44 from 60 to 120.
    auto direction = [](const ScalePoint& p) {
        return std::atan2(p.point.x - 70.0, 120.0 - p.point.y) * 180 / std::numbers::pi;
    };
    EXPECT_NEAR(direction(coolantScale[0]), -42.4, 0.05);
    EXPECT_NEAR(direction(coolantScale[1]), 3.6, 0.05);
    EXPECT_NEAR(direction(coolantScale[2]), 47.4, 0.05);
}

TEST(RadiatorDial, ElementTreeAsDeclared)
{
    struct Row {
        ElementHeader* element;
        uint32_t kind, bitmapId;
        Point position, offset;
        uint32_t imageFlags;
        ElementHeader* child;
    } expected[] = {
        {&base.header, staticImageKind, 0x1000, {0, 0}, {0, 0}, 0x3, &face.header},
        {&face.header, iconKind, 0x1100, {0, 0}, {0, 0}, 0x4003, &coolantNeedle.header},
        {&coolantNeedle.header, needleKind, 0x1200, {70, 120}, {0, 2}, 0x4003, &cover.header},
        {&cover.header, iconKind, 0x1300, {0, 0}, {0, 0}, 0x3, nullptr},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Row& r = expected[i];
        ElementHeader* e = r.element;
        EXPECT_EQ(elementAt(&base.header, uint32_t(i)), e);
        EXPECT_EQ(e->kind, r.kind);
        EXPECT_EQ(e->bitmapId, r.bitmapId);
        EXPECT_EQ(e->position.x, r.position.x);
        EXPECT_EQ(e->position.y, r.position.y);
        EXPECT_EQ(e->offset.x, r.offset.x);
        EXPECT_EQ(e->offset.y, r.offset.y);
        EXPECT_EQ(e->imageFlags, r.imageFlags);
        EXPECT_EQ(e->gauge, &gauge);
        EXPECT_EQ(e->failures, nullptr);
        EXPECT_EQ(e->instrumentFlags, 0u);
        if (r.child) {
            ASSERT_NE(e->children, nullptr);
            EXPECT_EQ(e->children[0], r.child);
            EXPECT_EQ(e->children[1], nullptr);
        } else {
            EXPECT_EQ(e->children, nullptr);
        }
    }
    EXPECT_EQ(elementAt(&base.header, 4), nullptr);

    for (Icon* icon : {&face, &cover}) {
        EXPECT_EQ(icon->source.token, 0u);
        EXPECT_EQ(icon->valueCallback, nullptr);
        EXPECT_EQ(icon->stateCount, 1u);
    }
    EXPECT_EQ(coolantNeedle.source.token, 417u);
    EXPECT_EQ(coolantNeedle.valueCallback, &coolantTempValue);
    EXPECT_EQ(coolantNeedle.extentPoint.x, 70);
    EXPECT_EQ(coolantNeedle.extentPoint.y, 2);
    EXPECT_EQ(coolantNeedle.maxDegreesPerTick, 0);
    EXPECT_EQ(coolantNeedle.valueCallback700, nullptr);
}

TEST(RadiatorDial, HeaderAndLinkage)
{
    EXPECT_EQ(gauge.version, 610u);
    EXPECT_STREQ(gauge.name, "ORV_RadiatorDial");
    EXPECT_EQ(gauge.defaultSize, 100u);
    EXPECT_EQ(gauge.elements[0], &base.header);
    EXPECT_EQ(gauge.elements[1], nullptr);
    EXPECT_EQ(gauge.mouseAreas, nullptr);
    EXPECT_EQ(gauge.gaugeCallback, nullptr);
    EXPECT_EQ(Linkage.moduleId, 0x13u);
    EXPECT_EQ(Linkage.gauges[0], &gauge);
    EXPECT_EQ(Linkage.gauges[1], nullptr);
}

TEST(RadiatorDial, NoClickableArea)
{
    // The parent row, straight followed by the two end rows; no help text.
    EXPECT_EQ(mouseAreas[0].areaKind, parentArea);
    EXPECT_EQ(mouseAreas[0].helpId, 0u);
    EXPECT_EQ(mouseAreas[1].areaKind, endOfParent);
    EXPECT_EQ(mouseAreas[2].areaKind, endOfList);
    for (const MouseArea& a : mouseAreas) {
        EXPECT_EQ(a.box.x | a.box.y | a.box.width | a.box.height, 0);
        EXPECT_EQ(a.cursor, -1);
        EXPECT_EQ(a.mouseFlags | a.keyEvent | a.helpId | a.hostWord, 0u);
        EXPECT_EQ(a.mouseCallback, nullptr);
    }
}

} // namespace
