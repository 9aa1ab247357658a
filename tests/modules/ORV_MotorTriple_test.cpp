// The engine three-in-one indicator: its three callbacks and its declarations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "orv_motor_triple.h"
#include "recording_services.h"

namespace {

using namespace orv_motor_triple;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Case {
    double reading, shown;
    const char* why;
};

void expectShown(ValueCallback callback, uint32_t token, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ModuleVar binding = {.token = token, .value = c.reading};
        EXPECT_DOUBLE_EQ(callback(&binding), c.shown);
        EXPECT_EQ(std::bit_cast<uint64_t>(binding.value), std::bit_cast<uint64_t>(c.reading))
            << "the binding is left as the host wrote it";
    }
}

TEST(MotorTriple, OilTemperatureRankineToCelsiusHeldToZeroTo125)
{
    expectShown(oilTempValue, 416, {
        {671.67, 671.67 * 0.555861 - 273.15, "100 C exactly reads about 0.2 high"},
        {491.67, 491.67 * 0.555861 - 273.15, "0 C exactly reads a little above 0"},
        {(125 + 273.15) / 0.555861, 125, "the right-hand end"},
        {(125 + 273.15) / 0.555861 + 1, 125, "above the scale rests on 125"},
        {(120 + 273.15) / 0.555861 + 1, 120 + 0.555861, "above the coolant gauge's 120 still moves"},
        {inf, 125, "+inf"},
        {273.15 / 0.555861 - 1, 0, "below 0 C points left"},
        {0, 0, "not yet reported"},
        {-inf, 0, "-inf"},
        {nan, 0, "not a number gives the lower bound"},
    });
    ModuleVar hundred = {.value = (100 + 273.15) * 1.8};
    EXPECT_NEAR(oilTempValue(&hundred) - 100, 0.2, 0.05); // 0.555861, not 5/9
}

TEST(MotorTriple, OilPressurePoundsPerSquareFootToKgfHeldToZeroTo15)
{
    expectShown(oilPressureValue, 418, {
        {10000, 10000 * 0.0004882, "just short of the 5 mark"},
        {7.5 / 0.0004882, 7.5, "between the 5 and 10 marks"},
        {15 / 0.0004882, 15, "the top of the scale"},
        {15 / 0.0004882 + 1, 15, "above the scale points straight up"},
        {1e300, 15, "huge reading"},
        {inf, 15, "+inf"},
        {-1, 0, "negative points straight down"},
        {-inf, 0, "-inf"},
        {nan, 0, "not a number gives the lower bound"},
    });
}

TEST(MotorTriple, FuelPressurePoundsPerSquareFootToKgfHeldToZeroToPoint8)
{
    expectShown(fuelPressureValue, 425, {
        {1000, 1000 * 0.0004882, "just under 0.5, between the 4 and 6 marks"},
        {0.8 / 0.0004882, 0.8, "the top of the scale"},
        {0.8 / 0.0004882 + 1, 0.8, "above the scale points straight up"},
        {10000, 0.8, "an oil pressure reading is far off this scale"},
        {inf, 0.8, "+inf"},
        {-1, 0, "negative points straight down"},
        {-inf, 0, "-inf"},
        {nan, 0, "not a number gives the lower bound"},
        {0, 0, "not yet reported"},
    });
}

struct Row {
    int x, y;
    double value;
};

void expectTable(const Needle& needle, const ScalePoint* table, std::initializer_list<Row> rows)
{
    ASSERT_EQ(needle.scaleTable, table);
    ASSERT_EQ(needle.scaleRowCount, rows.size());
    size_t i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].point.x, r.x);
        EXPECT_EQ(table[i].point.y, r.y);
        EXPECT_EQ(table[i].value, r.value);
        EXPECT_EQ(table[i].hostWord, 0);
        ++i;
    }
}

TEST(MotorTriple, ScaleTablesInDeclaredOrder)
{
    expectTable(oilTempNeedle, oilTempScale,
                {{8, 75, 0}, {21, 35, 25}, {54, 11, 50}, {96, 10, 75}, {129, 35, 100}, {142, 75, 125}});
    expectTable(oilPressureNeedle, oilPressureScale, {{62, 138, 0}, {28, 118, 5}, {28, 79, 10}, {62, 58, 15}});
    // Fuel pressure runs downwards in value.
    expectTable(fuelPressureNeedle, fuelPressureScale,
                {{87, 58, 0.8}, {115, 70, 0.6}, {126, 98, 0.4}, {115, 127, 0.2}, {87, 138, 0.0}});
}

