// Key frames of a scenario, PNG and animated PNG output, PNG input.
#include "pictures.h"

#include <libimagequant.h>
#include <omp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>

#include "error.h"
#include "scenario.h"
#include "words.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace pictures {
namespace {

// Finds the key frames named in a scenario's comment lines, and turns pictures into PNG bytes and
// back. The three encoders share one path: startPng writes the signature and header, compressRows
// filters and deflates the pixels, and putChunk frames each piece with its length and checksum, up
// to a closing IEND. The animation encoder first reduces its frames to a list of changed
// rectangles and writes chunks only once that list is final, because the frame count comes ahead
// of the frames. Bad input and failing libraries surface as bench::Error; the encoders return
// bytes and leave the writing to the caller.
[[noreturn]] void fail(const std::string& file, int line, const std::string& what)
{
    throw bench::Error(file + ":" + std::to_string(line) + ": " + what);
}

// Tests plain ASCII ranges, so the answer does not depend on the locale. No slash or space passes,
// which matters because the name becomes a file stem.
bool nameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// "# key <name>: <caption>" with any spaces around the parts; false for any
// other comment. A comment whose first word is "key" but that is not of that
// shape is an error.
bool readKeyLine(std::string_view line, KeyFrame& key, const std::string& file, int number)
{
    std::string_view s = bench::trimmed(line);
    if (s.empty() || s[0] != '#') return false;
    s = bench::trimmed(s.substr(1));
    // The character after "key" decides whether the line is meant as a key line: "# keyboard" is
    // an ordinary comment and gives false, while "# key: text" goes on and fails below for its
    // empty name.
    if (s.substr(0, 3) != "key" || (s.size() > 3 && s[3] != ' ' && s[3] != '\t' && s[3] != ':')) return false;
    s = bench::trimmed(s.substr(3));
    // The first colon ends the name, so a caption may hold more of them: "# key a: b: c" gives the
    // name "a" and the caption "b: c".
    const size_t colon = s.find(':');
    const std::string_view name = colon == std::string_view::npos ? s : bench::trimmed(s.substr(0, colon));
    if (colon == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), nameCharacter))
        fail(file, number, "a key line is \"# key <name>: <caption>\", the name of letters, digits, '-', '_', '.'");
    key.name = std::string(name);
    key.caption = std::string(bench::trimmed(s.substr(colon + 1)));
    if (key.caption.empty()) fail(file, number, "the key \"" + key.name + "\" has no caption");
    return true;
}

// The PNG Paeth predictor: of left (a), above (b) and above left (c), the one nearest to a + b -
// c. With a = 50, b = 60, c = 50 the estimate is 60, the distances are 10, 0 and 10, and the
// result is b. Ties go to a, then b; a decoder repeats this choice, so the order cannot change.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows filtered each with the filter type that leaves the smallest sum
// of magnitudes (the bytes taken as signed), each row led by its type, then
// deflated at the highest level.
std::vector<uint8_t> compressRows(const uint8_t* data, int width, int height, int channels, size_t stride)
{
    const size_t rowBytes = size_t(width) * size_t(channels);
    std::vector<uint8_t> filtered;
    filtered.reserve((rowBytes + 1) * size_t(height));
    // Stands in for the row above the first one, which PNG filters take as all zero.
    const std::vector<uint8_t> zeros(rowBytes, 0);
    std::vector<uint8_t> candidate(rowBytes), best(rowBytes);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + size_t(y) * stride;
        const uint8_t* up = y > 0 ? row - stride : zeros.data();
        uint64_t bestCost = std::numeric_limits<uint64_t>::max();
        uint8_t bestType = 0;
        for (uint8_t type = 0; type < 5; ++type) {
            uint64_t cost = 0;
            for (size_t i = 0; i < rowBytes; ++i) {
                // The neighbour to the left is the same channel of the previous pixel, hence
                // channels bytes back rather than one. Left of the first pixel it counts as 0.
                const int a = i >= size_t(channels) ? row[i - channels] : 0;
                const int b = up[i];
                const int c = i >= size_t(channels) ? up[i - channels] : 0;
                // The five PNG filter types by number: none, left, above, the average of both
                // rounded down, Paeth. The prediction uses the unfiltered bytes, which a decoder
                // has already restored when it reaches this one.
                const int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paeth(a, b, c);
                // The difference wraps modulo 256 and a decoder's addition wraps back: 3 - 5 is
                // stored as 254. Taken as signed that is -2 and costs 2, so small steps down are
                // as cheap as small steps up.
                candidate[i] = uint8_t(row[i] - predicted);
                cost += uint64_t(std::abs(int(int8_t(candidate[i]))));
            }
            // Strictly less, so a tie keeps the lower type. Type 0 beats the initial maximum, so
            // best is filled for each row; the swap leaves an old row in candidate, which the next
            // type overwrites in full.
            if (cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best.swap(candidate);
            }
        }
        filtered.push_back(bestType);
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    // compressBound gives the largest size the deflated data can take, so the buffer has room for
    // any input. length goes in as that capacity and comes back as the bytes used, to which the
    // vector is then cut.
    uLongf length = compressBound(uLong(filtered.size()));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, filtered.data(), uLong(filtered.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw bench::Error("PNG compression failed");
    out.resize(length);
    return out;
}

// Most significant byte first, as PNG stores its integers, whatever the byte order of the machine.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The 16-bit form of the same order: 1000 becomes the bytes 3 and 232. Bits above the low 16 are
// dropped, so callers keep the value within 65535.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length counts the data alone, while the checksum covers the type and the data. The chunk is
// therefore appended first and the checksum taken over what now lies in out from typeAt on. An
// empty chunk such as IEND has length 0 and a checksum over its four type letters.
void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    put32(out, uint32_t(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + typeAt, uInt(data.size() + 4))));
}

constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t rgbType = 2, paletteType = 3, rgbaType = 6;

// Begins a file that the caller must continue and end with IEND. The colour type fixes how many
// bytes per pixel the rows must have: 3 for rgbType, 1 for paletteType, 4 for rgbaType.
std::vector<uint8_t> startPng(int width, int height, uint8_t colourType)
{
    std::vector<uint8_t> out(std::begin(signature), std::end(signature));
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0}); // 8 bits, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header);
    return out;
}

// A view of the pixels without a copy, valid while the image lives. Its users read four bytes per
// pixel as red, green, blue, alpha, so a pixel's layout in memory must stay in that order.
const uint8_t* bytesOf(const bench::Image& image) { return reinterpret_cast<const uint8_t*>(image.pixels.data()); }

// PNG allows no zero width or height. The animation encoder calls this for the first frame only,
// since the others must match its size.
void checkSize(const bench::Image& image)
{
    if (image.width <= 0 || image.height <= 0) throw bench::Error("cannot write an empty picture");
}

// One overload per libimagequant handle type, so each LiqPointer releases its handle with the
// matching call, also when an error is thrown halfway.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <class T> using LiqPointer = std::unique_ptr<T, LiqDeleter>;

// One frame of the animation: a rectangle of the picture, its pixels
// compressed, and how long it stays.
struct Part {
    // Position and size within the whole picture, in pixels; the first part covers all of it.
    int x = 0, y = 0, width = 0, height = 0;
    int delayMs = 0;
    bool over = false; // laid over the picture beneath (transparent pixels keep it)
    // Filtered and deflated RGBA rows, without the sequence number that fdAT puts in front of
    // them.
    std::vector<uint8_t> data = {};
};

// The rectangle of `now` that differs from `before`; false when none does.
bool changedRectangle(const bench::Image& before, const bench::Image& now, Part& part)
{
    int left = now.width, top = now.height, right = -1, bottom = -1;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            if (now.at(x, y) != before.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return false;
    part.x = left;
    part.y = top;
    part.width = right - left + 1;
    part.height = bottom - top + 1;
    return true;
}

// The delay in a frame control chunk: milliseconds while they fit 16 bits,
// hundredths of a second beyond (at most 655 seconds).
void putDelay(std::vector<uint8_t>& out, int ms)
{
    // The second number is the denominator: 65535 ms is written as 65535/1000, 70000 ms as
    // 7000/100. In hundredths the last digit of the milliseconds is lost, so 65539 ms becomes
    // 6553/100.
    if (ms <= 0xFFFF) {
        put16(out, uint32_t(ms));
        put16(out, 1000);
    } else {
        put16(out, uint32_t(std::min(ms / 10, 0xFFFF)));
        put16(out, 100);
    }
}

} // namespace

