/*
 * Turns the raw bytes of a bitmap into opaque pixels and those of a version block into version
 * numbers and strings. Bitmaps go through readDibHeader first, and decodeDib relies on the sizes
 * and palette count it settles; either one gives up at the first fault, with no value and the
 * reason in `why`. Version blocks are a tree walked recursively by VersionWalker, which adds to
 * the caller's result and problem list as it goes, so what was read before a fault is kept.
 */
#include "resources.h"

namespace gau {

namespace {

constexpr int32_t maxSide = 16384;
// The side limit alone would let 16384 x 16384 through. This is 16,777,216 pixels, so 16384 x 1024
// just passes and one more row does not.
constexpr int64_t maxPixels = 16 << 20;

} // namespace

std::optional<DibHeader> readDibHeader(Bytes dib, std::string& why)
{
    DibHeader h;
    std::optional<uint32_t> size = readAt<uint32_t>(dib, 0);
    if (!size) {
        why = "too short for a bitmap header";
        return std::nullopt;
    }
    h.headerSize = *size;
    if (h.headerSize == 12) {
        // The old core header: 16-bit sides, a palette of three-byte entries.
        std::optional<uint16_t> w = readAt<uint16_t>(dib, 4), ht = readAt<uint16_t>(dib, 6), bpp = readAt<uint16_t>(dib, 10);
        if (!w || !ht || !bpp) {
            why = "the bitmap header is cut short";
            return std::nullopt;
        }
        h.width = *w;
        h.height = *ht;
        h.bitsPerPixel = *bpp;
        h.paletteCount = h.bitsPerPixel <= 8 ? 1u << h.bitsPerPixel : 0;
        return h;
    }
    if (h.headerSize < 40 || h.headerSize > 124) {
        why = "bitmap header size " + std::to_string(h.headerSize) + " is not one of 12, 40, 108 or 124";
        return std::nullopt;
    }
    std::optional<int32_t> w = readAt<int32_t>(dib, 4), ht = readAt<int32_t>(dib, 8);
    std::optional<uint16_t> bpp = readAt<uint16_t>(dib, 14);
    std::optional<uint32_t> compression = readAt<uint32_t>(dib, 16), used = readAt<uint32_t>(dib, 32);
    // The size test matters beyond the fields read here: decodeDib starts the palette at
    // headerSize.
    if (!w || !ht || !bpp || !compression || !used || dib.size() < h.headerSize) {
        why = "the bitmap header is cut short";
        return std::nullopt;
    }
    // A negative height marks rows stored top to bottom. INT32_MIN has no positive counterpart, so
    // it must be refused before the negation below.
    if (*ht == INT32_MIN || *w < 0) {
        why = "the bitmap has an impossible size";
        return std::nullopt;
    }
    h.width = *w;
    h.topDown = *ht < 0;
    h.height = *ht < 0 ? -*ht : *ht;
    h.bitsPerPixel = *bpp;
    h.compression = *compression;
    const uint32_t full = h.bitsPerPixel <= 8 ? 1u << h.bitsPerPixel : 0;
    // Zero means a full palette, and a count above full is cut to it: at 8 bits, 16 stays 16 while
    // 0 and 300 both give 256. Above 8 bits there is no full size, so the count is kept as given,
    // because those entries still lie before the pixels.
    h.paletteCount = *used != 0 && (full == 0 || *used <= full) ? *used : full;
    return h;
}

std::optional<Picture> decodeDib(Bytes dib, std::string& why)
{
    std::optional<DibHeader> h = readDibHeader(dib, why);
    if (!h) return std::nullopt;
    if (h->compression != 0) {
        why = "compressed bitmaps (method " + std::to_string(h->compression) + ") are not drawn";
        return std::nullopt;
    }
    const uint32_t bpp = h->bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        why = std::to_string(bpp) + " bits per pixel are not drawn";
        return std::nullopt;
    }
    // Checked before the pixel vector is sized, with the product in 64 bits so it can't overflow.
    if (h->width == 0 || h->height == 0 || h->width > maxSide || h->height > maxSide ||
        int64_t{h->width} * h->height > maxPixels) {
        why = "a bitmap of " + std::to_string(h->width) + " x " + std::to_string(h->height) + " pixels is not drawn";
        return std::nullopt;
    }
    const uint32_t entrySize = h->headerSize == 12 ? 3 : 4;
    const uint64_t palette = h->headerSize;
    const uint64_t pixels = palette + uint64_t{entrySize} * h->paletteCount;
    // Rows are padded to whole 32-bit units: 87 pixels at 8 bits are 696 bits, which gives 22
    // units or 88 bytes.
    const uint64_t stride = (uint64_t{static_cast<uint32_t>(h->width)} * bpp + 31) / 32 * 4;
    // This one test covers the palette as well, since it lies before the pixels. The unchecked
    // pointers below depend on it.
    if (pixels + stride * static_cast<uint32_t>(h->height) > dib.size()) {
        why = "the pixel data is cut short";
        return std::nullopt;
    }
    auto paletteColour = [&](uint32_t index) -> uint32_t {
        // A palette may be shorter than the pixel depth allows; an index past its end becomes
        // opaque black.
        if (index >= h->paletteCount) return 0xFF000000;
        const uint8_t* e = dib.data() + palette + uint64_t{entrySize} * index;
        return 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
    };
    Picture p{.width = h->width, .height = h->height};
    p.pixels.resize(size_t(h->width) * size_t(h->height));
    for (int32_t row = 0; row < h->height; ++row) {
        // Without topDown the first stored row is the lowest: of 95 rows, row 0 lands at y 94.
        const int32_t y = h->topDown ? row : h->height - 1 - row;
        const uint8_t* line = dib.data() + pixels + stride * static_cast<uint32_t>(row);
        uint32_t* out = p.pixels.data() + size_t(y) * size_t(h->width);
        for (int32_t x = 0; x < h->width; ++x) {
            switch (bpp) {
            // The leftmost pixel sits in the highest bit, and likewise in the high half of the
            // byte at 4 bits.
            case 1: out[x] = paletteColour((line[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: out[x] = paletteColour((line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF); break;
            case 8: out[x] = paletteColour(line[x]); break;
            case 24: {
                const uint8_t* c = line + 3 * x;
                out[x] = 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
                break;
            }
            default: {
                // The fourth byte is ignored, and alpha is set to 255 as at the other depths.
                const uint8_t* c = line + 4 * x;
                out[x] = 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
            }
            }
        }
    }
    return p;
}

namespace {

// One block of a version resource: length, value length, type (1 text),
// key in UTF-16, value, then child blocks, each on a 32-bit boundary.
struct VersionWalker {
    // The whole resource, not one sub-block: offsets and their 32-bit alignment count from its
    // start.
    Bytes                     block;
    std::vector<std::string>& problems;
    VersionInfo&              info;

    static uint64_t aligned(uint64_t at) { return (at + 3) & ~uint64_t{3}; }

    // UTF-16 text up to a NUL or `end`, kept as UTF-8.
    std::string text(uint64_t& at, uint64_t end, bool stopAtNul = true)
    {
        // Leaves `at` just past the NUL, which is how walk finds where the value after a key
        // begins.
        std::string s;
        while (at + 2 <= end) {
            const uint16_t c = readAt<uint16_t>(block, at).value_or(0);
            at += 2;
            if (c == 0 && stopAtNul) return s;
            if (c == 0) continue;
            if (c < 0x80) {
                s += static_cast<char>(c);
            } else if (c < 0x800) {
                // Two bytes, for example 0x041F becomes D0 9F.
                s += static_cast<char>(0xC0 | c >> 6);
                s += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // Surrogate halves are kept one by one; the modules write ASCII.
                s += static_cast<char>(0xE0 | c >> 12);
                s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                s += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return s;
    }

    static std::string version(uint32_t ms, uint32_t ls)
    {
        return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
               std::to_string(ls & 0xFFFF);
    }

    void walk(uint64_t at, uint64_t end, int depth, const std::string& parent)
    {
        while (at + 6 <= end) {
            const uint16_t length = readAt<uint16_t>(block, at).value_or(0);
            const uint16_t valueLength = readAt<uint16_t>(block, at + 2).value_or(0);
            const uint16_t type = readAt<uint16_t>(block, at + 4).value_or(0);
            // A length under 6 would not even cover the block's own header, and zero would keep
            // the loop in place. Only this level stops; the level above goes on with its next
            // block.
            if (length < 6 || at + length > end) {
                problems.push_back("version block at offset " + std::to_string(at) + " has an impossible length " +
                                   std::to_string(length));
                return;
            }
            const uint64_t blockEnd = at + length;
            uint64_t q = at + 6;
            const std::string key = text(q, blockEnd);
            q = aligned(q);
            // Text values are counted in UTF-16 units, others in bytes, so a text length of 5 is
            // 10 bytes.
            const uint64_t valueBytes = type == 1 ? 2ull * valueLength : valueLength;
            const uint64_t valueEnd = std::min(q + valueBytes, blockEnd);
            if (depth == 0) {
                // The signature and the 52 bytes must both fit inside the block, which is why the
                // reads below can be dereferenced unchecked. Without them the child blocks are
                // still walked.
                if (valueLength >= 52 && readAt<uint32_t>(block, q) == uint32_t{0xFEEF04BD} && q + 52 <= blockEnd) {
                    info.fileVersion = version(*readAt<uint32_t>(block, q + 8), *readAt<uint32_t>(block, q + 12));
                    info.productVersion = version(*readAt<uint32_t>(block, q + 16), *readAt<uint32_t>(block, q + 20));
                } else {
                    problems.push_back("the version resource has no fixed version numbers");
                }
            } else if (depth == 3 && parent == "StringFileInfo" && type == 1) {
                // A copy, because text() moves its argument and `q` is needed to find the
                // children. A key that occurs in several tables keeps its last value.
                uint64_t v = q;
                info.strings[key] = text(v, valueEnd);
            }
            // The key at depth 1 is handed down unchanged through depth 2, so a string at depth 3
            // knows which top branch it belongs to. The depth limit also bounds the recursion.
            if (depth < 3) walk(aligned(q + valueBytes), blockEnd, depth + 1, depth == 1 ? key : parent);
            at = aligned(blockEnd);
        }
    }
};

} // namespace

VersionInfo readVersionInfo(Bytes block, std::vector<std::string>& problems)
{
    VersionInfo info;
    const uint16_t length = readAt<uint16_t>(block, 0).value_or(0);
    if (length < 6 || length > block.size()) {
        problems.push_back("the version resource is cut short");
        return info;
    }
    // The root's length is the end, so bytes after it are ignored and depth 0 sees one block.
    VersionWalker{.block = block, .problems = problems, .info = info}.walk(0, length, 0, "");
    return info;
}

} // namespace gau
