// The altimeter. The card and the inner mark follow the pressure setting by
// their formulas, so a setting that is not a number or infinite passes on as
// such; the outer mark and both hands go through 32-bit whole numbers and are
// always finite; the face is 0 or 1 and records the simulator's unit.
#include <cstdint>

#include "module_host.h"
#include "orv_baro_height.h"

using namespace orv_baro_height;

namespace {

std::string faceRule(ElementHeader* e, double result)
{
    std::string problem = fuzz::both(fuzz::wholeWithin(0, 1), fuzz::equals([](ElementHeader*) {
                                         return static_cast<double>(unitsMode);
                                     }))(e, result);
    const int32_t expectedUnit = fuzz::bindingValue(e, fuzz::sourceSlot) == 2.0 ? 0 : 1;
    if (problem.empty() && sourceUnit != expectedUnit) problem = "sourceUnit " + std::to_string(sourceUnit);
    return problem;
}

std::string cardRule(ElementHeader* e, double result)
{
    std::string problem = fuzz::equals([](ElementHeader* card) {
        return (fuzz::bindingValue(card, fuzz::axisAngleSlot) * 25.4 - 760.0) * 3.0;
    })(e, result);
    if (problem.empty() && !fuzz::sameValue(cardAngle, result)) problem = "cardAngle " + fuzz::describe(cardAngle);
    return problem;
}

double innerMarkFormula(ElementHeader*)
{
    double x = cardAngle * -0.1344;
    if (unitsMode == 1) x = x * 3.280839895013123;
    return x - 90;
}

constexpr double int32Lowest  = -2147483648.0;
constexpr double int32Highest = 2147483647.0;

int32_t unitsBefore = 0; // the face before a click

} // namespace

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {
            {&face.header, sourceSlot, faceRule, "state 0 metres, 1 feet; sourceUnit 0 when token 335 is 2"},
            {&pressureCard.header, axisAngleSlot, cardRule, "(setting x 25.4 - 760) x 3, stored as cardAngle"},
            {&innerMark.header, sourceSlot, equals(innerMarkFormula), "cardAngle x -0.1344 (x 3.28 on feet) - 90"},
            {&outerMark.header, sourceSlot, wholeWithin(-999 - 90, 999 - 90), "a remainder of 1000, minus 90"},
            {&shortHand.header, sourceSlot, within(int32Lowest * 0.036 - 90, int32Highest * 0.036 - 90),
             "a 32-bit whole number x 0.036 - 90"},
            {&longHand.header, sourceSlot, within(-999 * 0.36 - 90, 999 * 0.36 - 90),
             "a remainder of 1000 x 0.36 - 90"},
        },
        .clicks = {{.callback = toggleUnits,
                    .result   = 0,
                    .before   = [] { unitsBefore = unitsMode; },
                    .after    = [](const PointerPosition&, const std::vector<SentKeyEvent>&) {
                        return unitsMode == 1 - unitsBefore ? "" : "a click does not switch the face";
                    }}},
        .state =
            [] {
                if (unitsMode != 0 && unitsMode != 1) return "unitsMode " + std::to_string(unitsMode);
                if (sourceUnit != 0 && sourceUnit != 1) return "sourceUnit " + std::to_string(sourceUnit);
                return std::string();
            },
        .reset =
            [] {
                unitsMode  = 0;
                sourceUnit = 0;
                cardAngle  = 0.0;
            },
    };
    return rules;
}
