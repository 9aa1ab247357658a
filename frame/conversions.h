// Defined conversions from the simulator's doubles to 32-bit integers.
//
// The simulator may report NaN, infinities or values far outside any scale.
// Converting such a double to a 32-bit integer directly is undefined, so the
// callbacks that truncate go through these instead: for every value inside
// the 32-bit range they give exactly what a cast gives.
#pragma once

#include <cstdint>
#include <limits>

// Drops the fraction (toward zero); saturates beyond the 32-bit range; NaN
// gives 0.
constexpr int32_t truncateToInt32(double value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

static_assert(truncateToInt32(-1.5) == -1);
static_assert(truncateToInt32(99.9) == 99);
static_assert(truncateToInt32(1e300) == 2147483647);
static_assert(truncateToInt32(-1e300) == -2147483647 - 1);
static_assert(truncateToInt32(std::numeric_limits<double>::quiet_NaN()) == 0);
