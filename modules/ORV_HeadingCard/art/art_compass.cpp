// Artwork of the compass, drawn in layers that the gauge stacks in this
// order: the background with the setting knob, a night and a day bowl, the
// card, a night and a day bezel, the course ring behind its round window, and
// the model plate over the readout. Everything is centred on (138, 138) of the
// 276 x 295 face; the bezel's aperture is see-through so that the bowl and the
// card show inside it.
#include <cmath>
#include <numbers>
#include <string>

#include "art_heading_card.h"

namespace heading_card_art {
namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr Point C = faceCentre;

// The bezel: a golden band from the aperture to the outer edge.
constexpr double apertureRadius = 93.5; // the fixed index starts at its top, y 45
constexpr double bezelRadius = 137.5;   // outer diameter 275
constexpr double hubRadius = 13;

const Colour gold = rgb(214, 172, 84);
const Colour goldLight = rgb(250, 226, 150);
const Colour goldDark = rgb(120, 86, 30);
const Colour indexRed = rgb(206, 32, 28);
const Colour markDark = rgb(34, 28, 20);
const Colour cardBlue = rgb(28, 40, 128);
const Colour cardYellow = rgb(250, 218, 40);
const Colour captionBlue = rgb(48, 82, 196);

// Darker by `amount` (0 leaves the colour, 1 gives near-black paint).
Colour darker(Colour c, double amount) { return art::mix(c, rgb(12, 12, 12), amount); }

// Text turned with the dial so that its top points away from `centre`.
void radialText(cairo_t* cr, Point centre, double angle, double radius, const std::string& text, art::Font font,
                double size, Colour colour)
{
    art::turnedCaption(cr, art::polar(centre, radius, angle), angle, text, font, size, colour);
}

// A line from `radius1` to `radius2` along the dial direction `angle`
// (negative radii reach through the centre), round ends.
void radialLine(cairo_t* cr, Point centre, double angle, double radius1, double radius2, double width, Colour colour)
{
    const Point a = art::polar(centre, radius1, angle);
    const Point b = art::polar(centre, radius2, angle);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    art::setColour(cr, colour);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// ---- the background and its setting knob ------------------------------------

// The knob lies along x from 86 to 207 and y from 260 to 291: a mounting
// boss, a shaft and the knurled grip on the right.
void settingKnob(cairo_t* cr)
{
    const double axis = 276;
    auto cylinder = [&](double x0, double x1, double halfHeight, Colour light, Colour dark) {
        cairo_rectangle(cr, x0, axis - halfHeight, x1 - x0, 2 * halfHeight);
        art::fillLinear(cr, {0, axis - halfHeight}, {0, axis + halfHeight},
                        {{0, dark}, {0.3, light}, {0.55, art::mix(light, dark, 0.4)}, {1, darker(dark, 0.5)}});
    };
    // Boss under the bezel, the shaft, a collar, the grip.
    cylinder(86, 112, 12, rgb(150, 150, 154), rgb(54, 54, 58));
    cylinder(112, 170, 6.5, rgb(200, 200, 204), rgb(70, 70, 74));
    cylinder(170, 176, 10, rgb(176, 176, 180), rgb(60, 60, 64));
    cylinder(176, 208, 16, rgb(190, 190, 194), rgb(50, 50, 54));
    // Knurling across the grip and its chamfered end.
    for (double x = 178; x < 206.5; x += 2.5) {
        cairo_move_to(cr, x, axis - 15.2);
        cairo_line_to(cr, x, axis + 15.2);
    }
    cairo_set_line_width(cr, 0.9);
    art::setColour(cr, rgb(30, 30, 32, 0.75));
    cairo_stroke(cr);
    cairo_rectangle(cr, 205.5, axis - 16, 2.5, 32);
    art::setColour(cr, rgb(96, 96, 100));
    cairo_fill(cr);
}

} // namespace

// See-through but for the knob, and the maker's caption that the bowl covers.
void compassBackground(cairo_t* cr)
{
    art::caption(cr, {C.x, C.y - 14}, "КОМПАС", art::Font::sansBold, 22, captionBlue);
    art::caption(cr, {C.x, C.y + 16}, "ZP-4", art::Font::sansBold, 22, captionBlue);
    settingKnob(cr);
}

// Day: yellow-green, lit from the upper left with a shadow right of the
// centre, diameter 203. Night: diameter 207, dark at the top and brighter
// towards the bottom.
void bowl(cairo_t* cr, bool night)
{
    if (!night) {
        const double r = 101.5;
        cairo_arc(cr, C.x, C.y, r, 0, 2 * std::numbers::pi);
        art::fillRadial(cr, {C.x - 34, C.y - 36}, 4, C, r,
                        {{0, rgb(236, 244, 150)}, {0.45, rgb(190, 208, 82)}, {1, rgb(120, 142, 40)}}, art::Path::keep);
        art::fillLinear(cr, {C.x - 10, 0}, {C.x + r, 0},
                        {{0, rgb(40, 50, 10, 0)}, {0.55, rgb(40, 50, 10, 0.32)}, {1, rgb(30, 38, 8, 0.5)}});
    } else {
        const double r = 103.5;
        cairo_arc(cr, C.x, C.y, r, 0, 2 * std::numbers::pi);
        art::fillLinear(cr, {0, C.y - r}, {0, C.y + r},
                        {{0, rgb(26, 36, 20)}, {0.5, rgb(56, 78, 34)}, {1, rgb(112, 150, 60)}}, art::Path::keep);
        art::fillRadial(cr, C, r * 0.6, C, r, {{0, rgb(0, 0, 0, 0)}, {1, rgb(8, 12, 6, 0.55)}});
    }
}

// 155 x 155, centre (77, 77): north-south red, east-west and the diagonals
// yellow, each edged dark so it stands on the bowl; N red at the top, E, S
// and W dark blue. Upright at angle 0.
void compassCard(cairo_t* cr)
{
    const Point centre = {77.5, 77.5};
    const double reach = 54;
    for (double angle : {45.0, 135.0}) {
        radialLine(cr, centre, angle, -62, 62, 3.2, darker(goldDark, 0.4));
        radialLine(cr, centre, angle, -61.5, 61.5, 1.6, cardYellow);
    }
    radialLine(cr, centre, 90, -reach, reach, 4, darker(goldDark, 0.4));
    radialLine(cr, centre, 90, -reach + 0.5, reach - 0.5, 2.4, cardYellow);
    radialLine(cr, centre, 0, -reach, reach, 4, rgb(90, 10, 8));
    radialLine(cr, centre, 0, -reach + 0.5, reach - 0.5, 2.4, indexRed);

    struct Letter {
        double angle;
        const char* text;
        Colour colour;
    } letters[] = {{0, "N", indexRed}, {90, "E", cardBlue}, {180, "S", cardBlue}, {270, "W", cardBlue}};
    for (const Letter& l : letters) art::numeral(cr, centre, l.angle, 66, l.text, art::Font::sansBold, 17, l.colour);
}

// A golden band round a see-through aperture, a hub over the card's pivot
// and a red index at the top of the aperture (x 137 to 139, y 45 to 70).
void bezel(cairo_t* cr, bool night)
{
    const double shade = night ? 0.55 : 0.0;
    art::ring(cr, C, apertureRadius, bezelRadius, darker(gold, shade), darker(goldDark, shade));
    art::bezel(cr, C, apertureRadius + 34.5, bezelRadius - 0.5, darker(goldLight, shade), darker(goldDark, shade));
    art::bezel(cr, C, apertureRadius, apertureRadius + 34.5, darker(goldDark, shade), darker(goldLight, shade));
    art::domedDisc(cr, C, hubRadius, darker(rgb(176, 160, 138), shade), darker(rgb(84, 70, 58), shade));

    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 137, 45, 3, 26);
    art::setColour(cr, darker(indexRed, shade * 0.6));
    cairo_fill(cr);
    cairo_restore(cr);
}

