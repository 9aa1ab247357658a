// The magnetic compass, gauge "Compass_ZP-4": a liquid bowl whose card turns
// with the heading (token 81) under a golden bezel with a fixed index at the
// top, and a course ring that the setting knob below the bowl turns in steps
// of one degree. The set course also stands as a three-digit readout in the
// top-left corner, under a small plate that a click moves aside. The bowl and
// bezel switch between a day and a night look from the panel lights (token
// 10, read on demand). A click in the middle of the bowl opens or closes
// panel window 57. Sends no key events.
//
// The module's state lives here: the set course, the plate and the
// panel-lights binding are shared with the deviation indicator.
#include "orv_heading_card.h"

#include <cmath>

#include "sim_events.h"

namespace orv_heading_card {

constinit int32_t setCourse = 0;
constinit int32_t plateState = 0;
constinit ModuleVar panelLights = {.token = tokens::panelLights};

bool dayLook(double panelLights) { return panelLights == 0.0 || std::isnan(panelLights); }

void formatReadout(int32_t value, char* text, uint32_t characterCount)
{
    if (text == nullptr) return;
    // Digits right to left; the magnitude in unsigned arithmetic, so the most
    // negative value has one too.
    char reversed[11];
    uint32_t length = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) reversed[length++] = '-';

    // Right-aligned in a field of three.
    char field[11];
    uint32_t width = 0;
    for (; width + length < 3; ++width) field[width] = ' ';
    while (length > 0) field[width++] = reversed[--length];

    uint32_t written = 0;
    for (; written < characterCount && written < width; ++written) text[written] = field[written];
    text[written] = '\0';
}

// The card turns against the heading, so the heading's mark comes under the
// fixed index at the top.
double GAUGE_API compassCardValue(ElementHeader* element) { return -elementAs<Needle>(element)->source.value; }

double GAUGE_API passThroughValue(ElementHeader* element) { return elementAs<Icon>(element)->source.value; }

double GAUGE_API plateStateValue(ElementHeader* /*element*/) { return plateState; }

// Sprite angles grow counter-clockwise, so the ring brings the course's mark
// to the top.
double GAUGE_API courseRingValue(ElementHeader* /*element*/) { return setCourse; }

double GAUGE_API courseReadoutValue(ElementHeader* element)
{
    StringElement* readout = elementAs<StringElement>(element);
    formatReadout(setCourse, readout->textBuffer, readout->characterCount);
    return setCourse;
}

int32_t GAUGE_API courseStepUp(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    setCourse = (setCourse + 1) % 360;
    return 1;
}

int32_t GAUGE_API courseStepDown(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    int32_t n = setCourse - 1;
    if (n < 0) n += 360;
    setCourse = n % 360;
    return 1;
}

int32_t GAUGE_API togglePlate(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    plateState = plateState == 1 ? 0 : 1;
    return 1;
}

int32_t GAUGE_API toggleCompassWindow(PointerPosition* /*position*/, uint32_t /*mouseFlags*/)
{
    return services()->panelWindowToggle(57);
}

// By list position: 1 night bowl, 2 day bowl, 3 card, 4 night bezel, 5 day
// bezel, 6 course ring. The card and the ring are shown in both looks.
void GAUGE_API compassLighting(GaugeHeader* gauge, uint32_t serviceId, uint32_t /*extra*/)
{
    if (serviceId != 6) return;
    services()->lookupVariable(&panelLights);
    ElementHeader* root = rootOf(gauge);
    if (dayLook(panelLights.value)) {
        setImageFlagsAt(root, 1, hiddenBit);
        setImageFlagsAt(root, 4, hiddenBit);
        clearImageFlagsAt(root, 2, hiddenBit);
        clearImageFlagsAt(root, 3, hiddenBit);
        clearImageFlagsAt(root, 5, hiddenBit);
        clearImageFlagsAt(root, 6, hiddenBit);
    } else {
        clearImageFlagsAt(root, 1, hiddenBit);
        clearImageFlagsAt(root, 3, hiddenBit);
        clearImageFlagsAt(root, 4, hiddenBit);
        clearImageFlagsAt(root, 6, hiddenBit);
        setImageFlagsAt(root, 2, hiddenBit);
        setImageFlagsAt(root, 5, hiddenBit);
    }
}

// State 0 shows 0x1700; state 1 has no image and draws nothing.
constinit Icon modelPlate = {
    .header           = {.kind = iconKind, .bitmapId = 0x1700, .gauge = &compassGauge.header, .imageFlags = 0x7},
    .stateCount       = 2,
    .valueCallback700 = plateStateValue,
};

ElementHeader* readoutChildren[] = {&modelPlate.header, nullptr};

