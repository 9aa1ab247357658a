// Artwork of the course deviation indicator, 300 x 90: the body with the
// strip along the top, the bar's track and the fixed centre mark, a night
// overlay that recolours the strip and the mark, and the two bars. The bars
// (5 x 20) stand with their left edge at x 146 minus the deviation, y 15 to
// 34, inside the track.
#include "art_heading_card.h"

namespace heading_card_art {
namespace {

using art::Colour;
using art::rgb;

// Exactly the pixels from (x0, y0) to (x1, y1), both included.
void pixels(cairo_t* cr, int x0, int y0, int x1, int y1, Colour colour)
{
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    art::setColour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The strip x 6 to 294, y 4 to 10, its centre mark x 148 to 152, and the
// fixed centre mark x 148 to 152, y 37 to 48.
void strip(cairo_t* cr, Colour band, Colour centreMark, Colour fixedMark)
{
    pixels(cr, 6, 4, 294, 10, band);
    pixels(cr, 148, 4, 152, 10, centreMark);
    pixels(cr, 148, 37, 152, 48, fixedMark);
}

// A horizontal cylinder from x 24 to 276 round y 68, with a slotted screw.
void housing(cairo_t* cr)
{
    const double top = 52, bottom = 84;
    art::roundedRectPath(cr, 24, top, 252, bottom - top, 6);
    art::fillLinear(cr, {0, top}, {0, bottom},
                    {{0, rgb(40, 41, 44)}, {0.28, rgb(150, 152, 156)}, {0.5, rgb(104, 106, 110)},
                     {1, rgb(28, 29, 32)}},
                    art::Path::keep);
    cairo_set_line_width(cr, 1);
    art::setColour(cr, rgb(22, 22, 24));
    cairo_stroke(cr);
    // Seams where the end caps meet the barrel.
    for (double x : {46.5, 253.5}) {
        cairo_move_to(cr, x, top + 1);
        cairo_line_to(cr, x, bottom - 1);
    }
    cairo_set_line_width(cr, 1);
    art::setColour(cr, rgb(30, 30, 33, 0.8));
    cairo_stroke(cr);
    art::screw(cr, {150, 68}, 7, 60);
}

} // namespace

void indicatorBody(cairo_t* cr)
{
    art::roundedRectPath(cr, 0.5, 0.5, bodyWidth - 1, bodyHeight - 1, 8);
    art::fillLinear(cr, {0, 0}, {0, bodyHeight}, {{0, rgb(70, 72, 76)}, {1, rgb(46, 47, 50)}}, art::Path::keep);
    cairo_set_line_width(cr, 1);
    art::setColour(cr, rgb(100, 102, 106));
    cairo_stroke(cr);

    // The bar's track, a little wider than its travel from x 46 to 250.
    art::roundedRectPath(cr, 40, 13, 220, 23, 3);
    art::fillLinear(cr, {0, 13}, {0, 36}, {{0, rgb(14, 14, 16)}, {1, rgb(34, 35, 38)}});

    strip(cr, rgb(176, 198, 58), rgb(214, 30, 26), rgb(246, 246, 242));
    housing(cr);
}

// See-through but for a darker strip and a green fixed mark.
void nightOverlay(cairo_t* cr) { strip(cr, rgb(112, 104, 30), rgb(150, 24, 20), rgb(120, 170, 66)); }

void solidBar(cairo_t* cr, Colour colour)
{
    art::setColour(cr, colour);
    cairo_paint(cr);
}

} // namespace heading_card_art
