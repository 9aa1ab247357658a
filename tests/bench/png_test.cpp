// PNG output: pictures read back pixel for pixel, and the animation's
// chunks in the order and with the numbers an APNG reader expects.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "image.h"

namespace {

// Encodes small generated pictures and examines the bytes, once through stb_image as an
// independent decoder and once by walking the chunks by hand. The generated picture mixes opaque
// and fully transparent pixels that still carry colour, so a round trip must keep colour under
// zero alpha. The shift changes only red, at most to 6 * 30 + 2 = 182, which makes the animation's
// frames differ without leaving a byte's range.
bench::Image pattern(int shift)
{
    bench::Image p(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) p.at(x, y) = bench::rgba(x * 30 + shift, y * 50, 7, (x + y) % 2 ? 255 : 0);
    return p;
}

uint32_t big32(const std::vector<uint8_t>& b, size_t at)
{
    // The casts come before the shifts because a byte would otherwise be promoted to int, where a
    // high first byte does not fit after 24 places.
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(Png, ReadsBackPixelForPixelWithAlpha)
{
    const bench::Image picture = pattern(0);
    const std::vector<uint8_t> png = bench::encodePng(picture);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 7);
    ASSERT_EQ(h, 5);
    // The 4 passed to the decoder asks for RGBA, so the picture's own pixels must lie in memory in
    // that byte order.
    EXPECT_EQ(std::memcmp(pixels, picture.pixels.data(), 7 * 5 * 4), 0);
    stbi_image_free(pixels);
    EXPECT_EQ(bench::encodePng(picture), png) << "the same pixels give the same bytes";
}

TEST(Png, AnimationNumbersItsFramesAndChunksInSequence)
{
    const std::vector<std::vector<uint8_t>> frames = {bench::encodePng(pattern(0)), bench::encodePng(pattern(1)),
                                                      bench::encodePng(pattern(2))};
    const std::vector<uint8_t> apng = bench::encodeAnimatedPng(frames, 250);
    std::vector<std::string> types;
    std::vector<uint32_t> sequence;
    // Skips the 8-byte signature. Each chunk is length, type, data and checksum, so 12 bytes plus
    // the data lead to the next.
    for (size_t at = 8; at + 12 <= apng.size();) {
        const uint32_t length = big32(apng, at);
        const std::string type(apng.begin() + at + 4, apng.begin() + at + 8);
        types.push_back(type);
        if (type == "acTL") {
            EXPECT_EQ(big32(apng, at + 8), 3u) << "three frames";
            EXPECT_EQ(big32(apng, at + 12), 0u) << "repeat for ever";
        }
        // Both chunk types draw on one counter, while the first frame's IDAT carries no number.
        if (type == "fcTL" || type == "fdAT") sequence.push_back(big32(apng, at + 8));
        if (type == "fcTL") {
            EXPECT_EQ(big32(apng, at + 12), 7u);
            EXPECT_EQ(big32(apng, at + 16), 5u);
            EXPECT_EQ(apng[at + 8 + 20] << 8 | apng[at + 8 + 21], 250) << "delay numerator";
            EXPECT_EQ(apng[at + 8 + 22] << 8 | apng[at + 8 + 23], 1000) << "delay denominator";
        }
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND"}));
    EXPECT_EQ(sequence, (std::vector<uint32_t>{0, 1, 2, 3, 4}));

    // An APNG reader that knows no animation sees the first frame.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(apng.data(), int(apng.size()), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::memcmp(pixels, pattern(0).pixels.data(), 7 * 5 * 4), 0);
    stbi_image_free(pixels);
}

} // namespace

// A link planted under the temporary name (a file of someone else's, say)
// is not written through: it is replaced, the file it pointed at is left as
// it was, and the output lands whole under its own name.
TEST(FileWriter, ALinkUnderTheTemporaryNameIsNotWrittenThrough)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "file-writer-link";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path victim = dir / "victim.txt", out = dir / "out.txt";
    bench::writeFile(victim.string(), std::string("keep me"));
    fs::create_symlink(victim, dir / "out.txt.partial");
    bench::writeFile(out.string(), std::string("the output"));
    EXPECT_EQ(bench::readFile(victim.string()), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    const std::vector<uint8_t> written = bench::readFile(out.string());
    EXPECT_EQ(std::string(written.begin(), written.end()), "the output");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "out.txt.partial")));
    fs::remove_all(dir);
}
