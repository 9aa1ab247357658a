// Pictures the bench draws into and the bitmaps it draws from.
//
// A pixel is one 32-bit word, red in the low byte, then green, blue and
// alpha: in memory the bytes run R, G, B, A on the little-endian machines the
// bench runs on, the order PNG files take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16 | (a & 0xFF) << 24;
}
constexpr uint32_t redOf(uint32_t p) { return p & 0xFF; }
constexpr uint32_t greenOf(uint32_t p) { return p >> 8 & 0xFF; }
constexpr uint32_t blueOf(uint32_t p) { return p >> 16 & 0xFF; }
constexpr uint32_t alphaOf(uint32_t p) { return p >> 24; }

// What a see-through pixel of a bitmap becomes, and what an empty picture holds.
constexpr uint32_t clearPixel = 0;

// The colour of a window mask where the texture shows, (1, 1, 1).
constexpr uint32_t maskShowsPixel = rgba(1, 1, 1);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // rows top-down

    Image() = default;
    Image(int w, int h, uint32_t fill = clearPixel);
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    void fill(uint32_t pixel);
    bool operator==(const Image&) const = default;
};

// A module bitmap converted once for drawing: pure black has become
// clearPixel (see-through), every other colour is opaque.
using Bitmap = Image;

// PNG files: 8-bit RGBA, one picture, or an animation of equal-sized frames
// (APNG) that shows each frame for `delayMs` and repeats for ever. The bytes
// depend on the pixels alone.
std::vector<uint8_t> encodePng(const Image& image);
std::vector<uint8_t> encodeAnimatedPng(const std::vector<std::vector<uint8_t>>& framePngs, int delayMs);

// Whole-file reading and writing; throw bench::Error naming the file.
std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);
void savePng(const Image& image, const std::string& path);

} // namespace bench
