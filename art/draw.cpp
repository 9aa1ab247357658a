// Shared drawing helpers: colours, dial geometry, ticks, rings, screws, needles.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace art {
namespace {

// Dial angle (degrees clockwise from up) -> Cairo angle (radians clockwise from +x).
double cairoAngle(double angle) { return (angle - 90.0) * std::numbers::pi / 180.0; }

// A step between two directions taken the shorter way: (-180, 180].
double shortStep(double from, double to)
{
    // fmod keeps the sign of its first argument and stays within one turn of zero, so a single
    // correction is enough. From 350 to 10 it gives -340, which becomes +20; a half turn either
    // way comes out as +180.
    double step = std::fmod(to - from, 360.0);
    if (step > 180.0)
        step -= 360.0;
    else if (step <= -180.0)
        step += 360.0;
    return step;
}

// Sets `pattern` with `stops` as the source.
void setGradient(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<Stop> stops)
{
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
    cairo_set_source(cr, pattern);
}

// Takes over the pattern: callers pass a freshly created one and must not touch it afterwards.
// With Path::keep the outline survives the fill, so it can still be stroked.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern, std::initializer_list<Stop> stops, Path after)
{
    setGradient(cr, pattern, stops);
    after == Path::keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
    // The context holds its own reference since cairo_set_source, so this drops only ours.
    cairo_pattern_destroy(pattern);
}

// Adds two circles traced in opposite directions, so that under cairo's default winding rule the
// inner one cuts a hole. An inner radius of 0 leaves a full disc, which bezelledDial relies on.
void annulusPath(cairo_t* cr, Point centre, double innerRadius, double outerRadius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, outerRadius, 0, 2 * std::numbers::pi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, centre.x, centre.y, innerRadius, 2 * std::numbers::pi, 0);
}

}  // namespace

// Blends each component, alpha included, in a straight line: t = 0 gives `from`, 1 gives `to`. t
// is not clamped.
Colour mix(Colour from, Colour to, double t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Fills the current path. Past either end point the end colour simply continues, as cairo pads
// gradients by default, so the axis need not span the whole shape.
void fillLinear(cairo_t* cr, Point from, Point to, std::initializer_list<Stop> stops, Path after)
{
    fillWith(cr, cairo_pattern_create_linear(from.x, from.y, to.x, to.y), stops, after);
}

void fillRadial(cairo_t* cr, Point c0, double r0, Point c1, double r1, std::initializer_list<Stop> stops,
                Path after)
{
    fillWith(cr, cairo_pattern_create_radial(c0.x, c0.y, r0, c1.x, c1.y, r1), stops, after);
}

// Strokes the current path and clears it. The line cap is whatever the context holds, unlike in
// tick and arc, which set their own.
void strokeLinear(cairo_t* cr, Point from, Point to, std::initializer_list<Stop> stops, double width)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    setGradient(cr, pattern, stops);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(pattern);
}

