// Small helpers the toolkit's tests share.
#pragma once

#include "art.h"
#include "indexed.h"

#include <functional>
#include <memory>

namespace art::test {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A transparent ARGB32 surface with `draw` applied through the toolkit's context.
inline SurfacePtr drawn(int width, int height, const std::function<void(cairo_t*)>& draw)
{
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    cairo_t* cr = createContext(s.get());
    draw(cr);
    cairo_destroy(cr);
    // Reading the pixels directly, as alphaAt() does, requires pending drawing to be finished
    // first.
    cairo_surface_flush(s.get());
    return s;
}

inline uint8_t alphaAt(cairo_surface_t* s, int x, int y)
{
    // The stride is in bytes and may exceed width * 4.
    const unsigned char* row = cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
    // ARGB32 pixels are native-endian words, so alpha is the top byte of the value whatever the
    // byte order.
    return uint8_t(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
}

inline Rgb colourAt(const IndexedImage& image, int x, int y)
{
    // Throws when the index lies outside the pixels or the palette.
    return image.palette.at(image.pixels.at(size_t(y) * size_t(image.width) + size_t(x)));
}

}  // namespace art::test