// Clockwise from straight up, seen from the needle's pivot, in [0, 360).
double direction(const Needle& needle, const ScalePoint& p)
{
    const double dx = p.point.x - needle.header.position.x, dy = needle.header.position.y - p.point.y;
    const double degrees = std::atan2(dx, dy) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

TEST(MotorTriple, EachTableSweepsItsHalfTurnFromItsOwnPivot)
{
    struct Sweep {
        const Needle* needle;
        std::initializer_list<double> directions;
        const char* why;
    } sweeps[] = {
        {&oilTempNeedle, {270, 307, 343, 19, 54, 90}, "left, over the top, right"},
        {&oilPressureNeedle, {181, 240, 299, 359}, "down, through the left, up"},
        {&fuelPressureNeedle, {0, 45, 90, 136, 180}, "up, through the right, down"},
    };
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.why);
        size_t i = 0;
        for (double expected : s.directions) {
            SCOPED_TRACE(i);
            double d = direction(*s.needle, s.needle->scaleTable[i]);
            if (expected - d > 180) d += 360;
            EXPECT_NEAR(d, expected, 1.0);
            ++i;
        }
    }
}

TEST(MotorTriple, ElementTreeAsDeclared)
{
    struct Expected {
        ElementHeader* element;
        uint32_t kind, bitmapId;
        Point position, offset;
        uint32_t imageFlags;
        ElementHeader* child;
    } expected[] = {
        {&body.header, staticImageKind, 0x1000, {0, 0}, {0, 0}, 0x3, &face.header},
        {&face.header, iconKind, 0x1100, {0, 0}, {0, 0}, 0x4003, &oilTempNeedle.header},
        {&oilTempNeedle.header, needleKind, 0x1200, {74, 75}, {6, 6}, 0x4003, &oilPressureNeedle.header},
        {&oilPressureNeedle.header, needleKind, 0x1300, {63, 98}, {4, 4}, 0x4003, &fuelPressureNeedle.header},
        {&fuelPressureNeedle.header, needleKind, 0x1300, {87, 98}, {4, 4}, 0x4003, nullptr},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Expected& r = expected[i];
        ElementHeader* e = r.element;
        EXPECT_EQ(elementAt(&body.header, uint32_t(i)), e);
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
    EXPECT_EQ(elementAt(&body.header, 5), nullptr);

    EXPECT_EQ(face.source.token, 0u);
    EXPECT_EQ(face.valueCallback, nullptr);
    EXPECT_EQ(face.stateCount, 1u);

    struct NeedleRow {
        const Needle* needle;
        uint32_t token;
        ValueCallback callback;
        Point extentPoint;
    } needles[] = {
        {&oilTempNeedle, 416, oilTempValue, {55, 6}},
        {&oilPressureNeedle, 418, oilPressureValue, {32, 4}},
        {&fuelPressureNeedle, 425, fuelPressureValue, {32, 4}},
    };
    for (const NeedleRow& n : needles) {
        SCOPED_TRACE(n.token);
        EXPECT_EQ(n.needle->source.token, n.token);
        EXPECT_EQ(n.needle->valueCallback, n.callback);
        EXPECT_EQ(n.needle->extentPoint.x, n.extentPoint.x);
        EXPECT_EQ(n.needle->extentPoint.y, n.extentPoint.y);
        EXPECT_EQ(n.needle->extentPoint.y, n.needle->header.offset.y) << "on the needle's own axis";
        EXPECT_EQ(n.needle->maxDegreesPerTick, 0);
        EXPECT_EQ(n.needle->valueCallback700, nullptr);
    }
}

TEST(MotorTriple, OneUpdateFeedsEachNeedleFromItsOwnBinding)
{
    // The host writes the three bindings, then calls each needle's callback
    // with its own binding.
    oilTempNeedle.source.value = 671.67;
    oilPressureNeedle.source.value = 10000;
    fuelPressureNeedle.source.value = 1000;
    EXPECT_DOUBLE_EQ(oilTempNeedle.valueCallback(&oilTempNeedle.source), 671.67 * 0.555861 - 273.15);
    EXPECT_DOUBLE_EQ(oilPressureNeedle.valueCallback(&oilPressureNeedle.source), 10000 * 0.0004882);
    EXPECT_DOUBLE_EQ(fuelPressureNeedle.valueCallback(&fuelPressureNeedle.source), 1000 * 0.0004882);
    for (Needle* n : {&oilTempNeedle, &oilPressureNeedle, &fuelPressureNeedle}) n->source.value = 0;
}

TEST(MotorTriple, HeaderAndLinkage)
{
    EXPECT_EQ(gauge.version, 610u);
    EXPECT_STREQ(gauge.name, "ORV_MotorTriple");
    EXPECT_EQ(gauge.defaultSize, 100u);
    EXPECT_EQ(gauge.elements[0], &body.header);
    EXPECT_EQ(gauge.elements[1], nullptr);
    EXPECT_EQ(gauge.mouseAreas, nullptr);
    EXPECT_EQ(gauge.gaugeCallback, nullptr);
    EXPECT_EQ(Linkage.moduleId, 0x13u);
    EXPECT_EQ(Linkage.gauges[0], &gauge);
    EXPECT_EQ(Linkage.gauges[1], nullptr);
}

TEST(MotorTriple, NoClickableArea)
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
