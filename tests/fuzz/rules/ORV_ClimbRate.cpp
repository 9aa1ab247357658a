// The vertical speed indicator: the needle within its table, -10..10; the
// face 0 or 1, the same as unitsMode, which holds nothing else.
#include "module_host.h"
#include "orv_climb_rate.h"

using namespace orv_climb_rate;

namespace {
double unitsBefore = 0; // the face before a click
} // namespace

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {
            {&climbRateNeedle.header, sourceSlot, within(-10, 10), "the table runs -10..10"},
            {&face.header, sourceSlot, both(wholeWithin(0, 1), equals([](ElementHeader*) { return unitsMode; })),
             "state 0 m/s, 1 ft/min"},
        },
        .clicks = {{.callback = toggleUnits,
                    .result   = 0,
                    .before   = [] { unitsBefore = unitsMode; },
                    .after    = [](const PointerPosition&, const std::vector<SentKeyEvent>&) {
                        return unitsMode == 1 - unitsBefore ? "" : "a click does not switch the face";
                    }}},
        .state  = [] { return unitsMode == 0.0 || unitsMode == 1.0 ? "" : "unitsMode " + describe(unitsMode); },
        .reset  = [] { unitsMode = 0.0; },
    };
    return rules;
}
