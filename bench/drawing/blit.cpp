// Upright bitmaps: backgrounds, icons, sliders.
#include "drawing.h"
#include "span.h"
#include "trig.h"

namespace bench {

Clip clipOf(const Surface& s)
{
    Clip c{s.originX, s.originY, s.originX + s.width, s.originY + s.height};
    if (c.x0 < 0) c.x0 = 0;
    if (c.y0 < 0) c.y0 = 0;
    if (c.x1 > s.target->width) c.x1 = s.target->width;
    if (c.y1 > s.target->height) c.y1 = s.target->height;
    return c;
}

bool clipTo(Clip& c, double left, double top, double right, double bottom)
{
    if (!(left < c.x1 && right > c.x0 && top < c.y1 && bottom > c.y0)) return false;
    if (left > c.x0) c.x0 = static_cast<int>(floorExact(left));
    if (top > c.y0) c.y0 = static_cast<int>(floorExact(top));
    if (right < c.x1) c.x1 = static_cast<int>(floorExact(right)) + 1;
    if (bottom < c.y1) c.y1 = static_cast<int>(floorExact(bottom)) + 1;
    return true;
}

int64_t toFixed(double value)
{
    // The callers keep their values within the bitmaps' reach; the bounds only
    // keep a stray value defined (NaN gives 0).
    const double fixed = floorExact(value * 4294967296.0);
    constexpr double limit = 4611686018427387904.0; // 2^62
    if (!(fixed > -limit)) return fixed != fixed ? 0 : -(int64_t(1) << 62);
    if (!(fixed < limit)) return int64_t(1) << 62;
    return static_cast<int64_t>(fixed);
}

void blit(const Surface& s, const Bitmap& bitmap, double x, double y)
{
    Clip c = clipOf(s);
    // The displayed rectangle the bitmap covers; whole pixels whose centres lie inside.
    const double left = s.originX + x * s.scaleX, top = s.originY + y * s.scaleY;
    const double right = left + bitmap.width * s.scaleX, bottom = top + bitmap.height * s.scaleY;
    if (!clipTo(c, left, top, right, bottom)) return;

    // Bitmap column and row under a displayed pixel centre, in 32.32 fixed point.
    const int64_t du = toFixed(1.0 / s.scaleX), dv = toFixed(1.0 / s.scaleY);
    const int64_t u0 = toFixed((c.x0 - s.originX + 0.5) / s.scaleX - x);
    const int64_t v0 = toFixed((c.y0 - s.originY + 0.5) / s.scaleY - y);
    // Only the displayed rows and columns whose centres fall on the bitmap.
    int64_t r0 = 0, r1 = c.y1 - c.y0, k0 = 0, k1 = c.x1 - c.x0;
    narrowSpan(v0, dv, bitmap.height, r0, r1);
    narrowSpan(u0, du, bitmap.width, k0, k1);
    if (k0 >= k1) return;
    const int64_t uFirst = u0 + k0 * du;
    for (int64_t r = r0; r < r1; ++r) {
        const uint32_t* src = bitmap.pixels.data() + ((v0 + r * dv) >> 32) * bitmap.width;
        uint32_t* dst = &s.target->at(c.x0, c.y0 + static_cast<int>(r));
        if (du == int64_t(1) << 32) {
            // One bitmap pixel per displayed pixel: a straight run.
            const uint32_t* from = src + (uFirst >> 32) - k0;
            for (int64_t k = k0; k < k1; ++k) {
                const uint32_t p = from[k];
                dst[k] = p != clearPixel ? p : dst[k];
            }
        } else {
            int64_t u = uFirst;
            for (int64_t k = k0; k < k1; ++k, u += du) {
                const uint32_t p = src[u >> 32];
                if (p != clearPixel) dst[k] = p;
            }
        }
    }
}

} // namespace bench
