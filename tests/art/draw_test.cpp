// Dial geometry and text placement.
#include "test_support.h"

#include <cairo-ft.h>
#include <gtest/gtest.h>

#include <cmath>

namespace art {
namespace {

using test::alphaAt;
using test::drawn;

// Checks angle arithmetic, the placing of ticks and captions, glyph coverage and a needle's
// outline without any reference picture. The geometry tests compare plain numbers to within 1e-9.
// The drawing tests paint a transparent surface through drawn() and read coverage back with
// alphaAt(), either at probe points found with polar() or as the box that inkBox() puts round the
// inked pixels. So the tick tests lean on polar(), which the first geometry test checks as the
// inverse of directionFrom().
struct DirectionCase {
    Point target;
    double expected;
    const char* why;
};

// Targets are seen from the pivot (75, 75) with y growing downwards, so a smaller y is up. In the
// last row the target is 1 left and 64 up: atan2(1, 64) is about 0.895 degrees, giving about
// 359.105.
const DirectionCase directionCases[] = {
    {{75, 11}, 0, "straight up: the airspeed zero row"},
    {{140, 75}, 90, "right"},
    {{75, 140}, 180, "down"},
    {{10, 75}, 270, "left"},
    {{25, 25}, 315, "up and left"},
    {{125, 125}, 135, "down and right"},
    {{74, 11}, 360 - std::atan2(1, 64) * 180 / std::numbers::pi, "just left of up: near 360, not negative"},
};

TEST(Geometry, DirectionFromPivotClockwiseFromUp)
{
    for (const DirectionCase& c : directionCases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(directionFrom({75, 75}, c.target), c.expected, 1e-9);
        // polar() is its inverse.
        const double r = std::hypot(c.target.x - 75, c.target.y - 75);
        const Point back = polar({75, 75}, r, c.expected);
        EXPECT_NEAR(back.x, c.target.x, 1e-9);
        EXPECT_NEAR(back.y, c.target.y, 1e-9);
    }
}

// A full-turn scale whose first and last rows share the point to the right.
const ScaleRow fullTurn[] = {
    {{140, 75}, -10}, {{75, 140}, -5}, {{10, 75}, 0}, {{75, 10}, 5}, {{140, 75}, 10},
};
// The rows of fullTurn in reverse, so the angle of a value must not depend on which end of the
// table comes first.
const ScaleRow fullTurnDownwards[] = {
    {{140, 75}, 10}, {{75, 10}, 5}, {{10, 75}, 0}, {{75, 140}, -5}, {{140, 75}, -10},
};
// Rows only 20 degrees apart stepping counter-clockwise.
const ScaleRow counterClockwise[] = {
    {{75, 10}, 0}, {polar({75, 75}, 60, -20), 1}, {polar({75, 75}, 60, -40), 2},
};

struct ScaleCase {
    std::span<const ScaleRow> rows;
    double value;
    // Not wrapped into 0..360: 450 and 90 are the same direction but different answers, and angles
    // below 0 occur too.
    double expected;
    const char* why;
};

// Rows of fullTurn lie 5 units and 90 degrees apart, running 90, 180, 270, 360, 450. Value 2.5 is
// halfway from 0 (270) to 5 (360), hence 315.
const ScaleCase scaleCases[] = {
    {fullTurn, -10, 90, "first row: right"},
    {fullTurn, 10, 450, "last row on the same point is a whole turn on"},
    {fullTurn, 0, 270, "a row in the middle"},
    {fullTurn, 2.5, 315, "halfway between rows, in proportion to the value"},
    {fullTurn, -20, 90, "below the table: the first row"},
    {fullTurn, 30, 450, "above the table: the last row"},
    {fullTurn, std::nan(""), 90, "not a number: the lowest row"},
    {fullTurnDownwards, std::nan(""), 90, "not a number: the lowest row, here the last"},
    {fullTurnDownwards, -10, 90, "rows in decreasing order give the same angles"},
    {fullTurnDownwards, 10, 450, "... at both ends"},
    {fullTurnDownwards, 2.5, 315, "... and between rows"},
    {counterClockwise, 2, -40, "steps are taken the shorter way, here counter-clockwise"},
    {counterClockwise, 1.5, -30, "between counter-clockwise rows"},
    {{}, 5, 0, "empty table"},
};

TEST(Geometry, ScaleAngleFollowsTheTable)
{
    for (const ScaleCase& c : scaleCases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(scaleAngle({75, 75}, c.rows, c.value), c.expected, 1e-9);
    }
}

TEST(Dial, TicksEveryIncludesBothEnds)
{
    const Point centre{50, 50};
    auto surface = drawn(100, 100, [&](cairo_t* cr) { ticksEvery(cr, centre, -60, 60, 30, 30, 45, 2, markingWhite); });
    struct Probe {
        double angle;
        bool inked;
    };
    for (const Probe p : {Probe{-60, true}, {-45, false}, {-30, true}, {0, true}, {15, false}, {60, true},
                          {90, false}}) {
        SCOPED_TRACE(p.angle);
        // Radius 38 falls inside the ticks' 30 to 45, and the angles -45 and 15 fall midway
        // between ticks 30 degrees apart.
        const Point at = polar(centre, 38, p.angle);
        EXPECT_EQ(alphaAt(surface.get(), int(at.x), int(at.y)) > 128, p.inked);
    }
}

TEST(Dial, ScaleTicksStandWhereTheTablePointsForEachValue)
{
    // Ticks k = -3 .. 3 at 2.5 units apart on the full-turn table: 18 degrees
    // per unit clockwise from 0 at the left; the middle one long.
    const Point pivot{75, 75};
    auto surface = drawn(150, 150, [&](cairo_t* cr) {
        // Ticks for which the lambda is true take the second style, radius 30 to 60; the rest take
        // 50 to 60. A probe at 55 therefore meets both kinds and one at 35 only the long kind.
        scaleTicks(cr, pivot, fullTurn, -3, 3, 2.5, [](int k) { return k == 0; }, {50, 60, 2}, {30, 60, 2},
                   markingWhite);
    });
    struct Probe {
        double angle, radius;
        bool inked;
        const char* why;
    } probes[] = {
        {270, 55, true, "k = 0, value 0: the left"},
        {270, 35, true, "k = 0 is long"},
        {315, 55, true, "k = 1, value 2.5: 45 degrees on"},
        {315, 35, false, "k = 1 is short"},
        {0, 55, true, "k = 2, value 5: the top"},
        {45, 55, true, "k = 3, value 7.5"},
        {90, 55, false, "no k = 4: the scale's end stays bare"},
        {225, 55, true, "k = -1, value -2.5"},
        {135, 55, true, "k = -3, value -7.5"},
        {292.5, 55, false, "nothing between two ticks"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.why);
        const Point at = polar(pivot, p.radius, p.angle);
        EXPECT_EQ(alphaAt(surface.get(), int(at.x), int(at.y)) > 128, p.inked);
    }
}

// Bounding box of the inked pixels.
struct Box {
    // Inverted at the start, so the first inked pixel sets all four sides. With no ink right stays
    // -1, which the caption test checks before it takes a centre.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Pixels at alpha 100 or less are ignored, so faint antialiased edges don't widen the box.
Box inkBox(cairo_surface_t* s)
{
    Box b;
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            if (alphaAt(s, x, y) > 100) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

struct CaptionCase {
    const char* text;
    Font font;
    const char* why;
};

const CaptionCase captionCases[] = {
    {"ON", Font::sansBold, "capitals: centred both ways"},
    {"180", Font::sans, "numerals"},
    {"ОТКЛ", Font::sansCondensed, "Cyrillic capitals"},
    {"H", Font::serif, "serif"},
};

TEST(Text, CaptionCentredOnThePoint)
{
    for (const CaptionCase& c : captionCases) {
        SCOPED_TRACE(c.why);
        auto surface = drawn(100, 60, [&](cairo_t* cr) { caption(cr, {50, 30}, c.text, c.font, 20, markingWhite); });
        const Box b = inkBox(surface.get());
        ASSERT_GE(b.right, 0) << "nothing drawn";
        // The sides are inclusive, so the 1 turns pixel numbers into edges: columns 40 to 59 have
        // their centre at (40 + 59 + 1) / 2 = 50.
        EXPECT_NEAR((b.left + b.right + 1) / 2.0, 50, 1.0);
        EXPECT_NEAR((b.top + b.bottom + 1) / 2.0, 30, 1.0);
    }
}

TEST(Text, EveryFontHasTheCyrillicAndLatinGlyphs)
{
    const char* text = "ВКЛ ОТКЛ км/ч ON OFF 0123456789";
    auto surface = drawn(8, 8, [](cairo_t*) {});
    cairo_t* cr = createContext(surface.get());
    for (const Font font : {Font::sans, Font::sansBold, Font::sansCondensed, Font::sansCondensedBold, Font::serif,
                            Font::serifBold}) {
        SCOPED_TRACE(int(font));
        selectFont(cr, font, 12);
        // A null pointer asks cairo to allocate the array, which cairo_glyph_free() must release.
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        ASSERT_EQ(cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, text, -1, &glyphs, &count,
                                                   nullptr, nullptr, nullptr),
                  CAIRO_STATUS_SUCCESS);
        int missing = 0;
        for (int i = 0; i < count; ++i)
            missing += glyphs[i].index == 0;
        EXPECT_EQ(missing, 0) << "glyphs drawn as the missing-glyph box";
        cairo_glyph_free(glyphs);
    }
    cairo_destroy(cr);
}

TEST(Shapes, NeedleLiesAlongPlusXFromThePivot)
{
    const NeedleShape shape{.length = 40, .width = 4, .tipWidth = 1, .tail = 10, .tailWidth = 5, .bossRadius = 4,
                            .capRadius = 0};
    auto surface = drawn(60, 20, [&](cairo_t* cr) { needle(cr, {12, 10}, shape); });
    const Box b = inkBox(surface.get());
    // The pivot is at x = 12: the tail reaches back 10 to 2, the tip forward 40 to 52, so the last
    // pixel is 51.
    EXPECT_EQ(b.left, 2) << "tail end";
    EXPECT_EQ(b.right, 51) << "tip";
    // The boss of radius 4 round y = 10 spans 6 to 14, so rows 6 and 13 are its outermost.
    EXPECT_LE(b.top, 6);
    EXPECT_GE(b.bottom, 13);
    EXPECT_EQ(alphaAt(surface.get(), 45, 5), 0) << "nothing above the blade";
}

}  // namespace
}  // namespace art
