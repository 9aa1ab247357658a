// Artwork of the coolant temperature gauge, 150 x 150.
//
// 0x1000 the panel behind: black with a screw in each corner and the caption
//        in the middle.
// 0x1100 the face: a near-black dial, a white arc scale 0..120 degrees
//        Celsius with a tick every 10 and numerals 0, 2, 4, 6, 8, 10 (tens)
//        and 120 at every second one, the caption under the arc.
// 0x1200 the needle, pointing right, pivot (0, 2).
// 0x1300 over the needle: the dial's dark rim and the green cover over the
//        pivot.
//
// The arc is centred on (75, 125) but the needle turns about (70, 120), so
// each tick stands where the needle points for its value: the needle's
// direction for a value moves in proportion to the value between the rows
// of its table, seen from the pivot, and the tick's outer end is where that
// direction meets the arc. The rows' points are the outer ends of the 0, 60
// and 120 ticks.
#include "art.h"
#include "orv_radiator_dial.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int side = 150;

// Pixel coordinates; drawing is shifted by half a pixel so that a point
// names the centre of its pixel, as the needle's pivot does.
constexpr Point arcCentre{75, 125};
constexpr Point pivot{70, 120};
constexpr Point dialCentre{74.5, 74.5};
constexpr double dialRadius = 72;

// The needle's own scale table: face points (pixels) and degrees Celsius.
const art::NeedleScale coolant = art::needleScale(pivot, orv_radiator_dial::coolantNeedle);

constexpr double arcRadius = 78.5;  // the arc line; ticks stand on it and reach outwards

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of the tick's outer end from the arc centre: the rows' own
// distances, in proportion to the value between them.
double outerRadius(double value)
{
    const std::vector<art::ScaleRow>& rows = coolant.rows;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (value <= rows[i + 1].value) {
            const double t = (value - rows[i].value) / (rows[i + 1].value - rows[i].value);
            const double r0 = distance(arcCentre, rows[i].point), r1 = distance(arcCentre, rows[i + 1].point);
            return r0 + t * (r1 - r0);
        }
    }
    return distance(arcCentre, rows.back().point);
}

// Where the needle's direction for `value`, from the pivot, meets the circle
// of `radius` about the arc centre.
Point onNeedleLine(double value, double radius)
{
    const double a = coolant.angle(value);
    const Point d = art::polar({0, 0}, 1, a);
    const Point w{pivot.x - arcCentre.x, pivot.y - arcCentre.y};
    const double b = w.x * d.x + w.y * d.y;
    const double s = -b + std::sqrt(b * b - (w.x * w.x + w.y * w.y) + radius * radius);
    return {pivot.x + s * d.x, pivot.y + s * d.y};
}

// Direction of the tick for `value` seen from the arc centre, in degrees
// in (-180, 180], so the scale runs from about -42.6 up through 0 to 42.6.
double tickAngle(double value)
{
    const double angle = art::directionFrom(arcCentre, onNeedleLine(value, outerRadius(value)));
    return angle > 180 ? angle - 360 : angle;
}

void screws(cairo_t* cr)
{
    art::cornerScrews(cr, {10, 10}, {140, 140}, 6, {35, -50, -50, 35});
}

void background(cairo_t* cr)
{
    cairo_translate(cr, 0.5, 0.5);
    screws(cr);
    art::caption(cr, {74.5, 74.5}, "ТЕМП. ВОДЫ", art::Font::sansCondensedBold, 11, art::markingWhite);
}

void dialFace(cairo_t* cr)
{
    cairo_translate(cr, 0.5, 0.5);
    art::ring(cr, dialCentre, 0, dialRadius, rgb(34, 34, 36), rgb(20, 20, 22));

    const double first = tickAngle(0), last = tickAngle(120);
    art::arc(cr, arcCentre, arcRadius, first, last, 1.4, art::markingWhite);
    for (int k = 0; k <= 12; ++k) {
        const double value = 10.0 * k, angle = tickAngle(value);
        const double outer = outerRadius(value);
        const bool major = k % 2 == 0;
        art::tick(cr, arcCentre, angle, major ? arcRadius - 3.5 : arcRadius - 0.7, outer, major ? 2.2 : 1.5,
                  art::markingWhite);
        if (major) {
            const std::string label = k == 12 ? "120" : std::to_string(k);
            art::numeral(cr, arcCentre, angle, arcRadius - 11, label, art::Font::sansCondensedBold, 10,
                         art::markingWhite);
        }
    }
    art::caption(cr, {74.5, 70}, "ТЕМП. ВОДЫ", art::Font::sansCondensedBold, 7.5, art::markingWhite);
}

// A plain white bar along the pivot's row, narrowing to a point at the right.
void needle(cairo_t* cr)
{
    art::bladePath(cr, 2.5, 0, 2, 54, 1.7, 73);
    art::setColour(cr, rgb(244, 244, 238));
    cairo_fill(cr);
}

// The cover's outline in pixel edges: pixels 53..96 across, 76..142 down,
// a half-round top.
void coverPath(cairo_t* cr)
{
    constexpr double left = 53, right = 97, top = 76, bottom = 143, corner = 4;
    const double r = (right - left) / 2, pi = std::numbers::pi;
    cairo_new_path(cr);
    cairo_arc(cr, left + r, top + r, r, pi, 2 * pi);
    cairo_arc(cr, right - corner, bottom - corner, corner, 0, pi / 2);
    cairo_arc(cr, left + corner, bottom - corner, corner, pi / 2, pi);
    cairo_close_path(cr);
}

void overlay(cairo_t* cr)
{
    // The rim, a shade lighter at the upper left.
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    art::bezel(cr, dialCentre, dialRadius - 5, dialRadius + 2, rgb(72, 72, 76), rgb(26, 26, 28));
    cairo_restore(cr);

    coverPath(cr);
    art::fillLinear(cr, {53, 0}, {97, 0}, {{0, {0.20, 0.28, 0.17}}, {0.35, {0.36, 0.47, 0.29}}, {1, {0.15, 0.21, 0.13}}},
                    art::Path::keep);
    art::setColour(cr, rgb(14, 20, 12));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = background,
     .caption = "panel: screws, caption"},
    {.id = 0x1100, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = dialFace,
     .caption = "face: 0..120 C"},
    {.id = 0x1200, .width = 73, .height = 6, .bitsPerPixel = 8, .colours = 118, .draw = needle,
     .caption = "needle, pivot (0, 2)"},
    {.id = 0x1300, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = overlay,
     .caption = "rim and pivot cover"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
