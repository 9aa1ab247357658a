// The two-hand altimeter with its pressure-setting card, gauge "ORV_BaroHeight".
#pragma once

#include "gauge_module.h"

namespace orv_baro_height {

// 0 shows the metre face (0x3000), 1 the feet face (0x3003).
extern int32_t unitsMode;
// The unit the simulator reports altitude in: 0 metres, 1 feet.
extern int32_t sourceUnit;
// The card's rotation in degrees, (setting in mm Hg - 760) x 3.
extern double cardAngle;

double GAUGE_API faceState(ModuleVar* unitSetting);
int32_t GAUGE_API toggleUnits(PointerPosition* position, uint32_t mouseFlags);
double GAUGE_API pressureCardValue(ModuleVar* setting);
double GAUGE_API innerMarkValue(ModuleVar* unused);
double GAUGE_API outerMarkValue(ModuleVar* unused);
double GAUGE_API shortHandValue(ModuleVar* altitude);
double GAUGE_API longHandValue(ModuleVar* altitude);

// The altitude in whole units of the face shown, from the simulator's value
// in its own unit.
int32_t altitudeOnFace(double altitude);

extern FailureRecord failures[];
extern Needle        longHand;
extern Needle        shortHand;
extern Needle        outerMark;
extern Needle        innerMark;
extern Icon          face;
extern Sprite        pressureCard;
extern StaticImage   instrumentCase;
extern MouseArea     mouseAreas[];
extern GaugeHeader   gauge;

} // namespace orv_baro_height
