// Artwork of the engine three-in-one indicator, 150 x 150.
//
// 0x1000 the instrument body: a near-black dial disc in a dark grey rim, a
//        screw in each corner.
// 0x1100 the markings, white on see-through: the oil temperature half-circle
//        over the top (0..125 degrees Celsius about (74, 75)), the oil
//        pressure scale on the lower left (0..15 kgf/cm2 about (63, 98)) and
//        the fuel pressure scale on the lower right (0..0.8 kgf/cm2 about
//        (87, 98), numbered in tenths), the captions, a cross on each small
//        pivot and a dot on the large one.
// 0x1200 the oil temperature needle, pivot (6, 6).
// 0x1300 the pressure needle, pivot (4, 4), used at both small pivots.
//
// Every tick stands in the direction in which its needle points for the
// tick's value: between the rows of the needle's table the direction moves in
// proportion to the value, seen from the needle's pivot.
#include "art.h"
#include "orv_motor_triple.h"

#include <array>
#include <string>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int side = 150;

// Pixel coordinates; drawing is shifted by half a pixel so that a point
// names the centre of its pixel, as a needle's pivot does.
constexpr Point tempPivot{74, 75};
constexpr Point oilPivot{63, 98};
constexpr Point fuelPivot{87, 98};

// The needles' own scale tables: face points (pixels) and values.
const art::NeedleScale tempScale = art::needleScale(tempPivot, orv_motor_triple::oilTempNeedle);
const art::NeedleScale oilScale  = art::needleScale(oilPivot, orv_motor_triple::oilPressureNeedle);
const art::NeedleScale fuelScale = art::needleScale(fuelPivot, orv_motor_triple::fuelPressureNeedle);

// One scale: its needle's pivot and table, the circle the ticks reach out
// to, and the ticks and numerals along it.
struct Scale {
    const art::NeedleScale& needle;
    double outer;        // radius of the outline and the ticks' outer ends
    double shortInner;   // inner end of a short tick
    double longInner;    // inner end of a long tick
    double numeralRadius;
    double numeralSize;
};

void drawTicks(cairo_t* cr, const Scale& s, double step, int count, int longEvery)
{
    art::scaleTicks(cr, s.needle.pivot, s.needle.rows, 0, count - 1, step,
                    [=](int k) { return k % longEvery == 0; }, {s.shortInner, s.outer, 1.2},
                    {s.longInner, s.outer, 1.8}, art::markingWhite);
}

void drawNumeral(cairo_t* cr, const Scale& s, double value, const std::string& text)
{
    art::scaleNumeral(cr, s.needle, value, s.numeralRadius, text, art::Font::sansCondensedBold, s.numeralSize,
                      art::markingWhite);
}

void outline(cairo_t* cr, const Scale& s, double fromValue, double toValue)
{
    const double a = s.needle.angle(fromValue), b = s.needle.angle(toValue);
    art::arc(cr, s.needle.pivot, s.outer - 0.5, std::min(a, b), std::max(a, b), 1.2, art::markingWhite);
}

void cross(cairo_t* cr, Point at)
{
    cairo_move_to(cr, at.x - 3, at.y);
    cairo_line_to(cr, at.x + 3, at.y);
    cairo_move_to(cr, at.x, at.y - 3);
    cairo_line_to(cr, at.x, at.y + 3);
    cairo_set_line_width(cr, 1);
    art::setColour(cr, art::markingWhite);
    cairo_stroke(cr);
}

void body(cairo_t* cr)
{
    cairo_translate(cr, 0.5, 0.5);
    art::bezel(cr, tempPivot, 69.5, 74, rgb(104, 106, 110), rgb(44, 45, 48));
    art::ring(cr, tempPivot, 0, 69.5, rgb(36, 36, 38), rgb(20, 20, 22));
    art::cornerScrews(cr, {9, 9}, {140, 140}, 6, {40, -35, -35, 40});
}

void markings(cairo_t* cr)
{
    cairo_translate(cr, 0.5, 0.5);
    const art::Font label = art::Font::sansCondensedBold;

    // Oil temperature: 26 ticks, every 5, the long ones every 25; no numeral
    // on the 125 end tick.
    const Scale temp{tempScale, 67, 62, 58, 51, 10};
    outline(cr, temp, 0, 125);
    drawTicks(cr, temp, 5, 26, 5);
    for (int v = 0; v <= 100; v += 25)
        drawNumeral(cr, temp, v, std::to_string(v));
    art::caption(cr, {74, 37}, "ТЕМП.", label, 8, art::markingWhite);
    art::caption(cr, {74, 47}, "МАСЛА", label, 8, art::markingWhite);
    art::disc(cr, tempPivot, 2, art::markingWhite);

    // Oil pressure: 16 ticks, one a unit, long at 0, 5, 10, 15.
    const Scale oil{oilScale, 40, 36, 33, 27, 8.5};
    outline(cr, oil, 0, 15);
    drawTicks(cr, oil, 1, 16, 5);
    for (int v = 0; v <= 15; v += 5)
        drawNumeral(cr, oil, v, std::to_string(v));

    // Fuel pressure: 17 ticks, one every 0.05, long every 0.2; numerals in tenths.
    const Scale fuel{fuelScale, 40, 36, 33, 27, 8.5};
    outline(cr, fuel, 0, 0.8);
    drawTicks(cr, fuel, 0.05, 17, 4);
    for (int tenths = 0; tenths <= 8; tenths += 2)
        drawNumeral(cr, fuel, tenths / 10.0, std::to_string(tenths));

    art::caption(cr, {75, 87}, "ДАВЛЕНИЕ", label, 6.5, art::markingWhite);
    art::caption(cr, {oilPivot.x - 5, 108}, "МАСЛО", label, 6.5, art::markingWhite);
    art::caption(cr, {fuelPivot.x + 5, 108}, "БЕНЗИН", label, 6.5, art::markingWhite);
    cross(cr, oilPivot);
    cross(cr, fuelPivot);
}

// A white blade along the pivot's row from the disc to a point at `length`,
// under a dark disc of `discRadius` centred on the pivot's pixel.
void pointer(cairo_t* cr, Point pivotPixel, double discRadius, double bladeWidth, double length)
{
    const Point c{pivotPixel.x + 0.5, pivotPixel.y + 0.5};
    cairo_move_to(cr, c.x, c.y - bladeWidth / 2);
    cairo_line_to(cr, length, c.y);
    cairo_line_to(cr, c.x, c.y + bladeWidth / 2);
    cairo_close_path(cr);
    art::setColour(cr, rgb(242, 242, 236));
    cairo_fill(cr);
    art::domedDisc(cr, c, discRadius, rgb(70, 70, 74), rgb(28, 28, 30));
    art::disc(cr, c, discRadius * 0.3, rgb(110, 110, 114));
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = body,
     .caption = "body: dial, rim, screws"},
    {.id = 0x1100, .width = side, .height = side, .bitsPerPixel = 8, .colours = 118, .draw = markings,
     .caption = "markings and captions"},
    {.id = 0x1200, .width = 65, .height = 13, .bitsPerPixel = 8, .colours = 118,
     .draw = [](cairo_t* cr) { pointer(cr, {6, 6}, 6.5, 4, 65); }, .caption = "oil temperature needle, pivot (6, 6)"},
    {.id = 0x1300, .width = 37, .height = 9, .bitsPerPixel = 8, .colours = 118,
     .draw = [](cairo_t* cr) { pointer(cr, {4, 4}, 4.5, 3, 37); }, .caption = "pressure needle, pivot (4, 4)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
