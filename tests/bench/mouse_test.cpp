// The host's mouse rules on a fixture gauge: hit-testing child areas in
// displayed pixels, a single click, repeats while held, following a drag,
// key events and callbacks with the pointer position and flags, cursors and
// help identifiers, and areas that scale with the gauge.
#include <gtest/gtest.h>

#include <vector>

#include "bench.h"
#include "fixture_bitmaps.h"
#include "gauge_module.h"

namespace {

// Puts a gauge with click, hold and drag areas on a bench, moves a pointer over it and checks what
// each area sends. The callbacks get no test object, so they leave what they saw in the globals
// clicks and drags, which the fixture empties before each test; Seen can be compared, so whole
// sequences are checked at once. Key events are read back from the bench's log instead. A press
// starts the interaction, updates repeat a held area, moves feed a drag, and release ends both.
struct Seen {
    int x, y;
    uint32_t flags;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> clicks, drags;

int32_t GAUGE_API onClick(PointerPosition* p, uint32_t flags)
{
    clicks.push_back({p->x, p->y, flags});
    return 1;
}

// A pointer above the gauge has a negative y, which would turn into a huge unsigned value; it is
// sent as 0. Each call sends one event, so events and drags match in number.
int32_t GAUGE_API onDrag(PointerPosition* p, uint32_t flags)
{
    drags.push_back({p->x, p->y, flags});
    services()->sendKeyEvent(0x100A1, uint32_t(p->y < 0 ? 0 : p->y));
    return 0;
}

// Three areas on a 100 x 50 face: a click on the left (0..39), a held key
// event in the middle (50..69), a drag on the right (70..99); nothing on
// x 40..49.
extern GaugeHeader panel;
// Boxes are x, y, width, height, so {50, 0, 20, 50} ends before x 70. Rows count from the parent
// as 0, which makes the held area row 2. Next to the shared 0x20000000, bit 0x00200000 marks the
// repeating area and 0x00800000 the dragging one.
constinit MouseArea areas[] = {
    {.areaKind = parentArea,  .box = {0, 0, 0, 0},    .cursor = -1, .helpId = 0xA00F},
    {.areaKind = childArea,   .box = {0, 0, 40, 50},  .cursor = 2,  .mouseFlags = 0x20000000, .mouseCallback = onClick},
    {.areaKind = childArea,   .box = {50, 0, 20, 50}, .cursor = 1,  .mouseFlags = 0x20200000, .keyEvent = 0x102FC},
    {.areaKind = childArea,   .box = {70, 0, 30, 50}, .cursor = 5,  .mouseFlags = 0x20800000, .mouseCallback = onDrag},
    {.areaKind = endOfParent, .box = {0, 0, 0, 0},    .cursor = -1}, // end of parent
    {.areaKind = endOfList,   .box = {0, 0, 0, 0},    .cursor = -1}, // end of list
};
constinit StaticImage root = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &panel}};
ElementHeader* elements[] = {&root.header, nullptr};
constinit GaugeHeader panel = {.version = 610, .name = "controls", .elements = elements,
                               .routines = serviceRoutines610<&panel, areas>, .defaultSize = 100};

extern GaugeHeader quiet;
constinit MouseArea noChildren[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};
constinit StaticImage quietRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &quiet}};
ElementHeader* quietElements[] = {&quietRoot.header, nullptr};
constinit GaugeHeader quiet = {.version = 610, .name = "quiet", .elements = quietElements,
                               .routines = serviceRoutines610<&quiet, noChildren>, .defaultSize = 100};
constinit GaugeLinkage module = {.moduleId = 0x13, .gauges = {&panel, &quiet, nullptr}};

// bitmaps_ is declared before bench_ and so is destroyed after it; keep that order, since the
// bench is given a source made from it. Tests add the gauges themselves, at the scale or position
// they need.
class Mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        bitmaps_.add(0x100, 100, 50, fixture::solid(bench::rgba(30, 30, 30)));
        bench_.addModule("Controls", &module, ImportTable, bitmaps_.source());
        clicks.clear();
        drags.clear();
    }
    // Takes events sent for an area's keyEvent and those sent by a callback alike, in log order.
    std::vector<uint32_t> keyEvents() const
    {
        std::vector<uint32_t> events;
        for (const bench::LogEntry& e : bench_.log())
            if (e.kind == bench::LogEntry::Kind::keyEvent) events.push_back(e.code);
        return events;
    }
    fixture::BitmapSet bitmaps_;
    bench::Bench bench_;
};

