// The pneumatic starter knob, gauge "ORV_AirCrank".
#pragma once

#include "gauge_module.h"

namespace orv_air_crank {

double GAUGE_API starterKnobValue(ModuleVar* binding);

extern ScalePoint  knobScale[];
extern Needle      knob;
extern StaticImage background;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace orv_air_crank
