// The stand-in aircraft behind the variable store: the values its variables
// start from and what it does with the key events the gauges send, so that a
// click on a control has an effect the gauges then show. Every rule is here.
//
//   starting values: altimeter setting (76) 760 mm Hg = 29.9213 inHg; unit
//     setting (335) 2, altitude in metres; oil and radiator water temperature
//     (416, 417) 518.67 degrees Rankine = 15 C; everything else 0.
//   0x10023 carburettor heat: toggles token 141 between 0 and 1 (anything
//     not 0 counts as on); the event's value is not read.
//   0x100A1 throttle: sets token 128 to the event's value, held to 0..16383.
//   0x10062, 0x10063 magnetos: the switch position 0 (off), 1 (magneto 1),
//     2 (magneto 2), 3 (1+2) steps one towards 0 or towards 1+2 and stops at
//     the ends; the position is read from tokens 399 (magneto 2) and 400
//     (magneto 1), each on when not 0, and written back as 0 or 1.
//   0x102FC starter: token 401 becomes 1; it stays 1 while the events keep
//     coming and falls back to 0 at the first update before which none came
//     (a held starter area repeats its event at every update). A value set
//     by hand is left alone.
//   0x1015C, 0x1015B altimeter knob: token 76 one millimetre of mercury
//     (1/25.4 inHg) down or up, held to 700..820 mm Hg.
//   any other event: logged, no effect.
#pragma once

#include <cstdint>

#include "variables.h"

namespace bench {

class Aircraft {
public:
    static void startingValues(Variables& variables);

    // Acts on one key event; false when the aircraft does not know it.
    bool keyEvent(uint32_t event, uint32_t value, Variables& variables);

    // Called once per update, before the gauges update.
    void tick(Variables& variables);

private:
    int starterEvents_ = 0;
    bool starterEngaged_ = false;
};

} // namespace bench
