// Reading the modules' bitmaps: palette and plain formats, both row orders,
// pure black made see-through, and every malformed input refused without a
// read out of bounds.
#include <gtest/gtest.h>

#include "bitmap.h"
#include "fixture_bitmaps.h"

namespace {

using bench::rgba;

// A 5 x 3 picture: a red pixel top-left, green bottom-right, black between,
// (1, 1, 1) in the middle.
fixture::Colour corners(int x, int y)
{
    // The picture uses four colours, black included, which is where the four palette entries
    // counted further down come from.
    if (x == 0 && y == 0) return rgba(255, 0, 0);
    if (x == 4 && y == 2) return rgba(0, 200, 0);
    if (x == 2 && y == 1) return rgba(1, 1, 1);
    return 0;
}

// A failed ASSERT here leaves only this helper, not the test that called it.
void expectCorners(const bench::Bitmap& b)
{
    ASSERT_EQ(b.width, 5);
    ASSERT_EQ(b.height, 3);
    EXPECT_EQ(b.at(0, 0), rgba(255, 0, 0)) << "first row is the top";
    EXPECT_EQ(b.at(4, 2), rgba(0, 200, 0));
    EXPECT_EQ(b.at(2, 1), bench::maskShowsPixel) << "(1, 1, 1) is a colour, not see-through";
    EXPECT_EQ(b.at(1, 0), bench::clearPixel) << "pure black is see-through";
}

TEST(Bitmap, ReadsResourceDibsAndFilesAtFourAndEightBits)
{
    // A width of 5 exercises row padding: at 4 bits a row takes 2.5 bytes and at 8 bits 5 bytes,
    // padded to 4 and 8. Five pixels at 4 bits also end in the middle of a byte.
    for (int bpp : {4, 8}) {
        SCOPED_TRACE(bpp);
        bench::Bitmap b;
        std::string error;
        ASSERT_TRUE(bench::decodeBitmap(fixture::dib(5, 3, corners, bpp), b, error)) << error;
        expectCorners(b);
        ASSERT_TRUE(bench::decodeBitmap(fixture::bmpFile(5, 3, corners, bpp), b, error)) << error;
        expectCorners(b);
    }
}

TEST(Bitmap, ReadsTopDownRowsAndTwentyFourBits)
{
    // 2 x 2 at 24 bits, top-down (negative height): blue, white / black, grey.
    std::vector<uint8_t> d = {40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0};
    // The zeros complete the 40-byte header, which leaves compression and palette count at 0.
    d.resize(40, 0);
    // Pixels are stored blue, green, red, so 255, 0, 0 is blue. Two pixels take 6 bytes, and each
    // row is padded to 8.
    const uint8_t rows[] = {255, 0, 0, 255, 255, 255, 0, 0, /* pad */ 0, 0, 0, 9, 9, 9, 0, 0};
    d.insert(d.end(), std::begin(rows), std::end(rows));
    bench::Bitmap b;
    std::string error;
    ASSERT_TRUE(bench::decodeBitmap(d, b, error)) << error;
    EXPECT_EQ(b.at(0, 0), rgba(0, 0, 255));
    EXPECT_EQ(b.at(1, 0), rgba(255, 255, 255));
    EXPECT_EQ(b.at(0, 1), bench::clearPixel);
    EXPECT_EQ(b.at(1, 1), rgba(9, 9, 9));
}

TEST(Bitmap, IndexBeyondThePaletteReadsAsSeeThrough)
{
    std::vector<uint8_t> d = fixture::dib(5, 3, corners, 8);
    const size_t pixels = 40 + 4 * 4; // four palette entries
    // Rows are stored bottom-up, so the first pixel byte is at (0, 2). Index 200 lies far beyond
    // the four entries, and the decoder must check it before it looks up a colour.
    d[pixels] = 200;                   // bottom-left pixel
    bench::Bitmap b;
    std::string error;
    ASSERT_TRUE(bench::decodeBitmap(d, b, error)) << error;
    EXPECT_EQ(b.at(0, 2), bench::clearPixel);
}

TEST(Bitmap, RefusesWhatItCannotRead)
{
    auto with = [](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> d = fixture::dib(5, 3, corners, 8);
        for (size_t k = 0; k < bytes.size(); ++k) d[at + k] = bytes[k];
        return d;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        const char* expected;
        const char* why;
    } cases[] = {
        {{}, "cut short", "nothing"},
        {{'B', 'M', 1}, "cut short", "a file header cut short"},
        {with(0, {41}), "unknown bitmap header (its size is none of 12, 40, 52, 56, 108, 124)", "an unknown header"},
        {with(4, {0, 0, 0, 0}), "out of range", "width 0"},
        {with(4, {0, 0, 1, 0}), "out of range", "width 65536"},
        {with(8, {0, 0, 0, 0x80}), "out of range", "the smallest height, whose negation overflows"},
        {with(12, {2}), "bitmap planes other than 1", "two planes"},
        {with(14, {16}), "bits per pixel not supported (1, 4, 8, 24 or 32 are)", "unsupported depth"},
        {with(16, {1}), "compressed", "run-length compressed"},
        {with(32, {0, 1}), "palette is cut short", "more palette entries than the bitmap holds"},
        {with(32, {1, 1}), "palette larger than its bits per pixel can name", "more palette entries than 8 bits can name"},
        {with(18, {0xFF, 0xFF, 0xFF, 0x7F}), "compressed", "a compression number near the 32-bit limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bitmap b;
        std::string error;
        EXPECT_FALSE(bench::decodeBitmap(c.bytes, b, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// A file that is no bitmap is refused without its bytes in the message, as
// numbers or otherwise: a text's first four bytes ("root") read as a header
// size are 1953460082.
TEST(Bitmap, RefusesWithoutEchoingTheFile)
{
    const std::string text = "root:x:0:0:root:/root:/bin/bash\n";
    bench::Bitmap b;
    std::string error;
    EXPECT_FALSE(bench::decodeBitmap(std::vector<uint8_t>(text.begin(), text.end()), b, error));
    EXPECT_EQ(error, "unknown bitmap header (its size is none of 12, 40, 52, 56, 108, 124)");
    for (const int64_t value : {int64_t(1953460082), int64_t(0x746F6F72), int64_t(1919905652)})
        EXPECT_EQ(error.find(std::to_string(value)), std::string::npos);
    EXPECT_EQ(error.find("root"), std::string::npos);
}

TEST(Bitmap, EveryPrefixOfAValidFileIsRefusedOrReadWithoutOverrun)
{
    const std::vector<uint8_t> whole = fixture::bmpFile(5, 3, corners, 8);
    // The loop stops one byte short of the whole file, so even a file that lacks just its last
    // byte has to be refused.
    for (size_t n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so that a read past the end is caught by the sanitizers.
        std::vector<uint8_t> prefix(whole.begin(), whole.begin() + n);
        bench::Bitmap b;
        std::string error;
        EXPECT_FALSE(bench::decodeBitmap(prefix, b, error)) << n;
    }
}

} // namespace
