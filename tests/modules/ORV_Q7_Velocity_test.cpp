// The airspeed indicator: the needle's conversion and clamping on both faces,
// the face toggle, and the declarations the simulator reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "orv_q7_velocity.h"
#include "recording_services.h"

namespace {

using namespace orv_q7_velocity;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every test starts on the metric face, as a freshly loaded module does.
class Airspeed : public ::testing::Test {
protected:
    void SetUp() override { unitsMode = 0.0; }
    void TearDown() override { unitsMode = 0.0; }

    // What the host does at an update: writes the airspeed into the needle's
    // binding, then asks the callbacks.
    static double needleFor(double knots)
    {
        airspeedNeedle.source.value = knots;
        return airspeedNeedle.valueCallback(&airspeedNeedle.source);
    }
    static double faceShown() { return face.valueCallback(&face.source); }

    // What the host does with a click: the child row whose box holds the
    // point responds, if any.
    static void clickAt(int32_t x, int32_t y)
    {
        for (MouseArea* a = mouseAreas; a->areaKind != endOfList; ++a) {
            const Box& b = a->box;
            if (a->areaKind == childArea && x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) {
                PointerPosition at = {.x = x, .y = y};
                EXPECT_EQ(a->mouseCallback(&at, a->mouseFlags), 0);
            }
        }
    }
};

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
        unitsMode = c.unitsMode;
        EXPECT_DOUBLE_EQ(needleFor(c.knots), c.expected);
    }
}

TEST_F(Airspeed, NeedleReadsTheBindingItIsGiven)
{
    ModuleVar other = {.token = 61, .value = 10};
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
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        clickAt(s.x, s.y);
        EXPECT_EQ(unitsMode, s.face);
        EXPECT_EQ(faceShown(), s.face);
        EXPECT_DOUBLE_EQ(needleFor(100), s.needleAt100Knots);
    }
}

TEST_F(Airspeed, ToggleIgnoresPointerAndFlagsAndReturnsZero)
{
    RecordingServices host;
    PointerPosition corner = {.x = 124, .y = 25};
    PointerPosition far = {.x = -100000, .y = 100000};
    const double expected[] = {1.0, 0.0, 1.0, 0.0};
    const uint32_t flags[] = {0x20000000, 0, 0xFFFFFFFF, 0x00200000};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toggleUnits(i % 2 ? &far : &corner, flags[i]), 0);
        EXPECT_EQ(unitsMode, expected[i]);
    }
    EXPECT_TRUE(host.calls.empty()) << "the toggle calls no panel service";
}

TEST_F(Airspeed, FaceStateIgnoresToken335)
{
    for (const double unitsSetting : {0.0, 1.0, 2.0, nan}) {
        SCOPED_TRACE(unitsSetting);
        face.source.value = unitsSetting;
        EXPECT_EQ(faceShown(), 0.0);
        unitsMode = 1.0;
        EXPECT_EQ(faceShown(), 1.0);
        unitsMode = 0.0;
    }
    face.source.value = 0;
}

// Dial direction of a face point seen from the pivot: degrees clockwise from
// straight up, in [0, 360).
double directionOf(Point p, Point pivot)
{
    const double d = std::atan2(p.x - pivot.x, pivot.y - p.y) * 180 / std::numbers::pi;
    return d < 0 ? d + 360 : d;
}

TEST(AirspeedScale, SweepsJustUnderAFullTurnClockwiseThroughTheLeft)
{
    const Point pivot = airspeedNeedle.header.position;
    // The orientation column of the table: each row's angle from the top.
    const double angles[] = {0, 6, 14, 22, 35, 49, 66, 85, 113, 160, 207, 252, 299, 346};
    const double values[] = {0, 50, 70, 90, 110, 130, 150, 170, 200, 250, 300, 350, 400, 450};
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
        EXPECT_NEAR(directionOf(row.point, pivot), angles[i], 0.7);
        if (i > 0) {
            // The host joins rows the shorter way: every step must be a
            // clockwise one under half a turn, rows 12 to 13 included.
            const double step = std::fmod(directionOf(row.point, pivot) -
                                          directionOf(airspeedScale[i - 1].point, pivot) + 360, 360);
            EXPECT_GT(step, 0);
            EXPECT_LT(step, 180);
            swept += step;
        }
    }
    EXPECT_NEAR(swept, 346, 0.5) << "0 at the top, 450 just left of it";
}

