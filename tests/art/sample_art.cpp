// A small art tool for the toolkit's own tests: a dial with gradients, text
// and several hundred colours, a 4-bit picture and a mask.
#include "art.h"

#include <array>

namespace {

// Draws three sample pictures and leaves their conversion and writing to art::run(), whose result
// becomes the exit code. Each row of the bitmaps table pairs a size with a callback that draws in
// pixels of that size. Within dial() order matters, as later shapes cover earlier ones.
void dial(cairo_t* cr)
{
    const art::Point c{80, 80};
    art::bezel(cr, c, 68, 78, art::metalLight, art::metalDark);
    art::ring(cr, c, 0, 68, art::rgb(60, 60, 64), art::dialBlack);
    art::band(cr, c, 56, 64, 120, 150, art::rgb(200, 30, 30));
    art::ticksEvery(cr, c, -135, 135, 27, 56, 66, 2, art::markingWhite);
    art::ticksEvery(cr, c, -135, 135, 9, 60, 66, 1, art::markingWhite);
    constexpr std::array labels = {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"};
    // Eleven labels 27 degrees apart fall on the major ticks: index 5, "10", is at -135 + 135 = 0,
    // straight up, and index 10 at 135.
    for (size_t i = 0; i < labels.size(); ++i)
        art::numeral(cr, c, -135 + 27.0 * double(i), 46, labels[i], art::Font::sansCondensedBold, 12,
                     art::markingWhite);
    art::caption(cr, {80, 112}, "об/мин", art::Font::sans, 10, art::markingWhite);
    art::screw(cr, {10, 10}, 6, 30);
    art::screw(cr, {150, 150}, 6, 120);
}

// The needle runs from x = 12 - 10 = 2 to 12 + 60 = 72, inside the width of 75.
void needle(cairo_t* cr) { art::needle(cr, {12, 8}, {.length = 60, .width = 5, .tipWidth = 1, .tail = 10}); }

void window(cairo_t* cr) { art::disc(cr, {40, 30}, 25, art::rgb(255, 255, 255)); }

const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = 160, .height = 160, .bitsPerPixel = 8, .draw = dial, .caption = "dial"},
    {.id = 0x1200, .width = 75, .height = 16, .bitsPerPixel = 4, .draw = needle, .caption = "needle, 4 bpp"},
    art::maskBitmap(0x2003, 80, 60, 4, window, "window mask"),
};

}  // namespace

int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
