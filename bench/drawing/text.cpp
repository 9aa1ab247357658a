/*
 * Loads a TrueType font through stb_truetype, renders its characters to coverage bitmaps for one
 * pixel height, and blends text from those bitmaps onto a surface. drawText scales the box to
 * displayed pixels but not the glyphs, so the GlyphSet must already be made for the displayed line
 * height. Bytes of the text index that set directly; a byte without a rendered glyph draws
 * nothing.
 */
#include "text.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "error.h"
#include "font_check.h"
#include "image.h"
#include "trig.h"

namespace bench {

// stbtt_InitFont keeps a pointer to the bytes it is given, so file must live as long as info and
// must not change once info is set up.
struct Font::Impl {
    std::vector<uint8_t> file;
    stbtt_fontinfo info{};
};

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

namespace {

bool exists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

int floorInt(double v) { return static_cast<int>(floorExact(v)); }

} // namespace

std::shared_ptr<const Font> Font::load(const std::string& path) { return fromBytes(readFile(path), path); }

std::shared_ptr<const Font> Font::fromBytes(std::vector<uint8_t> bytes, const std::string& name)
{
    std::shared_ptr<Font> font(new Font);
    font->path_ = name;
    font->impl_ = std::make_unique<Impl>();
    font->impl_->file = std::move(bytes);
    const std::vector<uint8_t>& f = font->impl_->file;
    const bool trueType = f.size() >= 12 && ((f[0] == 0 && f[1] == 1 && f[2] == 0 && f[3] == 0) ||
                                             (f[0] == 't' && f[1] == 'r' && f[2] == 'u' && f[3] == 'e'));
    if (!trueType) throw Error(name + " is not a TrueType font");
    std::string problem;
    // stb_truetype does not range-check the offsets in a font, so checkFont has to pass before stb
    // sees the bytes.
    if (!checkFont(f, problem)) throw Error(name + " is a damaged TrueType font: " + problem);
    if (stbtt_GetFontOffsetForIndex(f.data(), 0) != 0 || !stbtt_InitFont(&font->impl_->info, f.data(), 0))
        throw Error(name + " is not a TrueType font");
    return font;
}

std::string findFont(const std::string& given, std::string& triedPlaces)
{
    std::vector<std::string> places;
    if (!given.empty()) {
        places.push_back(given);
    } else {
        if (const char* env = std::getenv("GAUGE_BENCH_FONT"); env && *env) places.push_back(env);
        for (const char* p : {"/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
                              "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                              "/usr/share/fonts/liberation-mono/LiberationMono-Regular.ttf"})
            places.push_back(p);
    }
    triedPlaces.clear();
    for (const std::string& p : places) {
        // Under Wine a Unix path is reached through drive Z:.
        for (const std::string& candidate : {p, (p.size() > 1 && p[0] == '/' && p[1] != '/') ? "Z:" + p : p}) {
            if (exists(candidate)) return candidate;
        }
        // Only the plain path is noted, not its Z: form. When a later place succeeds, the list
        // holds just those that failed before it.
        triedPlaces += (triedPlaces.empty() ? "" : ", ") + p;
    }
    return {};
}

std::unique_ptr<GlyphSet> rasteriseGlyphs(const Font& font, double pixelHeight)
{
    const stbtt_fontinfo& info = font.impl().info;
    auto set = std::make_unique<GlyphSet>();
    // The scale is pixelHeight / (ascent - descent) in font units, descent normally being
    // negative, so lineHeight below comes back to pixelHeight apart from float rounding.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    set->ascent = ascent * static_cast<double>(scale);
    set->lineHeight = (ascent - descent) * static_cast<double>(scale);
    // A glyph far larger than its line is a damaged font's: not drawn (224
    // of them at 4096 pixels a side would take gigabytes).
    const int largest = static_cast<int>(std::min(4096.0, 8 * pixelHeight + 8));
    for (int c = 0x20; c < 0x100; ++c) {
        const uint32_t cp = fontCodePoint(static_cast<uint8_t>(c));
        // Skipped codes, like those below 0x20, keep the default Glyph: zero advance and no
        // pixels.
        if (cp == 0) continue;
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        GlyphSet::Glyph& g = set->glyphs[c];
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        g.advance = advance * static_cast<double>(scale);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        // The advance is already stored, so a space, whose box is empty, or an oversized glyph
        // still moves the pen. At 12 pixels high a side may reach 8 * 12 + 8 = 104.
        if (x1 <= x0 || y1 <= y0 || x1 - x0 > largest || y1 - y0 > largest) continue;
        g.width = x1 - x0;
        g.height = y1 - y0;
        g.left = x0;
        g.top = y0;
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        stbtt_MakeGlyphBitmap(&info, g.coverage.data(), g.width, g.height, g.width, scale, scale, index);
    }
    return set;
}

void blendPixel(uint32_t& destination, uint32_t colour, uint32_t coverage)
{
    // Not just a shortcut: zero coverage over a fully transparent pixel would make outAlpha255
    // zero and the channel division fail.
    if (coverage == 0) return;
    if (coverage >= 255) {
        destination = colour | 0xFF000000u;
        return;
    }
    const uint32_t da = alphaOf(destination);
    const uint32_t outAlpha255 = coverage * 255 + da * (255 - coverage); // alpha times 255
    // Weights both colours by their alpha, as the pixels are not premultiplied, and rounds to
    // nearest. Source 200 at coverage 128 over an opaque 100 gives (6528000 + 3238500 + 32512) /
    // 65025 = 150. The largest numerator is 255 cubed, well within 32 bits.
    auto channel = [&](uint32_t source, uint32_t dest) {
        const uint32_t numerator = source * coverage * 255 + dest * da * (255 - coverage);
        return (numerator + outAlpha255 / 2) / outAlpha255;
    };
    destination = rgba(channel(redOf(colour), redOf(destination)), channel(greenOf(colour), greenOf(destination)),
                       channel(blueOf(colour), blueOf(destination)), (outAlpha255 + 127) / 255);
}

void drawText(const Surface& s, const GlyphSet& glyphs, std::string_view text, int x, int y, int width, int height,
              uint32_t format, uint32_t textColor, uint32_t backColor)
{
    const double boxLeft = s.originX + x * s.scaleX, boxTop = s.originY + y * s.scaleY;
    const double boxRight = boxLeft + width * s.scaleX, boxBottom = boxTop + height * s.scaleY;
    Clip c = clipOf(s);
    if (!(format & textNoClip)) {
        // Pixels whose centres lie in the box.
        const int l = floorInt(boxLeft + 0.5), t = floorInt(boxTop + 0.5);
        // Rounding all edges alike lets adjoining boxes meet without gap or overlap: edges 10.4
        // and 20.6 give columns 10 to 20, and a box starting at 20.6 begins at 21.
        const int r = floorInt(boxRight + 0.5), b = floorInt(boxBottom + 0.5);
        if (l > c.x0) c.x0 = l;
        if (t > c.y0) c.y0 = t;
        if (r < c.x1) c.x1 = r;
        if (b < c.y1) c.y1 = b;
    }
    if (c.empty()) return;

    const uint32_t back = backColor & 0xFFFFFF, colour = textColor & 0xFFFFFF;
    // With textNoClip the clip has not been narrowed to the box, so filling it would paint beyond
    // the box.
    if (back != 0 && !(format & textNoClip)) {
        for (int py = c.y0; py < c.y1; ++py)
            for (int px = c.x0; px < c.x1; ++px) s.target->at(px, py) = back | 0xFF000000u;
    }
    if (colour == 0) return; // black lettering is see-through

    const bool singleLine = format & textSingleLine;
    // Count the lines to place a block of several.
    int lineCount = 1;
    if (!singleLine)
        for (char ch : text) lineCount += ch == '\n';
    double lineTop = boxTop;
    // Centring wins over bottom alignment when both bits are set.
    if (singleLine && (format & textVerticalCentre))
        lineTop = boxTop + ((boxBottom - boxTop) - glyphs.lineHeight) / 2;
    else if (singleLine && (format & textBottom))
        lineTop = boxBottom - glyphs.lineHeight;

    size_t start = 0;
    // lineCount is one more than the newlines, so the loop stops before start, by then size + 1,
    // could reach substr and make it throw.
    for (int line = 0; line < lineCount; ++line) {
        size_t end = singleLine ? text.size() : text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\r' && !singleLine) piece.remove_suffix(1);
        double lineWidth = 0;
        for (char ch : piece) lineWidth += glyphs.glyphs[static_cast<uint8_t>(ch)].advance;
        double pen = boxLeft;
        if (format & textCentre)
            pen = boxLeft + ((boxRight - boxLeft) - lineWidth) / 2;
        else if (format & textRight)
            pen = boxRight - lineWidth;
        const int baseline = floorInt(lineTop + glyphs.ascent + 0.5);
        for (char ch : piece) {
            const GlyphSet::Glyph& g = glyphs.glyphs[static_cast<uint8_t>(ch)];
            // Only the drawn position is rounded; the pen keeps its fraction so errors do not add
            // up. Advances of 7.2 from 0 put pen positions at 0, 7, 14 and 22.
            const int gx = floorInt(pen + 0.5) + g.left, gy = baseline + g.top;
            for (int row = 0; row < g.height; ++row) {
                const int py = gy + row;
                if (py < c.y0 || py >= c.y1) continue;
                for (int col = 0; col < g.width; ++col) {
                    const int px = gx + col;
                    if (px < c.x0 || px >= c.x1) continue;
                    blendPixel(s.target->at(px, py), colour, g.coverage[static_cast<size_t>(row) * g.width + col]);
                }
            }
            pen += g.advance;
        }
        lineTop += glyphs.lineHeight;
        start = end + 1;
    }
}

} // namespace bench
