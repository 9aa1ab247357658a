// Where a fixed-point coordinate stepping along a row stays inside a bitmap.
#pragma once

#include <cstdint>

namespace bench {

// floor(a / b) and ceil(a / b) for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t ceilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }

// Narrows the steps [k0, k1) to those k at which (a + k * d) >> 32, the
// whole part of a 32.32 coordinate, lies in 0 .. n - 1. Exact: the same
// steps as testing every k.
inline void narrowSpan(int64_t a, int64_t d, int64_t n, int64_t& k0, int64_t& k1)
{
    const int64_t end = n << 32; // a + k d must lie in [0, end)
    int64_t lo, hi;
    if (d > 0) {
        lo = ceilDiv(-a, d);
        hi = ceilDiv(end - a, d);
    } else if (d < 0) {
        lo = floorDiv(a - end, -d) + 1;
        hi = floorDiv(a, -d) + 1;
    } else {
        if (a < 0 || a >= end) k1 = k0;
        return;
    }
    if (lo > k0) k0 = lo;
    if (hi < k1) k1 = hi;
    if (k1 < k0) k1 = k0;
}

} // namespace bench
