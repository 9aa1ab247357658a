// The bench's own sine, cosine and direction: close to the C library's, exact
// on the quarter turns, and defined for every input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trig.h"

namespace {

// Checks the bench's trigonometry, which works in degrees, against the C library and against exact
// values. Ordinary angles may differ from the library by a small tolerance, while quarter turns,
// axis directions and floors must match exactly. Huge, infinite and NaN inputs have tests of their
// own, since there the library comparison needs care or does not apply.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Trig, SineAndCosineAgreeWithTheLibraryToTheLastBitsAndAreExactOnQuarterTurns)
{
    struct Case {
        double degrees;
        const char* why;
    } cases[] = {
        {0, "no turn"},          {30, "sin is 1/2"},         {45, "the octant edge"},     {44.999, "just below it"},
        {90, "a quarter turn"},  {-90, "needles up"},        {135, "second quadrant"},    {180, "half turn"},
        {270, "three quarters"}, {359.999, "just short"},    {360, "a whole turn"},       {-725.5, "two turns back"},
        {1e6 + 0.25, "large"},   {176.125, "starter knob"},  {-131.75, "a table row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        double s = 0, k = 0;
        bench::sinCosDegrees(c.degrees, s, k);
        const double r = c.degrees * (3.14159265358979323846 / 180.0);
        // The tolerance grows with the number of turns because the radians on the library's side
        // are rounded in proportion to their size. At 1000000.25 degrees, some 2778 turns, it is
        // about 5.6e-12.
        EXPECT_NEAR(s, std::sin(r), 2e-15 * (1 + std::abs(c.degrees) / 360));
        EXPECT_NEAR(k, std::cos(r), 2e-15 * (1 + std::abs(c.degrees) / 360));
    }
    struct Exact {
        double degrees, sine, cosine;
    } exact[] = {{0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {270, -1, 0}, {-90, -1, 0}, {450, 1, 0}, {-180, 0, -1}};
    for (const Exact& e : exact) {
        SCOPED_TRACE(e.degrees);
        double s = 0, k = 0;
        bench::sinCosDegrees(e.degrees, s, k);
        // Exact equality, which the library cannot give after converting 90 degrees to a rounded
        // radian value. A negative zero would pass as zero.
        EXPECT_EQ(s, e.sine);
        EXPECT_EQ(k, e.cosine);
    }
}

TEST(Trig, NonFiniteAnglesGiveNaN)
{
    for (double d : {nan, inf, -inf}) {
        double s = 0, k = 0;
        bench::sinCosDegrees(d, s, k);
        EXPECT_TRUE(std::isnan(s) && std::isnan(k)) << d;
    }
}

TEST(Trig, HugeAnglesReduceExactly)
{
    // An altimeter card fed a pressure setting of 1e300 turns by some 1e302
    // degrees; past 2^52 turns the angle is reduced with an exact remainder.
    struct Case {
        double degrees;
        const char* why;
    } cases[] = {
        {(1e300 * 25.4 - 760) * 3, "the card at a setting of 1e300: once no turn at all, 192 degrees"},
        {-4.5181575074885168e250, "once a quarter count far past an int"},
        {5.1470044684416909e278, "likewise, forwards"},
        {1e300, "huge"},
        {-1e300, "huge, backwards"},
        {std::numeric_limits<double>::max(), "the largest double"},
        {360.0 * 4503599627370496.0, "2^52 whole turns: the first angle reduced this way"},
        {-360.0 * 4503599627370496.0 * 3, "three times as many, backwards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        double s = 0, k = 0;
        bench::sinCosDegrees(c.degrees, s, k);
        // fmod is exact, so the whole turns go before the conversion to radians can round them,
        // and one fixed tolerance serves for every size of angle.
        const double r = std::fmod(c.degrees, 360.0) * (3.14159265358979323846 / 180.0);
        EXPECT_NEAR(s, std::sin(r), 1e-14);
        EXPECT_NEAR(k, std::cos(r), 1e-14);
    }
}

TEST(Trig, DirectionAgreesWithTheLibraryInEveryQuadrant)
{
    struct Case {
        double y, x, expected;
        const char* why;
    } cases[] = {
        {0, 1, 0, "along +x"},         {1, 0, 90, "along +y (down on screen)"}, {0, -1, 180, "along -x"},
        {-1, 0, -90, "up"},            {0, 0, 0, "no direction"},                {-64, 0, -90, "a table row straight up"},
        {-0.0, -1, 180, "the range ends at 180 inclusive; the sign of a zero is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The last case differs from std::atan2, which reads the sign of the zero and gives -180
        // there.
        EXPECT_EQ(bench::atan2Degrees(c.y, c.x), c.expected);
    }
    // These steps never land on zero, so the grid stays off the axes, which the exact cases above
    // cover.
    for (double y = -7; y <= 7; y += 0.37) {
        for (double x = -7; x <= 7; x += 0.41) {
            SCOPED_TRACE(testing::Message() << y << ", " << x);
            EXPECT_NEAR(bench::atan2Degrees(y, x), std::atan2(y, x) * 180 / 3.14159265358979323846, 1e-12);
        }
    }
    EXPECT_NEAR(bench::atan2Degrees(45, 35), 52.125016348901795, 1e-12) << "the starter knob's 0.0 row";
}

TEST(Trig, DirectionOfInfinitiesAndNaN)
{
    // Two infinities count as equal lengths and give the diagonal; a single one outweighs any
    // finite partner and gives an axis.
    EXPECT_EQ(bench::atan2Degrees(inf, inf), 45);
    EXPECT_EQ(bench::atan2Degrees(1, -inf), 180);
    EXPECT_EQ(bench::atan2Degrees(-inf, 3), -90);
    EXPECT_TRUE(std::isnan(bench::atan2Degrees(nan, 1)));
    EXPECT_TRUE(std::isnan(bench::atan2Degrees(1, nan)));
}

TEST(Trig, FloorIsExactForEveryDouble)
{
    // Truncation would give -2 for -2.5 and 0 for -1e-300. From 2^52 upwards a double has no
    // fraction, so 4503599627370497 must come back unchanged.
    struct Case {
        double x, expected;
    } cases[] = {{2.5, 2}, {-2.5, -3}, {-0.0, -0.0}, {-1e-300, -1}, {4503599627370497.0, 4503599627370497.0},
                 {-3, -3}, {1e300, 1e300}, {inf, inf}};
    for (const Case& c : cases) EXPECT_EQ(bench::floorExact(c.x), c.expected) << c.x;
    EXPECT_TRUE(std::isnan(bench::floorExact(nan)));
}

} // namespace
