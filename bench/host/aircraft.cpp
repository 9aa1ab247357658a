/*
 * Answers key events by reading and writing the variable store, and gives the store its starting
 * values. Control positions live in the store alone, so a value changed there counts at the next
 * event; only the starter needs state here, shared by keyEvent and tick.
 */
#include "aircraft.h"

#include "sim_events.h"

namespace bench {
namespace {

constexpr double millimetresPerInch = 25.4;

// NaN goes to low: it fails both comparisons, so v != v has to catch it.
double held(double v, double low, double high) { return v > high ? high : (v < low || v != v) ? low : v; }

} // namespace

void Aircraft::startingValues(Variables& v)
{
    v.set(tokens::altimeterSetting, 760.0 / millimetresPerInch);
    v.set(tokens::units, 2);
    v.set(tokens::oilTemperature, 518.67);
    v.set(tokens::waterTemperature, 518.67);
}

bool Aircraft::keyEvent(uint32_t event, uint32_t value, Variables& v)
{
    switch (event) {
    case keyEvents::carbHeatToggle: v.set(tokens::carbHeat, v.get(tokens::carbHeat) != 0 ? 0 : 1); return true;
    case keyEvents::throttleSet: v.set(tokens::throttle, value > 16383 ? 16383 : value); return true;
    case keyEvents::magnetoDown:
    case keyEvents::magnetoUp: {
        int position = (v.get(tokens::magnetoOne) != 0 ? 1 : 0) + (v.get(tokens::magnetoTwo) != 0 ? 2 : 0);
        position += event == keyEvents::magnetoUp ? 1 : -1;
        position = position < 0 ? 0 : position > 3 ? 3 : position;
        // Both are rewritten, since one step can swap them: up from 1 to 2 turns magneto one off
        // and two on.
        v.set(tokens::magnetoTwo, position >= 2 ? 1 : 0);
        v.set(tokens::magnetoOne, position == 1 || position == 3 ? 1 : 0);
        return true;
    }
    case keyEvents::starter:
        ++starterEvents_;
        starterEngaged_ = true;
        v.set(tokens::starter, 1);
        return true;
    case keyEvents::altimeterDown:
    case keyEvents::altimeterUp: {
        const double mm = v.get(tokens::altimeterSetting) * millimetresPerInch + (event == keyEvents::altimeterUp ? 1 : -1);
        v.set(tokens::altimeterSetting, held(mm, 700, 820) / millimetresPerInch);
        return true;
    }
    default: return false;
    }
}

void Aircraft::tick(Variables& v)
{
    // An event keeps the starter on through the next tick, which clears the count; a second tick
    // without events drops it to 0.
    if (starterEngaged_ && starterEvents_ == 0) {
        v.set(tokens::starter, 0);
        starterEngaged_ = false;
    }
    starterEvents_ = 0;
}

} // namespace bench
