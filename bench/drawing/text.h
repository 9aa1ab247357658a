// The text field: a monospaced TrueType font, rasterised once per size, and
// the layout of a line in its box by the Windows text-drawing format bits.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace bench {

// Every face a text field names is drawn with one monospaced TrueType font,
// metric-compatible with Courier New (Liberation Mono from fonts-liberation).
class Font {
public:
    // Throws Error naming the file when it cannot be read, is no TrueType
    // font or a damaged one (see checkFont in font_check.h).
    static std::shared_ptr<const Font> load(const std::string& path);
    // The same for a font's bytes; `name` stands for the file in messages.
    static std::shared_ptr<const Font> fromBytes(std::vector<uint8_t> bytes, const std::string& name);
    ~Font();
    const std::string& path() const { return path_; }
    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    Font() = default;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

// Where the font comes from: the given path, else the GAUGE_BENCH_FONT
// environment variable, else the usual places of Liberation Mono. Returns the
// first file that exists, or the empty string, with the places tried.
std::string findFont(const std::string& given, std::string& triedPlaces);

// The glyphs of characters 0x20 to 0xFF (Windows code page 1252) at one
// pixel height: the height of a line, ascent plus descent, the way a Windows
// font of that positive height is sized. A text field's line is as tall as
// its box (at most 512 displayed pixels).
struct GlyphSet {
    struct Glyph {
        int width = 0, height = 0, left = 0, top = 0; // placement from the pen on the baseline
        double advance = 0;
        std::vector<uint8_t> coverage;                 // 0..255, rows top-down
    };
    std::array<Glyph, 256> glyphs;
    double ascent = 0, lineHeight = 0;
};
std::unique_ptr<GlyphSet> rasteriseGlyphs(const Font& font, double pixelHeight);

// Text-drawing format bits (Windows numbering) the text field honours.
constexpr uint32_t textCentre = 0x1, textRight = 0x2, textVerticalCentre = 0x4, textBottom = 0x8,
                   textSingleLine = 0x20, textNoClip = 0x100;

// Draws `text` in the box (x, y, width, height) of background pixels:
// `backColor` fills the box unless it is black (see-through); the glyphs are
// blended in `textColor` (both Windows RGB values, 0x00BBGGRR). Lines break
// at '\n' unless the format is single-line; vertical centring and bottom
// alignment apply to a single line only, as in Windows; the text is clipped
// to the box unless the format says otherwise.
void drawText(const Surface& surface, const GlyphSet& glyphs, std::string_view text, int x, int y, int width,
              int height, uint32_t format, uint32_t textColor, uint32_t backColor);

} // namespace bench
