// Artwork of the carburettor heat switch, 87 x 95: a metal bat-handle toggle
// in a hex nut on the left of a dark plate, a jewel lamp in a chrome bezel on
// the right, ON above the lamp and OFF below it. Off (0x2000): lever down,
// lamp dark amber. On (0x2003): lever up, lamp lit red-orange. The base
// (0x1000) is see-through throughout.
#include "art.h"

#include <cmath>
#include <numbers>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int width = 87;
constexpr int height = 95;

// Pixels of the face.
constexpr Point nutCentre{24, 48};
constexpr Point lampCentre{62, 47};
constexpr double leverLength = 27;  // pivot to the centre of the bat's end

const Colour plateTop = rgb(52, 53, 56);
const Colour plateBottom = rgb(30, 31, 33);

void plate(cairo_t* cr)
{
    art::roundedRectPath(cr, 1.5, 1.5, width - 3, height - 3, 7);
    art::fillLinear(cr, {0, 0}, {0, height}, {{0, plateTop}, {1, plateBottom}}, art::Path::keep);
    // Bevel: a light upper-left edge and a dark lower-right one.
    art::strokeLinear(cr, {0, 0}, {width, height}, {{0, {0.42, 0.43, 0.45}}, {1, {0.07, 0.07, 0.08}}}, 1.6);

    art::cornerScrews(cr, {8, 8}, {79, 87}, 3.6, {40, -25, 40, -25});
}

void hexagonPath(cairo_t* cr, Point centre, double radius)
{
    for (int i = 0; i < 6; ++i) {
        const Point corner = art::polar(centre, radius, 30 + 60 * i);  // flats at top and bottom
        i == 0 ? cairo_move_to(cr, corner.x, corner.y) : cairo_line_to(cr, corner.x, corner.y);
    }
    cairo_close_path(cr);
}

void nut(cairo_t* cr)
{
    // Tab washer under the nut.
    art::disc(cr, nutCentre, 13, rgb(24, 24, 26));
    art::ring(cr, nutCentre, 10.5, 12.5, art::metalMid, art::metalDark);

    hexagonPath(cr, nutCentre, 11);
    art::fillLinear(cr, {nutCentre.x - 9, nutCentre.y - 9}, {nutCentre.x + 9, nutCentre.y + 9},
                    {{0, rgb(230, 232, 235)}, {0.55, rgb(148, 150, 156)}, {1, rgb(76, 79, 84)}}, art::Path::keep);
    art::setColour(cr, rgb(36, 36, 38));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Edges between the flats and the chamfered face.
    for (int i = 0; i < 6; ++i) {
        const Point corner = art::polar(nutCentre, 10.6, 30 + 60 * i);
        const Point inner = art::polar(nutCentre, 8.2, 30 + 60 * i);
        cairo_move_to(cr, corner.x, corner.y);
        cairo_line_to(cr, inner.x, inner.y);
    }
    art::setColour(cr, rgb(90, 92, 96, 0.8));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    art::ring(cr, nutCentre, 7.2, 8.6, rgb(200, 202, 206), rgb(120, 122, 126));

    // Threaded bushing and the hole the lever comes out of.
    art::domedDisc(cr, nutCentre, 7, rgb(176, 178, 182), rgb(78, 80, 84));
    for (const double r : {5.8, 4.6})
        art::arc(cr, nutCentre, r, 0, 360, 0.5, rgb(60, 62, 66, 0.9));
    art::disc(cr, nutCentre, 3.4, rgb(18, 18, 20));
}

// The bat handle from the pivot towards `direction` (+1 down, -1 up).
void lever(cairo_t* cr, int direction)
{
    const double baseHalf = 2.3, endHalf = 4.4;
    const double end = leverLength * direction;
    auto handlePath = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, nutCentre.x - baseHalf + dx, nutCentre.y + dy);
        cairo_line_to(cr, nutCentre.x - endHalf + dx, nutCentre.y + end + dy);
        // Rounded end of the bat, away from the pivot.
        if (direction > 0)
            cairo_arc_negative(cr, nutCentre.x + dx, nutCentre.y + end + dy, endHalf, std::numbers::pi, 0);
        else
            cairo_arc(cr, nutCentre.x + dx, nutCentre.y + end + dy, endHalf, std::numbers::pi, 0);
        cairo_line_to(cr, nutCentre.x + baseHalf + dx, nutCentre.y + dy);
        cairo_close_path(cr);
    };

    // Shadow on the plate, down and to the right.
    handlePath(2.5, 2.5);
    art::setColour(cr, rgb(8, 8, 10, 0.55));
    cairo_fill(cr);

    // Polished cylinder: lit from the upper left.
    handlePath(0, 0);
    art::fillLinear(cr, {nutCentre.x - endHalf, 0}, {nutCentre.x + endHalf, 0},
                    {{0, rgb(97, 99, 105)}, {0.30, rgb(247, 247, 250)}, {0.55, rgb(173, 176, 181)},
                     {1, rgb(56, 59, 64)}},
                    art::Path::keep);
    art::setColour(cr, rgb(28, 28, 30, 0.9));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);

    // The end face of the bat, seen at a slant.
    const Point tip{nutCentre.x, nutCentre.y + end};
    cairo_save(cr);
    cairo_translate(cr, tip.x, tip.y);
    cairo_scale(cr, 1.0, 0.5);
    art::domedDisc(cr, {0, 0}, endHalf - 0.4, rgb(250, 250, 252), rgb(128, 130, 134));
    cairo_restore(cr);
}

