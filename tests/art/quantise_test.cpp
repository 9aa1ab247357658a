// The see-through rules of quantised artwork, and the masks.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {
namespace {

using test::alphaAt;
using test::colourAt;
using test::drawn;

// Checks how a drawing with alpha becomes a palette image in which index 0 stands for untouched
// pixels. The tests draw on fresh surfaces through drawn(), convert them, and compare what comes
// out with the source's coverage, an expected colour or an earlier run. Table rows can carry their
// drawing as a callback; circle() gives antialiased edges and rainbowDisc() more colours than a
// palette can hold, which forces colours to be merged. Pictures go through quantise(), masks
// through thresholdMask(), which looks at coverage alone.
void circle(cairo_t* cr, double x, double y, double r, Colour c)
{
    cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
    setColour(cr, c);
    cairo_fill(cr);
}

// Far more than 256 colours: a hue sweep across a disc with a radial fade.
void rainbowDisc(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 120, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.1, 0.1);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.1, 1, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.2, 1);
    cairo_arc(cr, 60, 60, 55, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context keeps its own reference to the source, so this only gives up the one from the
    // create call.
    cairo_pattern_destroy(p);
    // Clear at the centre, 90% near-black at the rim: each hue is darkened by its distance, which
    // multiplies the number of colours.
    cairo_pattern_t* fade = cairo_pattern_create_radial(60, 60, 0, 60, 60, 55);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0.02, 0.02, 0.02, 0.9);
    // The path is built again because cairo_fill() cleared it.
    cairo_arc(cr, 60, 60, 55, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

struct BlackCase {
    const char* why;
    // Sets the palette's ceiling, black included: 256 entries at 8 bits, 16 at 4.
    int bitsPerPixel;
    std::function<void(cairo_t*)> draw;
};

// What decides is coverage, not colour: white at 1% has an alpha of about 3 out of 255, so it may
// not get index 0 although it looks almost black.
const BlackCase blackCases[] = {
    {"antialiased white circle", 8, [](cairo_t* cr) { circle(cr, 40.3, 30.7, 21.4, rgb(255, 255, 255)); }},
    {"dark grey circle: its faint edge composites to almost black", 8,
     [](cairo_t* cr) { circle(cr, 40.3, 30.7, 21.4, rgb(20, 20, 20)); }},
    {"pure black paint must not punch a hole", 8, [](cairo_t* cr) { circle(cr, 40.5, 30.5, 20, rgb(0, 0, 0)); }},
    {"paint at 1% coverage is visible, not see-through", 8,
     [](cairo_t* cr) { circle(cr, 40, 30, 20, rgb(255, 255, 255, 0.01)); }},
    {"hundreds of colours into 255 entries", 8, rainbowDisc},
    {"hundreds of colours into 15 entries", 4, rainbowDisc},
    {"nothing drawn: all see-through", 8, [](cairo_t*) {}},
    {"opaque throughout: black stays reserved", 8,
     [](cairo_t* cr) {
         // Black at full alpha covers every pixel, so none may come out as index 0, yet entry 0
         // must still be there.
         cairo_set_source_rgb(cr, 0, 0, 0);
         cairo_paint(cr);
         circle(cr, 40, 30, 20, rgb(200, 30, 30));
     }},
    {"opaque throughout at 4 bits", 4,
     [](cairo_t* cr) {
         setColour(cr, rgb(40, 40, 40));
         cairo_paint(cr);
         rainbowDisc(cr);
     }},
};

TEST(Quantise, SeeThroughIsExactlyBlackAndNothingElseIs)
{
    for (const BlackCase& c : blackCases) {
        SCOPED_TRACE(c.why);
        auto surface = drawn(120, 120, c.draw);
        const IndexedImage image = quantise(surface.get(), c.bitsPerPixel);
        ASSERT_FALSE(image.palette.empty());
        EXPECT_LE(image.palette.size(), size_t(1) << c.bitsPerPixel);
        EXPECT_EQ(image.palette[0], seeThrough) << "entry 0 is the see-through black";
        // A second black entry would make the pixels using it indistinguishable from see-through
        // ones.
        for (size_t e = 1; e < image.palette.size(); ++e)
            EXPECT_NE(image.palette[e], seeThrough) << "entry " << e << " is black";
        int holes = 0, fringe = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const bool seeThroughPixel = alphaAt(surface.get(), x, y) == 0;
                // One byte per pixel, row after row without padding, at 4 bits as well.
                const uint8_t index = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
                // Counted, so a bad image gives one failure instead of one for each of its 14400
                // pixels.
                holes += !seeThroughPixel && index == 0;
                fringe += seeThroughPixel && index != 0;
            }
        EXPECT_EQ(holes, 0) << "drawn pixels that came out see-through";
        EXPECT_EQ(fringe, 0) << "see-through pixels that came out visible";
    }
}

struct ColourCase {
    const char* why;
    Colour paint;
    Rgb expected;
};

