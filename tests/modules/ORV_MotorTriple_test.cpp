// The engine three-in-one indicator: its three callbacks and its declarations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "declarations.h"
#include "orv_motor_triple.h"
#include "recording_services.h"

namespace {

using namespace orv_motor_triple;

// Checks three engine needles, whose callbacks each convert a raw reading to the dial's unit and
// hold it to the ends of the scale, with NaN giving the lower end. A shared helper runs tables of
// readings through one callback at a time. Further tests compare the scale tables, pivots and
// element chain with written-out copies, then call each callback through its needle to show that
// binding and conversion belong together. The needles are globals, so the test that writes to
// their bindings clears them again.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The reading is in the simulator's unit, and shown is what the callback must return after
// conversion and limiting.
struct Case {
    double reading, shown;
    const char* why;
};

void expectShown(ValueCallback callback, uint32_t token, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ModuleVar binding = {.token = token, .value = c.reading};
        // Allows a few units in the last place, because a reading built by division, such as 7.5 /
        // 0.0004882, need not multiply back to exactly 7.5.
        EXPECT_DOUBLE_EQ(callback(&binding), c.shown);
        // Compares bits because a NaN reading is unequal to itself and would fail an ordinary
        // comparison even when untouched.
        EXPECT_EQ(std::bit_cast<uint64_t>(binding.value), std::bit_cast<uint64_t>(c.reading))
            << "the binding is left as the host wrote it";
    }
}

TEST(MotorTriple, OilTemperatureRankineToCelsiusHeldToZeroTo125)
{
    // The result is reading * 0.555861 - 273.15, held to 0 to 125. A reading of 671.67 gives about
    // 373.36 - 273.15 = 100.21, and an unreported 0 gives -273.15, which is raised to 0.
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
    // 373.15 * 1.8 is 671.67, so a factor of 5/9 would return 100 and fail the check below. The
    // offset of about 0.2 is expected behaviour, and making the factor more exact would move the
    // needle.
    ModuleVar hundred = {.value = (100 + 273.15) * 1.8};
    EXPECT_NEAR(oilTempValue(&hundred) - 100, 0.2, 0.05); // 0.555861, not 5/9
}

TEST(MotorTriple, OilPressurePoundsPerSquareFootToKgfHeldToZeroTo15)
{
    // The factor 0.0004882 turns 10000 into 4.882, and the top of the scale is reached at a
    // reading of about 30725.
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
    // Uses the same factor as oil pressure but a much lower limit: 1000 gives 0.4882, while 10000
    // gives 4.882 and is held at 0.8. The end is reached at about 1639.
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

TEST(MotorTriple, ScaleTablesInDeclaredOrder)
{
    // Each row is a point on the dial and the value shown there. The values are in the converted
    // unit, so they must span the same range as the callback's limits.
    expectScaleTable(oilTempNeedle, oilTempScale,
                     {{{8, 75}, 0}, {{21, 35}, 25}, {{54, 11}, 50}, {{96, 10}, 75}, {{129, 35}, 100}, {{142, 75}, 125}});
    expectScaleTable(oilPressureNeedle, oilPressureScale,
                     {{{62, 138}, 0}, {{28, 118}, 5}, {{28, 79}, 10}, {{62, 58}, 15}});
    // Fuel pressure runs downwards in value.
    expectScaleTable(fuelPressureNeedle, fuelPressureScale,
                     {{{87, 58}, 0.8}, {{115, 70}, 0.6}, {{126, 98}, 0.4}, {{115, 127}, 0.2}, {{87, 138}, 0.0}});
}

TEST(MotorTriple, EachTableSweepsItsHalfTurnFromItsOwnPivot)
{
    // Directions are clockwise from straight up and listed in table order. All three sweeps run
    // clockwise, but fuel pressure does so with falling values, from 0.8 at the top to 0 at the
    // bottom.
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
        // The expected directions have no index of their own, so this counter keeps them in step
        // with the rows of the needle's scale table.
        size_t i = 0;
        for (double expected : s.directions) {
            SCOPED_TRACE(i);
            double d = directionOf(s.needle->header.position, s.needle->scaleTable[i].point);
            // Directions start again at 0 when they pass straight up. If 359 were expected and 1
            // measured, this makes it 361, so the two differ by 2 and not by 358.
            if (expected - d > 180) d += 360;
            EXPECT_NEAR(d, expected, 1.0);
            ++i;
        }
    }
}

