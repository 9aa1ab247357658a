// The throttle quadrant, the magneto switch and the carburettor heat switch
// drawn by the bench: what a drag or a click sends, and where the knobs, the
// lever and the switch picture stand once the stand-in aircraft has acted.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "picture.h"

namespace {

using render::artwork;
using render::expectNeedlePointing;

// ---- throttle ----------------------------------------------------------------

// Elements in tree order: face, second lever knob, throttle knob.
constexpr size_t secondKnob = 1, throttleKnob = 2;

// One pointer position in gauge pixels and the single logged event it must cause. The rows of a
// table form one drag, so the first is the press and has to lie on the clickable area, while the
// later ones may leave it.
struct DragCase {
    int x, y;
    const char* event;
    const char* why;
};

// Value sent: (H - y) x 16383 / H truncated, held to 0..16383.
// clang-format off
const DragCase dragAt1x[] = {
    {10,  59, "0x100A1 8260",  "the press: y 59 of 119 gives 8260.9, truncated"},
    {10,  60, "0x100A1 8122",  "each move sends one value"},
    {10, 100, "0x100A1 2615",  "y 100"},
    {10, 118, "0x100A1 137",   "the bottom row of the area gives 16383 / 119 truncated, not 0"},
    {10, 119, "0x100A1 0",     "y = H closes the throttle"},
    {10,   0, "0x100A1 16383", "the top row gives 16383, not 16384"},
    {60,  30, "0x100A1 12252", "the drag keeps the pointer off the area; x plays no part"},
    {10,  -5, "0x100A1 16383", "above the gauge: held to 16383"},
    {10, 200, "0x100A1 0",     "below it: held to 0"},
};
// Doubling H puts new rows between those at 1x: y 237 gives 68, a value that lies between the 137
// and 0 of neighbouring rows at 1x.
const DragCase dragAt2x[] = {
    {20, 118, "0x100A1 8260",  "shown at 2x (H = 238), the same relative height gives the same value as y 59 at 1x"},
    {20, 119, "0x100A1 8191",  "half way down: 16383 / 2 truncated"},
    {20,   0, "0x100A1 16383", "the top row"},
    {20, 236, "0x100A1 137",   "y 236 as y 118 at 1x"},
    {20, 237, "0x100A1 68",    "the bottom row: 16383 / 238 truncated"},
    {20, 238, "0x100A1 0",     "y = H"},
};
// clang-format on

void expectDrag(double scale, std::span<const DragCase> cases)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_Q7_PowerLever", "ORV_Q7Throttle", {.scale = scale});
    // All the expected values depend on the height H, so a gauge of another height stops the
    // helper before the table is tried.
    ASSERT_EQ(gauge.height(), 119 * scale);
    for (size_t k = 0; k < cases.size(); ++k) {
        const DragCase& c = cases[k];
        SCOPED_TRACE(c.why);
        // Emptying the log first means that the comparison below sees the events of this row
        // alone, and so also catches a value sent twice.
        bench.clearLog();
        EXPECT_TRUE(k == 0 ? gauge.press(c.x, c.y) : gauge.move(c.x, c.y));
        EXPECT_EQ(render::eventsOf(bench), std::vector<std::string>{c.event});
    }
    gauge.release();
    // Drops whatever the release itself may have logged, so the last check concerns the move after
    // it.
    bench.clearLog();
    EXPECT_FALSE(gauge.move(10, 30)) << "released, a move sends nothing";
    EXPECT_TRUE(render::eventsOf(bench).empty());
}

TEST(ThrottleOnTheBench, ADragSendsTheThrottleFromThePointersHeight)
{
    {
        // The braces end each trace with its block, so a failure names the one scale it belongs
        // to.
        SCOPED_TRACE("at the bitmaps' own size, H = 119");
        expectDrag(1, dragAt1x);
    }
    {
        SCOPED_TRACE("at twice the size, H = 238");
        expectDrag(2, dragAt2x);
    }
}

TEST(ThrottleOnTheBench, PressesOnlyOverTheLeftGuide)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_Q7_PowerLever", "ORV_Q7Throttle");
    EXPECT_TRUE(gauge.press(24, 118)) << "the area's last pixel";
    gauge.release();
    EXPECT_FALSE(gauge.press(25, 50)) << "x 25 lies right of the guide";
    gauge.release();
    EXPECT_FALSE(gauge.press(55, 50)) << "the second lever offers no click";
    gauge.release();
    // The log is never cleared in this test, so this one entry, from y 118, also proves that the
    // refused presses and the releases sent nothing.
    EXPECT_EQ(render::eventsOf(bench), std::vector<std::string>{"0x100A1 137"});
}