// Flat paint over the whole face comes out as the paint over black.
const ColourCase colourCases[] = {
    {"opaque white", rgb(255, 255, 255), {255, 255, 255}},
    {"opaque amber", rgb(230, 140, 20), {230, 140, 20}},
    {"white at half cover: mid grey over black", rgb(255, 255, 255, 0.5), {128, 128, 128}},
    {"dark grey paint keeps its grey", rgb(20, 20, 20), {20, 20, 20}},
    {"pure black paint lifted to the darkest visible colour", rgb(0, 0, 0), {1, 1, 1}},
};

TEST(Quantise, VisibleColourIsPaintOverBlack)
{
    for (const ColourCase& c : colourCases) {
        SCOPED_TRACE(c.why);
        auto surface = drawn(16, 16, [&](cairo_t* cr) {
            setColour(cr, c.paint);
            cairo_paint(cr);
        });
        const Rgb got = colourAt(quantise(surface.get(), 8), 5, 5);
        // Cairo stores colour already multiplied by alpha, which is the paint over black. White at
        // half cover is 127.5 in exact terms, so rounding may go either way; hence the margin of
        // 1.
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
    }
}

TEST(Quantise, SameDrawingSameBytes)
{
    // Repeats the whole chain from an empty surface, text included, so anything that varies
    // between runs would show in the bytes.
    auto once = [] {
        auto surface = drawn(150, 150, [](cairo_t* cr) {
            rainbowDisc(cr);
            caption(cr, {60, 60}, "ВКЛ 123", Font::sansBold, 14, markingWhite);
        });
        return encodeBmp(quantise(surface.get(), 8));
    };
    const std::vector<uint8_t> first = once();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(once(), first) << "run " << i;
}

struct LimitCase {
    const char* why;
    int colours;
    std::function<void(cairo_t*)> draw;
};

const LimitCase limitCases[] = {
    {"hundreds of colours into 118, see-through among them", 118, rainbowDisc},
    {"hundreds of colours into 118, opaque throughout", 118,
     [](cairo_t* cr) {
         setColour(cr, rgb(40, 40, 40));
         cairo_paint(cr);
         rainbowDisc(cr);
     }},
    {"two colours: black and one more", 2, rainbowDisc},
};

// A palette of n colours counts the see-through black among them.
TEST(Quantise, KeepsToTheColoursAsked)
{
    for (const LimitCase& c : limitCases) {
        SCOPED_TRACE(c.why);
        auto surface = drawn(120, 120, c.draw);
        const IndexedImage image = quantise(surface.get(), 8, c.colours);
        EXPECT_LE(image.palette.size(), size_t(c.colours));
        EXPECT_GE(image.palette.size(), size_t(2));
        EXPECT_EQ(image.palette[0], seeThrough);
        EXPECT_LT(*std::max_element(image.pixels.begin(), image.pixels.end()), c.colours);
    }
    // Nothing is drawn, so the refusals come from the arguments alone: 4 bits address 16 entries
    // and 8 bits 256.
    auto surface = drawn(4, 4, [](cairo_t*) {});
    EXPECT_THROW(quantise(surface.get(), 4, 118), Error) << "118 colours at 4 bits";
    EXPECT_THROW(quantise(surface.get(), 8, 257), Error) << "257 colours at 8 bits";
}

TEST(Quantise, RejectsOtherDepths)
{
    auto surface = drawn(4, 4, [](cairo_t*) {});
    EXPECT_THROW(quantise(surface.get(), 24), Error);
    // A depth of 1 is refused even though a mask has just two colours.
    EXPECT_THROW(thresholdMask(surface.get(), 1), Error);
}

// Coverage of a single pixel against the mask it gives.
struct MaskCase {
    uint8_t alpha;
    uint8_t expectedIndex;
    const char* why;
};

// 127 / 255 is about 0.498 and 128 / 255 about 0.502, so those two rows stand on either side of
// one half.
const MaskCase maskCases[] = {
    {0, 0, "untouched"},
    {1, 0, "faintest edge"},
    {127, 0, "just under half"},
    {128, 1, "half covered"},
    {255, 1, "fully covered"},
};

TEST(ThresholdMask, TwoColoursSplitAtHalfCover)
{
    for (const int bpp : {4, 8}) {
        for (const MaskCase& c : maskCases) {
            SCOPED_TRACE(std::string(c.why) + " at " + std::to_string(bpp) + " bpp");
            // Only the middle pixel of three is painted; its neighbours must stay 0 in every case.
            auto surface = drawn(3, 1, [&](cairo_t* cr) {
                // Red paint: the mask ignores colour and reads coverage only.
                cairo_set_source_rgba(cr, 1, 0, 0, c.alpha / 255.0);
                cairo_rectangle(cr, 1, 0, 1, 1);
                cairo_fill(cr);
            });
            // Confirms that the alpha survived the trip through a double; otherwise the row would
            // test another value.
            ASSERT_EQ(alphaAt(surface.get(), 1, 0), c.alpha);
            const IndexedImage mask = thresholdMask(surface.get(), bpp);
            EXPECT_EQ(mask.palette, (std::vector<Rgb>{seeThrough, maskColour}));
            EXPECT_EQ(mask.bitsPerPixel, bpp);
            EXPECT_EQ(mask.pixels, (std::vector<uint8_t>{0, c.expectedIndex, 0}));
        }
    }
}

}  // namespace
}  // namespace art