// Grey characters on black (see-through), in a 55 x 23 box; colours 0x00BBGGRR.
constinit StringElement courseReadout = {
    .header         = {.kind = stringKind, .bitmapId = 0xFFFFFFFF, .position = {1, 2},
                       .gauge = &compassGauge.header, .children = readoutChildren, .imageFlags = 0x6},
    .textSize       = {55, 23},
    .textColor      = 0x00B4B4B4,
    .highlightColor = 0x005C5C5C,
    .fontName       = "Courier New",
    .fontWeight     = 400,
    .fontCharset    = 1,
    .textFlags      = 0x25,
    .characterCount = 3,
    .valueCallback  = courseReadoutValue,
};

ElementHeader* ringChildren[] = {&courseReadout.header, nullptr};

// The 256 x 256 texture's centre stands on (138, 138) and turns by the set
// course in degrees; its window mask is 0x1601, laid at (0, 0).
constinit Sprite courseRing = {
    .header               = {.kind = spriteKind, .bitmapId = 0x1600, .position = {0, 0}, .offset = {138, 138},
                             .gauge = &compassGauge.header, .children = ringChildren, .imageFlags = 0x87},
    .axisAngle            = {.source = {.token = 0}, .scale = 1.0},
    .textureScale         = {1.0f, 1.0f},
    .axisAngleCallback700 = courseRingValue,
};

ElementHeader* dayBezelChildren[] = {&courseRing.header, nullptr};

constinit Icon dayBezel = {
    .header           = {.kind = iconKind, .bitmapId = 0x1400,
                         .gauge = &compassGauge.header, .children = dayBezelChildren, .imageFlags = 0x3},
    .source           = {.token = 10},
    .stateCount       = 1,
    .valueCallback700 = passThroughValue,
};

ElementHeader* nightBezelChildren[] = {&dayBezel.header, nullptr};

constinit Icon nightBezel = {
    .header           = {.kind = iconKind, .bitmapId = 0x1500,
                         .gauge = &compassGauge.header, .children = nightBezelChildren, .imageFlags = 0x7},
    .source           = {.token = 10},
    .stateCount       = 1,
    .valueCallback700 = passThroughValue,
};

ElementHeader* cardChildren[] = {&nightBezel.header, nullptr};

// A whole picture, upright at angle 0, turned about its centre (77, 77); the
// callback's result is the angle itself.
constinit Needle compassCard = {
    .header            = {.kind = needleKind, .bitmapId = 0x1300, .position = {138, 138}, .offset = {77, 77},
                          .gauge = &compassGauge.header, .children = cardChildren, .imageFlags = 0x87},
    .source            = {.token = 81},
    .valueCallback700  = compassCardValue,
};

ElementHeader* dayBowlChildren[] = {&compassCard.header, nullptr};

constinit Icon dayBowl = {
    .header           = {.kind = iconKind, .bitmapId = 0x1100,
                         .gauge = &compassGauge.header, .children = dayBowlChildren, .imageFlags = 0x3},
    .source           = {.token = 10},
    .stateCount       = 1,
    .valueCallback700 = passThroughValue,
};

ElementHeader* nightBowlChildren[] = {&dayBowl.header, nullptr};

constinit Icon nightBowl = {
    .header           = {.kind = iconKind, .bitmapId = 0x1200,
                         .gauge = &compassGauge.header, .children = nightBowlChildren, .imageFlags = 0x7},
    .source           = {.token = 10},
    .stateCount       = 1,
    .valueCallback700 = passThroughValue,
};

ElementHeader* backgroundChildren[] = {&nightBowl.header, nullptr};

constinit StaticImage compassBackground = {
    .header = {.kind = staticImageKind, .bitmapId = 0x1000,
               .gauge = &compassGauge.header, .children = backgroundChildren, .imageFlags = 0x3},
};

ElementHeader* compassElements[] = {&compassBackground.header, nullptr};

// Boxes in pixels of the 276 x 295 background: the knob's left and right
// halves, the plate over the readout, the middle of the bowl.
// clang-format off
constinit MouseArea compassMouseAreas[] = {
    parentRow(),
    {.areaKind = childArea, .box = { 50, 220,  85,  60}, .cursor = 2, .mouseFlags = 0x20200000, .mouseCallback = courseStepUp},
    {.areaKind = childArea, .box = {140, 220,  85,  60}, .cursor = 1, .mouseFlags = 0x20200000, .mouseCallback = courseStepDown},
    {.areaKind = childArea, .box = {  0,   0,  60,  24}, .cursor = 1, .mouseFlags = 0x20000000, .mouseCallback = togglePlate},
    {.areaKind = childArea, .box = { 80,  80, 120, 100}, .cursor = 5, .mouseFlags = 0x20000000, .mouseCallback = toggleCompassWindow},
    endOfParentRow(),
    endOfListRow(),
};
// clang-format on

constinit GaugeHeader700 compassGauge = {
    .header = {
        .version       = 700,
        .name          = "Compass_ZP-4",
        .elements      = compassElements,
        .routines      = serviceRoutines700<&compassGauge>,
        .defaultSize   = 100,
        .mouseAreas    = compassMouseAreas,
        .gaugeCallback = compassLighting,
    },
};

} // namespace orv_heading_card
