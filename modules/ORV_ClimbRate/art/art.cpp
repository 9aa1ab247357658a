// Artwork of the vertical speed indicator, all on the pivot (75, 75) of the
// 150 x 172 case: the case (0x1000, a dark plate with a slotted screw in each
// corner, a bezel round an empty dark dial and below it a lobe carrying a
// slotted knob), the m/s face (0x1100, a graduation per m/s), the ft/min face
// (0x1103, a graduation per 100 ft/min) and the needle (0x1200, 87 x 13,
// pivot (30, 6)). Zero is at the left, climb runs clockwise over the top,
// descent anticlockwise under the bottom, and both full-scale ends meet at
// the right. The ticks and numerals stand where the needle's scale table
// makes it point.
#include "art.h"
#include "orv_climb_rate.h"

#include <array>
#include <span>
#include <utility>

namespace {

using art::Colour;
using art::Point;
using art::rgb;

constexpr int width = 150;
constexpr int height = 172;
constexpr Point pivot{75, 75};

// The needle's own scale table: face points, table units (m/s on the metric
// face, 200 ft/min on the imperial one).
const art::NeedleScale climbRate = art::needleScale(pivot, orv_climb_rate::climbRateNeedle);

// Radii, px from the pivot. The table's points lie at 65.
constexpr double bezelOuter = 74.5, bezelInner = 69;
constexpr double tickOuter = 66, shortTickInner = 60, longTickInner = 54;
constexpr double numeralRadius = 45;

constexpr Point knobCentre{75, 157};

// A cast lobe hanging from the bezel, with a knurled, slotted knob.
void knobLobe(cairo_t* cr)
{
    art::roundedRectPath(cr, 52, 120, 46, 50, 12);
    art::fillLinear(cr, {52, 0}, {98, 0}, {{0, {0.36, 0.37, 0.39}}, {0.4, {0.24, 0.25, 0.27}}, {1, {0.13, 0.13, 0.14}}},
                    art::Path::keep);
    art::setColour(cr, rgb(14, 14, 16));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    art::disc(cr, knobCentre, 11, rgb(16, 16, 18));
    art::domedDisc(cr, knobCentre, 10, art::metalMid, art::metalDark);
    art::ticksEvery(cr, knobCentre, 0, 345, 15, 8.2, 10, 0.9, rgb(40, 40, 44));
    art::screw(cr, knobCentre, 7, 20);
}

// The lobe lies under the bezel.
void instrumentCase(cairo_t* cr)
{
    art::casePlate(cr, width, height);
    knobLobe(cr);
    art::bezelledDial(cr, pivot, bezelInner, bezelOuter);
}

// `count` graduations round the whole dial, `perUnit` to a table unit, on
// the black dial; graduation k stands at k / perUnit and is long where
// `isLong(k)` says so. Full climb and full descent share the one at the right.
void graduations(cairo_t* cr, int count, double perUnit, bool (*isLong)(int))
{
    art::disc(cr, pivot, bezelInner, art::dialBlack);
    art::scaleTicks(cr, pivot, climbRate.rows, -count / 2 + 1, count / 2, 1 / perUnit, isLong,
                    {shortTickInner, tickOuter, 1.3}, {longTickInner, tickOuter, 2.4}, art::markingWhite);
}

// An arrow beside a direction caption: up (-1) or down (+1).
void arrow(cairo_t* cr, Point centre, int direction)
{
    const double tipY = centre.y + 5 * direction, baseY = centre.y - 5 * direction;
    cairo_move_to(cr, centre.x, baseY);
    cairo_line_to(cr, centre.x, tipY - 3 * direction);
    cairo_set_line_width(cr, 1.6);
    art::setColour(cr, art::markingWhite);
    cairo_stroke(cr);
    cairo_move_to(cr, centre.x, tipY);
    cairo_line_to(cr, centre.x - 3, tipY - 4 * direction);
    cairo_line_to(cr, centre.x + 3, tipY - 4 * direction);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void numerals(cairo_t* cr, std::span<const std::pair<double, const char*>> marks)
{
    for (const auto& [units, text] : marks)
        art::scaleNumeral(cr, climbRate, units, numeralRadius, text, art::Font::sansBold, 13, art::markingWhite);
}

// A graduation per m/s; numerals 0, 2 and 5 each way, 10 at the right.
void metricFace(cairo_t* cr)
{
    graduations(cr, 20, 1, [](int k) { return k == 0 || k == 2 || k == -2 || k % 5 == 0; });
    const std::pair<double, const char*> marks[] = {
        {0, "0"}, {2, "2"}, {5, "5"}, {10, "10"}, {-2, "2"}, {-5, "5"},
    };
    numerals(cr, marks);
    art::caption(cr, {52, 63}, "ПОДЪЁМ", art::Font::sansCondensedBold, 8, art::markingWhite);
    art::caption(cr, {52, 87}, "СПУСК", art::Font::sansCondensedBold, 8, art::markingWhite);
    art::caption(cr, {99, 58}, "м/сек", art::Font::sansBold, 9, art::markingWhite);
}

// A graduation per 100 ft/min, two to a table unit; numerals in hundreds of
// ft/min: 0, 5 and 10 each way, 20 at the right.
void imperialFace(cairo_t* cr)
{
    graduations(cr, 40, 2, [](int k) { return k % 5 == 0; });
    const std::pair<double, const char*> marks[] = {
        {0, "0"}, {2.5, "5"}, {5, "10"}, {10, "20"}, {-2.5, "5"}, {-5, "10"},
    };
    numerals(cr, marks);
    art::caption(cr, {47, 63}, "UP", art::Font::sansBold, 9, art::markingWhite);
    arrow(cr, {60, 63}, -1);
    art::caption(cr, {47, 87}, "DN", art::Font::sansBold, 9, art::markingWhite);
    arrow(cr, {60, 87}, 1);
    art::caption(cr, {99, 58}, "ft/min", art::Font::sansBold, 9, art::markingWhite);
}

// Pointing right along y = 6 from the pivot (30, 6): a white blade from x 42
// to the tip at x 86; behind it a dark tail and a boss on the pivot.
void climbRateNeedle(cairo_t* cr)
{
    const Point hub{30, 6};
    const Colour tail = rgb(56, 56, 60), tailEdge = rgb(128, 130, 134);

    cairo_move_to(cr, 3, hub.y - 3.2);
    cairo_line_to(cr, 43, hub.y - 1.8);
    cairo_line_to(cr, 43, hub.y + 1.8);
    cairo_line_to(cr, 3, hub.y + 3.2);
    cairo_close_path(cr);
    art::fillWithEdge(cr, tail, tailEdge, 0.6);

    art::bladePath(cr, hub.y, 42, 2, 79, 1, 86.8);
    art::setColour(cr, art::markingWhite);
    cairo_fill(cr);

    art::edgedDisc(cr, hub, 5.5, tail, 0.35, 0.7, tailEdge);
    art::domedDisc(cr, hub, 2, art::metalLight, art::metalMid);
}

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = width, .height = height, .bitsPerPixel = 8, .draw = instrumentCase,
     .caption = "case: plate, screws, bezel, knob lobe"},
    {.id = 0x1100, .width = width, .height = height, .bitsPerPixel = 8, .draw = metricFace,
     .caption = "m/s face: 20 graduations"},
    {.id = 0x1103, .width = width, .height = height, .bitsPerPixel = 8, .draw = imperialFace,
     .caption = "ft/min face: 40 graduations"},
    {.id = 0x1200, .width = 87, .height = 13, .bitsPerPixel = 8, .draw = climbRateNeedle,
     .caption = "needle, pivot (30, 6)"},
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
