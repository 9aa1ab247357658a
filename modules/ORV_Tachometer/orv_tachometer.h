// The two-needle tachometer, gauge "ORV_Tachometer".
#pragma once

#include "gauge_module.h"

namespace orv_tachometer {

// The engine rpm of the latest update, unclamped; the coarse needle's
// callback writes it and the fine needle's reads it.
extern double storedRpm;

double GAUGE_API rpmCoarseValue(ModuleVar* binding);
double GAUGE_API rpmFineValue(ModuleVar* binding);

// The fine needle's reading of an rpm: its last three whole digits, 0 to 999.
double fineRpm(double rpm);

extern ScalePoint  fineScale[];
extern ScalePoint  coarseScale[];
extern Needle      fineNeedle;
extern Needle      coarseNeedle;
extern Icon        dial;
extern StaticImage body;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace orv_tachometer
