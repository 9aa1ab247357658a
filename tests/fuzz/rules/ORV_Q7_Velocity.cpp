// The airspeed indicator: the needle within its table, 0..450; the face 0 or
// 1, the same as unitsMode, which holds nothing else.
#include "module_host.h"
#include "orv_q7_velocity.h"

using namespace orv_q7_velocity;

namespace {
double unitsBefore = 0; // the face before a click
} // namespace

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {
            {&airspeedNeedle.header, sourceSlot, within(0, 450), "the table runs 0..450"},
            {&face.header, sourceSlot, both(wholeWithin(0, 1), equals([](ElementHeader*) { return unitsMode; })),
             "state 0 km/h, 1 knots"},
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
