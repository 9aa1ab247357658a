/*
 * Turns a scale table into running angles and a shown value into a needle angle. tableAngles gives
 * one angle per row, angleOnTable interpolates between them, and limitTurn holds back the change
 * from the angle shown before. The angles must come from the same rows in the same order, as one
 * index reads both spans.
 */
#include "needle.h"

#include "trig.h"

namespace bench {
namespace {

// The step from one direction to the next, in (-180, 180].
double shorterStep(double from, double to)
{
    double step = to - from;
    while (step > 180.0) step -= 360.0;
    while (step <= -180.0) step += 360.0;
    return step;
}

double distance(double a, double b) { return a > b ? a - b : b - a; }

} // namespace

std::vector<double> tableAngles(double pivotX, double pivotY, std::span<const TablePoint> rows)
{
    std::vector<double> angles;
    angles.reserve(rows.size());
    double previousDirection = 0;
    for (const TablePoint& row : rows) {
        const double direction = atan2Degrees(row.y - pivotY, row.x - pivotX);
        // Adding up steps avoids a jump at the half turn: directions 170 and -170 give a step of
        // -340 + 360 = 20, so the angles are 170 and 190.
        angles.push_back(angles.empty() ? direction : angles.back() + shorterStep(previousDirection, direction));
        previousDirection = direction;
    }
    return angles;
}

double angleOnTable(std::span<const TablePoint> rows, std::span<const double> angles, double value)
{
    if (rows.empty()) return value;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const double v0 = rows[i].value, v1 = rows[i + 1].value;
        if ((v0 <= value && value <= v1) || (v1 <= value && value <= v0)) {
            // Equal values would make the division below 0 / 0.
            if (v0 == v1) return angles[i];
            return angles[i] + (value - v0) / (v1 - v0) * (angles[i + 1] - angles[i]);
        }
    }
    // Beyond an end of the table: that end's row.
    const size_t last = rows.size() - 1;
    const double first = rows[0].value, end = rows[last].value;
    // In a table falling from 10 to 0, -1 takes the last angle and 11 the first.
    if (first < end ? value > end : value < end) return angles[last];
    if (first < end ? value < first : value > first) return angles[0];
    // Inside the range of a table that goes up and down: the end nearer in value.
    return distance(value, end) < distance(value, first) ? angles[last] : angles[0];
}

double limitTurn(double previous, double target, int32_t maxDegreesPerTick)
{
    if (maxDegreesPerTick <= 0) return target;
    const double limit = maxDegreesPerTick;
    if (target > previous + limit) return previous + limit;
    if (target < previous - limit) return previous - limit;
    return target;
}

} // namespace bench
