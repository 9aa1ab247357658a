// The throttle quadrant, gauge "ORV_Q7Throttle".
#pragma once

#include "gauge_module.h"

namespace orv_q7_power_lever {

// The throttle value 0..16383 for a pointer at height y on a face H pixels
// high (H > 0): the top edge is full throttle, y = H and below closed.
int32_t throttleForHeight(int32_t y, int32_t H);

int32_t GAUGE_API throttleFromPointer(PointerPosition* position, uint32_t mouseFlags);

extern Slider      secondLeverKnob;
extern Slider      throttleKnob;
extern StaticImage quadrantFace;
extern MouseArea   mouseAreas[];
extern GaugeHeader gauge;

} // namespace orv_q7_power_lever
