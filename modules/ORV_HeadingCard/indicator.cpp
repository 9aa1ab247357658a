// The course deviation indicator, gauge "ZP-4_Indicator": a bar that moves
// left or right of a fixed centre mark by the heading's departure (token 81)
// from the course set on the compass, 10 pixels per degree, full deflection
// at 10 degrees. Day and night looks follow the panel lights (token 10, read
// on demand); a click on the band round the bar opens or closes panel window
// 57, like a click in the middle of the compass. Sends no key events.
#include "orv_heading_card.h"

#include <cmath>

namespace orv_heading_card {

// Degrees of heading clockwise of the set course, times 10, within -100..100:
// the bar's displacement to the left in pixels.
double GAUGE_API courseDeviationValue(ElementHeader* element)
{
    double d = elementAs<Slider>(element)->axisX.source.value - static_cast<double>(setCourse);
    if (d > 180) {
        d = d - 360;
    } else if (d < -180) {
        d = d + 360;
    }
    if (d > 10) return 100;
    if (d < -10 || std::isnan(d)) d = -10;
    return d * 10;
}

// By list position: 1 night overlay, 2 day bar, 3 night bar.
void GAUGE_API indicatorLighting(GaugeHeader* gauge, uint32_t serviceId, uint32_t /*extra*/)
{
    if (serviceId != 6) return;
    services()->lookupVariable(&panelLights);
    ElementHeader* root = rootOf(gauge);
    if (dayLook(panelLights.value)) {
        setImageFlagsAt(root, 1, hiddenBit);
        setImageFlagsAt(root, 3, hiddenBit);
        clearImageFlagsAt(root, 2, hiddenBit);
    } else {
        clearImageFlagsAt(root, 1, hiddenBit);
        clearImageFlagsAt(root, 3, hiddenBit);
        setImageFlagsAt(root, 2, hiddenBit);
    }
}

// Both bars move alike: the left edge at x = 146 - value, y 15 to 34.
constinit Slider nightBar = {
    .header           = {.kind = sliderKind, .bitmapId = 0x2100, .position = {146, 15},
                         .gauge = &indicatorGauge.header, .imageFlags = 0x7},
    .axisX            = {.source = {.token = 81}, .scale = -1.0},
    .axisXCallback700 = courseDeviationValue,
};

ElementHeader* dayBarChildren[] = {&nightBar.header, nullptr};

constinit Slider dayBar = {
    .header           = {.kind = sliderKind, .bitmapId = 0x2000, .position = {146, 15},
                         .gauge = &indicatorGauge.header, .children = dayBarChildren, .imageFlags = 0x3},
    .axisX            = {.source = {.token = 81}, .scale = -1.0},
    .axisXCallback700 = courseDeviationValue,
};

ElementHeader* overlayChildren[] = {&dayBar.header, nullptr};

// One image, shown whenever it is not hidden.
constinit Icon nightOverlay = {
    .header     = {.kind = iconKind, .bitmapId = 0x1900,
                   .gauge = &indicatorGauge.header, .children = overlayChildren, .imageFlags = 0x7},
    .source     = {.token = 10},
    .stateCount = 1,
};

ElementHeader* bodyChildren[] = {&nightOverlay.header, nullptr};

constinit StaticImage indicatorBody = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1800,
               .gauge = &indicatorGauge.header, .children = bodyChildren, .imageFlags = 0x3},
};

ElementHeader* indicatorElements[] = {&indicatorBody.header, nullptr};

// Box in pixels of the 300 x 90 body: the band round the bar and the centre mark.
// clang-format off
constinit MouseArea indicatorMouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = {50, 20, 200, 50}, .cursor = 5, .mouseFlags = 0x20000000, .mouseCallback = toggleCompassWindow},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader700 indicatorGauge = {
    .header = {
        .version       = 700,
        .name          = "ZP-4_Indicator",
        .elements      = indicatorElements,
        .routines      = serviceRoutines700<&indicatorGauge>,
        .defaultSize   = 100,
        .mouseAreas    = indicatorMouseAreas,
        .gaugeCallback = indicatorLighting,
    },
};

} // namespace orv_heading_card