// Sine goes to x and minus cosine to y because y grows downwards: 0 is up and 90 is right. Centre
// (50, 50), radius 10 and angle 90 give (60, 50).
Point polar(Point centre, double radius, double angle)
{
    const double a = angle * std::numbers::pi / 180.0;
    return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

// The inverse of polar's angle. atan2 gets the rightward and upward distances in that order, so
// zero is up; a target straight to the left yields -90, returned as 270.
double directionFrom(Point pivot, Point target)
{
    const double degrees = std::atan2(target.x - pivot.x, pivot.y - target.y) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Interpolates between the directions of neighbouring rows. Those directions must lie less than
// half a turn apart, since the shorter way is taken. The result is not wrapped to 0..360, which
// polar and cairo accept. An empty table gives 0.
double scaleAngle(Point pivot, std::span<const ScaleRow> rows, double value)
{
    if (rows.empty())
        return 0;
    // Walk the rows from the lowest value up, so a table written downwards
    // gives the same angles as the same rows written upwards.
    std::vector<ScaleRow> upwards(rows.begin(), rows.end());
    // Only the two end values are compared, so the rows between them are expected to be in order
    // already.
    if (upwards.back().value < upwards.front().value)
        std::reverse(upwards.begin(), upwards.end());
    std::vector<double> angles{directionFrom(pivot, upwards[0].point)};
    // Angles are summed step by step to stay continuous across the top of the dial. Rows at 350
    // and 10 degrees become 350 and 370, so a value halfway between them lands on 360 and not on
    // 180.
    for (size_t i = 1; i < upwards.size(); ++i)
        angles.push_back(angles.back() + shortStep(directionFrom(pivot, upwards[i - 1].point),
                                                   directionFrom(pivot, upwards[i].point)));
    for (size_t i = 0; i + 1 < upwards.size(); ++i) {
        const double v0 = upwards[i].value, v1 = upwards[i + 1].value;
        if (value >= std::min(v0, v1) && value <= std::max(v0, v1)) {
            // Two neighbouring rows with the same value would divide by zero; the first one's
            // angle is used.
            const double t = v1 == v0 ? 0.0 : (value - v0) / (v1 - v0);
            return angles[i] + t * (angles[i + 1] - angles[i]);
        }
    }
    // Beyond the table: the end row nearer in value; not a number: the lowest row.
    const double first = upwards.front().value, last = upwards.back().value;
    // A table of one row also ends up here for every value, as the loop above has no pair to look
    // at.
    return std::abs(value - last) < std::abs(value - first) ? angles.back() : angles.front();
}

double NeedleScale::angle(double value) const { return scaleAngle(pivot, rows, value); }

void roundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Capped at half the shorter side so that opposite corners cannot overlap: a 20 by 8 box asked
    // for radius 6 gets 4. The straight sides need no calls of their own, since cairo_arc draws a
    // line from the current point to its start.
    const double r = std::min({radius, width / 2, height / 2});
    const double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, y + r, r, -quarter, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, quarter);
    cairo_arc(cr, x + r, y + height - r, r, quarter, 2 * quarter);
    cairo_arc(cr, x + r, y + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void tick(cairo_t* cr, Point centre, double angle, double innerRadius, double outerRadius, double width,
          Colour colour)
{
    const Point from = polar(centre, innerRadius, angle), to = polar(centre, outerRadius, angle);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_set_line_width(cr, width);
    // Butt caps end the tick exactly at the two radii; other caps would lengthen it by half its
    // width at both ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColour(cr, colour);
    cairo_stroke(cr);
}

void ticks(cairo_t* cr, Point centre, std::span<const double> angles, double innerRadius, double outerRadius,
           double width, Colour colour)
{
    for (const double angle : angles)
        tick(cr, centre, angle, innerRadius, outerRadius, width, colour);
}

void ticksEvery(cairo_t* cr, Point centre, double fromAngle, double toAngle, double step, double innerRadius,
                double outerRadius, double width, Colour colour)
{
    // A zero step, or one pointing away from toAngle, draws nothing. A negative step is fine when
    // toAngle is the lower angle.
    if (step == 0 || (toAngle - fromAngle) * step < 0)
        return;
    // Counted rather than accumulated, so the last tick lands on toAngle.
    const long count = std::lround(std::floor((toAngle - fromAngle) / step + 1e-9));
    // `count` is the number of gaps, hence the <=: 0 to 90 by 30 gives 3 gaps and 4 ticks. The
    // small allowance above rescues quotients such as 0.3 / 0.1, which falls just short of 3 and
    // would lose its last tick. If the step does not divide the range, the ticks stop before
    // toAngle.
    for (long i = 0; i <= count; ++i)
        tick(cr, centre, fromAngle + double(i) * step, innerRadius, outerRadius, width, colour);
}

// Tick k stands at value k * valuePerTick, both ends included, and isLong is given k itself, not
// the value. Angles come from the same table as the needle's, so uneven scales stay aligned;
// values beyond the table pile up at its end row.
void scaleTicks(cairo_t* cr, Point pivot, std::span<const ScaleRow> rows, int first, int last, double valuePerTick,
                const std::function<bool(int k)>& isLong, TickStyle shortTick, TickStyle longTick, Colour colour)
{
    for (int k = first; k <= last; ++k) {
        const TickStyle& style = isLong(k) ? longTick : shortTick;
        tick(cr, pivot, scaleAngle(pivot, rows, k * valuePerTick), style.innerRadius, style.outerRadius, style.width,
             colour);
    }
}

// Runs clockwise from fromAngle. When toAngle is smaller, cairo adds whole turns, so 300 to 60
// passes over the top and covers 120 degrees.
void arc(cairo_t* cr, Point centre, double radius, double fromAngle, double toAngle, double width, Colour colour)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, cairoAngle(fromAngle), cairoAngle(toAngle));
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColour(cr, colour);
    cairo_stroke(cr);
}

