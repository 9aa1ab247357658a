// Artwork of the magneto switch. The plate (0x1000, 100 x 100): a grey round
// plate on black, a thin ring round the dark axle hole at the pivot (50, 50),
// МАГНЕТО near the top and, along the lower part, a raised U-shaped band
// carrying the labels 0, 1, 2 and 1+2 from left to right. The lever (0x1100,
// 73 x 20) points right from its pivot (9, 9): a grey disc and a long handle
// tapering to a point at the right end.
#include "art.h"

#include <cmath>
#include <numbers>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr Point pivot{50, 50};

// Each label stands in line with the point of the lever's scale table for
// its position, as seen from the pivot, so the lever points at it.
struct Label {
    Point tablePoint;
    const char* text;
};
constexpr Label labels[] = {
    {{14, 81}, "0"},
    {{36, 96}, "1"},
    {{64, 96}, "2"},
    {{84, 84}, "1+2"},
};

// The band: dial angles (clockwise from up) and radii in plate pixels.
constexpr double bandFrom = 118, bandTo = 246;
constexpr double bandInner = 27, bandOuter = 41;
constexpr double labelRadius = 34;

const Colour plateGrey = rgb(128, 130, 133);
const Colour bandGrey = rgb(170, 172, 175);
const Colour paint = rgb(26, 26, 28);

void plate(cairo_t* cr)
{
    // Plate lit from the upper left, a bevelled rim round it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, pivot.x, pivot.y, 48.5, 0, 2 * std::numbers::pi);
    art::fillLinear(cr, {10, 10}, {90, 90}, {{0, {0.60, 0.61, 0.62}}, {1, {0.36, 0.37, 0.38}}});
    art::bezel(cr, pivot, 45.5, 49.5, rgb(200, 202, 205), rgb(62, 63, 66));
    art::disc(cr, pivot, 45.5, plateGrey);
}

// A band path: the ring sector with round ends, like the letter U.
void bandPath(cairo_t* cr, double dx, double dy)
{
    const double mid = (bandInner + bandOuter) / 2, half = (bandOuter - bandInner) / 2;
    auto rad = [](double angle) { return (angle - 90) * std::numbers::pi / 180; };
    const Point c{pivot.x + dx, pivot.y + dy};
    const Point start = art::polar(c, mid, bandFrom), end = art::polar(c, mid, bandTo);
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, bandOuter, rad(bandFrom), rad(bandTo));
    cairo_arc(cr, end.x, end.y, half, rad(bandTo), rad(bandTo) + std::numbers::pi);
    cairo_arc_negative(cr, c.x, c.y, bandInner, rad(bandTo), rad(bandFrom));
    cairo_arc(cr, start.x, start.y, half, rad(bandFrom) + std::numbers::pi, rad(bandFrom) + 2 * std::numbers::pi);
    cairo_close_path(cr);
}

void labelBand(cairo_t* cr)
{
    // Raised: a shadow below and to the right, a lit edge above and to the left.
    bandPath(cr, 1.2, 1.4);
    art::setColour(cr, rgb(40, 40, 42, 0.8));
    cairo_fill(cr);
    bandPath(cr, -0.6, -0.7);
    art::setColour(cr, rgb(222, 224, 226));
    cairo_fill(cr);
    bandPath(cr, 0, 0);
    art::setColour(cr, bandGrey);
    cairo_fill(cr);

    for (const Label& label : labels) {
        const double angle = art::directionFrom(pivot, label.tablePoint);
        const Point at = art::polar(pivot, labelRadius, angle);
        art::caption(cr, at, label.text, art::Font::sansBold, label.text[1] ? 8.5 : 10, paint);
    }
}

void axle(cairo_t* cr)
{
    art::ring(cr, pivot, 6.2, 7.4, rgb(90, 92, 95), rgb(200, 202, 205));
    art::disc(cr, pivot, 4.6, rgb(58, 59, 62));
    art::disc(cr, pivot, 3.6, rgb(20, 20, 22));
}

void switchPlate(cairo_t* cr)
{
    plate(cr);
    art::caption(cr, {pivot.x, 17}, "МАГНЕТО", art::Font::sansBold, 8, paint);
    labelBand(cr);
    axle(cr);
}

// The lever along +x from its pivot (9, 9).
void lever(cairo_t* cr)
{
    const Point at{9, 9};
    const double tip = 72, rootHalf = 4.2;
    // Slim where it crosses the label band (18 to 32 px out), so the label the
    // lever points at still shows on both sides of it.
    cairo_move_to(cr, at.x, at.y - rootHalf);
    cairo_curve_to(cr, at.x + 16, at.y - 2.6, at.x + 22, at.y - 1.3, tip, at.y);
    cairo_curve_to(cr, at.x + 22, at.y + 1.3, at.x + 16, at.y + 2.6, at.x, at.y + rootHalf);
    cairo_close_path(cr);
    art::fillLinear(cr, {0, at.y - rootHalf}, {0, at.y + rootHalf},
                    {{0, {0.86, 0.87, 0.88}}, {0.45, {0.62, 0.63, 0.65}}, {1, {0.30, 0.31, 0.33}}}, art::Path::keep);
    art::setColour(cr, rgb(34, 34, 36));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // A ridge along the handle's axis.
    cairo_move_to(cr, at.x + 8, at.y);
    cairo_line_to(cr, tip - 20, at.y);
    art::setColour(cr, rgb(230, 231, 233, 0.6));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    art::disc(cr, at, 9, rgb(40, 40, 42));
    art::domedDisc(cr, at, 8.2, rgb(214, 216, 218), rgb(104, 106, 109));
    art::ring(cr, at, 3.2, 4.2, rgb(150, 152, 155), rgb(90, 92, 95));
    art::disc(cr, at, 3.2, rgb(118, 120, 123));
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = 100, .height = 100, .bitsPerPixel = 8, .colours = 118, .draw = switchPlate,
     .caption = "plate: 0, 1, 2, 1+2"},
    {.id = 0x1100, .width = 73, .height = 20, .bitsPerPixel = 8, .colours = 118, .draw = lever,
     .caption = "lever, pivot (9, 9)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
