// Bitmaps turned about a pivot: needles, the compass card, the starter knob.
#include "drawing.h"
#include "span.h"
#include "trig.h"

namespace bench {

void rotatedBlit(const Surface& s, const Bitmap& bitmap, int pivotX, int pivotY, double atX, double atY,
                 double degrees)
{
    double sine, cosine;
    sinCosDegrees(degrees, sine, cosine);
    if (sine != sine) return;

    // Forward: background point = at + R(degrees) (bitmap point - pivot), on
    // pixel centres; displayed = origin + background point * scale.
    const double cx = atX + 0.5, cy = atY + 0.5;
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (int corner = 0; corner < 4; ++corner) {
        const double bx = (corner & 1 ? bitmap.width : 0) - (pivotX + 0.5);
        const double by = (corner & 2 ? bitmap.height : 0) - (pivotY + 0.5);
        const double gx = s.originX + (cx + cosine * bx - sine * by) * s.scaleX;
        const double gy = s.originY + (cy + sine * bx + cosine * by) * s.scaleY;
        left = gx < left ? gx : left;
        right = gx > right ? gx : right;
        top = gy < top ? gy : top;
        bottom = gy > bottom ? gy : bottom;
    }
    Clip c = clipOf(s);
    if (!clipTo(c, left, top, right, bottom)) return;

    // Inverse: bitmap point = pivot + R(-degrees) (background point - at).
    // Along a displayed row the bitmap point moves by a constant step.
    const double stepX = 1.0 / s.scaleX, stepY = 1.0 / s.scaleY;
    const int64_t duDx = toFixed(cosine * stepX), dvDx = toFixed(-sine * stepX);
    const uint32_t* pixels = bitmap.pixels.data();
    const int64_t width = bitmap.width;
    for (int py = c.y0; py < c.y1; ++py) {
        const double dx = (c.x0 - s.originX + 0.5) * stepX - cx;
        const double dy = (py - s.originY + 0.5) * stepY - cy;
        int64_t u = toFixed(pivotX + 0.5 + cosine * dx + sine * dy);
        int64_t v = toFixed(pivotY + 0.5 - sine * dx + cosine * dy);
        // Only the columns at which both coordinates fall on the bitmap.
        int64_t k0 = 0, k1 = c.x1 - c.x0;
        narrowSpan(u, duDx, bitmap.width, k0, k1);
        narrowSpan(v, dvDx, bitmap.height, k0, k1);
        uint32_t* dst = &s.target->at(c.x0, py);
        u += k0 * duDx;
        v += k0 * dvDx;
        for (int64_t k = k0; k < k1; ++k, u += duDx, v += dvDx) {
            const uint32_t p = pixels[(v >> 32) * width + (u >> 32)];
            if (p != clearPixel) dst[k] = p;
        }
    }
}

} // namespace bench
