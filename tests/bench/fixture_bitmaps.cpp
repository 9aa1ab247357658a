/*
 * Turns a function of the pixel position into palette bitmap bytes, and measures what was drawn in
 * a finished picture. dib() paints into a list of colours and a grid of palette indexes, then
 * writes a little-endian header, the palette and the rows; bmpFile() wraps that result and reads
 * the palette size back out of its header. inkOf() works from the other end, shrinking a box
 * around the pixels that match a test.
 */
#include "fixture_bitmaps.h"

#include <algorithm>
#include <stdexcept>

namespace fixture {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> dib(int width, int height, const Painter& paint, int bitsPerPixel)
{
    std::vector<Colour> palette;
    std::vector<uint8_t> index(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top byte is dropped so that one colour given with and without alpha does not
            // take two palette entries.
            const Colour c = paint(x, y) & 0xFFFFFF;
            auto found = std::find(palette.begin(), palette.end(), c);
            if (found == palette.end()) {
                palette.push_back(c);
                found = palette.end() - 1;
            }
            // The index may wrap past 256 colours, but the check after the loops throws before a
            // wrapped index is written out.
            index[size_t(y) * width + x] = uint8_t(found - palette.begin());
        }
    }
    if (palette.size() > (size_t(1) << bitsPerPixel)) throw std::logic_error("too many colours for the fixture");
    std::vector<uint8_t> out;
    // Rows are padded to a multiple of four bytes: 9 pixels at 4 bits are 36 bits, (36 + 31) / 32
    // * 4 = 8 bytes.
    const size_t stride = (size_t(width) * bitsPerPixel + 31) / 32 * 4;
    put32(out, 40);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height));
    put16(out, 1);
    put16(out, uint32_t(bitsPerPixel));
    put32(out, 0);
    put32(out, uint32_t(stride * height));
    put32(out, 0);
    put32(out, 0);
    put32(out, uint32_t(palette.size()));
    put32(out, 0);
    for (Colour c : palette) {
        out.push_back(uint8_t(bench::blueOf(c)));
        out.push_back(uint8_t(bench::greenOf(c)));
        out.push_back(uint8_t(bench::redOf(c)));
        out.push_back(0);
    }
    // The height in the header is positive, which means the bottom row comes first.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            // At 4 bits the even pixel takes the high half of the byte, so indexes 1 and 2 become
            // 0x12. The palette check keeps i below 16 there, so it cannot spill into its
            // neighbour.
            const uint8_t i = index[size_t(y) * width + x];
            if (bitsPerPixel == 8)
                row[x] = i;
            else
                row[x / 2] |= uint8_t(x % 2 ? i : i << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> bmpFile(int width, int height, const Painter& paint, int bitsPerPixel)
{
    const std::vector<uint8_t> d = dib(width, height, paint, bitsPerPixel);
    // Bytes 32 and 33 of the header hold the low half of the palette count dib() wrote; two bytes
    // suffice for at most 256 colours.
    const uint32_t paletteEntries = uint32_t(d[32]) | uint32_t(d[33]) << 8;
    std::vector<uint8_t> out = {'B', 'M'};
    put32(out, uint32_t(14 + d.size()));
    put32(out, 0);
    // The pixels start after both headers and the palette: 14 + 40 + 4 * 2 = 62 for two colours.
    put32(out, 14 + 40 + 4 * paletteEntries);
    out.insert(out.end(), d.begin(), d.end());
    return out;
}

Painter solid(Colour c)
{
    return [c](int, int) { return c; };
}

Painter rectangle(int x0, int y0, int x1, int y1, Colour inside)
{
    return [=](int x, int y) { return x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : Colour(0); };
}

Ink inkOf(const bench::Image& picture, const std::function<bool(uint32_t)>& matches)
{
    // The box starts inside out, so the first match sets all four sides.
    Ink ink{0, picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!matches(picture.at(x, y))) continue;
            ++ink.count;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x + 1);
            ink.y1 = std::max(ink.y1, y + 1);
        }
    }
    // Without a match the box is still inside out, so it is reset to zeros.
    if (ink.count == 0) ink = {};
    return ink;
}

Ink inkOf(const bench::Image& picture, Colour colour)
{
    // Opaque alpha is added because a Colour carries none here; a transparent pixel of the same
    // colour does not match.
    return inkOf(picture, [colour](uint32_t p) { return p == (colour | 0xFF000000u); });
}

} // namespace fixture
