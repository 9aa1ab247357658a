// The airspeed indicator: one needle over a dial that sweeps just under a
// full turn clockwise from the top, 0 to 450 on a non-linear scale. The
// metric face (shown at start) reads km/h; a click in the middle square
// switches to the knots face and back. Reads token 61 (airspeed in knots) on
// the needle; the face icon is bound to token 335 but shows the face chosen
// by the click alone. Sends no events.
#include "orv_q7_velocity.h"

#include <cmath>
#include <iterator>

namespace orv_q7_velocity {

constinit double unitsMode = 0.0;

int32_t GAUGE_API toggleUnits(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    if (unitsMode == 1.0)
        unitsMode = 0.0;
    else
        unitsMode = 1.0;
    return 0;
}

// Knots into scale units: km/h on the metric face, twice the knots on the
// knots face (its numerals stand at the points of twice their value). Held
// to 0..450; the upper bound is tested first, so not a number reads 0.
double GAUGE_API airspeedValue(ModuleVar* binding)
{
    double v = binding->value;
    if (unitsMode == 1.0)
        v = v + v;
    else if (unitsMode == 0.0)
        v *= 1.852;
    if (v > 450) return 450;
    if (v < 0 || std::isnan(v)) return 0;
    return v;
}

// State 0 shows 0x1100 (km/h), state 1 shows 0x1103 (knots).
double GAUGE_API faceState(ModuleVar* /*binding*/) { return unitsMode; }

// Face points in background pixels, 63 to 64 px from the pivot (75, 75);
// values in km/h (the knots face reads value / 2). Clockwise from the top:
// each step is under half a turn, so rows 12 to 13 pass the left side.
// clang-format off
constinit ScalePoint airspeedScale[] = {
    {.point = { 75,  11}, .value =   0},
    {.point = { 82,  12}, .value =  50},
    {.point = { 90,  13}, .value =  70},
    {.point = { 99,  17}, .value =  90},
    {.point = {111,  23}, .value = 110},
    {.point = {123,  33}, .value = 130},
    {.point = {133,  49}, .value = 150},
    {.point = {138,  69}, .value = 170},
    {.point = {133, 100}, .value = 200},
    {.point = { 97, 134}, .value = 250},
    {.point = { 47, 131}, .value = 300},
    {.point = { 15,  94}, .value = 350},
    {.point = { 20,  44}, .value = 400},
    {.point = { 59,  13}, .value = 450},
};

constinit FailureRecord needleFailures[] = {
    {.failureKey = 6, .action = 1},
    {.failureKey = 0, .action = 0}, // end of list
};
// clang-format on

constinit Needle airspeedNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x1200, .position = {75, 75}, .offset = {27, 5},
                          .gauge = &gauge, .failures = needleFailures, .imageFlags = 0x4003},
    .source            = {.token = 61},
    .valueCallback     = airspeedValue,
    .extentPoint       = {59, 5},
    .scaleTable        = airspeedScale,
    .scaleRowCount     = std::size(airspeedScale),
};

ElementHeader* faceChildren[] = {&airspeedNeedle.header, nullptr};

// The km/h face (state 0) or the knots face (state 1).
constinit Icon face = {
    .header        = {.kind = iconKind, .bitmapId = 0x1100, .gauge = &gauge, .children = faceChildren, .imageFlags = 0x4003},
    .source        = {.token = 335},
    .valueCallback = faceState,
    .stateCount    = 2,
};

ElementHeader* caseChildren[] = {&face.header, nullptr};

// Plate, screws and bezel round the empty dial.
constinit StaticImage instrumentCase = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = caseChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&instrumentCase.header, nullptr};

// Box in pixels of the 150 x 150 background: the square in the middle of
// the dial switches the face.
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
    .name        = "ORV_Q7_Velocity",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace orv_q7_velocity

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_q7_velocity::gauge);
}
