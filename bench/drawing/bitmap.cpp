/*
 * Turns the bytes of an uncompressed Windows bitmap into 32-bit pixels stored top row first.
 * Decoding goes straight through: find the header, read its fields, build the palette, locate the
 * pixel data, convert row by row. Reader's number reads do not test their position, so a call to
 * has() must cover the bytes first. `out` is assigned only after the last check, so a failed call
 * leaves it as it was and sets only `error`.
 */
#include "bitmap.h"

namespace bench {
namespace {

constexpr int64_t maxSide = 16384;
constexpr int64_t maxPixels = int64_t(1) << 26;

struct Reader {
    std::span<const uint8_t> bytes;
    // Compares the count with what remains after the offset; adding the two could wrap round and
    // pass for a small number.
    bool has(uint64_t offset, uint64_t count) const { return offset <= bytes.size() && count <= bytes.size() - offset; }
    uint32_t u16(size_t at) const { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | u16(at + 2) << 16; }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
};

bool fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

uint32_t converted(uint32_t r, uint32_t g, uint32_t b)
{
    return (r | g | b) == 0 ? clearPixel : rgba(r, g, b);
}

} // namespace

// The messages name what is wrong, never a value read from the file: the
// bytes of a file that is no bitmap do not reach the terminal.
bool decodeBitmap(std::span<const uint8_t> bytes, Bitmap& out, std::string& error)
{
    const Reader file{bytes};
    size_t dib = 0;
    uint64_t fileOffBits = 0;
    if (file.has(0, 2) && bytes[0] == 'B' && bytes[1] == 'M') {
        if (!file.has(0, 14)) return fail(error, "BMP file header is cut short");
        dib = 14;
        fileOffBits = file.u32(10);
    }
    if (!file.has(dib, 4)) return fail(error, "bitmap header is cut short");
    const uint32_t headerSize = file.u32(dib);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return fail(error, "unknown bitmap header (its size is none of 12, 40, 52, 56, 108, 124)");
    if (!file.has(dib, headerSize)) return fail(error, "bitmap header is cut short");

    int64_t width, height;
    uint32_t planes, bitsPerPixel, compression = 0, coloursUsed = 0;
    if (core) {
        width = file.u16(dib + 4);
        height = static_cast<int16_t>(file.u16(dib + 6));
        planes = file.u16(dib + 8);
        bitsPerPixel = file.u16(dib + 10);
    } else {
        width = file.i32(dib + 4);
        height = file.i32(dib + 8);
        planes = file.u16(dib + 12);
        bitsPerPixel = file.u16(dib + 14);
        compression = file.u32(dib + 16);
        coloursUsed = file.u32(dib + 32);
    }
    const bool topDown = height < 0;
    // In 64 bits even -2147483648 can be negated; the size check that follows then rejects it.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || width * height > maxPixels)
        return fail(error, "bitmap size out of range (at most 16384 pixels a side, 67108864 pixels)");
    if (planes != 1) return fail(error, "bitmap planes other than 1");
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return fail(error, "bits per pixel not supported (1, 4, 8, 24 or 32 are)");
    if (compression != 0) return fail(error, "compressed bitmaps are not supported");

    // The palette follows the header, 4 bytes an entry (3 in the old core header).
    const uint32_t entryBytes = core ? 3 : 4;
    uint32_t paletteEntries = 0;
    if (bitsPerPixel <= 8) {
        const uint32_t full = 1u << bitsPerPixel;
        // A count of 0 stands for the full palette, so 4 bits per pixel with 0 gives 16 entries.
        if (coloursUsed > full) return fail(error, "palette larger than its bits per pixel can name");
        paletteEntries = coloursUsed != 0 ? coloursUsed : full;
    }
    const size_t paletteAt = dib + headerSize;
    if (!file.has(paletteAt, uint64_t(paletteEntries) * entryBytes)) return fail(error, "bitmap palette is cut short");
    // Has 256 zero-filled slots whatever the stored count, so an 8-bit index past the stored
    // entries still lands inside the array.
    uint32_t palette[256] = {};
    for (uint32_t i = 0; i < paletteEntries; ++i) {
        const size_t at = paletteAt + size_t(i) * entryBytes;
        palette[i] = converted(bytes[at + 2], bytes[at + 1], bytes[at]);
    }

    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, 32 bytes.
    const uint64_t stride = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
    uint64_t pixelsAt = paletteAt + uint64_t(paletteEntries) * entryBytes;
    // The file header's offset counts only when it points at or past the palette's end; otherwise,
    // and for a bitmap without that header, the pixels start right after the palette.
    if (dib == 14 && fileOffBits >= pixelsAt) pixelsAt = fileOffBits;
    if (!file.has(pixelsAt, stride * uint64_t(height))) return fail(error, "bitmap pixels are cut short");

    out = Image(static_cast<int>(width), static_cast<int>(height));
    for (int64_t row = 0; row < height; ++row) {
        // Bottom-up files store the lowest row first: with a height of 3, output row 0 reads
        // stored row 2.
        const uint8_t* src = bytes.data() + pixelsAt + stride * uint64_t(topDown ? row : height - 1 - row);
        uint32_t* dst = out.pixels.data() + row * width;
        for (int64_t x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            // The leftmost pixel is in the highest bits: at 1 bit, x = 10 reads byte 1 shifted
            // right by 5; at 4 bits, even columns take the upper half.
            case 1: dst[x] = palette[src[x >> 3] >> (7 - (x & 7)) & 1]; break;
            case 4: dst[x] = palette[src[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF]; break;
            case 8: dst[x] = palette[src[x]]; break;
            case 24: dst[x] = converted(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
            // The fourth byte of each pixel is ignored.
            default: dst[x] = converted(src[4 * x + 2], src[4 * x + 1], src[4 * x]); break;
            }
        }
    }
    return true;
}

} // namespace bench
