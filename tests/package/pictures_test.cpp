// The package's pictures: key frames found in scenarios, PNG and animated
// PNG output read back by a small decoder of our own, contact sheets, and
// the sample panel configuration against the modules' own declarations.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench.h"
#include "error.h"
#include "gauge_module.h"
#include "panel_config.h"
#include "pictures.h"

namespace {

using bench::Image;
using bench::rgba;

// --- a decoder for what the package writes ----------------------------------

uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    // PNG stores its numbers with the high byte first. The casts come before the shifts because a
    // byte would otherwise widen to a signed int, which a value of 128 or more shifted by 24
    // overflows. Reading with at() turns a file cut short into an exception instead of a read past
    // the end.
    return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}
// Used for the two halves of an animation frame's delay, which are 16 bits wide each; bytes 0x01,
// 0x2C give 300.
uint32_t get16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b.at(at)) << 8 | b.at(at + 1); }

// One chunk without its framing: the length and the CRC are checked while splitting and then
// dropped.
struct Chunk {
    // The four letters as stored, compared as text by the decoders below.
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into its chunks in file order, which the decoders rely on: they expect the header
// at index 0, and an animation's control chunk at index 1.
std::vector<Chunk> chunks(const std::vector<uint8_t>& png)
{
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first so that the comparison does not run past the end of a shorter
    // vector.
    EXPECT_TRUE(png.size() >= 8 && std::equal(signature, signature + 8, png.begin()));
    std::vector<Chunk> out;
    // A chunk without data still takes 12 bytes (length, type and CRC, four each), so fewer bytes
    // than that left over end the walk.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = get32(png, at);
        Chunk c{std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
                std::vector<uint8_t>(png.begin() + long(at) + 8, png.begin() + long(at) + 8 + length)};
        // The CRC covers the type and the data but not the length, hence the start four bytes in
        // and the length + 4 bytes. For an IEND with no data that is the four letters alone, with
        // the stored CRC at offset 8 of the chunk.
        const uint32_t crc = uint32_t(crc32(0, png.data() + at + 4, uInt(length + 4)));
        EXPECT_EQ(crc, get32(png, at + 8 + length)) << "CRC of " << c.type;
        out.push_back(std::move(c));
        // A 13-byte IHDR at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.back().type, "IEND");
    return out;
}

// PNG's fourth filter: picks whichever of left, above and above-left lies nearest to a + b - c,
// with ties going to a, then b. For a = 10, b = 20, c = 10 the estimate is 20, the distances are
// 10, 0 and 10, and b is returned. The order of the ties matters, since the encoder must have
// predicted from the same neighbour.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Inflates and unfilters 8-bit RGB or RGBA rows into an image.
Image pixelsOf(const std::vector<uint8_t>& compressed, int width, int height, int channels)
{
    const size_t rowBytes = size_t(width) * size_t(channels);
    // Each row is preceded by one byte naming its filter, so a 40 x 30 RGBA picture inflates to
    // (160 + 1) x 30 = 4830 bytes.
    std::vector<uint8_t> raw((rowBytes + 1) * size_t(height));
    uLongf length = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &length, compressed.data(), uLong(compressed.size())), Z_OK);
    // A stream that inflates to fewer bytes still returns Z_OK, so the length is compared as well.
    EXPECT_EQ(length, raw.size());
    std::vector<uint8_t> rows(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t type = raw[size_t(y) * (rowBytes + 1)];
        EXPECT_LE(type, 4);
        for (size_t i = 0; i < rowBytes; ++i) {
            // The neighbours are taken from the rows already restored, not from the filtered
            // bytes, so the loops must run top-down and left to right. Left means the same channel
            // one pixel back, hence the step of a whole pixel; beyond the left or top edge a
            // neighbour counts as 0.
            const int a = i >= size_t(channels) ? rows[size_t(y) * rowBytes + i - channels] : 0;
            const int b = y > 0 ? rows[size_t(y - 1) * rowBytes + i] : 0;
            const int c = i >= size_t(channels) && y > 0 ? rows[size_t(y - 1) * rowBytes + i - channels] : 0;
            const int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paeth(a, b, c);
            // Filter arithmetic wraps at 256: a stored 250 with a prediction of 10 gives 260, kept
            // as 4.
            rows[size_t(y) * rowBytes + i] = uint8_t(raw[size_t(y) * (rowBytes + 1) + 1 + i] + predicted);
        }
    }
    Image image(width, height);
    for (size_t p = 0; p < image.pixels.size(); ++p) {
        // RGB data has no fourth byte, so its pixels are given full alpha and can be compared
        // directly with the opaque pictures that were encoded.
        const uint8_t* q = &rows[p * size_t(channels)];
        image.pixels[p] = rgba(q[0], q[1], q[2], channels == 4 ? q[3] : 255);
    }
    return image;
}

