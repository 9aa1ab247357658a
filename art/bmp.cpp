// Windows BMP files with a palette, and whole-file reading and writing.
#include "indexed.h"

#include <fstream>

namespace art {
namespace {

// Byte sizes of BITMAPFILEHEADER and BITMAPINFOHEADER. Together they put the palette of an encoded
// file at byte 54; decodeBmp also takes longer info headers and finds the palette by the size the
// file states.
constexpr uint32_t fileHeaderSize = 14;
constexpr uint32_t infoHeaderSize = 40;
// Longest side accepted in both directions. At 8 bits the largest image is 16384 x 16384 =
// 268435456 bytes, so the 32-bit size and offset fields in encodeBmp cannot overflow.
constexpr int maxSide = 16384;

// Low byte first, as BMP requires; bits above the lowest 16 are dropped.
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

// Neither reader checks its range: the caller must know that two or four bytes exist from `at` on.
uint32_t get16(std::span<const uint8_t> in, size_t at) { return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8; }
uint32_t get32(std::span<const uint8_t> in, size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }

// Each row is padded to a multiple of four bytes: 87 pixels at 8 bits are 696 bits, rounded up to
// 22 words of 32 bits, so 88 bytes; at 4 bits they take 44.
size_t rowBytes(int width, int bitsPerPixel) { return (size_t(width) * size_t(bitsPerPixel) + 31) / 32 * 4; }

}  // namespace

// Checks the whole image before it writes a byte, so the packing below needs no checks of its own.
// Anything that does not fit throws Error.
std::vector<uint8_t> encodeBmp(const IndexedImage& image)
{
    const int bpp = image.bitsPerPixel;
    if (bpp != 4 && bpp != 8)
        throw Error("BMP files are written with 4 or 8 bits per pixel, not " + std::to_string(bpp));
    if (image.width <= 0 || image.height <= 0 || image.width > maxSide || image.height > maxSide)
        throw Error("bitmap size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " is out of range");
    if (image.palette.empty() || image.palette.size() > (size_t(1) << bpp))
        throw Error("palette of " + std::to_string(image.palette.size()) + " entries does not fit " +
                    std::to_string(bpp) + " bits per pixel");
    if (image.pixels.size() != size_t(image.width) * size_t(image.height))
        throw Error("pixel count does not match the bitmap size");
    // At 4 bits the palette has at most 16 entries, so this check also guarantees that an index
    // fits the nibble it is packed into.
    for (const uint8_t index : image.pixels)
        if (index >= image.palette.size())
            throw Error("pixel refers to palette entry " + std::to_string(index) + " beyond the palette");

    const size_t stride = rowBytes(image.width, bpp);
    // The table is written at full size however few colours the image has, so the pixels start at
    // 14 + 40 + 1024 = 1078 for 8 bits and at 14 + 40 + 64 = 118 for 4 bits.
    const uint32_t paletteEntries = 1u << bpp;
    const uint32_t paletteBytes = paletteEntries * 4;
    const uint32_t imageBytes = uint32_t(stride * size_t(image.height));
    const uint32_t offBits = fileHeaderSize + infoHeaderSize + paletteBytes;

    std::vector<uint8_t> out;
    out.reserve(offBits + imageBytes);
    // BITMAPFILEHEADER
    put16(out, 0x4D42);  // "BM"
    put32(out, offBits + imageBytes);
    // Two reserved 16-bit fields, written as one zero.
    put32(out, 0);
    put32(out, offBits);
    // BITMAPINFOHEADER: positive height = bottom-up rows; BI_RGB; no resolution.
    put32(out, infoHeaderSize);
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height));
    put16(out, 1);
    put16(out, uint32_t(bpp));
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, paletteEntries);
    put32(out, 0);
    // RGBQUAD: blue, green, red, reserved; the entries no pixel uses black.
    for (const Rgb c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // offBits counts the full table, so the missing entries must be filled in or the pixels would
    // start too early. With 20 colours at 8 bits this adds 236 entries, 944 bytes.
    out.resize(out.size() + (paletteEntries - image.palette.size()) * 4, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &image.pixels[size_t(y) * size_t(image.width)];
        const size_t start = out.size();
        if (bpp == 8) {
            out.insert(out.end(), row, row + image.width);
        } else {
            // Two pixels a byte, the left one in the high nibble.
            for (int x = 0; x < image.width; x += 2)
                out.push_back(uint8_t(row[x] << 4 | (x + 1 < image.width ? row[x + 1] : 0)));
        }
        // Pads from the row's own start, not to a multiple of four in the file, because the pixels
        // begin at 1078 or 118, and neither is such a multiple.
        out.resize(start + stride, 0);
    }
    return out;
}

