// The vertical speed indicator: one needle over a dial with 0 at the left;
// a climb turns it clockwise over the top, a descent anticlockwise under the
// bottom, and full climb and full descent (+10 and -10) meet at the right.
// The metric face (shown at start) reads m/s; a click in the middle square
// switches to the ft/min face and back. Reads token 65 (vertical speed in
// 1/256 m/s, positive climbing) on the needle; the face icon is bound to
// token 335 but shows the face chosen by the click alone. Sends no events.
#include "orv_climb_rate.h"

#include <cmath>
#include <iterator>

namespace orv_climb_rate {

constinit double unitsMode = 0.0;

int32_t GAUGE_API toggleUnits(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    if (unitsMode == 1.0)
        unitsMode = 0.0;
    else
        unitsMode = 1.0;
    return 0;
}

// 1/256 m/s into scale units: m/s on the metric face; on the ft/min face
// 1.016/256 (not 1/(1.016 x 256)), so each m/s reads 1.016 table units,
// 200 ft/min apiece. Held to -10..10; the upper bound is tested first, so
// not a number reads -10.
double GAUGE_API climbRateValue(ModuleVar* binding)
{
    double v = binding->value;
    if (unitsMode == 1.0)
        v *= 0.00396875;
    else if (unitsMode == 0.0)
        v *= 0.00390625;
    if (v > 10) return 10;
    if (v < -10 || std::isnan(v)) return -10;
    return v;
}

// State 0 shows 0x1100 (m/s), state 1 shows 0x1103 (ft/min).
double GAUGE_API faceState(ModuleVar* /*binding*/) { return unitsMode; }

// Face points in background pixels, 65 px from the pivot (75, 75): right,
// bottom, left, top and right again, a quarter turn clockwise per row, so
// -10 and +10 share a point a whole turn apart. 18 degrees per unit.
// clang-format off
constinit ScalePoint climbRateScale[] = {
    {.point = {140,  75}, .value = -10},
    {.point = { 75, 140}, .value =  -5},
    {.point = { 10,  75}, .value =   0},
    {.point = { 75,  10}, .value =   5},
    {.point = {140,  75}, .value =  10},
};

constinit FailureRecord needleFailures[] = {
    {.failureKey = 3, .action =  2},
    {.failureKey = 0, .action = 19}, // end of list
};
// clang-format on

// Turns at most 6 degrees per update: full climb to full descent takes the
// whole turn anticlockwise, 60 updates.
constinit Needle climbRateNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x1200, .position = {75, 75}, .offset = {30, 6},
                          .gauge = &gauge, .failures = needleFailures, .imageFlags = 0x4003},
    .source            = {.token = 65},
    .valueCallback     = climbRateValue,
    .extentPoint       = {56, 6},
    .scaleTable        = climbRateScale,
    .scaleRowCount     = std::size(climbRateScale),
    .maxDegreesPerTick = 6,
};

ElementHeader* faceChildren[] = {&climbRateNeedle.header, nullptr};

// The m/s face (state 0) or the ft/min face (state 1).
constinit Icon face = {
    .header        = {.kind = iconKind, .bitmapId = 0x1100, .gauge = &gauge, .children = faceChildren, .imageFlags = 0x4003},
    .source        = {.token = 335},
    .valueCallback = faceState,
    .stateCount    = 2,
};

ElementHeader* caseChildren[] = {&face.header, nullptr};

// Plate, screws, bezel round the empty dial and the knob lobe below it.
constinit StaticImage instrumentCase = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = caseChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&instrumentCase.header, nullptr};

// Box in pixels of the 150 x 172 background: the square in the middle of
// the dial switches the face; the knob lobe below the dial does nothing.
// clang-format off
constinit MouseArea mouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = {25, 25, 100, 100}, .cursor = 1, .mouseFlags = 0x20000000, .mouseCallback = toggleUnits},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_ClimbRate",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace orv_climb_rate

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_climb_rate::gauge);
}
