/*
 * Rebuilds a still view of a gauge from its module's bitmaps. stillBitmaps walks the element tree,
 * parents before their children, and lists what to paint; faceAtRest paints that list in order, so
 * later entries cover earlier ones. The background bitmap gives the canvas its size: its pixels
 * are cleared first and come back only if the list names it.
 */
#include "at_rest.h"

#include <algorithm>

#include "inspect.h"

namespace gau {

std::vector<StillBitmap> stillBitmaps(const Gauge& gauge)
{
    std::vector<StillBitmap> still;
    auto collect = [&](auto&& self, const Element& e, uint32_t depth) -> void {
        // Kind and flag decide only whether the element itself is listed; its children are visited
        // either way.
        if ((e.kind == 0 || e.kind == 3 || e.kind == 4) && (e.imageFlags & 0x40000000u) == 0 && still.size() < 64)
            still.push_back({.bitmap = e.bitmapId, .at = e.position});
        for (const Element& c : e.children) {
            if (depth < 32) self(self, c, depth + 1);
        }
    };
    if (gauge.root) collect(collect, *gauge.root, 0);
    return still;
}

std::optional<Picture> faceAtRest(const PeImage& image, const Gauge& gauge, std::string& why)
{
    if (!gauge.root) {
        why = "no element tree";
        return std::nullopt;
    }
    std::optional<Picture> face = bitmapPicture(image, gauge.backgroundBitmap, why);
    if (!face) return std::nullopt;
    std::fill(face->pixels.begin(), face->pixels.end(), 0u);
    for (const StillBitmap& s : stillBitmaps(gauge)) {
        // A bitmap that cannot be read is skipped and its reason dropped: the rest of the face is
        // still returned.
        std::string unused;
        const std::optional<Picture> p = bitmapPicture(image, s.bitmap, unused);
        if (!p) continue;
        // Rows and columns of the bitmap that land on the face.
        const int64_t x0 = std::max<int64_t>(0, -int64_t{s.at.x}), y0 = std::max<int64_t>(0, -int64_t{s.at.y});
        // With the face 100 wide, a bitmap 20 wide at x = 90 stops at x1 = 10; at x = -5 it starts
        // at x0 = 5.
        const int64_t x1 = std::min<int64_t>(p->width, int64_t{face->width} - s.at.x);
        const int64_t y1 = std::min<int64_t>(p->height, int64_t{face->height} - s.at.y);
        for (int64_t y = y0; y < y1; ++y) {
            for (int64_t x = x0; x < x1; ++x) {
                const uint32_t c = p->pixels[size_t(y * p->width + x)];
                if ((c & 0xFFFFFFu) != 0)
                    face->pixels[size_t((y + s.at.y) * face->width + x + s.at.x)] = c | 0xFF000000u;
            }
        }
    }
    return face;
}

} // namespace gau
