// The magneto switch: the lever 0..4, from lookups of tokens 399 and 400
// only; the simulator sends the key events of its two areas itself.
#include "module_host.h"
#include "orv_ignition_switch.h"

using namespace orv_ignition_switch;

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results      = {{&lever.header, sourceSlot, within(0, 4), "the lever table runs 0..4"}},
        .lookupTokens = {399, 400},
        .reset =
            [] {
                magnetoTwo.value = 0;
                magnetoOne.value = 0;
            },
    };
    return rules;
}
