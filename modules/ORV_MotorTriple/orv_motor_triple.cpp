// The engine three-in-one indicator: oil temperature (0..125 degrees Celsius,
// the large upper scale), oil pressure (0..15 kgf/cm2, lower left) and fuel
// pressure (0..0.8 kgf/cm2, lower right), each needle on its own pivot.
// Reads tokens 416 (oil temperature, degrees Rankine), 418 (oil pressure) and
// 425 (fuel pressure), both pressures in pounds-force per square foot. Sends
// no events; nothing on it responds to the pointer.
#include "orv_motor_triple.h"

#include <iterator>

namespace orv_motor_triple {

namespace {

// Held to 0..upper; the upper bound is tested first, so a reading that is not
// a number gives 0.
double onScale(double t, double upper)
{
    if (t > upper) return upper;
    if (t >= 0) return t;
    return 0;
}

} // namespace

// Degrees Rankine to degrees Celsius. The factor is 0.555861, not 5/9.
double GAUGE_API oilTempValue(ModuleVar* binding)
{
    const double t = binding->value * 0.555861 - 273.15;
    return onScale(t, 125);
}

// One pound-force per square foot is 0.0004882 kgf/cm2.
double GAUGE_API oilPressureValue(ModuleVar* binding)
{
    const double t = binding->value * 0.0004882;
    return onScale(t, 15);
}

double GAUGE_API fuelPressureValue(ModuleVar* binding)
{
    const double t = binding->value * 0.0004882;
    return onScale(t, 0.8);
}

// Face points (pixels) and the values shown; directions are clockwise from
// straight up, seen from each needle's pivot.
// clang-format off

// Degrees Celsius about (74, 75): left at 0 over the top to right at 125.
constinit ScalePoint oilTempScale[] = {
    {.point = {  8, 75}, .value =   0},
    {.point = { 21, 35}, .value =  25},
    {.point = { 54, 11}, .value =  50},
    {.point = { 96, 10}, .value =  75},
    {.point = {129, 35}, .value = 100},
    {.point = {142, 75}, .value = 125},
};

// kgf/cm2 about (63, 98): down at 0, through the left, up at 15.
constinit ScalePoint oilPressureScale[] = {
    {.point = {62, 138}, .value =  0},
    {.point = {28, 118}, .value =  5},
    {.point = {28,  79}, .value = 10},
    {.point = {62,  58}, .value = 15},
};

// kgf/cm2 about (87, 98), highest first: up at 0.8, through the right, down at 0.
constinit ScalePoint fuelPressureScale[] = {
    {.point = { 87,  58}, .value = 0.8},
    {.point = {115,  70}, .value = 0.6},
    {.point = {126,  98}, .value = 0.4},
    {.point = {115, 127}, .value = 0.2},
    {.point = { 87, 138}, .value = 0.0},
};
// clang-format on

// The two pressure needles share bitmap 0x1300 at their own pivots.
constinit Needle fuelPressureNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x1300, .position = {87, 98}, .offset = {4, 4},
                          .gauge = &gauge, .imageFlags = 0x4003},
    .source            = {.token = 425},
    .valueCallback     = fuelPressureValue,
    .extentPoint       = {32, 4},
    .scaleTable        = fuelPressureScale,
    .scaleRowCount     = std::size(fuelPressureScale),
};

ElementHeader* oilPressureChildren[] = {&fuelPressureNeedle.header, nullptr};

constinit Needle oilPressureNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x1300, .position = {63, 98}, .offset = {4, 4},
                          .gauge = &gauge, .children = oilPressureChildren, .imageFlags = 0x4003},
    .source            = {.token = 418},
    .valueCallback     = oilPressureValue,
    .extentPoint       = {32, 4},
    .scaleTable        = oilPressureScale,
    .scaleRowCount     = std::size(oilPressureScale),
};

ElementHeader* oilTempChildren[] = {&oilPressureNeedle.header, nullptr};

constinit Needle oilTempNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x1200, .position = {74, 75}, .offset = {6, 6},
                          .gauge = &gauge, .children = oilTempChildren, .imageFlags = 0x4003},
    .source            = {.token = 416},
    .valueCallback     = oilTempValue,
    .extentPoint       = {55, 6},
    .scaleTable        = oilTempScale,
    .scaleRowCount     = std::size(oilTempScale),
};

ElementHeader* faceChildren[] = {&oilTempNeedle.header, nullptr};

constinit Icon face = {
    .header     = {.kind = iconKind, .bitmapId = 0x1100, .gauge = &gauge, .children = faceChildren, .imageFlags = 0x4003},
    .stateCount = 1,
};

ElementHeader* bodyChildren[] = {&face.header, nullptr};

constinit StaticImage body = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = bodyChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&body.header, nullptr};

// Nothing on the gauge responds to the pointer.
constinit MouseArea mouseAreas[] = {
    parentRow(),
    endOfParentRow(),
    endOfListRow(),
};

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_MotorTriple",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace orv_motor_triple

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_motor_triple::gauge);
}
