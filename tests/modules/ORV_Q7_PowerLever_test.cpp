// The throttle quadrant: the throttle value taken from the pointer's height,
// the face height read from the host at every call, and the declarations.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "declarations.h"
#include "orv_q7_power_lever.h"
#include "recording_services.h"

namespace {

using namespace orv_q7_power_lever;

// With y at int32Min and the height at int32Max, H - y alone is 4294967295, which is too large for
// a signed 32-bit integer even before the multiplication by 16383.
constexpr int32_t int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t int32Max = std::numeric_limits<int32_t>::max();

// Installs the gauge on a host that holds the face at `height` pixels.
struct Installed {
    // The width stays 72 in every case because the throttle value depends on the height alone.
    explicit Installed(int32_t height)
    {
        // The size must be set before install, which hands the root element its image record.
        // Later changes to host.image remain visible to the callback.
        host.image = {.size = {72, height}};
        gauge.routines.install(0);
        // Whatever install itself recorded is dropped, so a test can count calls from zero and
        // attribute each one to the pointer callback.
        host.calls.clear();
    }
    ~Installed()
    {
        // The host is still alive here, since members are destroyed only after the destructor body
        // has run.
        gauge.routines.kill();
        // quadrantFace outlives this object. Left set, its pointer would refer to a destroyed
        // host, and the test that needs a face without an image record would fail its
        // precondition.
        quadrantFace.image = nullptr;
    }
    // Sends one pointer event straight to the callback, bypassing the mouse area's rectangle, so
    // positions outside the face can be tried too. The default flags are those declared for the
    // throttle's area.
    std::vector<KeyEvent> press(int32_t x, int32_t y, uint32_t flags = 0x20800000)
    {
        PointerPosition at = {.x = x, .y = y};
        // Only the key events are cleared, so the result holds this press alone, while host.calls
        // keeps growing over several presses.
        host.keyEvents.clear();
        EXPECT_EQ(throttleFromPointer(&at, flags), 0);
        return host.keyEvents;
    }
    RecordingServices host;
};

// The expected value is (H - y) * 16383 / H, truncated and held to 0..16383. For y = 59 and H =
// 119 that is 60 * 16383 / 119 = 8260.34, sent as 8260.
TEST(Throttle, ValueFromPointerHeight)
{
    struct Case {
        int32_t y, height, expected;
        const char* why;
    } cases[] = {
        {0, 119, 16383, "top row: full throttle, 16383 not 16384"},
        {59, 119, 8260, "8260.34 truncated"},
        {60, 119, 8122, "8122.66 truncated, not rounded up"},
        {100, 119, 2615, "2615.77 truncated"},
        {118, 119, 137, "bottom row of the area: 16383 / 119 truncated, not 0"},
        {119, 119, 0, "closed only at y = H"},
        {-1, 119, 16383, "above the top edge: clamped to full"},
        {-40, 119, 16383, "well above the face"},
        {120, 119, 0, "below the face: clamped to closed"},
        {500, 119, 0, "far below the face"},
        {119, 238, 8191, "twice the size, same relative height: 16383 / 2 truncated"},
        {0, 238, 16383, "top row at twice the size"},
        {237, 238, 68, "bottom row at twice the size: 16383 / 238 truncated"},
        {1, 1, 0, "a one-pixel face: its only row below y = 0 is closed"},
        // (H - y) * 16383 leaves the 32-bit range here; a wrapped product
        // would send an arbitrary value.
        {-131081, 119, 16383, "first height whose product exceeds 2^31 - 1"},
        {131201, 119, 0, "first depth whose product is below -2^31"},
        {-262042, 119, 16383, "product just over 2^32: wrapped, it would send 137"},
        {int32Min, 119, 16383, "most negative position the host can report"},
        {int32Max, 119, 0, "most positive position"},
        {int32Min, int32Max, 16383, "largest height, most negative position"},
        {int32Max, int32Max, 0, "largest height, y = H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(throttleForHeight(c.y, c.height), c.expected);
        // A new gauge for each case starts with an empty call list, which the count of exactly one
        // call below relies on.
        Installed gaugeOn(c.height);
        // The same number must come out of the callback as a key event. The cast is needed because
        // braces do not allow a signed variable to narrow to the event's unsigned value.
        EXPECT_EQ(gaugeOn.press(10, c.y), (std::vector<KeyEvent>{{0x100A1, uint32_t(c.expected)}}));
        EXPECT_EQ(gaugeOn.host.calls.size(), 1u) << "one key event and nothing else";
    }
}

// Only y = 59 is used, so all twenty combinations must give 8260. The x values -5 and 1000 lie
// outside the 25-pixel-wide area.
TEST(Throttle, IgnoresTheHorizontalPositionAndTheFlags)
{
    Installed gaugeOn(119);
    for (int32_t x : {0, 12, 24, -5, 1000}) {
        for (uint32_t flags : {0x20800000u, 0x20000000u, 0u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " flags 0x" << std::hex << flags);
            EXPECT_EQ(gaugeOn.press(x, 59, flags), (std::vector<KeyEvent>{{0x100A1, 8260}}));
        }
    }
}

TEST(Throttle, PressThenDragSendsOneValuePerMove)
{
    Installed gaugeOn(119);
    PointerPosition at = {.x = 12, .y = 100};
    // The callback is called directly because press() would clear the events between moves. One
    // press and five moves must leave six events, with repeats neither merged nor skipped.
    throttleFromPointer(&at, 0x20800000); // press
    for (int32_t y : {100, 60, 59, 0, -3}) { // drag up past the top
        at.y = y;
        throttleFromPointer(&at, 0x20800000);
    }
    EXPECT_EQ(gaugeOn.host.keyEvents, (std::vector<KeyEvent>{{0x100A1, 2615},
                                                             {0x100A1, 2615}, // same height, same value
                                                             {0x100A1, 8122},
                                                             {0x100A1, 8260},
                                                             {0x100A1, 16383},
                                                             {0x100A1, 16383}}));
}

TEST(Throttle, ReadsTheFaceHeightAfreshOnEveryCall)
{
    Installed gaugeOn(119);
    EXPECT_EQ(gaugeOn.press(0, 119), (std::vector<KeyEvent>{{0x100A1, 0}}));
    // The pointer stays at y = 119, but half of the doubled height now lies below it: 119 * 16383
    // / 238 = 8191.5, sent as 8191. A height remembered from the first call would give 0 again.
    gaugeOn.host.image.size.height = 238; // the host shows the gauge larger
    EXPECT_EQ(gaugeOn.press(0, 119), (std::vector<KeyEvent>{{0x100A1, 8191}}));
    gaugeOn.host.image.size.height = 119;
    EXPECT_EQ(gaugeOn.press(0, 119), (std::vector<KeyEvent>{{0x100A1, 0}}));
}

TEST(Throttle, WithoutAnImageRecordTheFaceStandsAtItsOwnHeight)
{
    RecordingServices host; // nothing installed: the root holds no image record
    // The root element is shared by all tests in the process, so this stops the test if an earlier
    // one left its record behind.
    ASSERT_EQ(quadrantFace.image, nullptr);
    struct Case {
        int32_t y;
        uint32_t expected;
        const char* why;
    } cases[] = {
        {0, 16383, "top of the 119-pixel face"},
        {59, 8260, "as with a record of height 119"},
        {118, 137, "bottom row of the 119-pixel face"},
        {119, 0, "bottom edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        host.keyEvents.clear();
        PointerPosition at = {.x = 5, .y = c.y};
        EXPECT_EQ(throttleFromPointer(&at, 0x20800000), 0);
        EXPECT_EQ(host.keyEvents, (std::vector<KeyEvent>{{0x100A1, c.expected}}));
    }
}

// A height of 0 would be a division by zero and a negative one would turn the ratio round, so the
// callback must return 0 without sending an event.
TEST(Throttle, AFaceWithoutHeightSendsNothing)
{
    for (int32_t height : {0, -1, -119, int32Min}) {
        SCOPED_TRACE(height);
        Installed gaugeOn(height);
        for (int32_t y : {0, 59, 119, -1, int32Min, int32Max}) {
            EXPECT_TRUE(gaugeOn.press(3, y).empty());
        }
        // Checked after all six presses, this covers every recorded service call and not just key
        // events.
        EXPECT_TRUE(gaugeOn.host.calls.empty());
    }
}

// A knob's top edge stands at position.y + scale * value, and the negative scale moves it up as
// the value grows. At the highest value the pointer can send, 16383, the throttle knob is at 95 -
// 94.994, about 0.006 pixel short of the top.
TEST(Throttle, KnobsAreVerticalSlidersOnTheirLevers)
{
    struct Row {
        Slider*     knob;
        uint32_t    bitmapId;
        Point       position;
        uint32_t    token;
        double      scale;
        const char* why;
    } rows[] = {
        {&secondLeverKnob, 0x1200, {43, 95}, 130, -59.0 / 16384, "second lever: top edge 95 down to 36"},
        {&throttleKnob, 0x1100, {0, 95}, 128, -95.0 / 16384, "throttle: top edge 95 down to 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const Slider& s = *r.knob;
        EXPECT_EQ(s.header.kind, sliderKind);
        EXPECT_EQ(s.header.bitmapId, r.bitmapId);
        EXPECT_EQ(s.header.position.x, r.position.x);
        EXPECT_EQ(s.header.position.y, r.position.y);
        EXPECT_EQ(s.header.offset.x, 0);
        EXPECT_EQ(s.header.offset.y, 0);
        EXPECT_EQ(s.header.imageFlags, 0x3u);
        EXPECT_EQ(s.header.gauge, &gauge);
        EXPECT_EQ(s.header.children, nullptr);
        EXPECT_EQ(s.header.failures, nullptr);
        // Token 0 with a scale of 0 leaves the horizontal axis without a source or travel, so the
        // knob moves only up and down.
        EXPECT_EQ(s.axisX.source.token, 0u);
        EXPECT_EQ(s.axisX.scale, 0.0);
        EXPECT_EQ(s.axisY.source.token, r.token);
        EXPECT_EQ(s.axisY.scale, r.scale); // exact: both are multiples of 2^-14
        EXPECT_EQ(s.axisX.valueCallback, nullptr);
        EXPECT_EQ(s.axisY.valueCallback, nullptr);
        EXPECT_EQ(s.axisXCallback700, nullptr);
        EXPECT_EQ(s.axisYCallback700, nullptr);
    }
    // Where the top edges stand at full travel.
    EXPECT_EQ(95 + 16384 * throttleKnob.axisY.scale, 0.0);
    EXPECT_EQ(95 + 16384 * secondLeverKnob.axisY.scale, 36.0);
}

TEST(Throttle, HeaderTreeAndLinkage)
{
    expectHeader(gauge, {.version = 610, .name = "ORV_Q7Throttle", .defaultSize = 72, .root = &quadrantFace.header});
    EXPECT_EQ(quadrantFace.header.kind, staticImageKind);
    EXPECT_EQ(quadrantFace.header.bitmapId, 0x1000u);
    EXPECT_EQ(quadrantFace.header.imageFlags, 0x1u);
    EXPECT_EQ(quadrantFace.header.gauge, &gauge);
    EXPECT_EQ(quadrantFace.header.failures, nullptr);
    // The second knob first, the throttle knob drawn over it.
    EXPECT_EQ(quadrantFace.header.children[0], &secondLeverKnob.header);
    EXPECT_EQ(quadrantFace.header.children[1], &throttleKnob.header);
    // The child list has no count; the null pointer ends it.
    EXPECT_EQ(quadrantFace.header.children[2], nullptr);
    expectLinkage(Linkage, {&gauge});
}

TEST(Throttle, MouseAreasAsDeclared)
{
    // Only the row with id 2 has a callback. Its rectangle is 25 pixels wide and 119 high, the
    // same height the callback falls back on without an image record.
    expectMouseAreas(mouseAreas, {
        {1, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {2, {0, 0, 25, 119}, 5, 0, 0x20800000, 0, throttleFromPointer},
        {3, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {0, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(Throttle, InstallRegistersTheAreasWithTheInstalledSize)
{
    expectInstallAndKill610(gauge, quadrantFace, mouseAreas, {72, 119}, 7);
}

} // namespace