// Jewel in its bezel; `lit` chooses the glowing red-orange or the dark amber.
void lamp(cairo_t* cr, bool lit)
{
    const double jewel = 8.5;
    if (lit) {
        // Glow spilling onto the plate.
        cairo_arc(cr, lampCentre.x, lampCentre.y, 21, 0, 2 * std::numbers::pi);
        art::fillRadial(cr, lampCentre, 10, lampCentre, 21,
                        {{0, rgb(255, 89, 13, 0.55)}, {1, rgb(255, 89, 13, 0.0)}});
    }
    art::disc(cr, lampCentre, 14, rgb(16, 16, 18));
    art::bezel(cr, lampCentre, jewel + 0.5, 13.2, art::metalLight, art::metalDark);
    // Knurling on the bezel rim.
    art::ticksEvery(cr, lampCentre, 0, 355, 10, 11.9, 13.0, 0.7, rgb(60, 62, 66, 0.7));

    const Colour centre = lit ? rgb(255, 214, 120) : rgb(170, 104, 24);
    const Colour edge = lit ? rgb(226, 60, 10) : rgb(66, 34, 6);
    cairo_arc(cr, lampCentre.x, lampCentre.y, jewel, 0, 2 * std::numbers::pi);
    art::fillRadial(cr, lampCentre, 0, lampCentre, jewel,
                    {{0, centre}, {lit ? 0.45 : 0.3, art::mix(centre, edge, 0.45)}, {1, edge}});

    // Facets: eight wedges, every other one a shade lighter, round a flat table.
    for (int i = 0; i < 8; ++i) {
        const Point a = art::polar(lampCentre, jewel - 0.6, 45.0 * i);
        const Point b = art::polar(lampCentre, jewel - 0.6, 45.0 * (i + 1));
        const Point t1 = art::polar(lampCentre, 3.4, 45.0 * i);
        const Point t2 = art::polar(lampCentre, 3.4, 45.0 * (i + 1));
        cairo_move_to(cr, t1.x, t1.y);
        cairo_line_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_line_to(cr, t2.x, t2.y);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, i % 2 ? 1.0 : 0.0, i % 2 ? 0.95 : 0.0, i % 2 ? 0.85 : 0.0, i % 2 ? 0.16 : 0.18);
        cairo_fill(cr);
    }
    // Specular highlight, upper left.
    cairo_save(cr);
    cairo_translate(cr, lampCentre.x - 3.2, lampCentre.y - 3.6);
    cairo_rotate(cr, -std::numbers::pi / 4);
    cairo_scale(cr, 1.0, 0.55);
    art::disc(cr, {0, 0}, 2.6, rgb(255, 255, 255, lit ? 0.85 : 0.6));
    cairo_restore(cr);
}

void captions(cairo_t* cr)
{
    art::caption(cr, {lampCentre.x, 20}, "ON", art::Font::sansBold, 10, art::markingWhite);
    art::caption(cr, {lampCentre.x, 75}, "OFF", art::Font::sansBold, 10, art::markingWhite);
}

void switchFace(cairo_t* cr, bool on)
{
    plate(cr);
    captions(cr);
    lamp(cr, on);
    nut(cr);
    lever(cr, on ? -1 : 1);
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = width, .height = height, .bitsPerPixel = 8, .draw = [](cairo_t*) {},
     .caption = "base, see-through"},
    {.id = 0x2000, .width = width, .height = height, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { switchFace(cr, false); }, .caption = "off: lever down, lamp dark"},
    {.id = 0x2003, .width = width, .height = height, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { switchFace(cr, true); }, .caption = "on: lever up, lamp lit"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
