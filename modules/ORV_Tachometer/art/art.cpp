// Artwork of the tachometer, all on the pivot (75, 75) of the 150 x 150 face:
// the body (0x1000, a dark grey dial disc in a lighter rim, a screw in each
// corner), the markings (0x2000, 50 ticks every 7.2 degrees, every fifth
// longer, the numerals 0 2 4 6 8 and "ОБ/МИН", rev/min), the long fine needle
// (0x6000, pivot (30, 10)) and the short coarse needle (0x7000, pivot
// (13, 10)). The ticks and numerals stand where the coarse needle's table
// makes it point; the fine needle's table shares its points, so the same marks
// read hundreds for it.
#include "art.h"
#include "orv_tachometer.h"

#include <array>
#include <string>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int side = 150;
constexpr Point pivot{75, 75};

// The coarse needle's own scale table, rpm.
const art::NeedleScale coarse = art::needleScale(pivot, orv_tachometer::coarseNeedle);

// Radii on the face, px from the pivot. The tables' points lie at 65.
constexpr double rimOuter = 74, rimInner = 67;
constexpr double tickOuter = 63, longTickInner = 52, shortTickInner = 57;
constexpr double numeralRadius = 41;

const Colour discCentre = rgb(58, 59, 62);
const Colour discEdge = rgb(40, 41, 44);
const Colour rimLight = rgb(196, 198, 202);
const Colour rimDark = rgb(104, 106, 110);

void body(cairo_t* cr)
{
    art::bezel(cr, pivot, rimInner - 0.5, rimOuter, rimLight, rimDark);
    art::ring(cr, pivot, 0, rimInner, discCentre, discEdge);
    // A fine dark line where the disc meets the rim.
    art::arc(cr, pivot, rimInner - 0.4, 0, 360, 0.8, rgb(26, 26, 28));
    art::cornerScrews(cr, {11, 11}, {139, 139}, 6.5, {35, 110, 75, 150});
}

void markings(cairo_t* cr)
{
    // 50 ticks, 200 rpm apart on the coarse needle (20 rpm on the fine one);
    // every fifth, 1000 rpm (100 rpm), is a long one.
    art::scaleTicks(cr, pivot, coarse.rows, 0, 49, 200, [](int k) { return k % 5 == 0; },
                    {shortTickInner, tickOuter, 1.3}, {longTickInner, tickOuter, 2.6}, art::markingWhite);
    // Numeral n at n thousand rpm on the coarse needle, every second long tick.
    for (int n = 0; n <= 8; n += 2)
        art::scaleNumeral(cr, coarse, 1000.0 * n, numeralRadius, std::to_string(n), art::Font::sansBold, 15,
                          art::markingWhite);
    art::caption(cr, {pivot.x, 53}, "ОБ/МИН", art::Font::sansCondensedBold, 8, art::markingWhite);
}

// Long narrow white blade to the right of a ring hub, a dark counterweight on
// a short arm to the left.
void fineNeedle(cairo_t* cr)
{
    const Point hub{30, 10};
    // Counterweight arm and weight, dark with a lighter edge so that it shows
    // on the dark dial.
    const Colour weight = rgb(44, 44, 48), weightEdge = rgb(120, 122, 128);
    cairo_rectangle(cr, 10, hub.y - 1.3, hub.x - 10, 2.6);
    art::fillWithEdge(cr, weight, weightEdge, 0.6);
    art::roundedRectPath(cr, 2.5, hub.y - 5, 15, 10, 3.5);
    art::fillWithEdge(cr, weight, weightEdge, 0.8);

    // Blade: 2 px wide on whole pixel rows, pointed from x 70 to 84.5.
    art::bladePath(cr, hub.y, hub.x, 1, 70, 1, 84.5);
    art::setColour(cr, art::markingWhite);
    cairo_fill(cr);

    // The ring: a white annulus round a dark pin.
    art::ring(cr, hub, 3.2, 6.8, rgb(250, 250, 246), rgb(206, 206, 200));
    art::arc(cr, hub, 6.6, 0, 360, 0.6, rgb(120, 120, 118));
    art::disc(cr, hub, 3.2, rgb(30, 30, 32));
    art::domedDisc(cr, hub, 1.6, art::metalLight, art::metalMid);
}

// Short broad white blade ending in a lozenge, a forked tail behind the pivot.
void coarseNeedle(cairo_t* cr)
{
    const Point pivotAt{13, 10};
    const Colour edge = rgb(150, 150, 146);
    cairo_new_path(cr);
    // Forked tail: a swallowtail notch cut into its end.
    cairo_move_to(cr, pivotAt.x, pivotAt.y - 3.2);
    cairo_line_to(cr, 1.5, pivotAt.y - 5.5);
    cairo_line_to(cr, 6, pivotAt.y);
    cairo_line_to(cr, 1.5, pivotAt.y + 5.5);
    cairo_line_to(cr, pivotAt.x, pivotAt.y + 3.2);
    cairo_close_path(cr);
    // Shaft from the pivot to the head.
    cairo_rectangle(cr, pivotAt.x, pivotAt.y - 3, 16, 6);
    // Lozenge head, 14 px at its widest, the point at x 58.
    cairo_move_to(cr, 26, pivotAt.y);
    cairo_line_to(cr, 40, pivotAt.y - 7);
    cairo_line_to(cr, 58.5, pivotAt.y);
    cairo_line_to(cr, 40, pivotAt.y + 7);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    art::setColour(cr, art::markingWhite);
    cairo_fill(cr);

    // A dark rib along the lozenge gives it some depth.
    cairo_move_to(cr, 31, pivotAt.y);
    cairo_line_to(cr, 53, pivotAt.y);
    art::setColour(cr, edge);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);

    // Boss over the pivot.
    art::edgedDisc(cr, pivotAt, 5.2, art::markingWhite, 0.2, 0.6, edge);
    art::disc(cr, pivotAt, 1.6, rgb(30, 30, 32));
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = body,
     .caption = "body: dial disc, rim, screws"},
    {.id = 0x2000, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = markings,
     .caption = "markings: 50 ticks, 0-8, rev/min"},
    {.id = 0x6000, .width = 86, .height = 20, .bitsPerPixel = 8, .colours = 118, .draw = fineNeedle,
     .caption = "fine needle, pivot (30, 10)"},
    {.id = 0x7000, .width = 60, .height = 20, .bitsPerPixel = 8, .colours = 118, .draw = coarseNeedle,
     .caption = "coarse needle, pivot (13, 10)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
