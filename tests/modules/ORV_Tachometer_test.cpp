// The tachometer: the two needle callbacks, the rpm the coarse needle hands
// the fine one within an update pass, and the declarations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "declarations.h"
#include "orv_tachometer.h"
#include "recording_services.h"

namespace {

using namespace orv_tachometer;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Shown {
    double coarse = -1;
    double fine   = -1;
};

// One update pass as the host makes it: the rpm into token 390's binding,
// then the callbacks down the tree from the root, an element before its
// children.
Shown updatePass(double rpm)
{
    coarseNeedle.source.value = rpm;
    Shown shown;
    for (ElementHeader* e = rootOf(&gauge); e; e = e->children ? e->children[0] : nullptr) {
        if (e->kind != needleKind) continue;
        Needle* n = elementAs<Needle>(e);
        const double v = n->valueCallback(&n->source);
        (n == &coarseNeedle ? shown.coarse : shown.fine) = v;
    }
    return shown;
}

// First in the file: each test runs in a process of its own under ctest, and
// when the binary runs whole this one still comes before any update.
TEST(Tachometer, FineNeedleBeforeAnyCoarseUpdateReadsTheInitialZero)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(storedRpm), std::bit_cast<uint64_t>(0.0));
    EXPECT_EQ(rpmFineValue(&fineNeedle.source), 0.0);
}

TEST(Tachometer, BothNeedlesReadTheRpmOfTheSamePass)
{
    struct Case {
        double      rpm, coarse, fine;
        const char* why;
    } cases[] = {
        {0, 0, 0, "both needles at the top"},
        {2350, 2350, 350, "coarse just short of the right-hand point, fine between right and bottom"},
        {99.9, 99.9, 99, "the fine needle truncates, it does not round"},
        {1000, 1000, 0, "fine back at the top, coarse on the first long tick"},
        {999.999, 999.999, 999, "just short of a whole turn of the fine needle"},
        {9999.5, 9999.5, 999, "coarse just short of its whole turn"},
        {10000, 10000, 0, "the top of the coarse scale, a whole turn on"},
        {10500, 10000, 500, "coarse clamped; fine works from the stored, unclamped rpm"},
        {-200, 0, 0, "negative: coarse 0; the remainder -200 is negative, so fine 0"},
        {-1250, 0, 0, "remainder -250 keeps the sign of the rpm, so fine 0"},
        {-0.0, 0, 0, "negative zero is not below zero"},
        // The coarse needle tests the top first, so what is not a number
        // falls to 0. The fine needle's truncation saturates at the 32-bit
        // limits and reads NaN as 0.
        {nan, 0, 0, "not a number: both at the top"},
        {inf, 10000, 647, "+inf counts as 2147483647"},
        {-inf, 0, 0, "-inf counts as -2147483648, whose remainder -648 is negative"},
        {1e300, 10000, 647, "far beyond the 32-bit range, like +inf"},
        {2147483647.9, 10000, 647, "the largest rpm the truncation holds"},
        {2147483648.0, 10000, 647, "the first beyond it: the fine needle stays where it was"},
        {2147482999.5, 10000, 999, "large but in range: the last three digits"},
        {-2147483648.0, 0, 0, "the lowest rpm the truncation holds"},
        {-2147483649.0, 0, 0, "below it: still 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rpm << ": " << c.why);
        const Shown shown = updatePass(c.rpm);
        EXPECT_EQ(shown.coarse, c.coarse);
        EXPECT_EQ(shown.fine, c.fine);
        EXPECT_EQ(fineRpm(c.rpm), c.fine) << "the fine reading is a function of the rpm alone";
    }
}

TEST(Tachometer, CoarseNeedleStoresTheValueAsItCameBeforeClamping)
{
    for (const double rpm : {2350.25, 10500.0, -200.0, -0.0, inf, -inf, 1e300, nan}) {
        SCOPED_TRACE(rpm);
        storedRpm = 12345;
        coarseNeedle.source.value = rpm;
        rpmCoarseValue(&coarseNeedle.source);
        EXPECT_EQ(std::bit_cast<uint64_t>(storedRpm), std::bit_cast<uint64_t>(rpm));
    }
}

TEST(Tachometer, FineNeedleIgnoresItsOwnBinding)
{
    storedRpm = 4321;
    for (const double own : {0.0, 777.0, nan}) {
        fineNeedle.source.value = own;
        EXPECT_EQ(rpmFineValue(&fineNeedle.source), 321);
    }
    fineNeedle.source.value = 0;
}

TEST(Tachometer, EachPassShowsItsOwnRpmAndTheLastOneStays)
{
    // Run-up, overspeed, shut-down: the fine needle never shows the previous
    // pass's rpm.
    struct Step {
        double rpm, coarse, fine;
    } steps[] = {{800, 800, 800}, {2350, 2350, 350}, {10500, 10000, 500}, {600, 600, 600}, {0, 0, 0}, {4321, 4321, 321}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rpm);
        const Shown shown = updatePass(s.rpm);
        EXPECT_EQ(shown.coarse, s.coarse);
        EXPECT_EQ(shown.fine, s.fine);
    }
    // Killing and installing the gauge again resets nothing.
    RecordingServices host;
    gauge.routines.kill();
    gauge.routines.install(0);
    EXPECT_EQ(storedRpm, 4321);
    EXPECT_EQ(rpmFineValue(&fineNeedle.source), 321);
    elementAs<StaticImage>(&body.header)->image = nullptr;
}