// Goes out along the outer arc and back along the inner one; cairo joins the ends with straight
// lines. Both arcs adjust by whole turns in the same way, so a band across the top also closes
// correctly.
void band(cairo_t* cr, Point centre, double innerRadius, double outerRadius, double fromAngle, double toAngle,
          Colour colour)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, outerRadius, cairoAngle(fromAngle), cairoAngle(toAngle));
    cairo_arc_negative(cr, centre.x, centre.y, innerRadius, cairoAngle(toAngle), cairoAngle(fromAngle));
    cairo_close_path(cr);
    setColour(cr, colour);
    cairo_fill(cr);
}

void disc(cairo_t* cr, Point centre, double radius, Colour colour)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    setColour(cr, colour);
    cairo_fill(cr);
}

void edgedDisc(cairo_t* cr, Point centre, double radius, Colour fill, double edgeInset, double edgeWidth,
               Colour edge)
{
    disc(cr, centre, radius, fill);
    // The edge is centred on this radius, so an inset of half edgeWidth makes it end flush with
    // the rim.
    arc(cr, centre, radius - edgeInset, 0, 360, edgeWidth, edge);
}

void domedDisc(cairo_t* cr, Point centre, double radius, Colour highlight, Colour edge)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    // Moves the highlight up and to the left by about half the radius in total (0.35 along each
    // axis). It has to stay inside the disc, or the gradient would no longer cover all of it.
    const double shift = radius * 0.35;
    fillRadial(cr, {centre.x - shift, centre.y - shift}, 0, centre, radius, {{0, highlight}, {1, edge}});
}

void ring(cairo_t* cr, Point centre, double innerRadius, double outerRadius, Colour innerColour,
          Colour outerColour)
{
    annulusPath(cr, centre, innerRadius, outerRadius);
    fillRadial(cr, centre, innerRadius, centre, outerRadius, {{0, innerColour}, {1, outerColour}});
}

void bezel(cairo_t* cr, Point centre, double innerRadius, double outerRadius, Colour light, Colour dark)
{
    annulusPath(cr, centre, innerRadius, outerRadius);
    // The cosine of 45 degrees: the gradient axis touches the outer circle at upper left and lower
    // right, matching the light direction in domedDisc.
    const double d = outerRadius * 0.7071;
    fillLinear(cr, {centre.x - d, centre.y - d}, {centre.x + d, centre.y + d},
               {{0, light}, {0.5, mix(light, dark, 0.55)}, {1, dark}});
    // Edges, a shade under the dark side.
    const Colour edge = mix(dark, rgb(10, 10, 10), 0.5);
    // The edge lines take 12% of the bezel's width but at least 0.6: a bezel 10 wide gets 1.2, one
    // 3 wide gets 0.6. The 0.3 offsets below are half that minimum, which keeps the thinnest lines
    // within the ring.
    cairo_set_line_width(cr, std::max(0.6, (outerRadius - innerRadius) * 0.12));
    setColour(cr, edge);
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, outerRadius - 0.3, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, centre.x, centre.y, innerRadius + 0.3, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
}

void screw(cairo_t* cr, Point centre, double radius, double slotAngle)
{
    disc(cr, centre, radius, metalDark);
    domedDisc(cr, centre, radius * 0.86, metalLight, metalMid);
    // The slot, with a lit lower lip that gives it depth.
    const double half = radius * 0.86, slotWidth = std::max(1.0, radius * 0.28);
    // Inside this pair the origin is the screw's centre and the slot is vertical at angle 0,
    // turning clockwise. The restore keeps the rotation from reaching later drawing.
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, slotAngle * std::numbers::pi / 180.0);
    cairo_rectangle(cr, -slotWidth / 2, -half, slotWidth, 2 * half);
    setColour(cr, rgb(34, 34, 36));
    cairo_fill(cr);
    cairo_rectangle(cr, slotWidth / 2 - 0.5, -half * 0.9, 0.5, 1.8 * half);
    setColour(cr, mix(metalLight, metalMid, 0.5));
    cairo_fill(cr);
    cairo_restore(cr);
}

