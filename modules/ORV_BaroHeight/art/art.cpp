// Artwork of the two-hand altimeter. Pixels of each bitmap, origin top left;
// a point (x, y) is the corner of pixel (x, y), so the dial centre (150, 150)
// of the 300 x 365 case and faces is the middle of the 300-pixel square and
// the card's centre (128, 128) the middle of its 256-pixel square.
//
// The case (0x1000) is the plate, bezel, screws and setting knob; the card
// (0x2000) turns behind the face's window and shows through the mask 0x2003;
// the faces (0x3000 metres, 0x3003 feet) are opaque dial discs with a
// see-through window right of the centre; the marks (0x4000, 0x5000) and the
// hands (0x6000, 0x7000) lie along +x from their pivots.
#include "art.h"

#include <cmath>
#include <string>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int gaugeWidth  = 300;
constexpr int gaugeHeight = 365;
constexpr Point dialCentre{150, 150};
constexpr double dialRadius = 127;

// The face's window, x 227 to 267 and y 135 to 165, and its index on y 150.
constexpr double windowLeft = 227, windowRight = 267, windowTop = 135, windowBottom = 165;
constexpr double indexTipX = 257;

// The card: its centre lies on the dial centre, so a card point (128 + r,
// 128) stands at (150 + r, 150) when the card is not turned. The graduation
// of the set pressure is turned to the right of the centre, into the window:
// cardAngle = (p - 760) x 3 turns the card counter-clockwise by exactly the
// angle by which p is drawn clockwise of 760.
constexpr Point cardCentre{128, 128};
constexpr double cardRadius = 124;
constexpr double cardTickOuter = 116, cardTickInner = 106, cardTickInnerFive = 100;
constexpr double cardNumeralRadius = 90;
constexpr int cardLowest = 710, cardHighest = 810;

// Dial direction (degrees clockwise from up) of p mm Hg on the card: 730 at
// the top, 760 at the right, 790 at the bottom, 3 degrees per millimetre.
constexpr double cardDirection(double mmHg) { return 90 + (mmHg - 760) * 3; }

static_assert(cardDirection(730) == 0 && cardDirection(760) == 90 && cardDirection(790) == 180);
// 810 and 710 leave a 60-degree gap on the left.
static_assert(cardDirection(cardLowest) + 360 - cardDirection(cardHighest) == 60);
// The 760 graduation, untouched, runs from x 150 + 100 to 150 + 116 on y 150:
// inside the window and under the index tip.
static_assert(dialCentre.x - cardCentre.x == 22 && dialCentre.y - cardCentre.y == 22);
static_assert(dialCentre.x + cardTickInnerFive >= windowLeft && dialCentre.x + cardTickOuter <= windowRight);
static_assert(indexTipX > dialCentre.x + cardTickInner && indexTipX < dialCentre.x + cardTickOuter);
// The numeral 760 is centred at x 240, inside the window.
static_assert(dialCentre.x + cardNumeralRadius > windowLeft + 10 && dialCentre.x + cardNumeralRadius < windowRight - 10);

const Colour plateColour = rgb(26, 26, 28);
const Colour plateEdge   = rgb(64, 65, 68);
const Colour dialGrey    = rgb(44, 45, 47);
const Colour cardGrey    = rgb(34, 34, 36);
const Colour bladeWhite  = rgb(240, 240, 232);
const Colour tailGrey    = rgb(70, 70, 74);

// --- case ----------------------------------------------------------------

// The square plate with the lobe below it, as one path per part.
void plateParts(cairo_t* cr)
{
    art::roundedRectPath(cr, 3, 3, 294, 294, 20);
    art::roundedRectPath(cr, 98, 240, 104, 122, 34);
}

void setKnob(cairo_t* cr)
{
    constexpr Point centre{150, 315};
    constexpr double radius = 27;
    // Shadow, knurled rim, domed head.
    art::disc(cr, {centre.x + 2, centre.y + 3}, radius + 1, rgb(12, 12, 13, 0.7));
    art::disc(cr, centre, radius, art::metalDark);
    art::ticksEvery(cr, centre, 0, 354, 6, radius - 4, radius - 0.5, 1.4, art::metalMid);
    art::domedDisc(cr, centre, radius - 5, rgb(196, 198, 202), rgb(78, 80, 84));
    art::arc(cr, centre, radius - 5, 0, 360, 0.8, rgb(40, 40, 44));
    // The slot across the head.
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rectangle(cr, -(radius - 7), -2.5, 2 * (radius - 7), 5);
    art::setColour(cr, rgb(30, 30, 32));
    cairo_fill(cr);
    cairo_rectangle(cr, -(radius - 8), 2, 2 * (radius - 8), 0.8);
    art::setColour(cr, rgb(150, 152, 156));
    cairo_fill(cr);
    cairo_restore(cr);
}