TEST(Tachometer, BothTablesSweepOneWholeTurnClockwiseAQuarterPerRow)
{
    struct Table {
        ScalePoint* rows;
        double      fullTurn;
        const char* name;
    } tables[] = {{coarseScale, 10000, "coarse"}, {fineScale, 1000, "fine"}};
    const Point points[] = {{75, 10}, {140, 75}, {75, 140}, {10, 75}, {75, 10}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        double swept = 0;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t.rows[i].point.x, points[i].x);
            EXPECT_EQ(t.rows[i].point.y, points[i].y);
            EXPECT_EQ(t.rows[i].value, t.fullTurn * i / 4);
            EXPECT_EQ(t.rows[i].hostWord, 0);
            EXPECT_EQ(std::hypot(points[i].x - 75, points[i].y - 75), 65) << "on the circle of radius 65";
            if (i > 0) {
                // Rows are joined the shorter way; each step is +90, clockwise.
                double step = directionOf({75, 75}, points[i]) - directionOf({75, 75}, points[i - 1]);
                step = std::remainder(step, 360);
                EXPECT_NEAR(step, 90, 1e-9);
                swept += step;
            }
        }
        EXPECT_NEAR(swept, 360, 1e-9) << "the last row is the first point one turn on";
    }
}

TEST(Tachometer, ElementsAsDeclared)
{
    // clang-format off
    expectElementChain(&gauge, {
        {&body.header,         staticImageKind, 0x1000, {0, 0},   {0, 0},   0x3,    nullptr},
        {&dial.header,         iconKind,        0x2000, {0, 0},   {0, 0},   0x4003, nullptr}, // the markings
        {&coarseNeedle.header, needleKind,      0x7000, {75, 75}, {13, 10}, 0x4003, nullptr},
        {&fineNeedle.header,   needleKind,      0x6000, {75, 75}, {30, 10}, 0x4003, nullptr},
    });
    // clang-format on
    EXPECT_EQ(dial.source.token, 0u);
    EXPECT_EQ(dial.valueCallback, nullptr);
    EXPECT_EQ(dial.stateCount, 1u);

    // Both needles jump straight to their angle.
    expectNeedles({
        {&coarseNeedle, 390, rpmCoarseValue, {75, 10}, coarseScale, 5, 0},
        {&fineNeedle, 0, rpmFineValue, {85, 10}, fineScale, 5, 0},
    });
    for (const Needle* n : {&coarseNeedle, &fineNeedle}) {
        EXPECT_EQ(n->extentPoint.y, n->header.offset.y) << "on the needle's own axis";
    }
}

TEST(Tachometer, NothingOnTheFaceIsClickable)
{
    expectMouseAreas(mouseAreas, {
        {parentArea, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},  // the whole gauge
        {endOfParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr}, // no child row before it
        {endOfList, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(Tachometer, HeaderRegistersItsOwnListAndLinkageNamesIt)
{
    expectHeader(gauge, {.version = 610, .name = "ORV_Tachometer", .defaultSize = 75, .root = &body.header});
    expectLinkage(Linkage, {&gauge});
    expectInstallAndKill610(gauge, body, mouseAreas, {150, 150}, 0x75);
}

} // namespace
