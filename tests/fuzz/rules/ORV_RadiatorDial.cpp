// The coolant temperature gauge: the needle within its scale, 0..120 degrees.
#include "module_host.h"
#include "orv_radiator_dial.h"

using namespace orv_radiator_dial;

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {{&coolantNeedle.header, sourceSlot, within(0, 120), "the scale runs 0..120 degrees Celsius"}},
    };
    return rules;
}
