// The throttle quadrant: no value callbacks; a press or drag on the guide
// sends 0x100A1 with a throttle value 0..16383, at most once, and returns 0.
#include "module_host.h"
#include "orv_q7_power_lever.h"

using namespace orv_q7_power_lever;

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .clicks    = {{.callback = throttleFromPointer, .result = 0, .fewestKeyEvents = 0, .mostKeyEvents = 1}},
        .keyEvents = {{.event = 0x100A1, .lowest = 0, .highest = 16383}},
    };
    return rules;
}