struct Header {
    int width = 0, height = 0, colourType = 0;
};

// Checks the fixed 13-byte layout before reading it: width at 0, height at 4, bit depth at 8,
// colour type at 9. The unfiltering code assumes one byte per sample, so another bit depth fails
// here.
Header headerOf(const Chunk& c)
{
    EXPECT_EQ(c.type, "IHDR");
    EXPECT_EQ(c.data.size(), 13u);
    EXPECT_EQ(c.data[8], 8) << "bit depth";
    return {int(get32(c.data, 0)), int(get32(c.data, 4)), c.data[9]};
}

// RGB, RGBA or palette (with its transparency chunk) pictures; `paletteSize`
// receives the number of palette entries.
Image decodePng(const std::vector<uint8_t>& png, int* colourType = nullptr, size_t* paletteSize = nullptr)
{
    // The two output pointers are optional, and paletteSize is left untouched for a picture
    // without a palette, so a caller should read it only when the colour type is 3.
    const std::vector<Chunk> cs = chunks(png);
    const Header h = headerOf(cs[0]);
    if (colourType) *colourType = h.colourType;
    std::vector<uint8_t> data, palette, alphas;
    for (const Chunk& c : cs) {
        // Several IDAT chunks are pieces of one zlib stream, so they are joined in file order
        // before anything is inflated.
        if (c.type == "IDAT") data.insert(data.end(), c.data.begin(), c.data.end());
        if (c.type == "PLTE") palette = c.data;
        if (c.type == "tRNS") alphas = c.data;
    }
    // Colour type 6 carries alpha and has four channels; what remains after type 3 is read as RGB
    // with three.
    if (h.colourType != 3) return pixelsOf(data, h.width, h.height, h.colourType == 6 ? 4 : 3);
    EXPECT_EQ(palette.size() % 3, 0u);
    if (paletteSize) *paletteSize = palette.size() / 3;
    // One byte per pixel: decode as if grey-and-nothing, then look up.
    const size_t rowBytes = size_t(h.width);
    std::vector<uint8_t> raw((rowBytes + 1) * size_t(h.height));
    uLongf length = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &length, data.data(), uLong(data.size())), Z_OK);
    Image image(h.width, h.height);
    // The zeroed previous row gives the first row the neighbours of 0 above it that the filters
    // prescribe.
    std::vector<uint8_t> previous(rowBytes, 0), row(rowBytes);
    for (int y = 0; y < h.height; ++y) {
        const uint8_t type = raw[size_t(y) * (rowBytes + 1)];
        for (size_t i = 0; i < rowBytes; ++i) {
            // A pixel is one index byte here, so the left neighbour is one byte back, and
            // prediction works on the palette indices, not on the colours.
            const int a = i > 0 ? row[i - 1] : 0, b = previous[i], c = i > 0 ? previous[i - 1] : 0;
            const int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paeth(a, b, c);
            row[i] = uint8_t(raw[size_t(y) * (rowBytes + 1) + 1 + i] + predicted);
            const size_t e = row[i];
            // The entry's last byte must lie inside the palette: index 5 needs bytes 15 to 17, so
            // at least 18 bytes. The at() calls below would throw on an index beyond it.
            EXPECT_LT(e * 3 + 2, palette.size());
            // The transparency chunk may list fewer entries than the palette; the colours after
            // its end are opaque. With two alphas stored, index 5 gets 255.
            image.at(int(i), y) = rgba(palette.at(e * 3), palette.at(e * 3 + 1), palette.at(e * 3 + 2),
                                       e < alphas.size() ? alphas[e] : 255);
        }
        previous = row;
    }
    return image;
}

