// The magnetic compass with its course setter, gauge "Compass_ZP-4", and the
// course deviation indicator, gauge "ZP-4_Indicator": the two gauges of one
// module, sharing the set course and the panel-lights binding.
#pragma once

#include "gauge_module.h"

namespace orv_heading_card {

// Module state, one set per loaded module, shared by every instance of both
// gauges.
extern int32_t   setCourse;   // whole degrees, always 0..359
extern int32_t   plateState;  // 0: the plate covers the readout, 1: moved aside
extern ModuleVar panelLights; // token 10, refreshed on demand by the lighting callbacks

// Zero selects the day look, any other value the night look; a panel-lights
// value that is not a number counts as day.
bool dayLook(double panelLights);

// The readout's text: `value` as "%3d" would print it (right-aligned in three
// characters, leading spaces), at most `characterCount` characters and the
// terminating NUL; nothing at all without a buffer.
void formatReadout(int32_t value, char* text, uint32_t characterCount);

// Compass value callbacks.
double GAUGE_API compassCardValue(ElementHeader* element);
double GAUGE_API passThroughValue(ElementHeader* element);
double GAUGE_API plateStateValue(ElementHeader* element);
double GAUGE_API courseRingValue(ElementHeader* element);
double GAUGE_API courseReadoutValue(ElementHeader* element);

// Compass mouse callbacks; toggleCompassWindow serves the indicator too.
int32_t GAUGE_API courseStepUp(PointerPosition* position, uint32_t mouseFlags);
int32_t GAUGE_API courseStepDown(PointerPosition* position, uint32_t mouseFlags);
int32_t GAUGE_API togglePlate(PointerPosition* position, uint32_t mouseFlags);
int32_t GAUGE_API toggleCompassWindow(PointerPosition* position, uint32_t mouseFlags);

void GAUGE_API compassLighting(GaugeHeader* gauge, uint32_t serviceId, uint32_t extra);

// Indicator callbacks.
double GAUGE_API courseDeviationValue(ElementHeader* element);
void GAUGE_API indicatorLighting(GaugeHeader* gauge, uint32_t serviceId, uint32_t extra);

// The compass, list positions 0 to 8.
extern StaticImage    compassBackground;
extern Icon           nightBowl;
extern Icon           dayBowl;
extern Needle         compassCard;
extern Icon           nightBezel;
extern Icon           dayBezel;
extern Sprite         courseRing;
extern StringElement  courseReadout;
extern Icon           modelPlate;
extern MouseArea      compassMouseAreas[];
extern GaugeHeader700 compassGauge;

// The indicator, list positions 0 to 3.
extern StaticImage    indicatorBody;
extern Icon           nightOverlay;
extern Slider         dayBar;
extern Slider         nightBar;
extern MouseArea      indicatorMouseAreas[];
extern GaugeHeader700 indicatorGauge;

} // namespace orv_heading_card
