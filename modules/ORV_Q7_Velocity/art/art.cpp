// Artwork of the airspeed indicator, all on the pivot (75, 75) of the
// 150 x 150 dial: the case (0x1000, a black square plate with a slotted screw
// in each corner and a bezel round an empty dark dial), the km/h face
// (0x1100), the knots face (0x1103) and the needle (0x1200, 88 x 10, pivot
// (27, 5)). Both faces carry the same graduations, every 10 km/h (5 knots)
// from 50 km/h on, longer every 50 km/h, a dot at 0; the ticks and numerals
// stand where the needle's scale table makes it point.
#include "art.h"
#include "orv_q7_velocity.h"

#include <array>
#include <string>
#include <utility>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int side = 150;
constexpr Point pivot{75, 75};

// The needle's own scale table: face points, km/h.
const art::NeedleScale airspeed = art::needleScale(pivot, orv_q7_velocity::airspeedNeedle);

// Radii, px from the pivot. The table's points lie at 63 to 64.
constexpr double bezelOuter = 74, bezelInner = 68;
constexpr double tickOuter = 66, minorTickInner = 60, majorTickInner = 55;
constexpr double zeroDotRadius = 62;
constexpr double numeralRadius = 46;

void instrumentCase(cairo_t* cr)
{
    art::casePlate(cr, side, side);
    art::bezelledDial(cr, pivot, bezelInner, bezelOuter);
}

// Graduations common to both faces, on the black dial.
void graduations(cairo_t* cr)
{
    art::disc(cr, pivot, bezelInner, art::dialBlack);
    // Every 10 km/h from 50 to 450, long every 50.
    art::scaleTicks(cr, pivot, airspeed.rows, 5, 45, 10, [](int tens) { return tens % 5 == 0; },
                    {minorTickInner, tickOuter, 1.1}, {majorTickInner, tickOuter, 2.2}, art::markingWhite);
    art::disc(cr, art::polar(pivot, zeroDotRadius, airspeed.angle(0)), 2.6, art::markingWhite);
}

// Numerals 5 to 45, tens of km/h, at 50 to 450 km/h.
void kmhFace(cairo_t* cr)
{
    graduations(cr);
    for (int tens = 5; tens <= 45; tens += 5)
        art::scaleNumeral(cr, airspeed, 10.0 * tens, numeralRadius, std::to_string(tens),
                          art::Font::sansCondensedBold, 12, art::markingWhite);
    art::caption(cr, {pivot.x, 57}, "СКОРОСТЬ", art::Font::sansCondensedBold, 9, art::markingWhite);
    art::caption(cr, {pivot.x, 96}, "км/ч", art::Font::sansBold, 10, art::markingWhite);
}

// Numerals 50 to 225 knots, each at the table value of twice the knots.
void knotsFace(cairo_t* cr)
{
    graduations(cr);
    for (int knots = 50; knots <= 225; knots += 25)
        art::scaleNumeral(cr, airspeed, 2.0 * knots, numeralRadius, std::to_string(knots),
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
    art::fillWithEdge(cr, tail, tailEdge, 0.6);

    art::bladePath(cr, hub.y, 38, 1.8, 80, 0.9, 87.8);
    art::setColour(cr, art::markingWhite);
    cairo_fill(cr);

    for (const auto& [at, radius] : {std::pair{Point{7, hub.y}, 3.6}, std::pair{hub, 4.6}})
        art::edgedDisc(cr, at, radius, tail, 0.35, 0.7, tailEdge);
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