TEST(MotorTriple, ElementTreeAsDeclared)
{
    // clang-format off
    expectElementChain(&gauge, {
        {&body.header,               staticImageKind, 0x1000, {0, 0},   {0, 0}, 0x3,    nullptr},
        {&face.header,               iconKind,        0x1100, {0, 0},   {0, 0}, 0x4003, nullptr},
        {&oilTempNeedle.header,      needleKind,      0x1200, {74, 75}, {6, 6}, 0x4003, nullptr},
        {&oilPressureNeedle.header,  needleKind,      0x1300, {63, 98}, {4, 4}, 0x4003, nullptr},
        {&fuelPressureNeedle.header, needleKind,      0x1300, {87, 98}, {4, 4}, 0x4003, nullptr},
    });
    // clang-format on

    EXPECT_EQ(face.source.token, 0u);
    EXPECT_EQ(face.valueCallback, nullptr);
    EXPECT_EQ(face.stateCount, 1u);

    // The counts 6, 4 and 5 are the lengths of the three scale tables and must follow any row
    // added or removed.
    expectNeedles({
        {&oilTempNeedle, 416, oilTempValue, {55, 6}, oilTempScale, 6, 0},
        {&oilPressureNeedle, 418, oilPressureValue, {32, 4}, oilPressureScale, 4, 0},
        {&fuelPressureNeedle, 425, fuelPressureValue, {32, 4}, fuelPressureScale, 5, 0},
    });
    for (const Needle* n : {&oilTempNeedle, &oilPressureNeedle, &fuelPressureNeedle}) {
        // The needle's extent point and its pivot offset must share one y, 6 for oil temperature
        // and 4 for both pressures; otherwise the line between them would be tilted and the needle
        // would point off its value.
        EXPECT_EQ(n->extentPoint.y, n->header.offset.y) << "on the needle's own axis";
    }
}

TEST(MotorTriple, OneUpdateFeedsEachNeedleFromItsOwnBinding)
{
    // The host writes the three bindings, then calls each needle's callback
    // with its own binding.
    oilTempNeedle.source.value = 671.67;
    oilPressureNeedle.source.value = 10000;
    fuelPressureNeedle.source.value = 1000;
    // Calls go through the needle's own callback pointer, so a crossed declaration shows: 10000
    // passed through the fuel conversion would give 0.8 and not 4.882.
    EXPECT_DOUBLE_EQ(oilTempNeedle.valueCallback(&oilTempNeedle.source), 671.67 * 0.555861 - 273.15);
    EXPECT_DOUBLE_EQ(oilPressureNeedle.valueCallback(&oilPressureNeedle.source), 10000 * 0.0004882);
    EXPECT_DOUBLE_EQ(fuelPressureNeedle.valueCallback(&fuelPressureNeedle.source), 1000 * 0.0004882);
    // Clears the global bindings so that these readings do not carry over into a later test.
    for (Needle* n : {&oilTempNeedle, &oilPressureNeedle, &fuelPressureNeedle}) n->source.value = 0;
}

TEST(MotorTriple, HeaderAndLinkage)
{
    // The root is the body image, the first element of the chain checked above.
    expectHeader(gauge, {.version = 610, .name = "ORV_MotorTriple", .defaultSize = 100, .root = &body.header});
    expectLinkage(Linkage, {&gauge});
}

TEST(MotorTriple, NoClickableArea)
{
    // The parent row, straight followed by the two end rows; no help text.
    expectMouseAreas(mouseAreas, {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {endOfList, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

} // namespace
