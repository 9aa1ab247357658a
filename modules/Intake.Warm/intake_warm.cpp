// The carburettor heat switch: a toggle switch with an indicator lamp, lever
// down and lamp dark while the heat is off, lever up and lamp lit while it is
// on. The picture follows token 141 (carburettor heat, 0 off, 1 on) alone; a
// click anywhere on the face sends key event 0x10023 with value 0, which the
// simulator takes as "switch the carburettor heat over".
#include "intake_warm.h"

#include "sim_events.h"

namespace intake_warm {

int32_t GAUGE_API toggleCarbHeat(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    services()->sendKeyEvent(keyEvents::carbHeatToggle, 0);
    return 1;
}

// State 0 shows 0x2000 (off), state 1 shows 0x2003 (on).
constinit Icon carbHeatSwitch = {
    .header     = {.kind = iconKind, .bitmapId = 0x2000, .gauge = &gauge, .imageFlags = 0x3},
    .source     = {.token = 141},
    .stateCount = 2,
};

ElementHeader* baseChildren[] = {&carbHeatSwitch.header, nullptr};

// See-through base under the switch.
constinit StaticImage base = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = baseChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&base.header, nullptr};

// Box in pixels of the 87 x 95 background.
// clang-format off
constinit MouseArea mouseAreas[] = {
    parentRow(0xA00F),
    {.areaKind = childArea, .box = {0, 0, 87, 95}, .cursor = 5, .mouseFlags = 0x20000000, .mouseCallback = toggleCarbHeat},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "intake.warm",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace intake_warm

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&intake_warm::gauge);
}
