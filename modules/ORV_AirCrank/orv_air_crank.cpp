// The pneumatic starter: a six-lobed knob captioned START that turns with the
// starter's state. Reads token 401 (the starter, 0.0 at rest, 1.0 engaged);
// the knob turns 176 degrees clockwise from rest to engaged, at most 25
// degrees per update. Holding the pointer on the middle of the knob makes the
// simulator send key event 0x102FC, its starter event, again and again; the
// gauge itself does nothing on a click.
#include "orv_air_crank.h"

#include <iterator>

namespace orv_air_crank {

// The starter's value as it comes: no conversion, no clamping. A value the
// simulator reports outside 0..1, or not a number, reaches the host's table
// rule as it is.
double GAUGE_API starterKnobValue(ModuleVar* binding) { return binding->value; }

// Face points seen from the pivot (75, 75), highest value first: engaged
// points the picture's rightward axis up and left (angle 228, the picture
// turned 132 degrees anticlockwise from upright), at rest down and right
// (angle 52).
// clang-format off
constinit ScalePoint knobScale[] = {
    {.point = { 17,  10}, .value = 1.0},
    {.point = {110, 120}, .value = 0.0},
};
// clang-format on

// The whole 150 x 150 knob picture turns about its own centre, which stands
// on the centre of the gauge.
constinit Needle knob = {
    .header            = {.kind = needleKind, .bitmapId = 0x2000, .position = {75, 75}, .offset = {75, 75}, .gauge = &gauge,
                          .imageFlags = 0x3},
    .source            = {.token = 401},
    .valueCallback     = starterKnobValue,
    .extentPoint       = {100, 75},
    .scaleTable        = knobScale,
    .scaleRowCount     = std::size(knobScale),
    .maxDegreesPerTick = 25,
};

ElementHeader* backgroundChildren[] = {&knob.header, nullptr};

// See-through throughout: only the knob shows.
constinit StaticImage background = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = backgroundChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&background.header, nullptr};

// Box in pixels of the 150 x 150 background: the middle square, which does not
// turn with the knob.
// clang-format off
constinit MouseArea mouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = {25, 25, 100, 100}, .cursor = 1, .mouseFlags = 0x20200000, .keyEvent = 0x102FC},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_AirCrank",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 75,
};

} // namespace orv_air_crank

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_air_crank::gauge);
}