TEST(AirspeedDeclarations, ElementsAsTheSimulatorReadsThem)
{
    struct Row {
        ElementHeader* element;
        uint32_t       kind, bitmapId;
        Point          position, offset;
        uint32_t       imageFlags;
        ElementHeader* child;
    } rows[] = {
        {&instrumentCase.header, staticImageKind, 0x1000, {0, 0}, {0, 0}, 0x3, &face.header},
        {&face.header, iconKind, 0x1100, {0, 0}, {0, 0}, 0x4003, &airspeedNeedle.header},
        {&airspeedNeedle.header, needleKind, 0x1200, {75, 75}, {27, 5}, 0x4003, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "bitmap 0x" << std::hex << r.bitmapId);
        const ElementHeader& e = *r.element;
        EXPECT_EQ(e.kind, r.kind);
        EXPECT_EQ(e.bitmapId, r.bitmapId);
        EXPECT_EQ(e.position.x, r.position.x);
        EXPECT_EQ(e.position.y, r.position.y);
        EXPECT_EQ(e.offset.x, r.offset.x);
        EXPECT_EQ(e.offset.y, r.offset.y);
        EXPECT_EQ(e.imageFlags, r.imageFlags);
        EXPECT_EQ(e.instrumentFlags, 0u);
        EXPECT_EQ(e.gauge, &gauge);
        if (r.child) {
            ASSERT_NE(e.children, nullptr);
            EXPECT_EQ(e.children[0], r.child);
            EXPECT_EQ(e.children[1], nullptr);
        } else {
            EXPECT_EQ(e.children, nullptr);
        }
    }
    EXPECT_EQ(instrumentCase.header.failures, nullptr);
    EXPECT_EQ(face.header.failures, nullptr);

    EXPECT_EQ(face.source.token, 335u);
    EXPECT_EQ(face.valueCallback, &faceState);
    EXPECT_EQ(face.stateCount, 2u) << "state 1 shows 0x1103, the knots face";

    EXPECT_EQ(airspeedNeedle.source.token, 61u);
    EXPECT_EQ(airspeedNeedle.valueCallback, &airspeedValue);
    EXPECT_EQ(airspeedNeedle.extentPoint.x, 59);
    EXPECT_EQ(airspeedNeedle.extentPoint.y, 5);
    EXPECT_EQ(airspeedNeedle.scaleTable, airspeedScale);
    EXPECT_EQ(airspeedNeedle.scaleRowCount, 14u);
    EXPECT_EQ(airspeedNeedle.maxDegreesPerTick, 0);
    EXPECT_EQ(airspeedNeedle.valueCallback700, nullptr);
    ASSERT_EQ(airspeedNeedle.header.failures, needleFailures);
    EXPECT_EQ(needleFailures[0].failureKey, 6u);
    EXPECT_EQ(needleFailures[0].action, 1u);
    EXPECT_EQ(needleFailures[1].failureKey, 0u) << "end row";
    EXPECT_EQ(needleFailures[1].action, 0u);

    EXPECT_EQ(gauge.version, 610u);
    EXPECT_STREQ(gauge.name, "ORV_Q7_Velocity");
    EXPECT_EQ(gauge.defaultSize, 100u);
    EXPECT_EQ(gauge.elements[0], &instrumentCase.header);
    EXPECT_EQ(gauge.elements[1], nullptr);
    EXPECT_EQ(gauge.mouseAreas, nullptr);
    EXPECT_EQ(gauge.gaugeCallback, nullptr);
    EXPECT_EQ(Linkage.moduleId, 0x13u);
    EXPECT_EQ(Linkage.gauges[0], &gauge);
    EXPECT_EQ(Linkage.gauges[1], nullptr);
}

TEST(AirspeedDeclarations, MouseAreasAsDeclared)
{
    struct Row {
        uint32_t      areaKind;
        Box           box;
        int32_t       cursor;
        uint32_t      mouseFlags;
        MouseCallback callback;
    } expected[] = {
        {parentArea, {0, 0, 0, 0}, -1, 0, nullptr},
        {childArea, {25, 25, 100, 100}, 1, 0x20000000, toggleUnits},
        {endOfParent, {0, 0, 0, 0}, -1, 0, nullptr},
        {endOfList, {0, 0, 0, 0}, -1, 0, nullptr},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        const MouseArea& a = mouseAreas[i];
        EXPECT_EQ(a.areaKind, expected[i].areaKind);
        EXPECT_EQ(a.box.x, expected[i].box.x);
        EXPECT_EQ(a.box.y, expected[i].box.y);
        EXPECT_EQ(a.box.width, expected[i].box.width);
        EXPECT_EQ(a.box.height, expected[i].box.height);
        EXPECT_EQ(a.cursor, expected[i].cursor);
        EXPECT_EQ(a.helpId, 0u);
        EXPECT_EQ(a.mouseFlags, expected[i].mouseFlags);
        EXPECT_EQ(a.keyEvent, 0u);
        EXPECT_EQ(a.mouseCallback, expected[i].callback);
        EXPECT_EQ(a.hostWord, 0u);
    }
}

TEST(AirspeedDeclarations, InstallHandsTheAreasOverWithTheInstalledSize)
{
    RecordingServices host;
    host.image = {.size = {150, 150}};
    gauge.routines.install(0);
    gauge.routines.kill();
    instrumentCase.image = nullptr;
    const uintptr_t areas = reinterpret_cast<uintptr_t>(mouseAreas);
    const uintptr_t header = reinterpret_cast<uintptr_t>(&gauge);
    const uintptr_t root = reinterpret_cast<uintptr_t>(&instrumentCase);
    const std::vector<ServiceCall> expected = {
        {"elementsInstall", {root, 0}},
        {"mouseAreasInstall", {areas, header, reinterpret_cast<uintptr_t>(&host.image.size)}},
        {"mouseAreasRegister", {areas, header}},
        {"mouseAreasUnregister", {areas, header}},
        {"elementsKill", {root}},
    };
    EXPECT_EQ(host.calls, expected);
}

} // namespace