// One stored frame of an animation, as its control chunk describes it.
struct StoredFrame {
    int x = 0, y = 0, width = 0, height = 0;
    // The stored numerator over the stored denominator, so 20 over 100 is 0.2 s.
    double delaySeconds = 0;
    // In APNG, dispose 0 leaves the canvas as it is for the next frame; blend 0 replaces the
    // rectangle including its alpha, and blend 1 lays it over what is there.
    int dispose = 0, blend = 0;
    Image picture = {}; // the whole canvas after this frame is laid on
};

// Composes an APNG frame by frame, checking the sequence numbers.
std::vector<StoredFrame> decodeAnimation(const std::vector<uint8_t>& png)
{
    // Each fcTL opens a frame, and the chunks up to the next fcTL or IEND carry its pixels. The
    // frames are laid in turn on one canvas, so an error in an early rectangle shows in the later
    // pictures too.
    const std::vector<Chunk> cs = chunks(png);
    const Header h = headerOf(cs[0]);
    EXPECT_EQ(h.colourType, 6);
    EXPECT_EQ(cs.at(1).type, "acTL");
    const uint32_t frameCount = get32(cs[1].data, 0);
    EXPECT_EQ(get32(cs[1].data, 4), 0u) << "repeats for ever";
    std::vector<StoredFrame> frames;
    Image canvas(h.width, h.height);
    // One counter runs through the fcTL and fdAT chunks together, while IDAT has no number. With
    // one data chunk a frame the file reads fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
    uint32_t sequence = 0;
    for (size_t i = 2; i < cs.size(); ++i) {
        if (cs[i].type != "fcTL") continue;
        const std::vector<uint8_t>& d = cs[i].data;
        EXPECT_EQ(get32(d, 0), sequence++);
        // The control chunk holds, after its sequence number, width and height at 4 and 8, the
        // offset at 12 and 16, the delay's two halves at 20 and 22, then dispose and blend as
        // single bytes.
        StoredFrame f{.x = int(get32(d, 12)), .y = int(get32(d, 16)), .width = int(get32(d, 4)),
                      .height = int(get32(d, 8)), .delaySeconds = double(get16(d, 20)) / get16(d, 22),
                      .dispose = d[24], .blend = d[25]};
        EXPECT_LE(f.x + f.width, h.width);
        EXPECT_LE(f.y + f.height, h.height);
        std::vector<uint8_t> data;
        for (size_t j = i + 1; j < cs.size() && cs[j].type != "fcTL" && cs[j].type != "IEND"; ++j) {
            if (cs[j].type == "IDAT") {
                // The frame is appended after its data has been gathered, so an empty list here
                // means that the first frame is being read.
                EXPECT_TRUE(frames.empty()) << "IDAT belongs to the first frame";
                data.insert(data.end(), cs[j].data.begin(), cs[j].data.end());
            } else if (cs[j].type == "fdAT") {
                EXPECT_EQ(get32(cs[j].data, 0), sequence++);
                // The first four bytes of an fdAT are its sequence number and not part of the zlib
                // stream.
                data.insert(data.end(), cs[j].data.begin() + 4, cs[j].data.end());
            }
        }
        // Every frame is a zlib stream of its own, with rows as wide as its rectangle, not as the
        // canvas.
        const Image part = pixelsOf(data, f.width, f.height, 4);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const uint32_t p = part.at(x, y);
                uint32_t& under = canvas.at(f.x + x, f.y + y);
                // With blend 0 the pixel is copied whatever its alpha; with blend 1 an opaque
                // pixel covers and a fully clear one keeps what lies under it. Partial alpha under
                // blend 1 would need mixing, which this decoder does not do, so it fails the test.
                if (f.blend == 0 || bench::alphaOf(p) == 255) under = p;
                else EXPECT_EQ(bench::alphaOf(p), 0u) << "only whole or no cover is laid over";
            }
        // Keeps a copy of the canvas at this moment; the canvas itself goes on into the next
        // frame. No other disposal is carried out here, so the test below also checks that dispose
        // is 0.
        f.picture = canvas;
        frames.push_back(std::move(f));
    }
    EXPECT_EQ(frames.size(), frameCount);
    return frames;
}

