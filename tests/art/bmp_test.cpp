// The BMP layout the resource compiler and the simulator read.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace art {
namespace {

// Assembles the value byte by byte, lowest first, so the result does not depend on the host's byte
// order. Each byte is widened before the shift, because a promoted int could overflow at 24 bits.
// The caller makes sure that at + 3 lies inside the file.
uint32_t u32(const std::vector<uint8_t>& f, size_t at)
{
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}
uint32_t u16(const std::vector<uint8_t>& f, size_t at) { return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8; }

// Pixels numbered so that every row and every nibble is told apart.
IndexedImage numbered(int width, int height, int bpp, size_t colours)
{
    IndexedImage image{.width = width, .height = height, .bitsPerPixel = bpp, .palette = {}, .pixels = {}};
    // The casts wrap: entry 200 has 600 % 256 = 88 as its second component. The first component is
    // the index itself, so up to 256 entries all differ.
    for (size_t i = 0; i < colours; ++i)
        image.palette.push_back({uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)});
    // The modulo keeps every index inside the palette, so colours must be at least 1. At width 5
    // with 10 colours, pixel 6 is (42 + 1) % 10 = 3.
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(uint8_t(size_t(i * 7 + i / width) % colours));
    return image;
}

TEST(Bmp, HeadersOfAnEightBitBitmap)
{
    // A width of 87 is no multiple of four, so a row needs one padding byte, and 200 colours leave
    // part of the palette unused. Neither the stride nor the entry count can be mistaken for the
    // input's own number.
    const std::vector<uint8_t> f = encodeBmp(numbered(87, 95, 8, 200));
    const uint32_t stride = 88, offBits = 14 + 40 + 256 * 4;
    // The letters B (0x42) and M (0x4D) read as one little-endian number.
    EXPECT_EQ(u16(f, 0), 0x4D42u) << "BM";
    // The offset is 14 + 40 + 1024 = 1078 and the pixels take 88 * 95 = 8360 bytes, 9438 in all.
    EXPECT_EQ(u32(f, 2), offBits + stride * 95) << "bfSize is the file size";
    EXPECT_EQ(f.size(), offBits + stride * 95);
    EXPECT_EQ(u32(f, 10), offBits) << "pixels follow the palette";
    EXPECT_EQ(u32(f, 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(u32(f, 18), 87u);
    EXPECT_EQ(u32(f, 22), 95u) << "positive height: bottom-up";
    EXPECT_EQ(u16(f, 26), 1u) << "planes";
    EXPECT_EQ(u16(f, 28), 8u);
    EXPECT_EQ(u32(f, 30), 0u) << "BI_RGB";
    EXPECT_EQ(u32(f, 34), stride * 95) << "biSizeImage";
    EXPECT_EQ(u32(f, 46), 256u) << "biClrUsed: every entry 8 bits can name, 200 used";
    EXPECT_EQ(u32(f, 50), 0u) << "biClrImportant";
    // RGBQUAD is blue, green, red, 0.
    EXPECT_EQ(f[54 + 4 * 5 + 0], 255 - 5);
    EXPECT_EQ(f[54 + 4 * 5 + 1], 15);
    EXPECT_EQ(f[54 + 4 * 5 + 2], 5);
    EXPECT_EQ(f[54 + 4 * 5 + 3], 0);
}

struct PaletteCase {
    int bpp;
    size_t colours;
    uint32_t expectedEntries;
    const char* why;
};

// The expected count depends on the depth alone: 2 to the power 8 or 4, however few colours are
// used.
const PaletteCase paletteCases[] = {
    {8, 1, 256, "see-through black alone"},
    {8, 2, 256, "a two-colour mask"},
    {8, 118, 256, "a 118-colour palette"},
    {8, 256, 256, "a full palette"},
    {4, 2, 16, "a two-colour mask at 4 bits"},
    {4, 16, 16, "a full 4-bit palette"},
};

// Readers that take the palette's size from the bit depth (and ignore
// biClrUsed) must find the pixels right after it: the palette always has
// every entry, the unused ones black.
TEST(Bmp, PaletteHasEveryEntryTheDepthAllows)
{
    for (const PaletteCase& c : paletteCases) {
        SCOPED_TRACE(c.why);
        const IndexedImage image = numbered(9, 3, c.bpp, c.colours);
        const std::vector<uint8_t> f = encodeBmp(image);
        EXPECT_EQ(u32(f, 46), c.expectedEntries) << "biClrUsed";
        EXPECT_EQ(u32(f, 10), 14 + 40 + c.expectedEntries * 4) << "pixels right after the full palette";
        // Starts at the first entry the image did not supply, so it does not run for a full
        // palette. Reading all four bytes at once checks the reserved byte too.
        for (size_t e = c.colours; e < c.expectedEntries; ++e) {
            const size_t at = 54 + e * 4;
            EXPECT_EQ(u32(f, at), 0u) << "unused entry " << e << " is black";
        }
        const IndexedImage back = decodeBmp(f);
        // Stops the test on a wrong size, since std::equal below reads as many decoded entries as
        // the image has. It compares just those, because the decoded palette includes the black
        // filling.
        ASSERT_EQ(back.palette.size(), c.expectedEntries);
        EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), back.palette.begin()));
        EXPECT_EQ(back.pixels, image.pixels);
    }
}

