// Artwork of the airspeed indicator, all on the pivot (75, 75) of the
// 150 x 150 dial: the case (0x1000, a black square plate with a slotted screw
// in each corner and a bezel round an empty dark dial), the km/h face
// (0x1100), the knots face (0x1103) and the needle (0x1200, 88 x 10, pivot
// (27, 5)). Both faces carry the same graduations, every 10 km/h (5 knots)
// from 50 km/h on, longer every 50 km/h, a dot at 0; the ticks and numerals
// stand where the needle's scale table makes it point.
#include "art.h"

#include <array>
#include <string>
#include <utility>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int side = 150;
constexpr Point pivot{75, 75};

// The needle's scale table as the gauge declares it: face points, km/h.
constexpr std::array<art::ScaleRow, 14> airspeedScale = {{
    {{75, 11}, 0},
    {{82, 12}, 50},
    {{90, 13}, 70},
    {{99, 17}, 90},
    {{111, 23}, 110},
    {{123, 33}, 130},
    {{133, 49}, 150},
    {{138, 69}, 170},
    {{133, 100}, 200},
    {{97, 134}, 250},
    {{47, 131}, 300},
    {{15, 94}, 350},
    {{20, 44}, 400},
    {{59, 13}, 450},
}};

double dialAngle(double kmh) { return art::scaleAngle(pivot, airspeedScale, kmh); }

// Radii, px from the pivot. The table's points lie at 63 to 64.
constexpr double bezelOuter = 74, bezelInner = 68;
constexpr double tickOuter = 66, minorTickInner = 60, majorTickInner = 55;
constexpr double zeroDotRadius = 62;
constexpr double numeralRadius = 46;

const Colour plateTop = rgb(38, 38, 40);
const Colour plateBottom = rgb(20, 20, 22);
const Colour dialCentre = rgb(34, 34, 37);

void instrumentCase(cairo_t* cr)
{
    art::roundedRectPath(cr, 0.5, 0.5, side - 1, side - 1, 6);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, side, side);
    cairo_pattern_add_color_stop_rgb(p, 0, plateTop.r, plateTop.g, plateTop.b);
    cairo_pattern_add_color_stop_rgb(p, 1, plateBottom.r, plateBottom.g, plateBottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    art::setColour(cr, rgb(64, 64, 68));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const std::array<std::pair<Point, double>, 4> screws = {{
        {{11, 11}, 40}, {{139, 11}, 125}, {{11, 139}, 70}, {{139, 139}, 160},
    }};
    for (const auto& [at, slot] : screws)
        art::screw(cr, at, 6, slot);

    art::ring(cr, pivot, 0, bezelInner, dialCentre, art::dialBlack);
    art::bezel(cr, pivot, bezelInner - 0.5, bezelOuter, art::metalLight, art::metalDark);
}

// Graduations common to both faces, on the black dial.
void graduations(cairo_t* cr)
{
    art::disc(cr, pivot, bezelInner, art::dialBlack);
    for (int kmh = 50; kmh <= 450; kmh += 10) {
        const bool major = kmh % 50 == 0;
        art::tick(cr, pivot, dialAngle(kmh), major ? majorTickInner : minorTickInner, tickOuter, major ? 2.2 : 1.1,
                  art::markingWhite);
    }
    art::disc(cr, art::polar(pivot, zeroDotRadius, dialAngle(0)), 2.6, art::markingWhite);
}

// Numerals 5 to 45, tens of km/h, at 50 to 450 km/h.
void kmhFace(cairo_t* cr)
{
    graduations(cr);
    for (int tens = 5; tens <= 45; tens += 5)
        art::numeral(cr, pivot, dialAngle(10.0 * tens), numeralRadius, std::to_string(tens),
                     art::Font::sansCondensedBold, 12, art::markingWhite);
    art::caption(cr, {pivot.x, 57}, "СКОРОСТЬ", art::Font::sansCondensedBold, 9, art::markingWhite);
    art::caption(cr, {pivot.x, 96}, "км/ч", art::Font::sansBold, 10, art::markingWhite);
}

// Numerals 50 to 225 knots, each at the table value of twice the knots.
void knotsFace(cairo_t* cr)
{
    graduations(cr);
    for (int knots = 50; knots <= 225; knots += 25)
        art::numeral(cr, pivot, dialAngle(2.0 * knots), numeralRadius, std::to_string(knots),
                     art::Font::sansCondensedBold, 11, art::markingWhite);
    art::caption(cr, {pivot.x, 57}, "AIRSPEED", art::Font::sansCondensedBold, 9, art::markingWhite);
    art::caption(cr, {pivot.x, 96}, "Knots", art::Font::sansBold, 10, art::markingWhite);
}

// Pointing right along y = 5 from the pivot (27, 5): a white blade from x 38
// to the tip at x 87; behind it a dark tail with the pivot boss and a
// counterweight boss near its end.
void airspeedNeedle(cairo_t* cr)
{
    const Point hub{27, 5};
    const Colour tail = rgb(56, 56, 60), tailEdge = rgb(128, 130, 134);

    cairo_rectangle(cr, 6, hub.y - 1.6, 33, 3.2);
    art::setColour(cr, tail);
    cairo_fill_preserve(cr);
    art::setColour(cr, tailEdge);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);

    cairo_move_to(cr, 38, hub.y - 1.8);
    cairo_line_to(cr, 80, hub.y - 0.9);
    cairo_line_to(cr, 87.8, hub.y);
    cairo_line_to(cr, 80, hub.y + 0.9);
    cairo_line_to(cr, 38, hub.y + 1.8);
    cairo_close_path(cr);
    art::setColour(cr, art::markingWhite);
    cairo_fill(cr);

    for (const auto& [at, radius] : {std::pair{Point{7, hub.y}, 3.6}, std::pair{hub, 4.6}}) {
        art::disc(cr, at, radius, tail);
        art::arc(cr, at, radius - 0.35, 0, 360, 0.7, tailEdge);
    }
    art::domedDisc(cr, hub, 1.7, art::metalLight, art::metalMid);
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = side, .height = side, .bitsPerPixel = 8, .draw = instrumentCase,
     .caption = "case: plate, screws, bezel, empty dial"},
    {.id = 0x1100, .width = side, .height = side, .bitsPerPixel = 8, .draw = kmhFace,
     .caption = "km/h face: 5-45 tens of km/h"},
    {.id = 0x1103, .width = side, .height = side, .bitsPerPixel = 8, .draw = knotsFace,
     .caption = "knots face: 50-225 knots"},
    {.id = 0x1200, .width = 88, .height = 10, .bitsPerPixel = 8, .draw = airspeedNeedle,
     .caption = "needle, pivot (27, 5)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
