// ARGB32 surface -> palette image, keeping black for the see-through pixels.
#include "indexed.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace art {
namespace {

// Fixed so that the same drawing always gives the same bytes. Speed 1 is the
// slowest and best; our bitmaps are small.
constexpr int quantiserSpeed = 1;
constexpr float ditheringLevel = 1.0f;

struct Pixel {
    uint8_t a, r, g, b;  // r, g, b premultiplied: the colour composited over black
};

std::vector<Pixel> readSurface(cairo_surface_t* surface)
{
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw Error("drawing surface is not a valid ARGB32 image");
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<Pixel> pixels;
    pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            pixels.push_back({uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    }
    return pixels;
}

struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <class T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// The image record for a surface, every pixel still at index 0.
IndexedImage blankImage(cairo_surface_t* surface, int bitsPerPixel, std::vector<Rgb> palette)
{
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        throw Error("bits per pixel must be 4 or 8, not " + std::to_string(bitsPerPixel));
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    return {.width = width,
            .height = height,
            .bitsPerPixel = bitsPerPixel,
            .palette = std::move(palette),
            .pixels = std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
}

int distance(Rgb a, Rgb b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

IndexedImage quantise(cairo_surface_t* surface, int bitsPerPixel, int colours)
{
    const std::vector<Pixel> pixels = readSurface(surface);
    IndexedImage image = blankImage(surface, bitsPerPixel, {seeThrough});
    const int paletteSize = colours == 0 ? 1 << bitsPerPixel : colours;
    if (paletteSize < 2 || paletteSize > 1 << bitsPerPixel)
        throw Error(std::to_string(colours) + " colours do not fit " + std::to_string(bitsPerPixel) +
                    " bits per pixel");
    const bool anyVisible = std::any_of(pixels.begin(), pixels.end(), [](Pixel p) { return p.a != 0; });
    if (!anyVisible)
        return image;
    const bool anySeeThrough = std::any_of(pixels.begin(), pixels.end(), [](Pixel p) { return p.a == 0; });

    // The quantiser sees visible pixels as opaque (their colour over black)
    // and see-through ones as one fixed transparent colour. Its k-means sums
    // are split between OpenMP threads; one thread keeps the summing order
    // the same on every machine.
    omp_set_num_threads(1);
    std::vector<liq_color> rgba(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        rgba[i] = pixels[i].a == 0 ? liq_color{0, 0, 0, 0} : liq_color{pixels[i].r, pixels[i].g, pixels[i].b, 255};

    LiqPtr<liq_attr> attr(liq_attr_create());
    // Without see-through pixels the quantiser has no transparent entry to
    // make; black is still entry 0, so leave room for it.
    if (!attr || liq_set_max_colors(attr.get(), anySeeThrough ? paletteSize : paletteSize - 1) != LIQ_OK ||
        liq_set_speed(attr.get(), quantiserSpeed) != LIQ_OK || liq_set_quality(attr.get(), 0, 100) != LIQ_OK)
        throw Error("cannot set up the quantiser");
    LiqPtr<liq_image> input(liq_image_create_rgba(attr.get(), rgba.data(), image.width, image.height, 0.0));
    if (!input || (anySeeThrough && liq_image_add_fixed_color(input.get(), liq_color{0, 0, 0, 0}) != LIQ_OK))
        throw Error("cannot hand the image to the quantiser");
    liq_result* rawResult = nullptr;
    if (liq_image_quantize(input.get(), attr.get(), &rawResult) != LIQ_OK)
        throw Error("quantisation failed");
    LiqPtr<liq_result> result(rawResult);
    if (liq_set_dithering_level(result.get(), ditheringLevel) != LIQ_OK)
        throw Error("cannot set the dithering level");
    std::vector<uint8_t> remapped(pixels.size());
    if (liq_write_remapped_image(result.get(), input.get(), remapped.data(), remapped.size()) != LIQ_OK)
        throw Error("remapping failed");
    const liq_palette* liqPalette = liq_get_palette(result.get());

    // Entry 0 is black for the see-through pixels; every quantiser entry but
    // the transparent one follows in the quantiser's order, lifted off black.
    constexpr uint8_t none = 0;
    std::vector<uint8_t> newIndex(liqPalette->count, none);
    for (unsigned i = 0; i < liqPalette->count; ++i) {
        const liq_color c = liqPalette->entries[i];
        if (c.a == 0)
            continue;
        Rgb colour{c.r, c.g, c.b};
        if (colour == seeThrough)
            colour = maskColour;
        newIndex[i] = uint8_t(image.palette.size());
        image.palette.push_back(colour);
    }
    if (image.palette.size() < 2 || image.palette.size() > size_t(paletteSize))
        throw Error("quantiser returned " + std::to_string(image.palette.size() - 1) + " visible colours");

    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i].a == 0)
            continue;  // stays 0
        uint8_t index = newIndex[remapped[i]];
        if (index == none) {
            // A visible pixel the quantiser sent to its transparent entry:
            // take the nearest visible colour instead.
            const Rgb want{pixels[i].r, pixels[i].g, pixels[i].b};
            int best = std::numeric_limits<int>::max();
            for (size_t e = 1; e < image.palette.size(); ++e) {
                if (const int d = distance(want, image.palette[e]); d < best) {
                    best = d;
                    index = uint8_t(e);
                }
            }
        }
        image.pixels[i] = index;
    }
    return image;
}

IndexedImage thresholdMask(cairo_surface_t* surface, int bitsPerPixel)
{
    const std::vector<Pixel> pixels = readSurface(surface);
    IndexedImage image = blankImage(surface, bitsPerPixel, {seeThrough, maskColour});
    for (size_t i = 0; i < pixels.size(); ++i)
        image.pixels[i] = pixels[i].a >= 128 ? 1 : 0;
    return image;
}

}  // namespace art
