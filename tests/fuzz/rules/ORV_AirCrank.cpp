// The pneumatic starter: the knob shows token 401 exactly as it comes, not a
// number and infinities included.
#include "module_host.h"
#include "orv_air_crank.h"

using namespace orv_air_crank;

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {{&knob.header, sourceSlot, equals([](ElementHeader* e) { return bindingValue(e, sourceSlot); }),
                     "passed through unchanged"}},
    };
    return rules;
}
