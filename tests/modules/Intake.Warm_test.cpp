// The carburettor heat switch: its declarations and its one callback.
#include <gtest/gtest.h>

#include "intake_warm.h"
#include "recording_services.h"

namespace {

using namespace intake_warm;

TEST(CarbHeat, ClickSendsTheToggleEventWithValueZeroAndReturnsOne)
{
    RecordingServices host;
    PointerPosition inside = {.x = 40, .y = 50};
    for (uint32_t flags : {0x20000000u, 0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(toggleCarbHeat(&inside, flags), 1);
    }
    PointerPosition corner = {.x = 86, .y = 94};
    EXPECT_EQ(toggleCarbHeat(&corner, 0x20000000), 1);
    EXPECT_EQ(host.keyEvents, (std::vector<KeyEvent>(4, {0x10023, 0})));
    EXPECT_EQ(host.calls.size(), 4u); // nothing but the key events
}

TEST(CarbHeat, PictureIsChosenByToken141Alone)
{
    EXPECT_EQ(carbHeatSwitch.header.kind, iconKind);
    EXPECT_EQ(carbHeatSwitch.header.bitmapId, 0x2000u); // state 1 shows 0x2003
    EXPECT_EQ(carbHeatSwitch.source.token, 141u);
    EXPECT_EQ(carbHeatSwitch.stateCount, 2u);
    EXPECT_EQ(carbHeatSwitch.valueCallback, nullptr);
    EXPECT_EQ(carbHeatSwitch.header.imageFlags, 0x3u);
    EXPECT_EQ(carbHeatSwitch.header.children, nullptr);
}

TEST(CarbHeat, HeaderTreeAndLinkage)
{
    EXPECT_EQ(gauge.version, 610u);
    EXPECT_STREQ(gauge.name, "intake.warm");
    EXPECT_EQ(gauge.defaultSize, 100u);
    EXPECT_EQ(gauge.elements[0], &base.header);
    EXPECT_EQ(gauge.elements[1], nullptr);
    EXPECT_EQ(gauge.mouseAreas, nullptr);
    EXPECT_EQ(gauge.gaugeCallback, nullptr);
    EXPECT_EQ(base.header.bitmapId, 0x1000u);
    EXPECT_EQ(base.header.imageFlags, 0x3u);
    EXPECT_EQ(base.header.children[0], &carbHeatSwitch.header);
    EXPECT_EQ(base.header.children[1], nullptr);
    for (ElementHeader* e : {&base.header, &carbHeatSwitch.header}) {
        EXPECT_EQ(e->gauge, &gauge);
        EXPECT_EQ(e->failures, nullptr);
        EXPECT_EQ(e->instrumentFlags, 0u);
    }
    EXPECT_EQ(Linkage.moduleId, 0x13u);
    EXPECT_EQ(Linkage.gauges[0], &gauge);
    EXPECT_EQ(Linkage.gauges[1], nullptr);
    Linkage.moduleInit();
    Linkage.moduleDeinit();
}

TEST(CarbHeat, MouseAreasAsDeclared)
{
    struct Row {
        uint32_t areaKind;
        Box      box;
        int32_t  cursor;
        uint32_t helpId, mouseFlags, keyEvent;
        bool     callback;
    } expected[] = {
        {1, {0, 0, 0, 0}, -1, 0xA00F, 0, 0, false},
        {2, {0, 0, 87, 95}, 5, 0, 0x20000000, 0, true},
        {3, {0, 0, 0, 0}, -1, 0, 0, 0, false},
        {0, {0, 0, 0, 0}, -1, 0, 0, 0, false},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const MouseArea& a = mouseAreas[i];
        EXPECT_EQ(a.areaKind, expected[i].areaKind);
        EXPECT_EQ(a.box.x, expected[i].box.x);
        EXPECT_EQ(a.box.y, expected[i].box.y);
        EXPECT_EQ(a.box.width, expected[i].box.width);
        EXPECT_EQ(a.box.height, expected[i].box.height);
        EXPECT_EQ(a.cursor, expected[i].cursor);
        EXPECT_EQ(a.helpId, expected[i].helpId);
        EXPECT_EQ(a.mouseFlags, expected[i].mouseFlags);
        EXPECT_EQ(a.keyEvent, expected[i].keyEvent);
        EXPECT_EQ(a.mouseCallback != nullptr, expected[i].callback);
        EXPECT_EQ(a.hostWord, 0u);
    }
}

TEST(CarbHeat, InstallRegistersTheAreasWithTheInstalledSize)
{
    RecordingServices host;
    host.image = {.size = {87, 95}};
    gauge.routines.install(0);
    gauge.routines.kill();
    ASSERT_EQ(host.calls.size(), 5u);
    EXPECT_EQ(host.calls[1].operation, "mouseAreasInstall");
    EXPECT_EQ(host.calls[1].arguments[0], reinterpret_cast<uintptr_t>(mouseAreas));
    EXPECT_EQ(host.calls[1].arguments[2], reinterpret_cast<uintptr_t>(&host.image.size));
    EXPECT_EQ(host.calls[3].operation, "mouseAreasUnregister");
}

} // namespace
