// The tachometer: the coarse needle 0..10000 and storing the rpm as it came;
// the fine needle a whole number 0..999.
#include "module_host.h"
#include "orv_tachometer.h"

using namespace orv_tachometer;

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {
            {&coarseNeedle.header, sourceSlot,
             both(within(0, 10000), [](ElementHeader* e, double) {
                 const double rpm = bindingValue(e, sourceSlot);
                 return sameValue(storedRpm, rpm) ? std::string()
                                                  : "stored " + describe(storedRpm) + " for rpm " + describe(rpm);
             }),
             "0..10000, the rpm stored unclamped"},
            {&fineNeedle.header, sourceSlot, wholeWithin(0, 999), "the last three whole digits"},
        },
        .reset = [] { storedRpm = 0.0; },
    };
    return rules;
}