// --- key frames ---------------------------------------------------------------

struct KeyCase {
    // A case with an error text compares the message alone and leaves keys empty; a case with
    // nullptr compares the whole list of keys.
    const char* scenario;
    std::vector<std::tuple<int, std::string, std::string>> keys; // frame, name, caption
    const char* error;                                            // part of the message, or nullptr
    const char* why;
};

TEST(KeyFrames, NameTheFrameCapturedLastBeforeThem)
{
    // The expected numbers are running totals of captured frames. In the third scenario hold 4
    // gives frames 1 to 4 and the ramp's 6 updates bring the total to 10, with press and release
    // adding none.
    const KeyCase cases[] = {
        {"frame\n# key a: the first\n", {{1, "a", "the first"}}, nullptr, "one frame, named after it"},
        {"frame 3\n#key  b :  spaced out  \nwait 5\nframe\n# key c: after a wait\n",
         {{3, "b", "spaced out"}, {4, "c", "after a wait"}}, nullptr, "frame 3 counts three, a wait none"},
        {"press 1 1\nhold 4\nrelease\n# key held: held\nramp rpm 0 10 6\n# key ramp: ramped\nclick 2 2\n",
         {{4, "held", "held"}, {10, "ramp", "ramped"}}, nullptr, "holds and ramps capture every update"},
        {"frame\n# keyboard: not a key\n# a comment about a key: also not\n", {}, nullptr,
         "only a comment whose first word is key is a key line"},
        {"frame 2 # key x: on an event line\n", {}, nullptr, "a key line is a line of its own"},
        {"# key early: too soon\nframe\n", {}, "comes before the first captured frame", "nothing captured yet"},
        {"frame\n# key: no name\n", {}, "is \"# key <name>: <caption>\"", "the name is required"},
        {"frame\n# key two words: caption\n", {}, "is \"# key <name>: <caption>\"", "a name is one word"},
        {"frame\n# key alone\n", {}, "is \"# key <name>: <caption>\"", "the colon is required"},
        {"frame\n# key empty:   \n", {}, "has no caption", "a caption is required"},
        {"frame\n# key a: one\nframe\n# key a: two\n", {}, "is used twice", "names are file names, so unique"},
        {"frame\nfly 3\n# key a: x\n", {}, "test.txt:2: unknown command", "the bench's own refusal"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.error) {
            // The message is examined as well as the type, so the exception is caught by hand;
            // without ADD_FAILURE a scenario accepted by mistake would pass unnoticed.
            try {
                pictures::keyFrames(c.scenario, "test.txt");
                ADD_FAILURE() << "no error";
            } catch (const bench::Error& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
                // Searching backwards from position 0 can match at the start alone, so this
                // demands that the message begins with the file's name.
                EXPECT_EQ(std::string(e.what()).rfind("test.txt:", 0), 0u) << e.what();
            }
            continue;
        }
        const std::vector<pictures::KeyFrame> keys = pictures::keyFrames(c.scenario, "test.txt");
        // An assertion, because the loop below indexes the expected list by the length of the
        // actual one.
        ASSERT_EQ(keys.size(), c.keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            EXPECT_EQ(keys[k].frame, std::get<0>(c.keys[k]));
            EXPECT_EQ(keys[k].name, std::get<1>(c.keys[k]));
            EXPECT_EQ(keys[k].caption, std::get<2>(c.keys[k]));
        }
    }
}

