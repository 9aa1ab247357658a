// Sine, cosine and direction in degrees, computed with plain arithmetic
// (range reduction and polynomials, square root only), so that the native
// build and the 32-bit Windows build turn every needle by the same bits:
// the C libraries of the two platforms differ in the last bit of sin, cos
// and atan2, these functions do not.
#pragma once

namespace bench {

// Largest integer not above x, for every double (no library call).
double floorExact(double x);

// sin and cos of an angle in degrees. Multiples of 90 give exact 0, 1 and -1.
// Non-finite angles give NaN.
void sinCosDegrees(double degrees, double& sine, double& cosine);

// Direction of (x, y) in degrees, in (-180, 180]: 0 along +x, 90 along +y.
// (0, 0) gives 0; NaN in either gives NaN.
double atan2Degrees(double y, double x);

} // namespace bench
