// The throttle quadrant: two lever knobs that slide up and down their guides.
// The left knob shows the throttle lever, token 128; the right knob shows the
// second engine-control lever, token 130, and only follows the simulator.
// Both read 0 at the bottom of travel and 16384 at the top. Pressing over the
// left guide, and dragging with the button held, sends key event 0x100A1 with
// a throttle value 0 (closed) to 16383 (full) taken from the pointer's height.
#include "orv_q7_power_lever.h"

#include "sim_events.h"

namespace orv_q7_power_lever {

// The face bitmap's own height: the height the host holds for the gauge
// shown at its own size.
constexpr int32_t faceHeight = 119;

int32_t throttleForHeight(int32_t y, int32_t H)
{
    // In 64 bits: in 32 the product wraps once the pointer is reported some
    // 131000 pixels off the face, and a wrapped product can land anywhere.
    const int64_t scaled = (int64_t{H} - y) * 16383;
    int32_t v = truncateToInt32(static_cast<double>(scaled) / H);
    if (v > 0x3FFF) {
        v = 0x3FFF;
    } else if (v < 0) {
        v = 0;
    }
    return v;
}

// H is the height of the face as the host shows it, read from the root's
// image record at every call, in the units of the pointer position. Without
// a record the face stands at its own size. A height of 0 or less gives no
// throttle position at all: nothing is sent and the throttle stays put.
int32_t GAUGE_API throttleFromPointer(PointerPosition* position, uint32_t /*mouseFlags*/)
{
    const ImageSize* size = backgroundSize(&quadrantFace.header);
    const int32_t H = size ? size->height : faceHeight;
    if (H <= 0) {
        return 0;
    }
    services()->sendKeyEvent(keyEvents::throttleSet, static_cast<uint32_t>(throttleForHeight(position->y, H)));
    return 0;
}

// Each knob's top edge stands at y = 95 at value 0 and rises by |scale|
// pixels per unit: the throttle knob 95/16384 (to the top of the face at
// 16384), the second knob 59/16384 (to y = 36, where its guide begins).
constinit Slider secondLeverKnob = {
    .header = {.kind = sliderKind, .bitmapId = 0x1200, .position = {43, 95}, .gauge = &gauge, .imageFlags = 0x3},
    .axisY  = {.source = {.token = 130}, .scale = -0.00360107421875},
};

constinit Slider throttleKnob = {
    .header = {.kind = sliderKind, .bitmapId = 0x1100, .position = {0, 95}, .gauge = &gauge, .imageFlags = 0x3},
    .axisY  = {.source = {.token = 128}, .scale = -0.00579833984375},
};

// The second knob is drawn first, the throttle knob over it.
ElementHeader* faceChildren[] = {&secondLeverKnob.header, &throttleKnob.header, nullptr};

constinit StaticImage quadrantFace = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = faceChildren, .imageFlags = 0x1},
};

ElementHeader* gaugeElements[] = {&quadrantFace.header, nullptr};

// Box in pixels of the 72 x 119 face: the left 25 columns, the throttle guide.
// clang-format off
constinit MouseArea mouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = {0, 0, 25, 119}, .cursor = 5, .mouseFlags = 0x20800000, .mouseCallback = throttleFromPointer},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_Q7Throttle",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 72,
};

} // namespace orv_q7_power_lever

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_q7_power_lever::gauge);
}