// --- PNG and animated PNG -----------------------------------------------------

// A picture with every kind of neighbour the filters predict from.
Image pattern(int width, int height, uint32_t seed, uint32_t alpha = 255)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At x = 1, y = 1 with seed 5 this is 128 ^ 5 = 133, giving red 133, green 16 and blue
            // 1. Red wraps often, green changes more slowly, and blue is 0 along the top row and
            // the left column.
            const uint32_t v = uint32_t(x * 37 + y * 91) ^ seed;
            image.at(x, y) = rgba(v & 0xFF, (v >> 3) & 0xFF, uint32_t(x * y) & 0xFF, alpha);
        }
    return image;
}

TEST(Png, ReadsBackExactlyAsRgbWhenOpaqueAndRgbaOtherwise)
{
    Image opaque = pattern(37, 23, 5);
    Image seeThrough = opaque;
    seeThrough.at(3, 4) = bench::clearPixel;
    // The picture's last pixel, with partial alpha, so losing the final bytes or flattening alpha
    // to all or nothing would show.
    seeThrough.at(36, 22) = rgba(10, 20, 30, 128);
    int type = 0;
    EXPECT_EQ(decodePng(pictures::encodePng(opaque), &type), opaque);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(decodePng(pictures::encodePng(seeThrough), &type), seeThrough);
    EXPECT_EQ(type, 6);
    // A picture without pixels is refused with the bench's error.
    EXPECT_THROW(pictures::encodePng(Image()), bench::Error);
}

TEST(PalettePng, KeepsAFewColoursExactlyAndHoldsManyToThePalette)
{
    // Three colours in all: the ground, one full row and a single dot. They fit easily in 256
    // entries, so the picture must come back exactly, the lone dot included.
    Image few(30, 20, rgba(52, 58, 56));
    for (int x = 0; x < 30; ++x) few.at(x, 5) = rgba(240, 240, 230);
    few.at(3, 3) = rgba(200, 30, 20);
    int type = 0;
    size_t entries = 0;
    EXPECT_EQ(decodePng(pictures::encodePalettePng(few, 256), &type, &entries), few);
    EXPECT_EQ(type, 3);
    EXPECT_LE(entries, 256u);

    // This picture has far more than 16 colours, so it cannot come back unchanged; the palette's
    // limit and the size are what is held to.
    const Image many = pattern(64, 48, 7);
    const Image reduced = decodePng(pictures::encodePalettePng(many, 16), &type, &entries);
    EXPECT_LE(entries, 16u);
    ASSERT_EQ(reduced.width, many.width);
    ASSERT_EQ(reduced.height, many.height);
    // Limits of 1 and 257 are refused, while 16 and 256 were accepted above.
    EXPECT_THROW(pictures::encodePalettePng(few, 1), bench::Error);
    EXPECT_THROW(pictures::encodePalettePng(few, 257), bench::Error);
}

