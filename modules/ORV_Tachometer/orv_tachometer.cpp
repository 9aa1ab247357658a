// The tachometer: engine speed in rpm on one dial with two needles on one
// pivot, read like the hands of a clock. The short coarse needle turns once
// per 10000 rpm and reads thousands on the numerals 0, 2, 4, 6, 8; the long
// fine needle turns once per 1000 rpm and reads the same numerals as hundreds.
// Reads token 390 (engine rpm) on the coarse needle, which hands it on to the
// fine needle through storedRpm. Sends no events; nothing on it is clickable.
#include "orv_tachometer.h"

#include <iterator>

namespace orv_tachometer {

double storedRpm = 0.0;

// The host updates an element before its children, so the coarse needle has
// stored this pass's rpm by the time the fine needle (its child) asks.
double GAUGE_API rpmCoarseValue(ModuleVar* binding)
{
    const double v = binding->value;
    storedRpm = v;
    if (v > 10000) return 10000;
    if (v >= 0) return v;
    return 0; // negative, or not a number
}

// Whole rpm only: 99.9 reads 99. The remainder keeps the sign of the rpm, and
// a negative one reads 0. An rpm the 32-bit truncation cannot hold counts as
// the nearest 32-bit value: above 2147483647 (and +inf) the needle stays on
// 647, below -2147483648 (and -inf) on 0; not a number reads 0.
double fineRpm(double rpm)
{
    const int32_t t = truncateToInt32(rpm);
    const int32_t r = t % 1000;
    if (r < 0) return 0;
    return r;
}

double GAUGE_API rpmFineValue(ModuleVar* /*binding*/) { return fineRpm(storedRpm); }

// Both tables: face points 65 px from the pivot (75, 75), top, right, bottom,
// left and top again, a quarter turn clockwise per row; the last row is the
// first point a whole turn on. Values in rpm.
// clang-format off
constinit ScalePoint coarseScale[] = {
    {.point = { 75,  10}, .value =     0},
    {.point = {140,  75}, .value =  2500},
    {.point = { 75, 140}, .value =  5000},
    {.point = { 10,  75}, .value =  7500},
    {.point = { 75,  10}, .value = 10000},
};

constinit ScalePoint fineScale[] = {
    {.point = { 75,  10}, .value =    0},
    {.point = {140,  75}, .value =  250},
    {.point = { 75, 140}, .value =  500},
    {.point = { 10,  75}, .value =  750},
    {.point = { 75,  10}, .value = 1000},
};
// clang-format on

// Long needle, last three digits of the rpm; bound to no variable.
constinit Needle fineNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x6000, .position = {75, 75}, .offset = {30, 10}, .gauge = &gauge,
                          .imageFlags = 0x4003},
    .valueCallback     = rpmFineValue,
    .extentPoint       = {85, 10},
    .scaleTable        = fineScale,
    .scaleRowCount     = std::size(fineScale),
};

ElementHeader* coarseNeedleChildren[] = {&fineNeedle.header, nullptr};

// Short needle, thousands of rpm.
constinit Needle coarseNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x7000, .position = {75, 75}, .offset = {13, 10}, .gauge = &gauge,
                          .children = coarseNeedleChildren, .imageFlags = 0x4003},
    .source            = {.token = 390},
    .valueCallback     = rpmCoarseValue,
    .extentPoint       = {75, 10},
    .scaleTable        = coarseScale,
    .scaleRowCount     = std::size(coarseScale),
};

ElementHeader* dialChildren[] = {&coarseNeedle.header, nullptr};

// The dial's markings over the body, under the needles; one state, so it
// always shows 0x2000.
constinit Icon dial = {
    .header     = {.kind = iconKind, .bitmapId = 0x2000, .gauge = &gauge, .children = dialChildren, .imageFlags = 0x4003},
    .stateCount = 1,
};

ElementHeader* bodyChildren[] = {&dial.header, nullptr};

// Instrument body: dial disc, rim and screws.
constinit StaticImage body = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = bodyChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&body.header, nullptr};

// Nothing on the tachometer responds to the pointer.
constinit MouseArea mouseAreas[] = {
    parentRow(),
    endOfParentRow(),
    endOfListRow(),
};

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_Tachometer",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 75,
};

} // namespace orv_tachometer

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_tachometer::gauge);
}