TEST(Bmp, RowsBottomUpPaddedNibblesHighFirst)
{
    // Three 4-bit pixels fill one and a half bytes, so this small image shows the nibble order,
    // the empty last nibble and the padding together. The bottom row 4, 5, 6 comes first in the
    // file, as 0x45 0x60 and two zeros.
    IndexedImage image{.width = 3, .height = 2, .bitsPerPixel = 4, .palette = std::vector<Rgb>(16), .pixels = {
        0x1, 0x2, 0x3,   // top row
        0x4, 0x5, 0x6}}; // bottom row
    const std::vector<uint8_t> f = encodeBmp(image);
    const size_t at = 14 + 40 + 16 * 4;
    ASSERT_EQ(f.size(), at + 8);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + long(at), f.end()),
              (std::vector<uint8_t>{0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0}));
}

struct StrideCase {
    int width, bpp;
    size_t stride;
    const char* why;
};

// The stride is the row's bits rounded up to a multiple of 32: 276 pixels at 4 bits are 1104 bits,
// which need 35 units of four bytes, or 140.
const StrideCase strideCases[] = {
    {1, 8, 4, "one byte padded to four"},
    {4, 8, 4, "exactly four"},
    {5, 8, 8, "five bytes padded to eight"},
    {87, 8, 88, "the switch face"},
    {180, 8, 180, "the altimeter mask"},
    {1, 4, 4, "half a byte padded to four"},
    {8, 4, 4, "four bytes of nibbles"},
    {9, 4, 8, "four and a half bytes"},
    {276, 4, 140, "the compass mask: 138 bytes padded to 140"},
};

TEST(Bmp, RowStrideAndRoundTrip)
{
    for (const StrideCase& c : strideCases) {
        SCOPED_TRACE(c.why);
        // A full palette for the depth needs no black filling, so the decoded palette can be
        // compared whole.
        const IndexedImage image = numbered(c.width, 3, c.bpp, c.bpp == 4 ? 16 : 256);
        const std::vector<uint8_t> f = encodeBmp(image);
        // What follows the pixel offset is the three rows, padding included.
        EXPECT_EQ(f.size() - u32(f, 10), c.stride * 3);
        const IndexedImage back = decodeBmp(f);
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_EQ(back.bitsPerPixel, image.bitsPerPixel);
        EXPECT_EQ(back.palette, image.palette);
        EXPECT_EQ(back.pixels, image.pixels);
    }
}

