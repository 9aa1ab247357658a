// The airspeed indicator, gauge "ORV_Q7_Velocity".
#pragma once

#include "gauge_module.h"

namespace orv_q7_velocity {

// Which face shows: 0.0 the km/h face, 1.0 the knots face; nothing else is
// ever stored. One copy for every placed instance of the gauge.
extern double unitsMode;

int32_t GAUGE_API toggleUnits(PointerPosition* position, uint32_t mouseFlags);
double GAUGE_API airspeedValue(ModuleVar* binding);
double GAUGE_API faceState(ModuleVar* binding);

extern ScalePoint    airspeedScale[];
extern FailureRecord needleFailures[];
extern Needle        airspeedNeedle;
extern Icon          face;
extern StaticImage   instrumentCase;
extern MouseArea     mouseAreas[];
extern GaugeHeader   gauge;

} // namespace orv_q7_velocity
