// The two-hand barometric altimeter. The long hand turns once per 1000 metres
// (or feet), the short hand once per 10,000; a card graduated 710 to 810 mm Hg
// turns behind a window right of the dial centre and shows the pressure
// setting at the index, and two triangular marks show the altitude offset of
// that setting from 760 mm Hg (11.2 m per mm Hg, anticlockwise above 760). A
// click in the middle of the dial switches between the metre and feet faces.
//
// Reads token 74 (altitude, in metres when token 335 is 2, otherwise in feet),
// 76 (pressure setting, inches of mercury) and 335 (the simulator's unit
// setting). The two halves of the setting knob below the dial make the
// simulator send 0x1015C (left) and 0x1015B (right), which step token 76; the
// module itself sends nothing.
//
// The update runs the callbacks parent first: the card stores cardAngle
// before the marks read it, the face stores sourceUnit before the hands read
// it. Needles without a table take the result as their angle in degrees,
// clockwise from the bitmap's own direction (right), so every hand and mark
// subtracts 90 to put zero at the top.
#include "orv_baro_height.h"

namespace orv_baro_height {

int32_t unitsMode  = 0;
int32_t sourceUnit = 0;
double  cardAngle  = 0.0;

double GAUGE_API faceState(ModuleVar* unitSetting)
{
    sourceUnit = unitSetting->value == 2.0 ? 0 : 1;
    return unitsMode;
}

int32_t GAUGE_API toggleUnits(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    unitsMode = unitsMode == 0 ? 1 : 0;
    return 0;
}

// Inches to millimetres of mercury, the difference from 760, 3 degrees per
// millimetre: at 760 the card stands as drawn, 760 at the index.
double GAUGE_API pressureCardValue(ModuleVar* setting)
{
    cardAngle = (setting->value * 25.4 - 760.0) * 3.0;
    return cardAngle;
}

// On the short hand's scale, moving smoothly. The marks convert to feet with
// 3.280839895013123, not the hands' 3.28084.
double GAUGE_API innerMarkValue(ModuleVar* /*unused*/)
{
    double x = cardAngle * -0.1344;
    if (unitsMode == 1) x = x * 3.280839895013123;
    return x - 90;
}

// On the long hand's scale, in whole degrees; the remainder keeps the sign of
// n, so a mark beyond a whole turn folds back by 1000 degrees.
double GAUGE_API outerMarkValue(ModuleVar* /*unused*/)
{
    int32_t n = truncateToInt32(cardAngle * -1.344);
    if (unitsMode == 1) n = truncateToInt32(n * 3.280839895013123);
    const int32_t r = n % 1000;
    return r - 90;
}

// Truncated toward zero (-1.5 gives -1); converted only when the face and
// the simulator differ in unit. The conversions saturate, so NaN reads 0 and
// altitudes beyond the 32-bit range stand at its ends.
int32_t altitudeOnFace(double altitude)
{
    int32_t n = truncateToInt32(altitude);
    if (unitsMode != sourceUnit) {
        if (unitsMode < sourceUnit)
            n = truncateToInt32(n * 0.3048); // metre face, simulator in feet
        else
            n = truncateToInt32(n * 3.28084); // feet face, simulator in metres
    }
    return n;
}

// 0.036 degrees per unit, one turn per 10,000; no remainder is taken.
double GAUGE_API shortHandValue(ModuleVar* altitude)
{
    const int32_t n = altitudeOnFace(altitude->value);
    return n * 0.036 - 90;
}

// 0.36 degrees per unit, one turn per 1000; the remainder keeps the sign of
// the altitude, so -50 stands 18 degrees left of the top.
double GAUGE_API longHandValue(ModuleVar* altitude)
{
    const int32_t n = altitudeOnFace(altitude->value);
    const int32_t r = n % 1000;
    return r * 0.36 - 90;
}

// The case, the card and both hands share one failure list.
constinit FailureRecord failures[] = {
    {.failureKey = 3, .action = 1},
    {.failureKey = 0, .action = 7}, // end of list
};

constinit Needle longHand = {
    .header            = {.kind = needleKind, .bitmapId = 0x7000, .position = {149, 150}, .offset = {55, 10},
                          .gauge = &gauge, .failures = failures, .imageFlags = 0x4083},
    .source            = {.token = 74},
    .valueCallback     = longHandValue,
    .extentPoint       = {170, 10},
};

ElementHeader* shortHandChildren[] = {&longHand.header, nullptr};

constinit Needle shortHand = {
    .header            = {.kind = needleKind, .bitmapId = 0x6000, .position = {149, 150}, .offset = {30, 15},
                          .gauge = &gauge, .children = shortHandChildren, .failures = failures, .imageFlags = 0x4083},
    .source            = {.token = 74},
    .valueCallback     = shortHandValue,
    .extentPoint       = {100, 15},
};

ElementHeader* outerMarkChildren[] = {&shortHand.header, nullptr};

// Follows cardAngle; the setting bound here is not read.
constinit Needle outerMark = {
    .header            = {.kind = needleKind, .bitmapId = 0x5000, .position = {148, 150}, .offset = {0, 7},
                          .gauge = &gauge, .children = outerMarkChildren, .imageFlags = 0x4003},
    .source            = {.token = 76},
    .valueCallback     = outerMarkValue,
    .extentPoint       = {127, 7},
};

ElementHeader* innerMarkChildren[] = {&outerMark.header, nullptr};

constinit Needle innerMark = {
    .header            = {.kind = needleKind, .bitmapId = 0x4000, .position = {148, 150}, .offset = {0, 7},
                          .gauge = &gauge, .children = innerMarkChildren, .imageFlags = 0x4003},
    .valueCallback     = innerMarkValue,
    .extentPoint       = {84, 7},
};

ElementHeader* faceChildren[] = {&innerMark.header, nullptr};

// State 0 shows the metre face 0x3000, state 1 the feet face 0x3003.
constinit Icon face = {
    .header        = {.kind = iconKind, .bitmapId = 0x3000, .gauge = &gauge, .children = faceChildren, .imageFlags = 0x4003},
    .source        = {.token = 335},
    .valueCallback = faceState,
    .stateCount    = 2,
};

ElementHeader* cardChildren[] = {&face.header, nullptr};

// The card 0x2000 shows through the mask 0x2003 laid at (100, 100), its
// centre on the dial centre (150, 150), turned counter-clockwise by
// cardAngle degrees. It does not move sideways.
constinit Sprite pressureCard = {
    .header       = {.kind = spriteKind, .bitmapId = 0x2000, .position = {100, 100}, .offset = {150, 150},
                     .gauge = &gauge, .children = cardChildren, .failures = failures, .imageFlags = 0x83},
    .axisAngle    = {.source = {.token = 76}, .valueCallback = pressureCardValue, .scale = 1.0},
    .textureScale = {.x = 1.0f, .y = 1.0f},
    .textureExtra = 150,
};

ElementHeader* caseChildren[] = {&pressureCard.header, nullptr};

constinit StaticImage instrumentCase = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &gauge, .children = caseChildren,
               .failures = failures, .imageFlags = 0x1},
};

ElementHeader* gaugeElements[] = {&instrumentCase.header, nullptr};

// Boxes in pixels of the 300 x 365 case: the two halves of the setting knob
// (x 150 divides it), then the square in the middle of the dial.
// clang-format off
constinit MouseArea mouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = {100, 285,  50,  80}, .cursor = 2, .mouseFlags = 0x20200000, .keyEvent = 0x1015C},
    {.areaKind = childArea, .box = {150, 285,  50,  80}, .cursor = 1, .mouseFlags = 0x20200000, .keyEvent = 0x1015B},
    {.areaKind = childArea, .box = {100, 100, 100, 100}, .cursor = 1, .mouseFlags = 0x20000000, .mouseCallback = toggleUnits},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader gauge = {
    .version     = 610,
    .name        = "ORV_BaroHeight",
    .elements    = gaugeElements,
    .routines    = serviceRoutines610<&gauge, mouseAreas>,
    .defaultSize = 100,
};

} // namespace orv_baro_height

extern "C" {
GAUGE_EXPORT constinit GaugeLinkage Linkage = linkageOf(&orv_baro_height::gauge);
}
