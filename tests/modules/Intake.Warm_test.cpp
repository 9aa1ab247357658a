// The carburettor heat switch: its declarations and its one callback.
#include <gtest/gtest.h>

#include "declarations.h"
#include "intake_warm.h"
#include "recording_services.h"

namespace {

using namespace intake_warm;

// Checks a switch gauge in two ways: its click callback is run against a recording host, and its
// static records are compared field by field with the expected values. The callback is not passed
// the host, so the RecordingServices object must exist before the first call. The declaration
// tests share the module's global records and need no order among themselves.
TEST(CarbHeat, ClickSendsTheToggleEventWithValueZeroAndReturnsOne)
{
    RecordingServices host;
    PointerPosition inside = {.x = 40, .y = 50};
    for (uint32_t flags : {0x20000000u, 0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(toggleCarbHeat(&inside, flags), 1);
    }
    // The last point inside the 87 x 95 click area, whose corner is at 0, 0: 87 - 1 and 95 - 1.
    PointerPosition corner = {.x = 86, .y = 94};
    EXPECT_EQ(toggleCarbHeat(&corner, 0x20000000), 1);
    // Three calls in the loop and one at the corner make four equal events, so neither flags nor
    // position may alter what is sent.
    EXPECT_EQ(host.keyEvents, (std::vector<KeyEvent>(4, {0x10023, 0})));
    EXPECT_EQ(host.calls.size(), 4u); // nothing but the key events
}

TEST(CarbHeat, PictureIsChosenByToken141Alone)
{
    EXPECT_EQ(carbHeatSwitch.header.kind, iconKind);
    EXPECT_EQ(carbHeatSwitch.header.bitmapId, 0x2000u); // state 1 shows 0x2003
    EXPECT_EQ(carbHeatSwitch.source.token, 141u);
    EXPECT_EQ(carbHeatSwitch.stateCount, 2u);
    // With no callback set, nothing but the token's value can pick the state.
    EXPECT_EQ(carbHeatSwitch.valueCallback, nullptr);
    EXPECT_EQ(carbHeatSwitch.header.imageFlags, 0x3u);
    EXPECT_EQ(carbHeatSwitch.header.children, nullptr);
}

TEST(CarbHeat, HeaderTreeAndLinkage)
{
    expectHeader(gauge, {.version = 610, .name = "intake.warm", .defaultSize = 100, .root = &base.header});
    EXPECT_EQ(base.header.bitmapId, 0x1000u);
    EXPECT_EQ(base.header.imageFlags, 0x3u);
    EXPECT_EQ(base.header.children[0], &carbHeatSwitch.header);
    // The null ends the child list; walking the tree would run on without it.
    EXPECT_EQ(base.header.children[1], nullptr);
    for (ElementHeader* e : {&base.header, &carbHeatSwitch.header}) {
        EXPECT_EQ(e->gauge, &gauge);
        EXPECT_EQ(e->failures, nullptr);
        EXPECT_EQ(e->instrumentFlags, 0u);
    }
    expectLinkage(Linkage, {&gauge});
}

TEST(CarbHeat, MouseAreasAsDeclared)
{
    expectMouseAreas(mouseAreas, {
        {1, {0, 0, 0, 0}, -1, 0xA00F, 0, 0, nullptr},
        {2, {0, 0, 87, 95}, 5, 0, 0x20000000, 0, toggleCarbHeat},
        {3, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {0, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(CarbHeat, InstallRegistersTheAreasWithTheInstalledSize)
{
    // The size expected at install matches the click area's 87 x 95 box, not the header's
    // defaultSize of 100.
    expectInstallAndKill610(gauge, base, mouseAreas, {87, 95}, 0);
}

} // namespace