// Returns rows top to bottom whichever way the file stores them, and keeps the palette at the
// length the file declares. It also reads 1-bit files, which encodeBmp refuses to write.
IndexedImage decodeBmp(std::span<const uint8_t> file)
{
    // 54 bytes cover every fixed header field read below, the last of which ends at byte 50.
    if (file.size() < fileHeaderSize + infoHeaderSize || get16(file, 0) != 0x4D42)
        throw Error("not a BMP file");
    const uint32_t offBits = get32(file, 10);
    const uint32_t headerSize = get32(file, 14);
    if (headerSize < infoHeaderSize || fileHeaderSize + size_t(headerSize) > file.size())
        throw Error("BMP info header is not supported");
    const auto width = int32_t(get32(file, 18));
    const auto rawHeight = int32_t(get32(file, 22));
    const uint32_t bpp = get16(file, 28);
    const uint32_t compression = get32(file, 30);
    uint32_t colours = get32(file, 46);
    if (bpp != 1 && bpp != 4 && bpp != 8)
        throw Error("only palette BMP files (1, 4 or 8 bits per pixel) are read, not " + std::to_string(bpp));
    if (compression != 0)
        throw Error("compressed BMP files are not read");
    const bool topDown = rawHeight < 0;
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart; the range
    // check then rejects it.
    const int64_t height = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        throw Error("BMP size is out of range");
    // A count of zero in the header means the full table for the bit depth.
    if (colours == 0)
        colours = 1u << bpp;
    if (colours > (1u << bpp))
        throw Error("BMP palette is larger than its bit depth allows");
    const size_t paletteAt = fileHeaderSize + headerSize;
    if (paletteAt + size_t(colours) * 4 > file.size())
        throw Error("BMP palette runs past the end of the file");
    const size_t stride = rowBytes(width, int(bpp));
    if (size_t(offBits) + stride * size_t(height) > file.size())
        throw Error("BMP pixels run past the end of the file");

    IndexedImage image{.width = width, .height = int(height), .bitsPerPixel = int(bpp), .palette = {}, .pixels = {}};
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t at = paletteAt + size_t(i) * 4;
        // The file stores blue, green, red and a reserved byte, while Rgb is filled red first.
        image.palette.push_back({file[at + 2], file[at + 1], file[at]});
    }
    image.pixels.resize(size_t(width) * size_t(height));
    const uint32_t perByte = 8 / bpp;
    for (int64_t row = 0; row < height; ++row) {
        const int64_t y = topDown ? row : height - 1 - row;
        const uint8_t* in = file.data() + offBits + size_t(row) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t byte = in[size_t(x) / perByte];
            // The leftmost pixel sits in the highest bits. At 4 bits the shifts are 4, then 0; at
            // 1 bit they run from 7 down to 0.
            const uint32_t shift = 8 - bpp * (uint32_t(x) % perByte + 1);
            const uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
            // A palette may be shorter than the bit depth allows, so an index can fit its bits and
            // still have no colour.
            if (index >= colours)
                throw Error("BMP pixel refers to a colour beyond its palette");
            image.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(index);
        }
    }
    return image;
}

// An empty file gives an empty vector, which decodeBmp rejects as too short.
std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error("cannot open " + path.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Error("cannot read " + path.string());
    return bytes;
}

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the last buffered bytes, so it must come before the test. A failed open or
    // write also leaves the stream failed, and one check covers all three.
    out.close();
    if (!out)
        throw Error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    writeFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace art