// 256 x 256, centre (128, 128), marks 91 to 127 pixels out: a tick every 5
// degrees, the cardinal and intercardinal letters and the tens of degrees
// between them, turned with the ring; a red V at N; two parallel course lines
// through the centre along north-south. Black (see-through) elsewhere.
void courseRing(cairo_t* cr)
{
    const Point T = {128.5, 128.5};
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const bool labelled = degrees % 30 == 0 || degrees % 45 == 0;
        const double inner = labelled ? 113 : degrees % 10 == 0 ? 117 : 120;
        art::tick(cr, T, degrees, inner, 126, labelled ? 2.0 : 1.4, markDark);
    }
    struct Label {
        int degrees;
        const char* text;
        double size;
    } labels[] = {
        {0, "N", 13},    {30, "3", 12},    {45, "NE", 11},   {60, "6", 12},   {90, "E", 13},   {120, "12", 12},
        {135, "SE", 11}, {150, "15", 12},  {180, "S", 13},   {210, "21", 12}, {225, "SW", 11}, {240, "24", 12},
        {270, "W", 13},  {300, "30", 12},  {315, "NW", 11},  {330, "33", 12},
    };
    for (const Label& l : labels) radialText(cr, T, l.degrees, 104, l.text, art::Font::sansBold, l.size, markDark);

    // The index: a V pointing at the centre, just inside the N.
    const Point tip = art::polar(T, 91.5, 0);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, tip.x - 5.5, tip.y - 7.5);
    cairo_line_to(cr, tip.x - 2.5, tip.y - 7.5);
    cairo_line_to(cr, tip.x, tip.y - 3.5);
    cairo_line_to(cr, tip.x + 2.5, tip.y - 7.5);
    cairo_line_to(cr, tip.x + 5.5, tip.y - 7.5);
    cairo_close_path(cr);
    art::setColour(cr, indexRed);
    cairo_fill(cr);

    // Course lines 6 pixels either side of the north-south axis, across the aperture.
    for (double side : {-6.0, 6.0}) {
        cairo_move_to(cr, T.x + side, T.y - 90);
        cairo_line_to(cr, T.x + side, T.y + 90);
    }
    cairo_set_line_width(cr, 1.6);
    art::setColour(cr, rgb(244, 242, 232));
    cairo_stroke(cr);
}

// The ring's window: the disc of radius 126.5 about (138, 138).
void ringWindow(cairo_t* cr) { art::disc(cr, C, maskRadius, rgb(255, 255, 255)); }

// 60 x 24: a dark grey plate with two screws and the model designation.
void modelPlate(cairo_t* cr)
{
    art::roundedRectPath(cr, 0.5, 0.5, 59, 23, 4);
    art::fillLinear(cr, {0, 0}, {0, 24}, {{0, rgb(78, 80, 84)}, {1, rgb(44, 46, 50)}}, art::Path::keep);
    cairo_set_line_width(cr, 1);
    art::setColour(cr, rgb(112, 114, 118));
    cairo_stroke(cr);
    art::screw(cr, {6, 12}, 2.6, 30);
    art::screw(cr, {54, 12}, 2.6, -30);
    art::caption(cr, {30, 12}, "ZP-4", art::Font::sansBold, 12, rgb(200, 202, 206));
}

} // namespace heading_card_art
