// A texture turned behind a window mask: the altimeter's pressure card, the
// compass's course ring.
#include "drawing.h"
#include "span.h"
#include "trig.h"

namespace bench {

void maskedSprite(const Surface& s, const Bitmap& texture, const Bitmap& mask, int maskX, int maskY, double centreX,
                  double centreY, double degrees, double textureScaleX, double textureScaleY)
{
    double sine, cosine;
    sinCosDegrees(degrees, sine, cosine);
    // Texture scales of a magnitude from 1/1024 to 1024 keep every step of
    // the samplers within 64 bits; others draw nothing.
    auto scaleUsable = [](double scale) {
        const double magnitude = scale < 0 ? -scale : scale;
        return magnitude >= 1.0 / 1024 && magnitude <= 1024; // false for NaN
    };
    const bool usable = sine == sine && centreX - centreX == 0 && centreY - centreY == 0 &&
                        scaleUsable(textureScaleX) && scaleUsable(textureScaleY);
    if (!usable) return;

    // Only where the mask's rectangle and the turned texture's meet can
    // anything show.
    Clip c = clipOf(s);
    const double left = s.originX + maskX * s.scaleX, top = s.originY + maskY * s.scaleY;
    const double right = left + mask.width * s.scaleX, bottom = top + mask.height * s.scaleY;
    if (!clipTo(c, left, top, right, bottom)) return;
    // Forward: background point = centre + R(-degrees) S (texture point - centre pixel).
    const double cx = centreX + 0.5, cy = centreY + 0.5;
    const double tx = texture.width / 2 + 0.5, ty = texture.height / 2 + 0.5;
    double tLeft = 1e300, tRight = -1e300, tTop = 1e300, tBottom = -1e300;
    for (int corner = 0; corner < 4; ++corner) {
        const double bx = ((corner & 1 ? texture.width : 0) - tx) * textureScaleX;
        const double by = ((corner & 2 ? texture.height : 0) - ty) * textureScaleY;
        const double gx = s.originX + (cx + cosine * bx + sine * by) * s.scaleX;
        const double gy = s.originY + (cy - sine * bx + cosine * by) * s.scaleY;
        tLeft = gx < tLeft ? gx : tLeft;
        tRight = gx > tRight ? gx : tRight;
        tTop = gy < tTop ? gy : tTop;
        tBottom = gy > tBottom ? gy : tBottom;
    }
    if (!clipTo(c, tLeft, tTop, tRight, tBottom)) return;

    // Inverse: texture point = centre pixel + S^-1 R(degrees) (background point - centre):
    // the texture turns counter-clockwise on screen as the angle grows.
    const double stepX = 1.0 / s.scaleX, stepY = 1.0 / s.scaleY;
    const int64_t duDx = toFixed(cosine * stepX / textureScaleX), dvDx = toFixed(sine * stepX / textureScaleY);
    const int64_t dmDx = toFixed(stepX);
    for (int py = c.y0; py < c.y1; ++py) {
        const double gx = (c.x0 - s.originX + 0.5) * stepX, gy = (py - s.originY + 0.5) * stepY;
        const int64_t maskRow = toFixed(gy - maskY) >> 32;
        if (maskRow < 0 || maskRow >= mask.height) continue;
        const uint32_t* maskLine = mask.pixels.data() + maskRow * mask.width;
        int64_t m = toFixed(gx - maskX);
        const double dx = gx - cx, dy = gy - cy;
        int64_t u = toFixed(tx + (cosine * dx - sine * dy) / textureScaleX);
        int64_t v = toFixed(ty + (sine * dx + cosine * dy) / textureScaleY);
        // Only the columns at which the mask and the texture both lie under the pixel.
        int64_t k0 = 0, k1 = c.x1 - c.x0;
        narrowSpan(m, dmDx, mask.width, k0, k1);
        narrowSpan(u, duDx, texture.width, k0, k1);
        narrowSpan(v, dvDx, texture.height, k0, k1);
        uint32_t* dst = &s.target->at(c.x0, py);
        m += k0 * dmDx;
        u += k0 * duDx;
        v += k0 * dvDx;
        for (int64_t k = k0; k < k1; ++k, m += dmDx, u += duDx, v += dvDx) {
            if (maskLine[m >> 32] != maskShowsPixel) continue;
            const uint32_t p = texture.pixels[(v >> 32) * texture.width + (u >> 32)];
            if (p != clearPixel) dst[k] = p;
        }
    }
}

} // namespace bench
