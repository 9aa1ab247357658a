// The engine three-in-one indicator: each needle within its own scale.
#include "module_host.h"
#include "orv_motor_triple.h"

using namespace orv_motor_triple;

// The table is built on the first call and shared afterwards. Both scale ends are accepted: an oil
// temperature of 125 passes, while 125.1 or a not-a-number fails.
const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {
            {&oilTempNeedle.header, sourceSlot, within(0, 125), "oil temperature 0..125 degrees Celsius"},
            {&oilPressureNeedle.header, sourceSlot, within(0, 15), "oil pressure 0..15 kgf/cm2"},
            {&fuelPressureNeedle.header, sourceSlot, within(0, 0.8), "fuel pressure 0..0.8 kgf/cm2"},
        },
    };
    return rules;
}