void instrumentCase(cairo_t* cr)
{
    // Outline both parts, then fill over the inner halves so the seam vanishes.
    plateParts(cr);
    cairo_set_line_width(cr, 3);
    art::setColour(cr, plateEdge);
    cairo_stroke(cr);
    plateParts(cr);
    art::setColour(cr, plateColour);
    cairo_fill(cr);

    // The dial area, with the instrument's name and model; the face covers it.
    art::disc(cr, dialCentre, dialRadius + 1, rgb(36, 36, 38));
    art::caption(cr, {150, 120}, "ВЫСОТОМЕР", art::Font::sansBold, 20, art::markingWhite);
    art::caption(cr, {150, 170}, "ВБ-2", art::Font::sansBold, 26, art::markingWhite);

    art::bezel(cr, dialCentre, dialRadius, 142, art::metalLight, art::metalDark);
    art::arc(cr, dialCentre, 137, 0, 360, 0.8, rgb(90, 92, 96, 0.8));

    // Each screw sits in a dark countersink.
    for (const Point at : {Point{24, 24}, Point{276, 24}, Point{24, 276}, Point{276, 276}})
        art::disc(cr, at, 12, rgb(18, 18, 20));
    art::cornerScrews(cr, {24, 24}, {276, 276}, 10, {35, -20, 70, 10});
    setKnob(cr);
}

// --- pressure card -------------------------------------------------------

void pressureCard(cairo_t* cr)
{
    art::edgedDisc(cr, cardCentre, cardRadius, cardGrey, 0.6, 1.2, rgb(70, 70, 74));
    art::arc(cr, cardCentre, cardTickOuter + 0.5, cardDirection(cardLowest), cardDirection(cardHighest), 1,
             art::markingWhite);

    for (int p = cardLowest; p <= cardHighest; ++p) {
        const double angle = cardDirection(p);
        const bool five = p % 5 == 0;
        art::tick(cr, cardCentre, angle, five ? cardTickInnerFive : cardTickInner, cardTickOuter, five ? 1.8 : 1.1,
                  art::markingWhite);
        // Each numeral stands upright when its graduation is turned to the index.
        if (five)
            art::turnedCaption(cr, art::polar(cardCentre, cardNumeralRadius, angle), angle - 90, std::to_string(p),
                          art::Font::sansCondensedBold, 11, art::markingWhite);
    }

    // Crosshair at the centre.
    cairo_move_to(cr, cardCentre.x - 14, cardCentre.y);
    cairo_line_to(cr, cardCentre.x + 14, cardCentre.y);
    cairo_move_to(cr, cardCentre.x, cardCentre.y - 14);
    cairo_line_to(cr, cardCentre.x, cardCentre.y + 14);
    cairo_set_line_width(cr, 1);
    art::setColour(cr, rgb(200, 200, 196));
    cairo_stroke(cr);
}

// Laid at (100, 100): the first area covers the window and index (gauge x 223
// to 273, y 115 to 184), the second lies under the opaque face below the
// dial centre.
void cardMask(cairo_t* cr)
{
    cairo_rectangle(cr, 123, 15, 51, 70);
    cairo_rectangle(cr, 5, 115, 90, 40);
    art::setColour(cr, rgb(255, 255, 255));
    cairo_fill(cr);
}

// --- faces ---------------------------------------------------------------

// `unitCaption` names the unit of the numerals' thousands.
void face(cairo_t* cr, const char* unitCaption)
{
    art::edgedDisc(cr, dialCentre, dialRadius, dialGrey, 0.7, 1.4, rgb(72, 73, 76));

    // Fifty graduations, five to each numeral; numerals 0 to 9 clockwise, 0 at the top.
    art::ticksEvery(cr, dialCentre, 0, 352.8, 7.2, 118, 125, 1.4, art::markingWhite);
    art::ticksEvery(cr, dialCentre, 0, 324, 36, 108, 125, 3, art::markingWhite);
    for (int k = 0; k < 10; ++k)
        art::numeral(cr, dialCentre, 36.0 * k, 95, std::to_string(k), art::Font::sansBold, 24, art::markingWhite);

    art::caption(cr, {150, 98}, "ВЫСОТА", art::Font::sansBold, 14, art::markingWhite);
    art::caption(cr, {150, 206}, unitCaption, art::Font::sansBold, 14, art::markingWhite);

    // The window onto the card, framed, and the index pointing into it from
    // its right edge.
    cairo_rectangle(cr, windowLeft - 1.5, windowTop - 1.5, windowRight - windowLeft + 3, windowBottom - windowTop + 3);
    art::setColour(cr, rgb(120, 122, 126));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, windowLeft, windowTop, windowRight - windowLeft, windowBottom - windowTop);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, indexTipX, dialCentre.y);
    cairo_line_to(cr, windowRight + 2, dialCentre.y - 5);
    cairo_line_to(cr, windowRight + 2, dialCentre.y + 5);
    cairo_close_path(cr);
    art::setColour(cr, bladeWhite);
    cairo_fill(cr);
}

