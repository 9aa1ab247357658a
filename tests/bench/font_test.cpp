// Fonts for the text field: real fonts load and draw; damaged ones, cut
// short or with an offset, a count or an outline pointing anywhere, are
// refused with a message naming the file before the rasteriser reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "fixture_font.h"
#include "image.h"
#include "text.h"

namespace {

using fixture::put16;
using fixture::put32;

// The font's message, or "" when it loads; a font that loads is drawn.
std::string refusal(std::vector<uint8_t> bytes)
{
    try {
        // The name given here is the one the tests look for at the start of a message.
        const std::shared_ptr<const bench::Font> font = bench::Font::fromBytes(std::move(bytes), "damaged.ttf");
        for (double height : {9.0, 40.0}) {
            const std::unique_ptr<bench::GlyphSet> glyphs = bench::rasteriseGlyphs(*font, height);
            bench::Image picture(64, 48);
            // The text mixes the fixture's three mapped letters with characters its map leaves
            // out, so both paths are drawn.
            bench::drawText(bench::Surface{&picture, 0, 0, 64, 48}, *glyphs, "ABC xyz", 0, 0, 64, 48, 0, 0xFFFFFF, 0);
        }
        // Other exception types are not caught, so they fail the test instead of passing as a
        // refusal.
        return "";
    } catch (const bench::Error& e) {
        return e.what();
    }
}

std::vector<uint8_t> systemFont(const char* given = "")
{
    std::string tried;
    const std::string path = bench::findFont(given, tried);
    // An empty result stands for no font found. Callers assert on it first, since empty bytes
    // would otherwise be refused like a damaged font.
    return path.empty() ? std::vector<uint8_t>{} : bench::readFile(path);
}

TEST(Font, RealFontsLoadAndDraw)
{
    for (const char* given : {"", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}) {
        SCOPED_TRACE(given);
        const std::vector<uint8_t> bytes = systemFont(given);
        ASSERT_FALSE(bytes.empty()) << "fonts-liberation and fonts-dejavu-core are installed";
        EXPECT_EQ(refusal(bytes), "");
    }
    const std::shared_ptr<const bench::Font> tiny = bench::Font::fromBytes(fixture::tinyFont().file(), "tiny.ttf");
    const std::unique_ptr<bench::GlyphSet> glyphs = bench::rasteriseGlyphs(*tiny, 10);
    // The line is 1000 units high, so at 10 pixels a unit is a hundredth of a pixel and the square
    // 400 / 100 = 4 pixels wide. Its edges at 100 and 500 units fall on pixels 1 and 5, which is
    // why the first pixel is fully covered.
    EXPECT_EQ(glyphs->glyphs['A'].width, 4) << "the fixture's square, 400 units at 10 pixels a 1000-unit line";
    EXPECT_EQ(glyphs->glyphs['A'].coverage[0], 255);
}

TEST(Font, CutShortIsRefusedNamingTheFile)
{
    const std::vector<uint8_t> whole = systemFont();
    ASSERT_FALSE(whole.empty());
    // The short lengths sit around the 12-byte header: nothing at all, one byte too few, and a
    // header with no directory behind it. The last drops a single byte from the end.
    for (size_t length : {size_t(0), size_t(11), size_t(12), size_t(200), whole.size() / 4, whole.size() / 2,
                          whole.size() - 1}) {
        SCOPED_TRACE(length);
        const std::string message = refusal(std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An empty message, from a font that loaded, fails it too.
        EXPECT_EQ(message.rfind("damaged.ttf is ", 0), 0u) << message;
    }
}

TEST(Font, DamagedTablesAreRefusedBeforeTheRasteriserFollowsThem)
{
    struct Case {
        // Damage is written into the assembled file; the parts serve to look up where a table
        // landed. The lambdas capture nothing, so they convert to plain function pointers.
        void (*damage)(fixture::FontParts&, std::vector<uint8_t>& file);
        const char* expected;
        const char* why;
    };
    // Positions follow the layout tinyFont() and file() produce. 'glyf' is second in tag order, so
    // its directory entry starts at 12 + 16 and its offset field 8 bytes later. The character map
    // starts 12 bytes into 'cmap', with its search fields from byte 8 and the first delta at byte
    // 24; a delta of -32 sends 65 to glyph 33. In 'loca', byte 4 is the third entry, the end of
    // glyph 1: 0x7000 means byte 57344, while 'glyf' has 102. A change to the fixture's tables
    // must be carried over here.
    const Case cases[] = {
        {[](fixture::FontParts&, std::vector<uint8_t>& f) { put16(f, 4, 400); },
         "its table directory runs past the end of the file", "400 tables in a short file"},
        {[](fixture::FontParts&, std::vector<uint8_t>& f) { put32(f, 12 + 16 * 1 + 8, 0x7FFF0000); },
         "its table 'glyf' lies outside the file", "the outlines far beyond the end"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["hhea"] + 34, 0); },
         "gives no glyph metrics", "no long metrics: the rasteriser would read before the table"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["hhea"] + 6, 800); },
         "its line has no height", "ascent equal to descent: a scale of 1/0"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["cmap"] + 12, 2); },
         "format 2, which the bench does not read", "a map format the rasteriser asserts on"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["cmap"] + 12 + 8, 0x4000); },
         "search fields do not match", "a binary search that would leave the segments"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put32(f, p.offsets["cmap"] + 8, 0x00FFFFF0); },
         "its character map lies outside the 'cmap' table", "the map's offset past the file"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["cmap"] + 12 + 24, 0x10000 - 32); },
         "maps character 65 to glyph 33 of 4", "a glyph number past the glyphs"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["loca"] + 4, 0x7000); },
         "glyph 1 lies outside the 'glyf' table", "a glyph placed beyond its table"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["glyf"] + 10, 999); },
         "glyph 1's points run past its end", "a thousand points in a 34-byte outline"},
        {[](fixture::FontParts& p, std::vector<uint8_t>& f) { put16(f, p.offsets["maxp"] + 4, 2); },
         "maps character 66 to glyph 2 of 2", "fewer glyphs than the map names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh font for each case keeps one damage from hiding behind another.
        fixture::FontParts parts = fixture::tinyFont();
        // This call also fills parts.offsets, which the damage functions read, so it has to come
        // before them.
        std::vector<uint8_t> file = parts.file();
        c.damage(parts, file);
        const std::string message = refusal(file);
        EXPECT_EQ(message.rfind("damaged.ttf is a damaged TrueType font: ", 0), 0u) << message;
        // The prefix alone would accept a refusal for some other reason; this ties the message to
        // the field that was damaged.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST(Font, CompositeGlyphsAreFollowedOnlyWhereTheyEnd)
{
    struct Case {
        std::vector<uint8_t> outline;
        const char* expected; // "" when the font loads
        const char* why;
    };
    // Each outline takes the place of glyph 1, the glyph of 'A', with which the text drawn by
    // refusal() begins. The second case names glyph 1 itself, so following it would never end
    // without a depth limit. In the third, 30000 fits a signed 16-bit coordinate but nearly
    // doubled does not. The fourth names glyph 9 in a font of four and is expected to load.
    const Case cases[] = {
        {fixture::compositeGlyph(2, 10, 20), "", "glyph 1 drawn as glyph 2, moved"},
        {fixture::compositeGlyph(1, 0, 0), "nests components more than 8 deep", "a glyph made of itself"},
        {fixture::compositeGlyph(2, 30000, 0, 0x7FFF), "beyond the coordinates a glyph has",
         "moved and scaled past 16 bits"},
        {fixture::compositeGlyph(9, 0, 0), "", "a component past the glyphs is drawn as nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fixture::FontParts parts = fixture::tinyFont();
        // Here the tables change before file() runs, so the directory and places agree with the
        // new outline and the component is the one thing under test.
        fixture::replaceGlyph(parts, 1, c.outline);
        const std::string message = refusal(parts.file());
        // The empty string needs its own branch, because find("") succeeds in any message and
        // would let a refusal pass.
        if (*c.expected == 0)
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

} // namespace
