// Artwork of the throttle quadrant, 72 x 119: two dark grey riveted plates,
// each with a guide slot, the left one full height for the throttle knob
// (30 x 23, over x 0..30), the right one beginning 36 px below the top for the
// second lever knob (26 x 24, over x 43..69). The corner above the right plate
// is see-through, so the panel shows there.
#include "art.h"

#include <cmath>
#include <numbers>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int width = 72;
constexpr int height = 119;

// The plates, in face pixels.
struct Plate {
    double x, y, w, h;
};
constexpr Plate leftPlate{0.5, 0.5, 36, 118};
constexpr Plate rightPlate{38.5, 30.5, 33, 88};

// The guide slots: the centre line under each knob and the travel of the
// knob's centre (knob tops 0..95 and 36..95).
struct Slot {
    double x, top, bottom;
};
constexpr Slot throttleSlot{13, 4, 115};
constexpr Slot secondSlot{57, 36, 115};

const Colour plateLight = rgb(84, 86, 90);
const Colour plateDark = rgb(46, 47, 50);

void rivet(cairo_t* cr, Point at)
{
    art::disc(cr, {at.x + 0.6, at.y + 0.7}, 1.9, rgb(20, 20, 22, 0.7));  // shadow
    art::domedDisc(cr, at, 1.7, rgb(170, 172, 176), rgb(64, 65, 68));
}

void plate(cairo_t* cr, const Plate& p)
{
    art::roundedRectPath(cr, p.x, p.y, p.w, p.h, 3);
    const art::Point from{p.x, p.y}, to{p.x + p.w, p.y + p.h};
    art::fillLinear(cr, from, to, {{0, plateLight}, {1, plateDark}}, art::Path::keep);
    // Bevel: lit upper-left edge, dark lower-right edge.
    art::strokeLinear(cr, from, to, {{0, {0.55, 0.56, 0.58}}, {1, {0.10, 0.10, 0.11}}}, 1.2);

    // Rivets down both long edges.
    const double left = p.x + 3.2, right = p.x + p.w - 3.2;
    const int rows = int(std::round((p.h - 8) / 14));
    for (int i = 0; i <= rows; ++i) {
        const double y = p.y + 4 + (p.h - 8) * i / rows;
        rivet(cr, {left, y});
        rivet(cr, {right, y});
    }
}

// A recessed slot: a dark channel with a shadowed upper-left lip and a lit
// lower-right lip.
void slot(cairo_t* cr, const Slot& s)
{
    const double half = 3;
    art::roundedRectPath(cr, s.x - half - 1, s.top - 1, 2 * half + 2, s.bottom - s.top + 2, half + 1);
    art::setColour(cr, rgb(108, 110, 114));
    cairo_fill(cr);
    art::roundedRectPath(cr, s.x - half - 1, s.top - 1, 2 * half + 1, s.bottom - s.top + 1, half + 1);
    art::setColour(cr, rgb(24, 24, 26));
    cairo_fill(cr);
    art::roundedRectPath(cr, s.x - half, s.top, 2 * half, s.bottom - s.top, half);
    art::setColour(cr, rgb(12, 12, 13));
    cairo_fill(cr);
}

void face(cairo_t* cr)
{
    plate(cr, leftPlate);
    plate(cr, rightPlate);
    slot(cr, throttleSlot);
    slot(cr, secondSlot);
}

// A ball-shaped knob: a sphere lit from the upper left in `highlight` fading
// to `edge`, with a bar of `bar` colours standing along one side.
struct Knob {
    double width, height;
    Point ballCentre;
    double radius;
    double barX, barWidth;
    Colour highlight, body, edge;
    Colour barLight, barDark;
};

void bar(cairo_t* cr, const Knob& k)
{
    art::roundedRectPath(cr, k.barX, 1, k.barWidth, k.height - 2, 1.2);
    art::fillLinear(cr, {k.barX, 0}, {k.barX + k.barWidth, 0}, {{0, k.barLight}, {1, k.barDark}});
}

void ball(cairo_t* cr, const Knob& k)
{
    const Point c = k.ballCentre;
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, k.radius, 0, 2 * std::numbers::pi);
    const double shift = k.radius * 0.4;
    art::fillRadial(cr, {c.x - shift, c.y - shift}, 0, c, k.radius, {{0, k.highlight}, {0.35, k.body}, {1, k.edge}});
    // Specular spot.
    art::disc(cr, {c.x - shift, c.y - shift}, k.radius * 0.16, rgb(255, 255, 255, 0.55));
}

// Black (dark grey, never see-through) ball, lighter bar at the right edge.
constexpr Knob throttle{
    .width = 30, .height = 23, .ballCentre = {13, 11.5}, .radius = 11.2, .barX = 25.5, .barWidth = 4,
    .highlight = rgb(120, 122, 126), .body = rgb(40, 40, 43), .edge = rgb(14, 14, 15),
    .barLight = rgb(150, 152, 156), .barDark = rgb(84, 86, 90)};

// Red-brown ball, grey bar at the left edge.
constexpr Knob second{
    .width = 26, .height = 24, .ballCentre = {14.5, 12}, .radius = 11.2, .barX = 0.5, .barWidth = 4,
    .highlight = rgb(226, 140, 110), .body = rgb(140, 52, 30), .edge = rgb(62, 20, 12),
    .barLight = rgb(176, 178, 182), .barDark = rgb(100, 102, 106)};

void throttleKnob(cairo_t* cr)
{
    ball(cr, throttle);
    bar(cr, throttle);
}

void secondKnob(cairo_t* cr)
{
    ball(cr, second);
    bar(cr, second);
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = width, .height = height, .bitsPerPixel = 8, .draw = face,
     .caption = "quadrant face, two guides"},
    {.id = 0x1100, .width = 30, .height = 23, .bitsPerPixel = 8, .draw = throttleKnob,
     .caption = "throttle knob"},
    {.id = 0x1200, .width = 26, .height = 24, .bitsPerPixel = 8, .draw = secondKnob,
     .caption = "second lever knob"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