// Runs of equal pictures must merge into one frame, and each later frame must store just the
// bounding rectangle of what changed. The decoder rebuilds whole canvases, so both the savings and
// the resulting pictures are checked.
TEST(Animation, GivesBackEveryPictureFromTheChangedRectanglesOnly)
{
    const Image a = pattern(40, 30, 1);
    Image b = a;
    b.at(17, 9) = rgba(1, 2, 3);
    Image c = b;
    c.at(0, 29) = rgba(200, 0, 0);
    c.at(39, 0) = rgba(0, 200, 0);
    Image d = c;
    d.at(20, 20) = rgba(9, 9, 9, 100); // a changed pixel that is not opaque
    d.at(21, 21) = rgba(7, 7, 7);
    // Runs of two, three, one and one pictures at 100 ms give 0.2, 0.3 and 0.1 s; the last picture
    // takes the 2000 ms of its own instead of 100.
    const std::vector<Image> pictures = {a, a, b, b, b, c, d};
    const std::vector<StoredFrame> frames = decodeAnimation(pictures::encodeAnimation(pictures, 100, 2000));

    struct Expected {
        int x, y, width, height;
        double delaySeconds;
        int blend;
        // Points at one of the pictures above, which stay alive for the whole test.
        const Image* picture;
        const char* why;
    };
    const Expected expected[] = {
        {0, 0, 40, 30, 0.2, 0, &a, "the first picture whole, shown twice as long: the second is the same"},
        {17, 9, 1, 1, 0.3, 1, &b, "one changed pixel, three pictures long"},
        {0, 0, 40, 30, 0.1, 1, &c, "opposite corners changed: the rectangle spans them"},
        {20, 20, 2, 2, 2.0, 0, &d, "a changed pixel lets through: the rectangle replaces; the last one stays 2 s"},
    };
    ASSERT_EQ(frames.size(), std::size(expected));
    for (size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(expected[k].why);
        EXPECT_EQ(frames[k].x, expected[k].x);
        EXPECT_EQ(frames[k].y, expected[k].y);
        EXPECT_EQ(frames[k].width, expected[k].width);
        EXPECT_EQ(frames[k].height, expected[k].height);
        EXPECT_DOUBLE_EQ(frames[k].delaySeconds, expected[k].delaySeconds);
        EXPECT_EQ(frames[k].dispose, 0);
        EXPECT_EQ(frames[k].blend, expected[k].blend);
        // Compares the whole composed canvas, so pixels outside the stored rectangle must have
        // survived from the earlier frames.
        EXPECT_TRUE(frames[k].picture == *expected[k].picture);
    }
}

TEST(Animation, LongStillsCountInHundredthsAndOneFrameIsAnAnimation)
{
    const Image a = pattern(8, 8, 3);
    // 799 pictures of 100 ms and a last one of 100 ms make 80000 ms, too many for the 16-bit delay
    // numerator (65535 at most), whereas 8000 hundredths fit.
    std::vector<Image> stills(800, a); // 80 s of one picture
    std::vector<StoredFrame> frames = decodeAnimation(pictures::encodeAnimation(stills, 100, 100));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(frames[0].delaySeconds, 80.0);
    EXPECT_TRUE(frames[0].picture == a);

    frames = decodeAnimation(pictures::encodeAnimation({a}, 100, 1500));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(frames[0].delaySeconds, 1.5);

    // An empty list has no picture to start from, and a frame of 8 x 9 does not match a canvas of
    // 8 x 8; both are refused.
    EXPECT_THROW(pictures::encodeAnimation({}, 100, 100), bench::Error);
    EXPECT_THROW(pictures::encodeAnimation({a, pattern(8, 9, 3)}, 100, 100), bench::Error);
}

// --- contact sheets -----------------------------------------------------------

size_t count(const Image& image, uint32_t pixel) { return size_t(std::count(image.pixels.begin(), image.pixels.end(), pixel)); }