TEST(ThrottleOnTheBench, TheKnobsSlideUpTheirGuidesWithTheirValues)
{
    struct Case {
        double throttle, second;
        int throttleTop, secondTop; // rows the knobs' top edges land on
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {    0,     0, 95, 95, "closed: both knobs at the bottom, top edges at y 95"},
        { 8192,  8192, 47, 65, "half travel: 47.5 and 65.5, the rows whose centres the edges pass"},
        {16384, 16384,  0, 36, "full travel: the throttle knob at the top of the face, the second knob where its guide begins"},
        {16383,     0,  0, 95, "16383: 95 / 16384 of a pixel below the top"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new bench for each case, so no knob position carries over from the case before.
        bench::Bench bench(render::benchOptions());
        bench::Gauge& gauge = bench.add("ORV_Q7_PowerLever", "ORV_Q7Throttle");
        bench.set("throttle", c.throttle);
        bench.set("second_lever", c.second);
        bench.update();
        const std::vector<bench::ElementView> views = gauge.elementViews();
        // The view's y is the shift from the resting place, negative upwards. The throttle knob
        // travels 95 pixels over 16384 and the second one 59, which is why full travel leaves
        // their tops at 95 - 95 = 0 and 95 - 59 = 36.
        EXPECT_NEAR(views[throttleKnob].y, -95 * c.throttle / 16384, 1e-9);
        EXPECT_NEAR(views[secondKnob].y, -59 * c.second / 16384, 1e-9);
        EXPECT_EQ(views[throttleKnob].x, 0);
        EXPECT_EQ(views[secondKnob].x, 0);
        const bench::Image picture = gauge.render();
        // The shift above is checked as an exact fraction; this checks the whole row it lands on.
        // At 8192 the edges lie at 47.5 and 65.5, and the artwork must start on rows 47 and 65.
        EXPECT_EQ(render::misplacedPixels(picture, artwork("ORV_Q7_PowerLever", 0x1100), 0, c.throttleTop), 0);
        EXPECT_EQ(render::misplacedPixels(picture, artwork("ORV_Q7_PowerLever", 0x1200), 43, c.secondTop), 0);
    }
}

TEST(ThrottleOnTheBench, TheThrottleKnobFollowsTheDragAtTheNextUpdate)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_Q7_PowerLever", "ORV_Q7Throttle");
    bench.set("second_lever", 4096);
    bench.update();
    gauge.press(10, 100);
    gauge.move(10, 59);
    gauge.release();
    // The value is read before the next update: it has reached the aircraft already, whereas the
    // knob is looked at after the update below.
    EXPECT_EQ(bench.get(128), 8260) << "the stand-in aircraft takes the last value sent";
    bench.update();
    // 95 - 95 x 8260 / 16384 = 47.1: the knob's top row on y 47.
    EXPECT_EQ(render::misplacedPixels(gauge.render(), artwork("ORV_Q7_PowerLever", 0x1100), 0, 47), 0);
    // A quarter of the travel, 59 / 4 = 14.75 pixels up, set before the drag and unchanged by it.
    EXPECT_NEAR(gauge.elementViews()[secondKnob].y, -59 * 4096 / 16384.0, 1e-9) << "the second knob stays";
}

// ---- magneto switch ----------------------------------------------------------

// Elements in tree order: plate, lever.
constexpr size_t lever = 1;
// The angles listed below are measured from this point in degrees, from the right and clockwise as
// seen, since y grows downwards. Point (14, 81) lies 36 left and 31 below, so atan2(31, -36) gives
// 139.27.
constexpr render::Spot leverPivot = {50, 50};
// A disc 18 pixels across on the pivot, the handle's tip at x 72.
constexpr render::Blade leverBlade = {.bitmapId = 0x1100, .pivotX = 9, .pivotY = 9, .rMin = 11, .tip = 63};

// The lever's direction for each position, from the table's points.
constexpr double positionAngle[] = {
    139.26789330029084, // 0: (14, 81), label 0
    106.92751306414705, // 1: (36, 96), label 1
    73.07248693585295,  // 2: (64, 96), label 2
    45,                 // 3: (84, 84), label 1+2
    12.011478386365441, // 4: (97, 60), unlabelled
};

// The rows share one bench and build on each other: every click starts from the position the row
// before it left, so they cannot be reordered or removed singly.
TEST(MagnetoOnTheBench, ClicksStepTheSwitchThroughTheStandInAircraft)
{
    struct Case {
        int x, y;
        std::vector<std::string> events;
        // The index into positionAngle that the lever must have reached once this row's updates
        // are done.
        int position;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {60, 50, {"0x10063 0"}, 1, "the right half: towards 1+2, magneto 1 on"},
        {55,  5, {"0x10063 0"}, 2, "x 55 is the right half's first column: magneto 2 only"},
        {99, 99, {"0x10063 0"}, 3, "both on"},
        {80, 50, {"0x10063 0"}, 3, "the aircraft's switch stops at 1+2"},
        {50, 50, {},            3, "the middle strip sends nothing"},
        {45, 50, {},            3, "x 45 belongs to neither half"},
        {54, 90, {},            3, "nor does x 54"},
        {44, 50, {"0x10062 0"}, 2, "x 44, the left half's last column: towards 0"},
        { 0,  0, {"0x10062 0"}, 1, "the left half's first pixel"},
        {20, 80, {"0x10062 0"}, 0, "both off"},
        {20, 80, {"0x10062 0"}, 0, "the switch stops at 0"},
    };
    // clang-format on
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_IgnitionSwitch", "ORV_IgnitionSwitch");
    bench.update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench.clearLog();
        // What press returns is not looked at, because some rows hit the middle strip; the log
        // decides whether a click counted.
        gauge.press(c.x, c.y);
        gauge.release();
        EXPECT_EQ(render::eventsOf(bench), c.events);
        for (int k = 0; k < 7; ++k) bench.update(); // 15 degrees an update; no step is longer than 94
        // The angle comes from the element's state and the next check from the drawn picture, so a
        // right angle drawn wrongly still fails.
        EXPECT_NEAR(gauge.elementViews()[lever].angle, positionAngle[c.position], 1e-9);
        expectNeedlePointing(gauge, lever, leverPivot, leverBlade, positionAngle[c.position]);
    }
}