// `slots` holds the slot angles in the order top left, top right, bottom left, bottom right.
void cornerScrews(cairo_t* cr, Point topLeft, Point bottomRight, double radius, std::array<double, 4> slots)
{
    const Point corners[] = {topLeft, {bottomRight.x, topLeft.y}, {topLeft.x, bottomRight.y}, bottomRight};
    for (int i = 0; i < 4; ++i)
        screw(cr, corners[i], radius, slots[i]);
}

void casePlate(cairo_t* cr, int width, int height)
{
    // The half-pixel inset lets the 1-wide outline cover whole pixels at the border instead of
    // blurring over two.
    roundedRectPath(cr, 0.5, 0.5, width - 1, height - 1, 6);
    fillLinear(cr, {0, 0}, {double(width), double(height)}, {{0, rgb(38, 38, 40)}, {1, rgb(20, 20, 22)}},
               Path::keep);
    setColour(cr, rgb(64, 64, 68));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cornerScrews(cr, {11, 11}, {width - 11.0, height - 11.0}, 6, {40, 125, 70, 160});
}

void bezelledDial(cairo_t* cr, Point centre, double dialRadius, double bezelRadius)
{
    ring(cr, centre, 0, dialRadius, rgb(34, 34, 37), dialBlack);
    // Starts half a unit inside the dial's rim, so that the overlap hides the seam between two
    // antialiased edges.
    bezel(cr, centre, dialRadius - 0.5, bezelRadius, metalLight, metalDark);
}

// Uses up the current path. The edge goes on second and is centred on the outline, so half its
// width covers the fill.
void fillWithEdge(cairo_t* cr, Colour fill, Colour edge, double edgeWidth)
{
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, edge);
    cairo_set_line_width(cr, edgeWidth);
    cairo_stroke(cr);
}

// Only builds the outline, symmetric about the line at `y`, from the root over the shoulder to a
// sharp tip; the caller paints it. The widths are half widths, unlike those in NeedleShape.
void bladePath(cairo_t* cr, double y, double fromX, double halfWidth, double shoulderX, double shoulderHalfWidth,
               double tipX)
{
    cairo_move_to(cr, fromX, y - halfWidth);
    cairo_line_to(cr, shoulderX, y - shoulderHalfWidth);
    cairo_line_to(cr, tipX, y);
    cairo_line_to(cr, shoulderX, y + shoulderHalfWidth);
    cairo_line_to(cr, fromX, y + halfWidth);
    cairo_close_path(cr);
}

// Draws the needle along +x from the pivot without turning it; any other direction has to come
// from the context's rotation.
void needle(cairo_t* cr, Point pivot, const NeedleShape& s)
{
    cairo_save(cr);
    cairo_translate(cr, pivot.x, pivot.y);
    if (s.tail > 0) {
        cairo_move_to(cr, 0, -s.width / 2);
        cairo_line_to(cr, -s.tail, -s.tailWidth / 2);
        cairo_line_to(cr, -s.tail, s.tailWidth / 2);
        cairo_line_to(cr, 0, s.width / 2);
        cairo_close_path(cr);
        setColour(cr, s.tailColour);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, -s.width / 2);
    cairo_line_to(cr, s.length, -s.tipWidth / 2);
    // With no tip width both tip corners coincide, so the second is left out and the blade ends in
    // a point.
    if (s.tipWidth > 0)
        cairo_line_to(cr, s.length, s.tipWidth / 2);
    cairo_line_to(cr, 0, s.width / 2);
    cairo_close_path(cr);
    setColour(cr, s.blade);
    cairo_fill(cr);
    cairo_restore(cr);
    // The boss and cap come last to cover the joint of blade and tail. The translation has been
    // undone by now, so they use `pivot` itself.
    if (s.bossRadius > 0)
        disc(cr, pivot, s.bossRadius, s.boss);
    if (s.capRadius > 0)
        domedDisc(cr, pivot, s.capRadius, mix(s.cap, rgb(255, 255, 255), 0.5), s.cap);
}

}  // namespace art
