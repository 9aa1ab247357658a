/*
 * Turns key events into changes of the shared Variables and supplies their starting values.
 * keyEvent returns false for an event it does not handle; tick, run once per panel cycle, ends a
 * starter engagement that no event renewed since the tick before.
 */
#include "aircraft.h"

namespace bench {
namespace {

constexpr double millimetresPerInch = 25.4;

double held(double v, double low, double high) { return v > high ? high : (v < low || v != v) ? low : v; }

} // namespace

void Aircraft::startingValues(Variables& v)
{
    v.set(76, 760.0 / millimetresPerInch);
    v.set(335, 2);
    v.set(416, 518.67);
    v.set(417, 518.67);
}

bool Aircraft::keyEvent(uint32_t event, uint32_t value, Variables& v)
{
    switch (event) {
    case 0x10023: v.set(141, v.get(141) != 0 ? 0 : 1); return true;
    case 0x100A1: v.set(128, value > 16383 ? 16383 : value); return true;
    case 0x10062:
    case 0x10063: {
        // Variables 400 and 399 are bits 0 and 1 of a position held within 0..3: from 1, event
        // 0x10063 gives 2, so 399 becomes 1 and 400 becomes 0.
        int position = (v.get(400) != 0 ? 1 : 0) + (v.get(399) != 0 ? 2 : 0);
        position += event == 0x10063 ? 1 : -1;
        position = position < 0 ? 0 : position > 3 ? 3 : position;
        v.set(399, position >= 2 ? 1 : 0);
        v.set(400, position == 1 || position == 3 ? 1 : 0);
        return true;
    }
    case 0x102FC:
        ++starterEvents_;
        starterEngaged_ = true;
        v.set(401, 1);
        return true;
    case 0x1015C:
    case 0x1015B: {
        const double mm = v.get(76) * millimetresPerInch + (event == 0x1015B ? 1 : -1);
        v.set(76, held(mm, 700, 820) / millimetresPerInch);
        return true;
    }
    default: return false;
    }
}

void Aircraft::tick(Variables& v)
{
    if (starterEngaged_ && starterEvents_ == 0) {
        v.set(401, 0);
        starterEngaged_ = false;
    }
    starterEvents_ = 0;
}

} // namespace bench
