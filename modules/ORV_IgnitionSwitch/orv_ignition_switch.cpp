// The magneto switch: a lever over a round plate labelled 0, 1, 2 and 1+2
// (both magnetos off, magneto 1 only, magneto 2 only, both on). The lever
// shows the two magnetos' states, read on every update from token 399 (the
// magneto marked 2) and token 400 (the one marked 1), each 0 off or 1 on.
// The left half of the plate makes the simulator send key event 0x10062 (one
// position towards 0), the right half 0x10063 (one position towards 1+2).
#include "orv_ignition_switch.h"

#include <iterator>

#include "sim_events.h"

namespace orv_ignition_switch {

// Read on demand; they belong to no element.
constinit ModuleVar magnetoTwo = {.token = tokens::magnetoTwo};
constinit ModuleVar magnetoOne = {.token = tokens::magnetoOne};

// The lever position 0..4: magneto 1 counts 1, magneto 2 counts 2. The
// lever's own binding (token 132) plays no part. A value that is not a
// number fails both tests and gives 0.
double GAUGE_API magnetoPositionValue(ModuleVar* /*binding*/)
{
    services()->lookupVariable(&magnetoTwo);
    const double a = magnetoTwo.value;
    services()->lookupVariable(&magnetoOne);
    const double b = magnetoOne.value;
    const double p = b + 2 * a;
    if (p > 4) {
        return 4;
    }
    if (p >= 0) {
        return p;
    }
    return 0;
}

// Plate points beyond the label band, seen from the pivot (50, 50) in line
// with each label; written from 4 down to 0. Position 4 has no label.
// clang-format off
constinit ScalePoint leverScale[] = {
    {.point = {97, 60}, .value = 4.0}, // 102 degrees clockwise from up
    {.point = {84, 84}, .value = 3.0}, // 135, "1+2"
    {.point = {64, 96}, .value = 2.0}, // 163, "2"
    {.point = {36, 96}, .value = 1.0}, // 197, "1"
    {.point = {14, 81}, .value = 0.0}, // 229, "0"
};
// clang-format on

// The lever bitmap points right from its pivot (9, 9) and turns at most 15
// degrees per update, so 0 to 1+2 takes seven updates.
constinit Needle lever = {
    .header            = {.kind = needleKind, .bitmapId = 0x1100, .position = {50, 50}, .offset = {9, 9},
                          .gauge = &gauge, .imageFlags = 0x3},
    .source            = {.token = 132},
    .valueCallback     = magnetoPositionValue,
    .extentPoint       = {25, 9},
    .scaleTable        = leverScale,
    .scaleRowCount     = std::size(leverScale),
    .maxDegreesPerTick = 15,
};

ElementHeader* plateChildren[] = {&lever.header, nullptr};

constinit StaticImage switchPlate = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = plateChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&switchPlate.header, nullptr};

// Boxes in pixels of the 100 x 100 plate. The strip x = 45..55 between the
// halves belongs to neither.
// clang-format off
constinit MouseArea mouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = { 0, 0, 45, 100}, .cursor = 2, .mouseFlags = 0x20000000, .keyEvent = 0x10062},
    {.areaKind = childArea, .box = {55, 0, 45, 100}, .cursor = 1, .mouseFlags = 0x20000000, .keyEvent = 0x10063},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_IgnitionSwitch",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace orv_ignition_switch

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_ignition_switch::gauge);
}
