// The vertical speed indicator, gauge "ORV_ClimbRate".
#pragma once

#include "gauge_module.h"

namespace orv_climb_rate {

// Which face shows: 0.0 the m/s face, 1.0 the ft/min face; nothing else is
// ever stored. One copy for every placed instance of the gauge.
extern double unitsMode;

int32_t GAUGE_API toggleUnits(PointerPosition* position, uint32_t mouseFlags);
double GAUGE_API climbRateValue(ModuleVar* binding);
double GAUGE_API faceState(ModuleVar* binding);

extern ScalePoint    climbRateScale[];
extern FailureRecord needleFailures[];
extern Needle        climbRateNeedle;
extern Icon          face;
extern StaticImage   instrumentCase;
extern MouseArea     mouseAreas[];
extern GaugeHeader   gauge;

} // namespace orv_climb_rate