std::vector<KeyFrame> keyFrames(std::string_view text, const std::string& file)
{
    // Parsing comes first, so a scenario the parser refuses fails before any key line is looked
    // at.
    const bench::Scenario scenario = bench::parseScenario(text, file);
    std::vector<KeyFrame> keys;
    std::set<std::string> names;
    int number = 0;
    // Runs up to and including text.size(), so a last line without a newline is read too; start
    // then passes the end and stops the loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counts every line from 1, as the comparison with the events' own line numbers below
        // requires.
        ++number;
        KeyFrame key{.line = number};
        if (!readKeyLine(line, key, file, number)) continue;
        // The frame number is the count of frames captured by the events above the key line: if
        // they capture 3, the key names frame 3. Leaving the counting to frameCount keeps the rule
        // for what a frame is in one place.
        bench::Scenario before{.file = file, .events = {}};
        for (const bench::ScenarioEvent& e : scenario.events)
            if (e.line < number) before.events.push_back(e);
        key.frame = before.frameCount();
        if (key.frame == 0) fail(file, number, "the key \"" + key.name + "\" comes before the first captured frame");
        if (!names.insert(key.name).second) fail(file, number, "the key name \"" + key.name + "\" is used twice");
        keys.push_back(key);
    }
    return keys;
}

