/*
 * Builds a small big-endian TrueType font as separate tables and joins them into one file.
 * tinyFont() fills the tables, replaceGlyph() may then swap an outline and shift the places in
 * 'loca' to suit, and file() writes the directory and the data. The offsets map is filled by
 * file(), so it must run before a caller uses them to find a table in the bytes it returned.
 */
#include "fixture_font.h"

namespace fixture {
namespace {

void append16(std::vector<uint8_t>& t, uint32_t v)
{
    t.push_back(uint8_t(v >> 8));
    t.push_back(uint8_t(v));
}

// A square of 400 units: one contour of four on-curve points.
std::vector<uint8_t> square()
{
    std::vector<uint8_t> g;
    for (uint32_t v : {1u, 100u, 0u, 500u, 400u}) append16(g, v); // contours, box
    append16(g, 3);                                                 // the last point
    append16(g, 0);                                                 // no instructions
    for (int k = 0; k < 4; ++k) g.push_back(0x01);                  // on the curve, 16-bit steps
    // Coordinates are steps from the previous point: x runs 100, 500, 500, 100 and y runs 0, 0,
    // 400, 400. The whole outline takes 34 bytes, an even length as short places need.
    for (int dx : {100, 400, 0, -400}) append16(g, uint32_t(dx) & 0xFFFF);
    for (int dy : {0, 0, 400, 0}) append16(g, uint32_t(dy) & 0xFFFF);
    return g;
}

} // namespace

void put16(std::vector<uint8_t>& t, size_t at, uint32_t v)
{
    t[at] = uint8_t(v >> 8);
    t[at + 1] = uint8_t(v);
}

void put32(std::vector<uint8_t>& t, size_t at, uint32_t v)
{
    put16(t, at, v >> 16);
    put16(t, at + 2, v & 0xFFFF);
}

std::vector<uint8_t> FontParts::file()
{
    // Room for the 12-byte header and a 16-byte entry per table is taken first, so the data can be
    // appended behind it. Seven tables put the first one at 124.
    std::vector<uint8_t> f(12 + 16 * tables.size());
    put32(f, 0, 0x00010000);
    put16(f, 4, uint32_t(tables.size()));
    size_t entry = 12;
    // The map iterates in tag order, the order a TrueType directory needs. Checksums stay zero.
    for (const auto& [tag, bytes] : tables) {
        while (f.size() % 4) f.push_back(0);
        std::copy(tag.begin(), tag.end(), f.begin() + entry);
        put32(f, entry + 8, uint32_t(f.size()));
        // The length leaves out the padding that aligns the next table to four bytes.
        put32(f, entry + 12, uint32_t(bytes.size()));
        offsets[tag] = uint32_t(f.size());
        f.insert(f.end(), bytes.begin(), bytes.end());
        entry += 16;
    }
    return f;
}

FontParts tinyFont()
{
    FontParts font;
    std::vector<uint8_t> head(54);
    put32(head, 0, 0x00010000);
    put16(head, 18, 1000); // units per em
    put16(head, 50, 0);    // short glyph places
    std::vector<uint8_t> hhea(36);
    put32(hhea, 0, 0x00010000);
    put16(hhea, 4, 800);           // ascent
    // A negative number in two's complement: -200 here, so the line is 800 + 200 = 1000 units
    // high.
    put16(hhea, 6, 0x10000 - 200); // descent
    put16(hhea, 34, 4);            // metrics for every glyph
    std::vector<uint8_t> maxp(6);
    put32(maxp, 0, 0x00005000);
    put16(maxp, 4, 4);
    std::vector<uint8_t> hmtx;
    for (int g = 0; g < 4; ++g) {
        append16(hmtx, 600);
        append16(hmtx, 100);
    }
    // One Windows Unicode map of format 4: 'A'..'C' to glyphs 1..3, and the
    // closing segment at 0xFFFF.
    std::vector<uint8_t> cmap;
    for (uint32_t v : {0u, 1u, 3u, 1u}) append16(cmap, v); // version, one record: platform 3, encoding 1
    append16(cmap, 0);
    append16(cmap, 12); // at offset 12
    const size_t map = cmap.size();
    // The length is zero for now and patched once the map is complete. The last three values are
    // the binary search fields, which must agree with the segment count.
    for (uint32_t v : {4u, 0u, 0u, 4u, 4u, 1u, 0u}) append16(cmap, v); // format, length, language, 2 segments
    // Segment ends, a padding word, starts, deltas, range offsets. The first delta is -0x40, so
    // 0x41 becomes glyph 1; the closing segment's delta of 1 wraps 0xFFFF to glyph 0.
    for (uint32_t v : {0x43u, 0xFFFFu, 0u, 0x41u, 0xFFFFu, 0x10000u - 0x40u, 1u, 0u, 0u}) append16(cmap, v & 0xFFFF);
    put16(cmap, map + 2, uint32_t(cmap.size() - map));
    font.tables = {{"head", head}, {"hhea", hhea}, {"maxp", maxp}, {"hmtx", hmtx}, {"cmap", cmap}, {"loca", {}}, {"glyf", {}}};
    std::vector<uint8_t>& loca = font.tables["loca"];
    std::vector<uint8_t>& glyf = font.tables["glyf"];
    append16(loca, 0); // glyph 0 has no outline: it ends where it starts
    append16(loca, 0);
    for (int g = 1; g <= 3; ++g) {
        const std::vector<uint8_t> s = square();
        glyf.insert(glyf.end(), s.begin(), s.end());
        // Short places hold half the byte offset, so 'loca' becomes 0, 0, 17, 34, 51: one more
        // entry than there are glyphs, the last marking the end.
        append16(loca, uint32_t(glyf.size() / 2));
    }
    return font;
}

std::vector<uint8_t> compositeGlyph(uint32_t glyph, int dx, int dy, int scale)
{
    std::vector<uint8_t> g;
    for (uint32_t v : {0xFFFFu, 0u, 0u, 1000u, 1000u}) append16(g, v); // a composite, box
    // The flag for a further component is not set, so the list ends after this one.
    append16(g, 0x0003 | (scale ? 0x0008 : 0));                     // 16-bit offsets as x, y; a scale
    append16(g, glyph);
    append16(g, uint32_t(dx) & 0xFFFF);
    append16(g, uint32_t(dy) & 0xFFFF);
    // In 2.14 fixed point 0x4000 is 1.0 and 0x7FFF just under 2.0.
    if (scale) append16(g, uint32_t(scale) & 0xFFFF);
    return g;
}

void replaceGlyph(FontParts& font, uint32_t index, const std::vector<uint8_t>& outline)
{
    std::vector<uint8_t>& loca = font.tables["loca"];
    std::vector<uint8_t>& glyf = font.tables["glyf"];
    auto place = [&](uint32_t g) { return size_t(loca[2 * g] << 8 | loca[2 * g + 1]) * 2; };
    // Both ends are read before 'loca' changes. The entry after index must exist, so index has to
    // be below the glyph count.
    const size_t start = place(index), end = place(index + 1);
    glyf.erase(glyf.begin() + long(start), glyf.begin() + long(end));
    glyf.insert(glyf.begin() + long(start), outline.begin(), outline.end());
    const long shift = long(outline.size()) - long(end - start);
    // The start of the replaced glyph stays put, so the shift begins with the next entry. A
    // 16-byte outline in place of a 34-byte square shifts by -18, and glyph 2's entry goes from 17
    // to 8.
    for (uint32_t g = index + 1; 2 * g < loca.size(); ++g) put16(loca, 2 * g, uint32_t((long(place(g)) + shift) / 2));
}

} // namespace fixture
