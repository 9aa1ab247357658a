// The simulator's numbers that the gauges, the bench's stand-in aircraft,
// its variable names and the perf flight share: variable tokens in decimal
// and key events in hexadecimal, as the simulator numbers them.
#pragma once

#include <cstdint>

// Variable tokens, with the units the simulator reports them in.
namespace tokens {
constexpr uint32_t panelLights        = 10;  // 0 off, anything else on
constexpr uint32_t airspeed           = 61;  // knots
constexpr uint32_t verticalSpeed      = 65;  // 1/256 m/s
constexpr uint32_t altitude           = 74;  // metres while units is 2, feet otherwise
constexpr uint32_t altimeterSetting   = 76;  // inches of mercury
constexpr uint32_t heading            = 81;  // degrees, 0 to 360
constexpr uint32_t throttle           = 128; // 0 closed, 16384 the top of the knob
constexpr uint32_t secondLever        = 130; // second engine-control lever, 0 to 16384
constexpr uint32_t magnetoLever       = 132; // the magneto switch's own binding
constexpr uint32_t carbHeat           = 141; // 0 off, 1 on
constexpr uint32_t units              = 335; // 2: altitude in metres, anything else feet
constexpr uint32_t rpm                = 390; // revolutions per minute
constexpr uint32_t magnetoTwo         = 399; // the magneto marked 2: 0 off, 1 on
constexpr uint32_t magnetoOne         = 400; // the magneto marked 1: 0 off, 1 on
constexpr uint32_t starter            = 401; // 0 at rest, 1 engaged
constexpr uint32_t oilTemperature     = 416; // degrees Rankine
constexpr uint32_t waterTemperature   = 417; // radiator water, degrees Rankine
constexpr uint32_t oilPressure        = 418; // pounds-force per square foot
constexpr uint32_t fuelPressure       = 425; // pounds-force per square foot
} // namespace tokens

// Key events, sent by the gauges' callbacks or by the simulator for a mouse
// area that names one.
namespace keyEvents {
constexpr uint32_t carbHeatToggle   = 0x10023; // value not read
constexpr uint32_t magnetoDown      = 0x10062; // one position towards 0
constexpr uint32_t magnetoUp        = 0x10063; // one position towards 1+2
constexpr uint32_t throttleSet      = 0x100A1; // value 0 closed to 16383 full
constexpr uint32_t altimeterUp      = 0x1015B; // the altimeter setting one step up
constexpr uint32_t altimeterDown    = 0x1015C; // the altimeter setting one step down
constexpr uint32_t starter          = 0x102FC; // engages the starter while it keeps coming
} // namespace keyEvents
