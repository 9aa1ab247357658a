// Pictures the bench draws into and the bitmaps it draws from.
//
// A pixel is one 32-bit word, red in the low byte, then green, blue and
// alpha: in memory the bytes run R, G, B, A on the little-endian machines the
// bench runs on, the order PNG files take.
#pragma once

#include <cstdint>
#include <cstdio>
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

// The largest picture the bench draws or writes: 16384 pixels a side and
// 2^26 pixels (256 MiB) in all, far beyond any panel window. Throws Error
// "<what> of <width> x <height> pixels ..." naming the limit passed.
constexpr int64_t maxPictureSide = 16384;
constexpr int64_t maxPicturePixels = int64_t(1) << 26;
void checkPictureSize(int64_t width, int64_t height, const std::string& what);

// PNG files: 8-bit RGBA, one picture, or an animation of equal-sized frames
// (APNG) that shows each frame for `delayMs` and repeats for ever. The bytes
// depend on the pixels alone.
std::vector<uint8_t> encodePng(const Image& image);
std::vector<uint8_t> encodeAnimatedPng(const std::vector<std::vector<uint8_t>>& framePngs, int delayMs);

// The same animation a frame at a time, for writing as the frames are made:
// add() takes each frame's PNG and gives the bytes that follow in the file,
// the last frame's ending the file.
class AnimationEncoder {
public:
    AnimationEncoder(uint32_t frameCount, int delayMs);
    std::vector<uint8_t> add(const std::vector<uint8_t>& framePng);

private:
    uint32_t frameCount_, framesAdded_ = 0, sequence_ = 0, width_ = 0, height_ = 0;
    int delayMs_;
};

// Whole-file reading and writing; throw bench::Error naming the file. No
// file the bench reads (scenario, panel configuration, bitmap, font) comes
// near the limit; a larger one, or an endless device, is refused. A file is
// written under a temporary name beside it (`<path>.partial`) and renamed
// into place when complete.
constexpr size_t maxFileBytes = size_t(16) << 20;
std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);
void savePng(const Image& image, const std::string& path);

// The files a run reads (every file through readFile, and the modules it
// loads) are noted, and a file written or removed (FileWriter, an earlier
// run's files) that is one of them, through any path or link, is refused:
// an output never lands on an input. inputAt gives the input's name as it
// was read, empty when `path` is none.
void noteInput(const std::string& path);
std::string inputAt(const std::string& path);
void refuseInput(const std::string& path, const std::string& doing);
// The input may be replaced after all: the run was asked to (--in-place).
void releaseInput(const std::string& path);

// A file written piece by piece under its temporary name; commit() renames
// it into place, and a writer dropped before that removes what it wrote.
class FileWriter {
public:
    explicit FileWriter(const std::string& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    void write(const std::vector<uint8_t>& bytes);
    void commit();

private:
    std::string path_, partial_;
    std::FILE* file_ = nullptr;
};

} // namespace bench