std::vector<uint8_t> encodePng(const bench::Image& image)
{
    checkSize(image);
    // One pixel that is not fully opaque is enough to keep the alpha channel for the whole
    // picture.
    const bool opaque =
        std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return bench::alphaOf(p) == 255; });
    std::vector<uint8_t> out = startPng(image.width, image.height, opaque ? rgbType : rgbaType);
    if (opaque) {
        std::vector<uint8_t> rgb;
        rgb.reserve(image.pixels.size() * 3);
        for (uint32_t p : image.pixels) rgb.insert(rgb.end(), {uint8_t(bench::redOf(p)), uint8_t(bench::greenOf(p)), uint8_t(bench::blueOf(p))});
        putChunk(out, "IDAT", compressRows(rgb.data(), image.width, image.height, 3, size_t(image.width) * 3));
    } else {
        putChunk(out, "IDAT", compressRows(bytesOf(image), image.width, image.height, 4, size_t(image.width) * 4));
    }
    putChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> encodePalettePng(const bench::Image& image, int colours)
{
    checkSize(image);
    if (colours < 2 || colours > 256) throw bench::Error("a palette holds 2 to 256 colours");
    // One thread: the quantiser's sums then add up in the same order on
    // every run, and so do the bytes.
    omp_set_num_threads(1);
    // The handles are destroyed in reverse order of declaration: result, then input, then attr.
    // The input refers to the picture's pixels, so the picture must outlive it.
    LiqPointer<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK || liq_set_speed(attr.get(), 1) != LIQ_OK)
        throw bench::Error("cannot set up the quantiser");
    LiqPointer<liq_image> input(liq_image_create_rgba(attr.get(), bytesOf(image), image.width, image.height, 0.0));
    liq_result* raw = nullptr;
    if (!input || liq_image_quantize(input.get(), attr.get(), &raw) != LIQ_OK) throw bench::Error("quantisation failed");
    LiqPointer<liq_result> result(raw);
    std::vector<uint8_t> indices(image.pixels.size());
    if (liq_set_dithering_level(result.get(), 1.0f) != LIQ_OK ||
        liq_write_remapped_image(result.get(), input.get(), indices.data(), indices.size()) != LIQ_OK)
        throw bench::Error("remapping failed");
    // Read after remapping, which can still adjust the palette for dithering. The palette belongs
    // to result and must not be freed here.
    const liq_palette* palette = liq_get_palette(result.get());

    std::vector<uint8_t> out = startPng(image.width, image.height, paletteType);
    std::vector<uint8_t> entries, alphas;
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color c = palette->entries[i];
        entries.insert(entries.end(), {c.r, c.g, c.b});
        alphas.push_back(c.a);
    }
    putChunk(out, "PLTE", entries);
    while (!alphas.empty() && alphas.back() == 255) alphas.pop_back();
    // PNG takes palette entries beyond the end of tRNS as opaque, so trailing 255s need not be
    // stored: 0, 128, 255, 255 shrinks to 0, 128, and an opaque palette gets no chunk at all.
    if (!alphas.empty()) putChunk(out, "tRNS", alphas);
    putChunk(out, "IDAT", compressRows(indices.data(), image.width, image.height, 1, size_t(image.width)));
    putChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> encodeAnimation(const std::vector<bench::Image>& frames, int delayMs, int lastDelayMs)
{
    if (frames.empty()) throw bench::Error("an animation needs at least one frame");
    if (delayMs < 0 || lastDelayMs < 0) throw bench::Error("a frame cannot show for a negative time");
    const bench::Image& first = frames[0];
    checkSize(first);
    std::vector<Part> parts;
    parts.push_back({.width = first.width, .height = first.height, .delayMs = delayMs,
                     .data = compressRows(bytesOf(first), first.width, first.height, 4, size_t(first.width) * 4)});
    for (size_t k = 1; k < frames.size(); ++k) {
        const bench::Image &before = frames[k - 1], &now = frames[k];
        if (now.width != first.width || now.height != first.height)
            throw bench::Error("every frame of an animation must have the size of the first");
        Part part{.delayMs = delayMs};
        // A repeated picture makes no part of its own; its time goes to the last part, which is
        // still what the viewer sees.
        if (!changedRectangle(before, now, part)) {
            parts.back().delayMs += delayMs;
            continue;
        }
        // Unchanged pixels may go transparent only where every changed one is
        // opaque, so that laying the rectangle over the old picture replaces
        // exactly the changed pixels.
        bench::Image rectangle(part.width, part.height);
        part.over = true;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const uint32_t p = now.at(part.x + x, part.y + y);
                rectangle.at(x, y) = p;
                if (p != before.at(part.x + x, part.y + y) && bench::alphaOf(p) != 255) part.over = false;
            }
        // A second pass, because over is settled only once the whole rectangle has been looked at.
        // Clearing unchanged pixels gives long equal runs that deflate well.
        if (part.over)
            for (int y = 0; y < part.height; ++y)
                for (int x = 0; x < part.width; ++x)
                    if (rectangle.at(x, y) == before.at(part.x + x, part.y + y)) rectangle.at(x, y) = bench::clearPixel;
        part.data = compressRows(bytesOf(rectangle), part.width, part.height, 4, size_t(part.width) * 4);
        parts.push_back(std::move(part));
    }
    // Swaps the last frame's delayMs for lastDelayMs. With 100 and 2000, a last part of its own
    // goes from 100 to 2000; one that also absorbed a repeated frame goes from 200 to 2100.
    parts.back().delayMs += lastDelayMs - delayMs;

    std::vector<uint8_t> out = startPng(first.width, first.height, rgbaType);
    std::vector<uint8_t> control;
    put32(control, uint32_t(parts.size()));
    put32(control, 0); // repeat for ever
    putChunk(out, "acTL", control);
    // fcTL and fdAT chunks draw from this one counter, in file order: 0 for the first fcTL, then 1
    // and 2 for the second part, 3 and 4 for the third. IDAT carries no number.
    uint32_t sequence = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        control.clear();
        put32(control, sequence++);
        put32(control, uint32_t(p.width));
        put32(control, uint32_t(p.height));
        put32(control, uint32_t(p.x));
        put32(control, uint32_t(p.y));
        putDelay(control, p.delayMs);
        control.push_back(0);                  // leave the frame in place for the next
        control.push_back(p.over ? 1 : 0);     // over the picture, or replacing the rectangle
        putChunk(out, "fcTL", control);
        // The first part goes into IDAT, so a viewer without animation support shows it as an
        // ordinary picture.
        if (i == 0) {
            putChunk(out, "IDAT", p.data);
        } else {
            std::vector<uint8_t> frameData;
            put32(frameData, sequence++);
            frameData.insert(frameData.end(), p.data.begin(), p.data.end());
            putChunk(out, "fdAT", frameData);
        }
    }
    putChunk(out, "IEND", {});
    return out;
}

bench::Image readPng(const std::string& path)
{
    const std::vector<uint8_t> bytes = bench::readFile(path);
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores, which is why the loop below can step
    // four bytes per pixel.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) throw bench::Error(path + " is not a PNG file the package tools can read");
    bench::Image image(width, height);
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
        image.pixels[i] = bench::rgba(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]);
    // The loader allocated this buffer and its own function must release it, after the pixels have
    // been copied.
    stbi_image_free(pixels);
    return image;
}

} // namespace pictures
