// Drawing: the primitives and what they draw onto, one file each (blit.cpp,
// rotated_blit.cpp, masked_sprite.cpp, text.cpp), and beside them the text
// field's font and its check, the bitmap and PNG files, sine and cosine.
//
// Geometry: a gauge is laid out in pixels of its background bitmap and shown
// at its displayed size; `scaleX` and `scaleY` are displayed pixels per
// background pixel. A point named by whole numbers (a position, a pivot, a
// table point) is the centre of that pixel. Sampling is nearest-neighbour:
// every displayed pixel shows the bitmap pixel under its centre, mapped back
// through the element's placement, turn and scale. See-through pixels (pure
// black in the artwork) leave what lies beneath.
//
// The primitives allocate nothing; all arithmetic that decides a pixel is
// plain IEEE double arithmetic, fixed-point integers and the bench's own sine
// and cosine, so both builds pick the same pixels.
#pragma once

#include <cstdint>

#include "image.h"

namespace bench {

// A gauge's place on the picture being drawn.
struct Surface {
    Image* target = nullptr;
    int originX = 0, originY = 0; // the gauge's top-left corner on the target
    int width = 0, height = 0;    // displayed size; nothing is drawn outside it
    double scaleX = 1, scaleY = 1;
};

// The target pixels a gauge may draw into, half-open.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
Clip clipOf(const Surface& surface);

// Narrows the clip to the displayed pixels that meet the rectangle (left,
// top) .. (right, bottom); false when nothing is left (or a side is NaN).
bool clipTo(Clip& clip, double left, double top, double right, double bottom);

// The bitmap with its top-left corner at background point (x, y), which may
// lie between pixels (a slider moved by a fraction).
void blit(const Surface& surface, const Bitmap& bitmap, double x, double y);

// The bitmap turned clockwise by `degrees` about its pixel (pivotX, pivotY),
// which stands on background point (atX, atY).
void rotatedBlit(const Surface& surface, const Bitmap& bitmap, int pivotX, int pivotY, double atX, double atY,
                 double degrees);

// The texture, scaled by (textureScaleX, textureScaleY) and turned
// counter-clockwise by `degrees` about its centre pixel (width / 2,
// height / 2), which stands on background point (centreX, centreY); shown
// only where the window mask, laid with its top-left corner at (maskX,
// maskY), has the colour (1, 1, 1) and the texture is not see-through.
// A texture scale of a magnitude below 1/1024 or above 1024 (or not a
// number) draws nothing.
void maskedSprite(const Surface& surface, const Bitmap& texture, const Bitmap& mask, int maskX, int maskY,
                  double centreX, double centreY, double degrees, double textureScaleX, double textureScaleY);

// Source-over of one pixel with coverage 0..255 of `colour` (opaque RGB).
void blendPixel(uint32_t& destination, uint32_t colour, uint32_t coverage);

// Double to the 32.32 fixed-point numbers the samplers step with.
int64_t toFixed(double value);

} // namespace bench
