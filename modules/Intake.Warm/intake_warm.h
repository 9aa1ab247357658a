// The carburettor heat switch, gauge "intake.warm".
#pragma once

#include "gauge_module.h"

namespace intake_warm {

int32_t GAUGE_API toggleCarbHeat(PointerPosition* position, uint32_t mouseFlags);

extern Icon        carbHeatSwitch;
extern StaticImage base;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace intake_warm
