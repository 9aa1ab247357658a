// The flight both measurements fly: the variables the gauges read, moving
// smoothly between realistic ends (some quickly, some slowly) through a
// climbing and turning circuit of flightFrames updates that repeats, with
// the switches and the altimeter setting changing now and then and the panel
// lights on for its second half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace perf {

constexpr size_t flightFrames = 1024;

// Every token the flight sets, ascending.
std::span<const uint32_t> flightTokens();

// The value of a token at a frame (taken modulo flightFrames); 0 for a token
// the flight does not set.
double flightValue(uint32_t token, size_t frame);

} // namespace perf