TEST(MagnetoOnTheBench, TheLeverTurnsAtMost15DegreesAnUpdate)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("ORV_IgnitionSwitch", "ORV_IgnitionSwitch");
    bench.update();
    // The starting angle is asserted because the expected angles in the loop are counted down from
    // it.
    ASSERT_NEAR(gauge.elementViews()[lever].angle, positionAngle[0], 1e-9);
    bench.set("magneto1", 1);
    bench.set("magneto2", 1);
    for (int update = 1; update <= 7; ++update) {
        SCOPED_TRACE("update " + std::to_string(update));
        bench.update();
        // Six updates of 15 degrees lead from 139.27 to 49.27. The seventh has 4.27 left to go and
        // must stop at 45 instead of running on to 34.27.
        const double expected = update < 7 ? positionAngle[0] - 15 * update : positionAngle[3];
        EXPECT_NEAR(gauge.elementViews()[lever].angle, expected, 1e-9) << "from 0 to 1+2, 94 degrees, in 7 updates";
        expectNeedlePointing(gauge, lever, leverPivot, leverBlade, expected);
    }
    struct Case {
        // Mind the order: magneto 2 comes first. It weighs 2 and magneto 1 weighs 1, so the row
        // with both at 1 gives position 3.
        double magneto2, magneto1, lever;
        int position;
        const char* why;
    };
    const Case cases[] = {
        {2, 1, 0, 4, "2 + 2 x 2 held to 4: the unlabelled point on the right"},
        {1, 1, 7, 3, "the lever's own binding (token 132) plays no part"},
        {-1, 0, 0, 0, "-2 raised to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench.set("magneto2", c.magneto2);
        bench.set("magneto1", c.magneto1);
        bench.set("magneto_lever", c.lever);
        // Ten updates allow 150 degrees, more than the 127.3 between the outermost positions, so
        // the lever has settled whichever row came before.
        for (int k = 0; k < 10; ++k) bench.update();
        EXPECT_NEAR(gauge.elementViews()[lever].angle, positionAngle[c.position], 1e-9);
        expectNeedlePointing(gauge, lever, leverPivot, leverBlade, positionAngle[c.position]);
    }
}

// ---- carburettor heat --------------------------------------------------------

TEST(CarburettorHeatOnTheBench, ThePictureFollowsToken141)
{
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add("Intake.Warm", "intake.warm");
    // Both pictures are needed in each row: one must match and the other must not.
    const bench::Bitmap &off = artwork("Intake.Warm", 0x2000), &on = artwork("Intake.Warm", 0x2003);
    struct Case {
        const char* action;
        double heat; // token 141 after the update
        const char* why;
    };
    // The rows depend on their order, as the heat stays as the previous row left it: off, set to
    // on, clicked off, clicked on.
    const Case cases[] = {
        {"none", 0, "the heat starts off: lever down, lamp dark"},
        {"set", 1, "token 141 at 1 shows the on picture with no click"},
        {"click", 0, "a click asks the aircraft to switch over: off again"},
        {"click", 1, "and on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench.clearLog();
        // Wrapping the action in a string compares its text; comparing the two pointers would not.
        if (std::string(c.action) == "set") bench.set("carb_heat", 1);
        if (std::string(c.action) == "click") {
            EXPECT_TRUE(gauge.press(62, 47));
            gauge.release();
            // The same event is sent whether the heat was on or off; switching over is left to the
            // aircraft.
            EXPECT_EQ(render::eventsOf(bench), std::vector<std::string>{"0x10023 0"});
        }
        // Token and picture are read after this update, in the rows without a click too.
        bench.update();
        EXPECT_EQ(bench.get(141), c.heat);
        const bench::Image picture = gauge.render();
        EXPECT_EQ(render::misplacedPixels(picture, c.heat ? on : off, 0, 0), 0) << "the picture as drawn";
        // Guards the check before it: if the two bitmaps were nearly alike, a match with one would
        // say little about which is shown.
        EXPECT_GT(render::misplacedPixels(picture, c.heat ? off : on, 0, 0), 100) << "not the other one";
    }
}

} // namespace
