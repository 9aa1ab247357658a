// The coolant temperature gauge: the radiator water temperature in degrees
// Celsius on an arc from 0 to 120, one needle under a green pivot cover.
// Reads token 417 (radiator water temperature, degrees Rankine). Sends no
// events; nothing on it responds to the pointer.
#include "orv_radiator_dial.h"

#include <iterator>

namespace orv_radiator_dial {

// Degrees Rankine to degrees Celsius, held to the scale 0..120. The factor is
// 0.555861, not 5/9: readings come out about 0.2 degrees high at 90 to 100.
// The upper bound is tested first, so a reading that is not a number gives 0.
double GAUGE_API coolantTempValue(ModuleVar* binding)
{
    const double t = binding->value * 0.555861 - 273.15;
    if (t > 120) return 120;
    if (t >= 0) return t;
    return 0;
}

// Face points (pixels) and degrees Celsius. The points are the outer ends of
// the 0, 60 and 120 ticks of an arc centred on (75, 125); the needle turns
// about (70, 120), 46 degrees from 0 to 60 and 44 from 60 to 120.
// clang-format off
constinit ScalePoint coolantScale[] = {
    {.point = { 18, 63}, .value =   0},
    {.point = { 75, 40}, .value =  60},
    {.point = {132, 63}, .value = 120},
};
// clang-format on

// Drawn over the needle: the dial's rim and the cover hiding the pivot.
constinit Icon cover = {
    .header     = {.kind = iconKind, .bitmapId = 0x1300, .gauge = &gauge, .imageFlags = 0x3},
    .stateCount = 1,
};

ElementHeader* needleChildren[] = {&cover.header, nullptr};

constinit Needle coolantNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x1200, .position = {70, 120}, .offset = {0, 2},
                          .gauge = &gauge, .children = needleChildren, .imageFlags = 0x4003},
    .source            = {.token = 417},
    .valueCallback     = coolantTempValue,
    .extentPoint       = {70, 2},
    .scaleTable        = coolantScale,
    .scaleRowCount     = std::size(coolantScale),
};

ElementHeader* faceChildren[] = {&coolantNeedle.header, nullptr};

constinit Icon face = {
    .header     = {.kind = iconKind, .bitmapId = 0x1100, .gauge = &gauge, .children = faceChildren, .imageFlags = 0x4003},
    .stateCount = 1,
};

ElementHeader* baseChildren[] = {&face.header, nullptr};

constinit StaticImage base = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = baseChildren, .imageFlags = 0x3},
};

ElementHeader* gaugeElements[] = {&base.header, nullptr};

// Nothing on the gauge responds to the pointer.
constinit MouseArea mouseAreas[] = {
    parentRow(),
    endOfParentRow(),
    endOfListRow(),
};

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_RadiatorDial",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace orv_radiator_dial

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_radiator_dial::gauge);
}
