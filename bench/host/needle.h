// How a needle's shown value becomes its angle.
//
// Angles are degrees, 0 along the needle bitmap's own direction (to the
// right), growing clockwise on screen: -90 points up, 90 down.
//
// Without a scale table the value is the angle. With a table, each row's
// direction is the direction from the needle's pivot to the row's point;
// consecutive rows are joined the shorter way (a step of exactly half a turn
// goes clockwise) and the steps add up, so a table may sweep a whole turn and
// its first and last rows may share a point. Between two consecutive rows
// whose values enclose the shown value the angle moves in proportion to the
// value (rows in either order of value). A value beyond one of the table's
// ends takes the angle of that end's row; the needle never leaves the
// table's sweep. A table whose values go up and down uses the first pair of
// rows, in table order, that encloses the value, and for a value that no
// pair encloses the end row nearer in value.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bench {

struct TablePoint {
    double x = 0, y = 0; // the row's point on the face
    double value = 0;
};

// The unwrapped direction of every row, seen from the pivot.
std::vector<double> tableAngles(double pivotX, double pivotY, std::span<const TablePoint> rows);

// The angle of a finite value on a table with the angles above.
double angleOnTable(std::span<const TablePoint> rows, std::span<const double> angles, double value);

// The needle turns from `previous` towards `target` by at most
// `maxDegreesPerTick` (0 or less: no limit), along the unwrapped angle, so a
// needle going from one end of a whole-turn table to the other goes all the
// way round.
double limitTurn(double previous, double target, int32_t maxDegreesPerTick);

} // namespace bench
