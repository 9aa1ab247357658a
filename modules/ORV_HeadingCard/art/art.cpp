// The bitmaps of the compass (0x1000 to 0x1700) and of the deviation
// indicator (0x1800 to 0x2100).
#include "art_heading_card.h"

namespace {

using namespace heading_card_art;
using art::rgb;

// clang-format off
const art::Bitmap bitmaps[] = {
    {.id = 0x1000, .width = faceWidth, .height = faceHeight, .bitsPerPixel = 8, .draw = compassBackground,
     .caption = "background: caption under the bowl, setting knob"},
    {.id = 0x1100, .width = faceWidth, .height = faceHeight, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { bowl(cr, false); }, .caption = "day bowl, diameter 203"},
    {.id = 0x1200, .width = faceWidth, .height = faceHeight, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { bowl(cr, true); }, .caption = "night bowl, diameter 207"},
    {.id = 0x1300, .width = 155, .height = 155, .bitsPerPixel = 8, .draw = compassCard,
     .caption = "card, pivot (77, 77)"},
    {.id = 0x1400, .width = faceWidth, .height = faceHeight, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { bezel(cr, false); }, .caption = "day bezel with the fixed index"},
    {.id = 0x1500, .width = faceWidth, .height = faceHeight, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { bezel(cr, true); }, .caption = "night bezel"},
    {.id = 0x1600, .width = 256, .height = 256, .bitsPerPixel = 8, .draw = courseRing,
     .caption = "course ring, centre (128, 128)"},
    art::maskBitmap(0x1601, faceWidth, faceHeight, 4, ringWindow, "course ring window, radius 126.5"),
    {.id = 0x1700, .width = 60, .height = 24, .bitsPerPixel = 8, .draw = modelPlate,
     .caption = "model plate over the readout"},
    {.id = 0x1800, .width = bodyWidth, .height = bodyHeight, .bitsPerPixel = 8, .draw = indicatorBody,
     .caption = "indicator body"},
    {.id = 0x1900, .width = bodyWidth, .height = bodyHeight, .bitsPerPixel = 8, .draw = nightOverlay,
     .caption = "night overlay"},
    {.id = 0x2000, .width = 5, .height = 20, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { solidBar(cr, rgb(255, 255, 255)); }, .caption = "day bar"},
    {.id = 0x2100, .width = 5, .height = 20, .bitsPerPixel = 8,
     .draw = [](cairo_t* cr) { solidBar(cr, rgb(153, 198, 81)); }, .caption = "night bar"},
};
// clang-format on

} // namespace

// Hands the whole table to art::run and returns its result as the exit status, so a drawing
// function takes effect here only through a row in the table. Rows for bowl, bezel and solidBar
// use lambdas to fix the look or colour, because a draw entry takes just the cairo context. The
// ids and sizes must stay in step with the gauge elements that name them: compassCard in
// compass.cpp uses 0x1300 with offset 77, the middle pixel of a 155-wide picture ((155 - 1) / 2),
// so resizing the card means changing that offset and the centre 77.5 used in the drawing.
int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
