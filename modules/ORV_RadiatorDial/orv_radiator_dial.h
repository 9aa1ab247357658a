// The coolant temperature gauge, gauge "ORV_RadiatorDial".
#pragma once

#include "gauge_module.h"

namespace orv_radiator_dial {

double GAUGE_API coolantTempValue(ModuleVar* binding);

extern ScalePoint  coolantScale[];
extern Icon        cover;
extern Needle      coolantNeedle;
extern Icon        face;
extern StaticImage base;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace orv_radiator_dial