TEST_F(Mouse, AClickInsideAChildAreaCallsItsCallbackWithThePositionAndFlags)
{
    bench::Gauge& g = bench_.add("Controls", "controls");
    struct Case {
        int x, y;
        bool responds;
        const char* why;
    } cases[] = {
        {0, 0, true, "the box's top-left corner"},
        {39, 49, true, "its last pixel"},
        {40, 10, false, "x + width belongs to the box no more"},
        {45, 49, false, "between the areas"},
        {10, 50, false, "below the gauge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        clicks.clear();
        EXPECT_EQ(g.press(c.x, c.y), c.responds);
        g.release();
        const std::vector<Seen> expected = c.responds ? std::vector<Seen>{{c.x, c.y, 0x20000000}} : std::vector<Seen>{};
        EXPECT_EQ(clicks, expected);
    }
    bench_.update();
    EXPECT_EQ(clicks.size(), 0u) << "a single-click area does not repeat";
}

TEST_F(Mouse, AHeldAreaRepeatsItsKeyEventOncePerUpdateWhileThePointerStaysOnIt)
{
    bench::Gauge& g = bench_.add("Controls", "controls");
    EXPECT_TRUE(g.press(55, 10));
    EXPECT_EQ(keyEvents().size(), 1u) << "the press itself";
    bench_.update();
    bench_.update();
    bench_.update();
    EXPECT_EQ(keyEvents(), std::vector<uint32_t>(4, 0x102FC)) << "and once per update held";
    EXPECT_EQ(bench_.get(401), 1) << "the aircraft's starter runs";
    // No release comes with this move, so the hold survives: x 45 lies in the gap and pauses the
    // repeats, and moving to (60, 40) resumes them without a new press.
    g.move(45, 10);
    bench_.update();
    EXPECT_EQ(keyEvents().size(), 4u) << "off the area: no repeat";
    g.move(60, 40);
    bench_.update();
    EXPECT_EQ(keyEvents().size(), 5u) << "back on it: repeats again";
    g.release();
    bench_.update();
    bench_.update();
    EXPECT_EQ(keyEvents().size(), 5u);
    EXPECT_EQ(bench_.get(401), 0) << "released: the starter lets go";
}

TEST_F(Mouse, ADragAreaFollowsEveryMoveWhereverThePointerGoesUntilRelease)
{
    bench::Gauge& g = bench_.add("Controls", "controls");
    EXPECT_TRUE(g.press(80, 25));
    // Both moves leave the face, one above it and one to the right and below, and are still
    // delivered because the drag belongs to the press.
    EXPECT_TRUE(g.move(80, -10));
    EXPECT_TRUE(g.move(200, 90));
    bench_.update();
    g.release();
    EXPECT_FALSE(g.move(80, 30));
    // Three calls: the press carries 0x20000000, the moves 0x00800000. The update adds none, so a
    // drag area does not repeat by itself.
    const std::vector<Seen> expected = {{80, 25, 0x20000000}, {80, -10, 0x00800000}, {200, 90, 0x00800000}};
    EXPECT_EQ(drags, expected);
    EXPECT_EQ(bench_.get(128), 90) << "the callback's key event reached the aircraft";
    EXPECT_EQ(keyEvents(), std::vector<uint32_t>(3, 0x100A1));

    EXPECT_TRUE(g.press(10, 10));
    EXPECT_FALSE(g.move(20, 20)) << "an area without the drag bit ignores moves";
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Mouse, AreasScaleWithTheGauge)
{
    bench::Gauge& g = bench_.add("Controls", "controls", {.scale = 2});
    // 79 / 2 = 39.5 still lies left of 40, 80 / 2 = 40 does not, and 100 / 2 = 50 is the first
    // column of the held area.
    EXPECT_TRUE(g.press(79, 99)) << "39.5, 49.5 in the bitmap's pixels";
    EXPECT_FALSE(g.press(80, 10));
    EXPECT_TRUE(g.press(100, 0));
    g.release();
    EXPECT_EQ(clicks, (std::vector<Seen>{{79, 99, 0x20000000}})) << "positions in displayed pixels";
    EXPECT_EQ(keyEvents(), std::vector<uint32_t>{0x102FC});
}

TEST_F(Mouse, CursorsAndTheHelpIdentifierAreReported)
{
    bench::Gauge& g = bench_.add("Controls", "controls");
    EXPECT_EQ(g.cursorAt(10, 10), 2);
    EXPECT_EQ(g.cursorAt(60, 10), 1);
    EXPECT_EQ(g.cursorAt(90, 10), 5);
    EXPECT_EQ(g.cursorAt(45, 10), -1);
    EXPECT_EQ(g.helpId(), 0xA00Fu);
    g.press(60, 10);
    // The press is logged before the event it causes, so it comes first and the key event second.
    const bench::LogEntry& press = bench_.log().front();
    EXPECT_EQ(press.kind, bench::LogEntry::Kind::pointer);
    EXPECT_EQ(press.code, 2u) << "the area's row";
    EXPECT_EQ(press.value, 1) << "its cursor";
    // The child row has no help identifier of its own; the one printed is the parent row's.
    EXPECT_EQ(bench::format(press), "frame 0  Controls!controls  press on area row 2, cursor 1, help 0xA00F");
    EXPECT_EQ(bench::format(bench_.log()[1]),
              "frame 0  Controls!controls  key event 0x102FC value 0 (sent for its mouse area)");
}

TEST_F(Mouse, AListWithoutChildRowsRespondsToNothing)
{
    bench::Gauge& g = bench_.add("Controls", "quiet");
    // The parent row is not counted as an area.
    EXPECT_TRUE(g.areas().empty());
    for (int x : {0, 50, 99}) EXPECT_FALSE(g.press(x, 25));
    bench_.update();
    EXPECT_TRUE(keyEvents().empty());
}

TEST_F(Mouse, PressesOnThePanelGoToTheGaugeUnderThePointer)
{
    bench_.add("Controls", "quiet", {.x = 0, .y = 0});
    bench_.add("Controls", "controls", {.x = 100, .y = 0});
    EXPECT_TRUE(bench_.press(110, 10));
    // Panel x 110 less the gauge's own 100 gives 10.
    EXPECT_EQ(clicks, (std::vector<Seen>{{10, 10, 0x20000000}})) << "in the gauge's own pixels";
    EXPECT_FALSE(bench_.press(10, 10)) << "the quiet gauge takes it and does nothing";
    EXPECT_FALSE(bench_.press(300, 10)) << "no gauge there";
}

} // namespace
