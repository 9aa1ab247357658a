// The package's pictures, made from frames the bench has drawn: the preview
// flight's animation and contact strip, and the gallery of every gauge in
// each of its looks.
//
// Which frames matter is written in the scenario itself, one comment line
// after the frame it names:
//
//     click 75 75
//     frame
//     # key knots: knots face (after a click in the middle)
//
// names the frame captured last before the line "knots" (the file stem of
// the gallery picture) and gives it its caption. The bench passes over such
// lines as comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"

namespace pictures {

struct KeyFrame {
    int frame = 0;          // 1 for frame-0001.png
    std::string name = {};  // letters, digits, '-', '_' and '.'
    std::string caption = {};
    int line = 0;
};

// The key frames of a scenario, in file order. Throws bench::Error
// "<fileName>:<line>: ..." for a scenario the bench would refuse, a key line
// before any frame, a malformed key line or a name used twice.
std::vector<KeyFrame> keyFrames(std::string_view scenarioText, const std::string& fileName);

// One PNG picture, compressed harder than the bench's frames: RGB when every
// pixel is opaque, RGBA otherwise.
std::vector<uint8_t> encodePng(const bench::Image& image);

// A smaller PNG for the documentation: the picture reduced to a palette of
// at most `colours` (2..256) entries, dithered.
std::vector<uint8_t> encodePalettePng(const bench::Image& image, int colours);

// An animated PNG that repeats for ever: each frame shown `delayMs`, the last
// one `lastDelayMs`. After the first, a frame stores only the rectangle that
// changed since the frame before, and inside it the pixels that did not
// change as transparent ones laid over the picture beneath; a frame equal to
// the one before lengthens that one instead. Composed in order, the frames
// give back the pictures exactly. All frames have the size of the first.
std::vector<uint8_t> encodeAnimation(const std::vector<bench::Image>& frames, int delayMs, int lastDelayMs);

// A contact sheet: groups of captioned pictures, each group under its title,
// laid out in rows no wider than `maxWidth` where the pictures allow, the
// pictures drawn at `scale` times their size.
struct SheetPicture {
    std::string caption;
    bench::Image image;
};
struct SheetGroup {
    std::string title; // empty: no heading
    std::vector<SheetPicture> pictures;
};
struct SheetOptions {
    double scale = 1.0;
    int maxWidth = 1400;
};
bench::Image contactSheet(const std::vector<SheetGroup>& groups, const SheetOptions& options);

// A PNG file's pixels (8-bit RGBA). Throws bench::Error naming the file.
bench::Image readPng(const std::string& path);

} // namespace pictures
