// Small bitmaps built in memory for the bench's tests: device-independent
// bitmaps as a module's resources hold them, with a palette, drawn from a
// function of the pixel position.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "image.h"

namespace fixture {

using Colour = uint32_t; // bench::rgba(r, g, b); pure black is see-through
using Painter = std::function<Colour(int x, int y)>;

// A DIB (no 14-byte file header), bottom-up rows, 8 or 4 bits per pixel.
std::vector<uint8_t> dib(int width, int height, const Painter& paint, int bitsPerPixel = 8);

// The same with the BMP file header in front.
std::vector<uint8_t> bmpFile(int width, int height, const Painter& paint, int bitsPerPixel = 8);

Painter solid(Colour c);
// `inside` within the rectangle [x0, x1) x [y0, y1), black elsewhere.
Painter rectangle(int x0, int y0, int x1, int y1, Colour inside);

// Bitmaps by identifier, served the way Bench::addModule asks for them.
struct BitmapSet {
    std::map<uint32_t, std::vector<uint8_t>> bytes;
    void add(uint32_t id, int width, int height, const Painter& paint, int bitsPerPixel = 8)
    {
        bytes[id] = dib(width, height, paint, bitsPerPixel);
    }
    std::function<bool(uint32_t, std::vector<uint8_t>&)> source() const
    {
        return [this](uint32_t id, std::vector<uint8_t>& out) {
            auto found = bytes.find(id);
            if (found == bytes.end()) return false;
            out = found->second;
            return true;
        };
    }
};

// The pixels of a picture that are not transparent and match `colour`, as a
// bounding box; count 0 when none.
struct Ink {
    int count = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0; // half-open box
};
Ink inkOf(const bench::Image& picture, Colour colour);
Ink inkOf(const bench::Image& picture, const std::function<bool(uint32_t)>& matches);

} // namespace fixture
