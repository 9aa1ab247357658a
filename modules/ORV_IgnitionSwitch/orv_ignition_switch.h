// The magneto switch, gauge "ORV_IgnitionSwitch".
#pragma once

#include "gauge_module.h"

namespace orv_ignition_switch {

extern ModuleVar magnetoTwo;
extern ModuleVar magnetoOne;

// Looks up both magnetos afresh on each call and ignores the binding; magneto 2 alone gives 0 + 2
// * 1 = 2.
double GAUGE_API magnetoPositionValue(ModuleVar* binding);

extern ScalePoint  leverScale[];
extern Needle      lever;
extern StaticImage switchPlate;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace orv_ignition_switch
