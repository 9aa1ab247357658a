// The carburettor heat switch: no value callbacks; a click sends 0x10023
// with value 0, once, and returns 1.
#include "intake_warm.h"
#include "module_host.h"

using namespace intake_warm;

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .clicks    = {{.callback = toggleCarbHeat, .result = 1, .fewestKeyEvents = 1, .mostKeyEvents = 1}},
        .keyEvents = {{.event = 0x10023, .lowest = 0, .highest = 0}},
    };
    return rules;
}
