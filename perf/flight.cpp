/*
 * Computes a repeatable flight purely from token and frame, so two runs over the same frames see
 * identical values. The token list and the switch must agree: module_panel.cpp samples just the
 * listed tokens, and a listed token without a case would read 0 throughout. Each sine completes a
 * whole number of waves in flightFrames, so those values join without a jump when the flight
 * repeats.
 */
#include "flight.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "sim_events.h"

namespace perf {
namespace {

constexpr uint32_t flownTokens[] = {
    tokens::panelLights,
    tokens::airspeed,
    tokens::verticalSpeed,
    tokens::altitude,
    tokens::altimeterSetting,
    tokens::heading,
    tokens::throttle,
    tokens::secondLever,
    tokens::magnetoLever,
    tokens::carbHeat,
    tokens::units,
    tokens::rpm,
    tokens::magnetoTwo,
    tokens::magnetoOne,
    tokens::starter,
    tokens::oilTemperature,
    tokens::waterTemperature,
    tokens::oilPressure,
    tokens::fuelPressure,
};

// Celsius to Rankine as the gauges convert back; kgf/cm2 to lbf/ft2.
constexpr double rankine(double celsius) { return (celsius + 273.15) / 0.555861; }
constexpr double poundsPerSquareFoot(double kgfPerCm2) { return kgfPerCm2 / 0.0004882; }

} // namespace

std::span<const uint32_t> flightTokens() { return flownTokens; }

double flightValue(uint32_t token, size_t frame)
{
    const size_t f = frame % flightFrames;
    // One full turn per circuit: frame 256 gives a quarter turn, where altitude peaks at 1500 +
    // 1200 = 2700.
    const double t = 2 * std::numbers::pi * static_cast<double>(f) / flightFrames;
    switch (token) {
    case tokens::panelLights:      return f >= flightFrames / 2 ? 1 : 0;
    case tokens::airspeed:         return 120 + 60 * std::sin(t) + 3 * std::sin(37 * t);
    case tokens::verticalSpeed:    return 256 * 6 * std::sin(3 * t);
    case tokens::altitude:         return 1500 + 1200 * std::sin(t);
    // The pilot sets the altimeter now and then: one millimetre of mercury
    // at a time, every 128 updates, up and down again.
    case tokens::altimeterSetting: return 29.92 + static_cast<double>(f / 128 % 4 == 3 ? 1 : f / 128 % 4) / 25.4;
    // Four full turns per circuit: frame 64 gives 90 + 17 = 107 degrees, and frame 256 is back at
    // 17.
    case tokens::heading:          return std::fmod(4 * 360.0 * static_cast<double>(f) / flightFrames + 17, 360);
    case tokens::throttle:         return 8000 + 6000 * std::sin(2 * t);
    case tokens::secondLever:      return 9000 + 5000 * std::cos(2 * t);
    case tokens::magnetoLever:     return 3;
    case tokens::carbHeat:         return static_cast<double>((f / 256) % 2);
    case tokens::units:            return 2;
    case tokens::rpm:              return 1800 + 600 * std::sin(2 * t) + 20 * std::sin(41 * t);
    case tokens::magnetoTwo:       return (f / 128) % 4 >= 2 ? 1 : 0;
    // As magnetoTwo switches half as often, the pair passes through all four combinations in 512
    // frames.
    case tokens::magnetoOne:       return static_cast<double>((f / 128) % 2);
    // 300 does not divide 1024, so the second stretch at 1 starts at frame 900 and ends early, at
    // 1023.
    case tokens::starter:          return static_cast<double>((f / 300) % 2);
    case tokens::oilTemperature:   return rankine(70) + 20 * std::sin(t);
    case tokens::waterTemperature: return rankine(85) + 30 * std::sin(t);
    case tokens::oilPressure:      return poundsPerSquareFoot(5) + 2000 * std::sin(5 * t);
    case tokens::fuelPressure:     return poundsPerSquareFoot(0.3) + 100 * std::sin(7 * t);
    default:                       return 0;
    }
}

} // namespace perf
