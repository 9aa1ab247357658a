// Scale tables: directions from the pivot, rows joined the shorter way and
// the steps summed, the angle between rows in proportion to the value, the
// ends held, and the rate limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "needle.h"

namespace {

using bench::TablePoint;

// Checks how a scale table of needle points and values turns into an angle. tableAngles gives each
// row its direction from the pivot in degrees, 0 to the right and growing clockwise, and carries
// the sum on from row to row, so a table may run past 180 without a jump. angleOnTable then finds
// the angle for a value between the rows; angle joins the two calls for the pivot (75, 75).
// limitTurn works on such running angles too.
double angle(const std::vector<TablePoint>& rows, double value)
{
    const std::vector<double> angles = bench::tableAngles(75, 75, rows);
    return bench::angleOnTable(rows, angles, value);
}

TEST(NeedleTable, HalfTurnAndMoreSweepClockwiseThroughTheBottom)
{
    // Up, right, down, left from the pivot (75, 75): 0 to 300 clockwise.
    const std::vector<TablePoint> rows = {{75, 11, 0}, {139, 75, 100}, {75, 139, 200}, {11, 75, 300}};
    // The rows lie at -90, 0, 90 and 180 degrees, so 50 gives -90 + 0.5 * 90 = -45 and 250 gives
    // 90 + 0.5 * 90 = 135.
    struct Case {
        double value, expected;
        const char* why;
    } cases[] = {
        {0, -90, "first row straight up"},
        {50, -45, "halfway to the right, in proportion to the value"},
        {100, 0, "a row exactly"},
        {250, 135, "between down and left, clockwise"},
        {300, 180, "three quarters on, left: no step back across the top"},
        {-40, -90, "below the table: the first row"},
        {1e300, 180, "far beyond: the last row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(angle(rows, c.value), c.expected);
    }
}

TEST(NeedleTable, FullTurnTableEndsAWholeTurnFromItsStart)
{
    // The vertical speed table's shape: -10 and +10 on the same point.
    const std::vector<TablePoint> rows = {{140, 75, -10}, {75, 140, -5}, {10, 75, 0}, {75, 10, 5}, {140, 75, 10}};
    EXPECT_DOUBLE_EQ(angle(rows, -10), 0);
    EXPECT_DOUBLE_EQ(angle(rows, 10), 360) << "a whole turn apart, not the same angle";
    // Four steps of 90 degrees add up to 360; 7.5 lies halfway from 270 to 360.
    EXPECT_DOUBLE_EQ(angle(rows, 7.5), 315);
    EXPECT_DOUBLE_EQ(angle(rows, 0), 180);
}

TEST(NeedleTable, DecreasingTableGivesTheAnglesOfTheSameRowsIncreasing)
{
    // The magneto switch's rows, 4 at the top, and the same rows upwards.
    const std::vector<TablePoint> down = {{97, 60, 4}, {84, 84, 3}, {64, 96, 2}, {36, 96, 1}, {14, 81, 0}};
    const std::vector<TablePoint> up(down.rbegin(), down.rend());
    auto at = [](const std::vector<TablePoint>& rows, double v) {
        return bench::angleOnTable(rows, bench::tableAngles(50, 50, rows), v);
    };
    for (double v : {0.0, 0.5, 1.0, 2.25, 3.0, 4.0, -1.0, 9.0}) {
        SCOPED_TRACE(v);
        const double a = at(down, v), b = at(up, v);
        // The sums start at opposite ends, so the two results may differ by whole turns, which
        // remainder takes out.
        EXPECT_NEAR(std::remainder(a - b, 360.0), 0, 1e-12);
    }
    EXPECT_LT(at(down, 4), at(down, 0)) << "from 0 to 4 the lever turns anticlockwise";
}

TEST(NeedleTable, StepOfExactlyHalfATurnGoesClockwise)
{
    const std::vector<TablePoint> rows = {{139, 75, 0}, {11, 75, 1}};
    EXPECT_DOUBLE_EQ(angle(rows, 1), 180);
    EXPECT_DOUBLE_EQ(angle(rows, 0.5), 90) << "through the bottom";
}

TEST(NeedleTable, StarterKnobTurnsClockwiseThe176DegreesBetweenItsRows)
{
    const std::vector<TablePoint> rows = {{17, 10, 1.0}, {110, 120, 0.0}};
    // Summed from the first row at about -131.74, the second comes to -307.87, which is 52.13 less
    // a whole turn; hence the comparison by remainder.
    EXPECT_NEAR(std::remainder(angle(rows, 0) - 52.125, 360.0), 0, 1e-3) << "towards (110, 120)";
    EXPECT_NEAR(angle(rows, 1) - angle(rows, 0), 176.13, 0.01) << "clockwise as the value rises";
    EXPECT_NEAR(angle(rows, 0.5) - angle(rows, 0), 176.13 / 2, 0.01);
}

TEST(NeedleTable, RepeatedValuesAndOneRowTables)
{
    EXPECT_DOUBLE_EQ(angle({{139, 75, 5}}, 123), 0) << "one row: always its direction";
    // Two rows with the same value leave no span to divide by.
    EXPECT_DOUBLE_EQ(angle({{75, 11, 5}, {139, 75, 5}, {75, 139, 6}}, 5), -90) << "equal values: the first row";
}

TEST(NeedleTable, RateLimitMovesAtMostTheLimitAlongTheUnwrappedAngle)
{
    struct Case {
        double previous, target;
        int32_t limit;
        double expected;
        const char* why;
    } cases[] = {
        {0, 20, 6, 6, "clockwise by the limit"},
        {0, -20, 6, -6, "anticlockwise by the limit"},
        {0, 4, 6, 4, "within the limit: there"},
        {360, 0, 25, 335, "from one end of a whole-turn table back: all the way round"},
        {10, 200, 0, 200, "0: no limit"},
        {10, 200, -5, 200, "a negative limit is no limit"},
    };
    // Angles are not reduced to one turn: from 360 to 0 the difference is -360, cut to -25, giving
    // 335. Reduced, the two would look equal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(bench::limitTurn(c.previous, c.target, c.limit), c.expected);
    }
}

} // namespace
