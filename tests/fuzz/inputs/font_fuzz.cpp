// Feeds arbitrary bytes to the bench as a font for its text fields: it is
// refused with "<file> is ..." saying what is wrong, or it loads, and then
// every character 0x20..0xFF is rasterised at a small and a large height and
// a line of them drawn clipped into a picture, reading nothing outside the
// file (AddressSanitizer) and computing nothing undefined on the way.
#include <cstdint>
#include <vector>

#include "error.h"
#include "image.h"
#include "input_checks.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = "broken.ttf";
    std::shared_ptr<const bench::Font> font;
    try {
        font = bench::Font::fromBytes(std::vector<uint8_t>(data, data + size), file);
    } catch (const bench::Error& e) {
        const std::string message = e.what();
        if (message.rfind(file + " is ", 0) != 0 || message.size() <= file.size() + 4)
            inputs::finding("a font refused with \"" + message + "\"");
        return 0;
    }
    std::string line;
    for (int c = 0x20; c < 0x100; ++c) line += static_cast<char>(c);
    for (double height : {7.0, 61.0}) {
        const std::unique_ptr<bench::GlyphSet> glyphs = bench::rasteriseGlyphs(*font, height);
        for (const bench::GlyphSet::Glyph& g : glyphs->glyphs)
            if (g.coverage.size() != size_t(g.width) * size_t(g.height)) inputs::finding("a glyph's coverage is not its box");
        bench::Image picture(96, 72);
        bench::drawText(bench::Surface{&picture, 0, 0, 96, 72}, *glyphs, line, 3, 2, 90, 70, 0, 0xFFFFFF, 0x102030);
    }
    return 0;
}
