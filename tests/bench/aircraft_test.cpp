// The stand-in aircraft: each key event the gauges send, in realistic
// sequences, and the variables it leaves.
#include <gtest/gtest.h>

#include <vector>

#include "aircraft.h"

namespace {

// One step is either a key event or, with event 0, an update. A step written {0x10063} sends the
// value 0, and an empty {} is an update.
struct Step {
    uint32_t event = 0; // 0: an update passes
    uint32_t value = 0;
};

// Every call starts a new aircraft from the starting values, so no held starter or magneto
// position carries over between expectations. The steps run in order, and the variables come back
// by value.
bench::Variables after(const std::vector<Step>& steps)
{
    bench::Variables v;
    bench::Aircraft::startingValues(v);
    bench::Aircraft aircraft;
    for (const Step& s : steps) {
        if (s.event)
            aircraft.keyEvent(s.event, s.value, v);
        else
            aircraft.tick(v);
    }
    return v;
}

TEST(Aircraft, CarburettorHeatTogglesWhateverTheValue)
{
    EXPECT_EQ(after({}).get(141), 0);
    EXPECT_EQ(after({{0x10023, 0}}).get(141), 1);
    EXPECT_EQ(after({{0x10023, 0}, {0x10023, 7}}).get(141), 0);
}

TEST(Aircraft, ThrottleTakesTheEventsValueHeldToItsTravel)
{
    EXPECT_EQ(after({{0x100A1, 8260}}).get(128), 8260);
    EXPECT_EQ(after({{0x100A1, 16383}}).get(128), 16383);
    // The value must be compared as unsigned: read as signed, 0xFFFFFFFF would be -1 and end up at
    // the low stop.
    EXPECT_EQ(after({{0x100A1, 0xFFFFFFFF}}).get(128), 16383) << "beyond full travel";
}

TEST(Aircraft, MagnetoStepsThroughOffOneTwoBothAndBack)
{
    // The two magneto variables together spell the position as 2 x magneto2 + magneto1, so
    // position 2 is (1, 0) and position 3 is (1, 1).
    struct Case {
        std::vector<Step> steps;
        double magneto2, magneto1;
        const char* why;
    } cases[] = {
        {{}, 0, 0, "off"},
        {{{0x10063}}, 0, 1, "one step: magneto 1 (position 1)"},
        {{{0x10063}, {0x10063}}, 1, 0, "position 2: magneto 2 only"},
        {{{0x10063}, {0x10063}, {0x10063}}, 1, 1, "position 3: 1+2"},
        {{{0x10063}, {0x10063}, {0x10063}, {0x10063}}, 1, 1, "stops at 1+2"},
        {{{0x10063}, {0x10063}, {0x10063}, {0x10062}}, 1, 0, "back to 2"},
        {{{0x10062}}, 0, 0, "stops at off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::Variables v = after(c.steps);
        EXPECT_EQ(v.get(399), c.magneto2);
        EXPECT_EQ(v.get(400), c.magneto1);
    }
}

TEST(Aircraft, StarterRunsWhileItsEventsKeepComingAndLetsGoAfter)
{
    EXPECT_EQ(after({{0x102FC}}).get(401), 1);
    EXPECT_EQ(after({{0x102FC}, {}, {0x102FC}, {}}).get(401), 1) << "held: an event before every update";
    // The first update uses up the event and the second finds none, so the starter drops out
    // there.
    EXPECT_EQ(after({{0x102FC}, {}, {}}).get(401), 0) << "an update without an event lets go";

    // No event reaches this aircraft, so an update may release only a starter that an event
    // engaged.
    bench::Variables v;
    bench::Aircraft aircraft;
    v.set(401, 1);
    aircraft.tick(v);
    EXPECT_EQ(v.get(401), 1) << "a value set by hand is left alone";
}

TEST(Aircraft, AltimeterKnobStepsOneMillimetreOfMercuryHeldToItsRange)
{
    // Variable 76 holds inches of mercury, and 25.4 turns them into millimetres: 760 mm is about
    // 29.92 in.
    EXPECT_NEAR(after({}).get(76) * 25.4, 760, 1e-9);
    EXPECT_NEAR(after({{0x1015B}}).get(76) * 25.4, 761, 1e-9);
    EXPECT_NEAR(after({{0x1015C}, {0x1015C}}).get(76) * 25.4, 758, 1e-9);
    // Eighty steps up from 760 would reach 840, so 820 shows the upper stop.
    std::vector<Step> many(80, {0x1015B});
    EXPECT_NEAR(after(many).get(76) * 25.4, 820, 1e-9);
}

TEST(Aircraft, UnknownEventsChangeNothing)
{
    bench::Variables v;
    bench::Aircraft aircraft;
    EXPECT_FALSE(aircraft.keyEvent(0x12345, 1, v));
    // The starting values were skipped, so a variable nobody wrote reads 0 and any write of
    // another value would show.
    for (uint32_t t : {128u, 141u, 399u, 400u, 401u}) EXPECT_EQ(v.get(t), 0);
}

} // namespace