TEST(Bmp, EncodeRefusesWhatCannotBeStored)
{
    IndexedImage badIndex = numbered(4, 4, 8, 10);
    // Ten colours end at index 9, so 10 is the first bad one. Eight bits could hold it, and the
    // test expects a refusal all the same.
    badIndex.pixels[3] = 10;
    IndexedImage bigPalette = numbered(4, 4, 4, 16);
    bigPalette.palette.push_back({});
    IndexedImage deep = numbered(4, 4, 8, 10);
    deep.bitsPerPixel = 24;
    IndexedImage shortPixels = numbered(4, 4, 8, 10);
    shortPixels.pixels.pop_back();
    // Each image started valid and breaks one rule, so a missing throw points to that rule. The
    // first pair fixes the element type for the braced ones after it.
    for (const auto& [image, why] : {std::pair{badIndex, "index beyond the palette"},
                                     {bigPalette, "17 colours at 4 bits"},
                                     {deep, "24 bits"},
                                     {shortPixels, "one pixel short"}}) {
        SCOPED_TRACE(why);
        EXPECT_THROW(encodeBmp(image), Error);
    }
}

struct Damage {
    const char* why;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// The inverse of u32: writes the lowest byte first over four existing bytes, without growing the
// file.
void set32(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Each entry spoils one property of the good file below. The 2-entry palette works because that
// image uses indices up to 9. The last two aim at size arithmetic: with four rows the absurd width
// overflows a 32-bit product, and 0xFFFFFFF0 plus the 32 pixel bytes would wrap to 16 in 32 bits,
// which lies inside the file.
const Damage damages[] = {
    {"not BM", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
    {"cut inside the header", [](std::vector<uint8_t>& f) { f.resize(30); }},
    {"cut inside the pixels", [](std::vector<uint8_t>& f) { f.pop_back(); }},
    {"24 bits per pixel", [](std::vector<uint8_t>& f) { f[28] = 24; }},
    {"run-length compressed", [](std::vector<uint8_t>& f) { set32(f, 30, 1); }},
    {"palette larger than 8 bits allow", [](std::vector<uint8_t>& f) { set32(f, 46, 257); }},
    {"pixel beyond a 2-entry palette", [](std::vector<uint8_t>& f) { set32(f, 46, 2); }},
    {"absurd width", [](std::vector<uint8_t>& f) { set32(f, 18, 0x7FFFFFFF); }},
    {"pixels said to start past the end", [](std::vector<uint8_t>& f) { set32(f, 10, 0xFFFFFFF0); }},
};

TEST(Bmp, DecodeRejectsDamagedFiles)
{
    const std::vector<uint8_t> good = encodeBmp(numbered(5, 4, 8, 10));
    // Without this, a decoder that refused every file would pass the loop below.
    ASSERT_NO_THROW(decodeBmp(good));
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.why);
        // A fresh copy for each case, so damages do not add up.
        std::vector<uint8_t> f = good;
        d.apply(f);
        EXPECT_THROW(decodeBmp(f), Error);
    }
}

TEST(Bmp, DecodesTopDownFiles)
{
    const IndexedImage image = numbered(5, 4, 8, 10);
    std::vector<uint8_t> f = encodeBmp(image);
    // Flip to top-down: negative height, rows in reading order.
    set32(f, 22, uint32_t(-4));
    const size_t at = u32(f, 10), stride = 8;
    // The rows are copied out first, because writing row 0 in place would destroy the source of
    // row 3.
    std::vector<uint8_t> rows(f.begin() + long(at), f.end());
    for (size_t r = 0; r < 4; ++r)
        std::copy_n(rows.begin() + long((3 - r) * stride), stride, f.begin() + long(at + r * stride));
    // Decoded pixels come out top row first for either file order, so they must equal the original
    // image.
    EXPECT_EQ(decodeBmp(f).pixels, image.pixels);
}

}  // namespace
}  // namespace art
