// The engine three-in-one indicator, gauge "ORV_MotorTriple".
#pragma once

#include "gauge_module.h"

namespace orv_motor_triple {

// Held to 0..125; 600 degrees Rankine gives about 60.4 degrees Celsius.
double GAUGE_API oilTempValue(ModuleVar* binding);
double GAUGE_API oilPressureValue(ModuleVar* binding);
double GAUGE_API fuelPressureValue(ModuleVar* binding);

// The artwork places its ticks by these tables, reached through the needles, so changing a row
// also moves the drawn marks.
extern ScalePoint  oilTempScale[];
extern ScalePoint  oilPressureScale[];
extern ScalePoint  fuelPressureScale[];
extern Needle      fuelPressureNeedle;
extern Needle      oilPressureNeedle;
extern Needle      oilTempNeedle;
extern Icon        face;
extern StaticImage body;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace orv_motor_triple
