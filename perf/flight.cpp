#include "flight.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace perf {
namespace {

// clang-format off
constexpr uint32_t tokens[] = {
    10,  // panel lights, 0 off, 1 on
    61,  // airspeed, knots
    65,  // vertical speed, 1/256 m/s
    74,  // altitude, metres while token 335 is 2
    76,  // altimeter setting, inches of mercury
    81,  // heading, degrees
    128, // throttle lever, 0..16383
    130, // second engine-control lever, 0..16383
    132, // magneto lever binding (not read by the gauge)
    141, // carburettor heat, 0 or 1
    335, // unit setting, 2 metres
    390, // engine rpm
    399, // magneto marked 2, 0 or 1
    400, // magneto marked 1, 0 or 1
    401, // starter, 0 or 1
    416, // oil temperature, degrees Rankine
    417, // radiator water temperature, degrees Rankine
    418, // oil pressure, pounds-force per square foot
    425, // fuel pressure, pounds-force per square foot
};
// clang-format on

// Celsius to Rankine as the gauges convert back; kgf/cm2 to lbf/ft2.
constexpr double rankine(double celsius) { return (celsius + 273.15) / 0.555861; }
constexpr double poundsPerSquareFoot(double kgfPerCm2) { return kgfPerCm2 / 0.0004882; }

} // namespace

std::span<const uint32_t> flightTokens() { return tokens; }

double flightValue(uint32_t token, size_t frame)
{
    const size_t f = frame % flightFrames;
    const double t = 2 * std::numbers::pi * static_cast<double>(f) / flightFrames;
    switch (token) {
    case 10:  return f >= flightFrames / 2 ? 1 : 0;
    case 61:  return 120 + 60 * std::sin(t) + 3 * std::sin(37 * t);
    case 65:  return 256 * 6 * std::sin(3 * t);
    case 74:  return 1500 + 1200 * std::sin(t);
    // The pilot sets the altimeter now and then: one millimetre of mercury
    // at a time, every 128 updates, up and down again.
    case 76:  return 29.92 + static_cast<double>(f / 128 % 4 == 3 ? 1 : f / 128 % 4) / 25.4;
    case 81:  return std::fmod(4 * 360.0 * static_cast<double>(f) / flightFrames + 17, 360);
    case 128: return 8000 + 6000 * std::sin(2 * t);
    case 130: return 9000 + 5000 * std::cos(2 * t);
    case 132: return 3;
    case 141: return static_cast<double>((f / 256) % 2);
    case 335: return 2;
    case 390: return 1800 + 600 * std::sin(2 * t) + 20 * std::sin(41 * t);
    case 399: return (f / 128) % 4 >= 2 ? 1 : 0;
    case 400: return static_cast<double>((f / 128) % 2);
    case 401: return static_cast<double>((f / 300) % 2);
    case 416: return rankine(70) + 20 * std::sin(t);
    case 417: return rankine(85) + 30 * std::sin(t);
    case 418: return poundsPerSquareFoot(5) + 2000 * std::sin(5 * t);
    case 425: return poundsPerSquareFoot(0.3) + 100 * std::sin(7 * t);
    default:  return 0;
    }
}

} // namespace perf