// --- marks and hands -----------------------------------------------------

void triangle(cairo_t* cr, Point tip, double baseX, double halfBase)
{
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, baseX, tip.y - halfBase);
    cairo_line_to(cr, baseX, tip.y + halfBase);
    cairo_close_path(cr);
    art::setColour(cr, bladeWhite);
    cairo_fill(cr);
}

// Pivot (0, 7); a small triangle from x 74 pointing outward to x 84.
void innerMark(cairo_t* cr) { triangle(cr, {84, 7}, 74, 4.5); }

// Pivot (0, 7); a triangle from the end at x 127 pointing inward to x 115.
void outerMark(cairo_t* cr) { triangle(cr, {115, 7}, 127, 5.5); }

// A white blade from the pivot, widening or narrowing to a shoulder, then
// tapering to its point; outlined so it stands out on the white numerals.
void blade(cairo_t* cr, Point pivot, double halfWidth, double shoulderX, double shoulderHalfWidth, double tipX)
{
    art::bladePath(cr, pivot.y, pivot.x, halfWidth, shoulderX, shoulderHalfWidth, tipX);
    art::fillWithEdge(cr, bladeWhite, rgb(120, 120, 116), 0.6);
}

// A dark tail from the pivot back to `endX`.
void tail(cairo_t* cr, Point pivot, double halfWidth, double endX, double endHalfWidth)
{
    cairo_move_to(cr, pivot.x, pivot.y - halfWidth);
    cairo_line_to(cr, endX, pivot.y - endHalfWidth);
    cairo_line_to(cr, endX, pivot.y + endHalfWidth);
    cairo_line_to(cr, pivot.x, pivot.y + halfWidth);
    cairo_close_path(cr);
    art::setColour(cr, tailGrey);
    cairo_fill(cr);
}

void boss(cairo_t* cr, Point centre, double radius)
{
    art::edgedDisc(cr, centre, radius, tailGrey, 0.5, 0.8, rgb(104, 104, 108));
}

// Pivot (30, 15); a broad blade ending in a point at x 100.
void shortHand(cairo_t* cr)
{
    constexpr Point pivot{30, 15};
    tail(cr, pivot, 4, 4, 5.5);
    blade(cr, pivot, 4, 78, 6.5, 100.5);
    boss(cr, pivot, 9);
    art::domedDisc(cr, pivot, 4.5, rgb(200, 202, 206), rgb(90, 92, 96));
}

// Pivot (55, 10); a narrow blade ending in a point at x 169, a tail with a
// counterweight boss and the pivot boss.
void longHand(cairo_t* cr)
{
    constexpr Point pivot{55, 10};
    tail(cr, pivot, 2, 3, 2);
    blade(cr, pivot, 2.2, 150, 1.7, 169.5);
    boss(cr, {18, pivot.y}, 6.5);
    boss(cr, pivot, 8);
    art::domedDisc(cr, pivot, 3.5, rgb(200, 202, 206), rgb(90, 92, 96));
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = gaugeWidth, .height = gaugeHeight, .bitsPerPixel = 8, .draw = instrumentCase,
     .caption = "case: plate, bezel, screws, setting knob"},
    {.id = 0x2000, .width = 256, .height = 256, .bitsPerPixel = 8, .draw = pressureCard,
     .caption = "pressure card 710-810 mm Hg, 760 at the right"},
    art::maskBitmap(0x2003, 180, 160, 8, cardMask, "card window mask, laid at (100, 100)"),
    {.id = 0x3000, .width = gaugeWidth, .height = gaugeHeight, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { face(cr, "КМ"); }, .caption = "metre face"},
    {.id = 0x3003, .width = gaugeWidth, .height = gaugeHeight, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { face(cr, "ФУТЫ"); }, .caption = "feet face"},
    {.id = 0x4000, .width = 84, .height = 14, .bitsPerPixel = 8, .draw = innerMark,
     .caption = "inner mark, pivot (0, 7)"},
    {.id = 0x5000, .width = 127, .height = 14, .bitsPerPixel = 8, .draw = outerMark,
     .caption = "outer mark, pivot (0, 7)"},
    {.id = 0x6000, .width = 101, .height = 30, .bitsPerPixel = 8, .draw = shortHand,
     .caption = "short hand, pivot (30, 15)"},
    {.id = 0x7000, .width = 170, .height = 21, .bitsPerPixel = 8, .draw = longHand,
     .caption = "long hand, pivot (55, 10)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
