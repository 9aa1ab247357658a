// Artwork of the pneumatic starter, 150 x 150. The background (0x1000) is
// see-through throughout. The knob (0x2000) is drawn upright on its centre
// (75, 75), which the host turns it about: a reddish-brown six-lobed knob,
// lobes reaching 73 px out at 30, 90, ..., 330 degrees clockwise from up and
// notches 56 px out between them, a dished face, a white arrow near the top
// curving anticlockwise (head on the left) and "ПУСК", start, across the
// middle.
#include "art.h"

#include <cmath>
#include <numbers>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int side = 150;
constexpr Point centre{75, 75};

constexpr double lobeRadius = 73, notchRadius = 56;
constexpr double faceRadius = 47;

// Distance of the knob's edge from the centre in the dial direction `angle`:
// 73 on the lobes (30 + 60k degrees), 56 in the notches (60k). The square root
// rounds the lobes and sharpens the notches between them.
double edgeRadius(double angle)
{
    const double u = std::cos(6 * (angle - 30) * std::numbers::pi / 180);
    return notchRadius + (lobeRadius - notchRadius) * std::sqrt((1 + u) / 2);
}

void knobOutlinePath(cairo_t* cr, double inset)
{
    cairo_new_path(cr);
    for (int i = 0; i < 720; ++i) {
        const double angle = i * 0.5;
        const Point p = art::polar(centre, edgeRadius(angle) - inset, angle);
        i == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

void lobes(cairo_t* cr)
{
    // Body of the knob, lit from the top left.
    knobOutlinePath(cr, 0);
    art::fillRadial(cr, {55, 52}, 0, centre, lobeRadius + 8, {{0, rgb(176, 84, 56)}, {1, rgb(88, 32, 20)}},
                    art::Path::keep);
    art::setColour(cr, rgb(52, 20, 13));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A bevel a few pixels inside the edge: light on the upper left, dark on
    // the lower right.
    knobOutlinePath(cr, 4);
    art::strokeLinear(cr, {20, 20}, {130, 130},
                      {{0, {1.0, 0.78, 0.66, 0.55}}, {0.5, {0.7, 0.35, 0.25, 0.15}}, {1, {0.18, 0.06, 0.04, 0.6}}}, 1.4);
}

// The dished middle: darker towards the light, as a hollow is.
void face(cairo_t* cr)
{
    const Point from{centre.x - faceRadius, centre.y - faceRadius}, to{centre.x + faceRadius, centre.y + faceRadius};
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, faceRadius, 0, 2 * std::numbers::pi);
    art::fillLinear(cr, from, to, {{0, {0.40, 0.14, 0.09}}, {1, {0.62, 0.26, 0.17}}});
    // Its rim: shadowed where the light comes from, lit opposite.
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, faceRadius, 0, 2 * std::numbers::pi);
    art::strokeLinear(cr, from, to, {{0, {0.22, 0.07, 0.05}}, {1, {0.86, 0.54, 0.42}}}, 1.6);
}

// An arc round the top from the right to the left, the head on the left end
// pointing on round anticlockwise.
void arrow(cairo_t* cr)
{
    const double radius = 37, from = 40, to = -28, headTip = -44;
    art::arc(cr, centre, radius, to, from, 3.4, art::markingWhite);
    const Point tip = art::polar(centre, radius, headTip);
    const Point outer = art::polar(centre, radius + 6, to + 1);
    const Point inner = art::polar(centre, radius - 6, to + 1);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, outer.x, outer.y);
    cairo_line_to(cr, inner.x, inner.y);
    cairo_close_path(cr);
    art::setColour(cr, art::markingWhite);
    cairo_fill(cr);
}

void knob(cairo_t* cr)
{
    lobes(cr);
    face(cr);
    arrow(cr);
    art::caption(cr, centre, "ПУСК", art::Font::sansBold, 21, art::markingWhite);
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = [](cairo_t*) {},
     .caption = "background, see-through"},
    {.id = 0x2000, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = knob,
     .caption = "starter knob, upright, turns about (75, 75)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