TEST(ContactSheet, DrawsEveryPictureOnceAtItsScaleWithinTheWidth)
{
    const uint32_t red = rgba(250, 0, 0), blue = rgba(0, 0, 250);
    const std::vector<pictures::SheetGroup> groups = {
        {"First", {{"a red square", Image(10, 10, red)}, {"a blue one", Image(10, 10, blue)}}},
        {"Second", {{"wide", Image(300, 4, red)}}},
    };
    const Image once = pictures::contactSheet(groups, {.scale = 1, .maxWidth = 1400});
    // The square's 10 x 10 and the strip's 300 x 4 pixels. An exact count also shows that no
    // picture is drawn twice or cut, and that the captions add no pixel of this very red.
    EXPECT_EQ(count(once, red), 100u + 1200u);
    EXPECT_EQ(count(once, blue), 100u);
    const Image twice = pictures::contactSheet(groups, {.scale = 2, .maxWidth = 1400});
    // Twice the scale gives four times the pixels: 4 x 100 and 4 x 1200.
    EXPECT_EQ(count(twice, red), 400u + 4800u);
    EXPECT_EQ(count(twice, blue), 400u);

    // Narrow rows put the blue square under the red one: taller, not wider.
    const Image narrow = pictures::contactSheet(groups, {.scale = 1, .maxWidth = 250});
    EXPECT_GT(narrow.height, once.height);
    // The limit of 250 is less than the 300-pixel strip alone, so the width is compared with the
    // first sheet's, not with the limit.
    EXPECT_LE(narrow.width, once.width);
    EXPECT_EQ(count(narrow, blue), 100u);
    EXPECT_THROW(pictures::contactSheet({{"Empty", {}}}, {}), bench::Error);
}

// --- the sample panel ---------------------------------------------------------

std::vector<std::string> split(const std::string& s, char separator)
{
    // An empty text gives no parts, and a separator at the end adds none: "a,b," gives a and b,
    // while "a,,b" keeps an empty part in the middle.
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// Every gauge of every module once on the main window, at its default size
// (width = default size, height in the bitmap's proportions), inside the
// window and clear of every other gauge.
TEST(SamplePanel, PlacesEveryGaugeOnceAtItsDefaultSize)
{
    const std::vector<uint8_t> bytes = bench::readFile(SAMPLE_PANEL);
    const bench::PanelConfig config =
        bench::parsePanelConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), SAMPLE_PANEL);
    const bench::PanelWindow& main = bench::choosePanelWindow(config, "", SAMPLE_PANEL);
    EXPECT_EQ(main.title, "Main panel");

    bench::Bench bench({.gaugeDir = GAUGE_DIR});
    std::set<std::string> expected;
    for (const std::string& module : split(GAUGE_MODULE_NAMES, ',')) {
        const std::vector<std::string> gauges = bench.gaugeNames(module);
        EXPECT_FALSE(gauges.empty()) << module << " declares no gauge";
        for (const std::string& gauge : gauges) expected.insert(module + "!" + gauge);
    }

    std::set<std::string> placed;
    for (const bench::PanelGauge& g : main.gauges) {
        const std::string label = g.module + "!" + g.gauge;
        SCOPED_TRACE(label);
        EXPECT_TRUE(placed.insert(label).second) << "placed twice";
        bench::Gauge& gauge = bench.add(g.module, g.gauge);
        const uint32_t size = gauge.defaultSize();
        ASSERT_TRUE(g.width && g.height) << "the sample panel gives every size";
        EXPECT_EQ(*g.width, int(size));
        EXPECT_EQ(*g.height, int(std::lround(double(gauge.bitmapHeight()) * size / gauge.bitmapWidth())));
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        EXPECT_LE(g.x + *g.width, main.width);
        EXPECT_LE(g.y + *g.height, main.height);
        for (const bench::PanelGauge& other : main.gauges) {
            if (&other == &g) continue;
            const int w = g.width.value_or(0), h = g.height.value_or(0);
            const int ow = other.width.value_or(0), oh = other.height.value_or(0);
            const bool apart = g.x + w <= other.x || other.x + ow <= g.x || g.y + h <= other.y || other.y + oh <= g.y;
            EXPECT_TRUE(apart) << "overlaps " << other.module << "!" << other.gauge;
        }
    }
    EXPECT_EQ(placed, expected);
}

} // namespace
