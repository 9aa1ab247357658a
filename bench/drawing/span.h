// Where a fixed-point coordinate stepping along a row stays inside a bitmap.
#pragma once

#include <cmath>
#include <cstdint>

namespace bench {

// The first k in [k0, k1) at which `reached(k)` holds, k1 when none does;
// `reached` turns from false to true once as k grows. `guess` is where to
// start looking (a floating-point estimate); the answer is exact whatever it is.
template <class Reached>
int64_t firstReached(Reached reached, double guess, int64_t k0, int64_t k1)
{
    int64_t k = guess != guess ? k0 : guess <= double(k0) ? k0 : guess >= double(k1) ? k1 : int64_t(guess);
    while (k > k0 && reached(k - 1)) --k;
    while (k < k1 && !reached(k)) ++k;
    return k;
}

// Narrows the steps [k0, k1) to those k at which (a + k * d) >> 32, the
// whole part of a 32.32 coordinate, lies in 0 .. n - 1: the same steps as
// testing every k.
inline void narrowSpan(int64_t a, int64_t d, int64_t n, int64_t& k0, int64_t& k1)
{
    if (k0 >= k1) return;
    const int64_t end = n << 32; // a + k d must lie in [0, end)
    auto at = [&](int64_t k) { return a + k * d; };
    if (d == 0) {
        if (a < 0 || a >= end) k1 = k0;
        return;
    }
    const double da = double(a), dd = double(d), dEnd = double(end);
    int64_t lo, hi;
    if (d > 0) {
        lo = firstReached([&](int64_t k) { return at(k) >= 0; }, std::ceil(-da / dd), k0, k1);
        hi = firstReached([&](int64_t k) { return at(k) >= end; }, std::ceil((dEnd - da) / dd), lo, k1);
    } else {
        lo = firstReached([&](int64_t k) { return at(k) < end; }, std::floor((da - dEnd) / -dd) + 1, k0, k1);
        hi = firstReached([&](int64_t k) { return at(k) < 0; }, std::floor(da / -dd) + 1, lo, k1);
    }
    k0 = lo;
    k1 = hi;
}

} // namespace bench
