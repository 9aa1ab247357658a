#include "trig.h"

#include <array>
#include <cmath>

namespace bench {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radiansPerDegree = pi / 180.0;
constexpr double degreesPerRadian = 180.0 / pi;
constexpr double twoTo52 = 4503599627370496.0;

bool isNan(double x) { return x != x; }
bool isFinite(double x) { return x - x == 0.0; }

// 1/n!, rounded once: n! itself is exact in a double up to 22!.
constexpr std::array<double, 19> inverseFactorial = [] {
    std::array<double, 19> table{};
    double f = 1.0;
    for (int n = 0; n < 19; ++n) {
        if (n > 1) f *= n;
        table[n] = 1.0 / f;
    }
    return table;
}();

// Taylor series about 0 for |x| <= pi/4; the first term left out is below
// 1e-19 (sine, x^19/19!) and 1e-20 (cosine, x^20/20!).
double sinSeries(double x)
{
    const double x2 = x * x;
    double sum = inverseFactorial[17];
    for (int n = 15; n >= 3; n -= 2) sum = inverseFactorial[n] - x2 * sum;
    return x - x * x2 * sum;
}

double cosSeries(double x)
{
    const double x2 = x * x;
    double sum = inverseFactorial[18];
    for (int n = 16; n >= 2; n -= 2) sum = inverseFactorial[n] - x2 * sum;
    return 1.0 - x2 * sum;
}

// atan of |u| <= 0.2 by its series; 13 terms leave less than 1e-19.
double atanSeries(double u)
{
    const double u2 = u * u;
    double sum = 1.0 / 25.0;
    for (int k = 11; k >= 0; --k) sum = 1.0 / (2 * k + 1) - u2 * sum;
    return u * sum;
}

// atan of t in [0, 1], in radians.
double atanUnit(double t)
{
    // Move t next to 0: atan(t) = pi/4 + atan((t - 1) / (t + 1)) for t near 1,
    // then halve the angle once: atan(u) = 2 atan(u / (1 + sqrt(1 + u^2))).
    double base = 0.0;
    if (t > 0.41421356237309503) {
        base = pi / 4;
        t = (t - 1.0) / (t + 1.0);
    }
    const double half = t / (1.0 + std::sqrt(1.0 + t * t));
    return base + 2.0 * atanSeries(half);
}

} // namespace

double floorExact(double x)
{
    if (!isFinite(x) || x >= twoTo52 || x <= -twoTo52) return x;
    const double truncated = static_cast<double>(static_cast<long long>(x));
    return truncated > x ? truncated - 1.0 : truncated;
}

void sinCosDegrees(double degrees, double& sine, double& cosine)
{
    if (!isFinite(degrees)) {
        sine = cosine = degrees - degrees; // NaN
        return;
    }
    // Past 2^52 whole turns the reduction below keeps no digit of the turn
    // and its quarter count overflows an int; fmod's remainder is exact, so
    // both builds still agree.
    if (degrees >= 360.0 * twoTo52 || degrees <= -360.0 * twoTo52) degrees = std::fmod(degrees, 360.0);
    // Into [0, 360), then to the nearest quarter turn and a rest in [-45, 45].
    double turn = degrees - 360.0 * floorExact(degrees / 360.0);
    if (turn >= 360.0) turn -= 360.0;
    const double quarter = floorExact(turn / 90.0 + 0.5);
    const double rest = (turn - 90.0 * quarter) * radiansPerDegree;
    const double s = sinSeries(rest), c = cosSeries(rest);
    switch (static_cast<int>(quarter) & 3) {
    case 0: sine = s; cosine = c; break;
    case 1: sine = c; cosine = -s; break;
    case 2: sine = -s; cosine = -c; break;
    default: sine = -c; cosine = s; break;
    }
}

double atan2Degrees(double y, double x)
{
    if (isNan(x) || isNan(y)) return x + y;
    if (x == 0.0 && y == 0.0) return 0.0;
    const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    double angle;
    if (!isFinite(ax) || !isFinite(ay)) {
        angle = !isFinite(ax) && !isFinite(ay) ? 45.0 : (!isFinite(ax) ? 0.0 : 90.0);
    } else if (ay <= ax) {
        angle = atanUnit(ay / ax) * degreesPerRadian;
    } else {
        angle = 90.0 - atanUnit(ax / ay) * degreesPerRadian;
    }
    if (x < 0) angle = 180.0 - angle;
    return y < 0 ? -angle : angle;
}

} // namespace bench
