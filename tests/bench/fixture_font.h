// A TrueType font built in memory for the bench's tests: the seven tables
// the rasteriser reads, a Unicode character map of one segment (the letters
// 'A' to 'C', each its own glyph) and square outlines, every field where a
// test can damage it before the file is put together.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

struct FontParts {
    // Tables by tag, their bytes; put together by file() in tag order.
    std::map<std::string, std::vector<uint8_t>> tables;
    // Where each table starts in the file, as file() wrote it.
    std::map<std::string, uint32_t> offsets;
    std::vector<uint8_t> file();
};

// Glyph 0 (no outline), glyphs 1 to 3 a square each, mapped from 'A', 'B', 'C'.
FontParts tinyFont();

// Big-endian writes into a table.
void put16(std::vector<uint8_t>& t, size_t at, uint32_t v);
void put32(std::vector<uint8_t>& t, size_t at, uint32_t v);

// A glyph made of one component: `glyph` moved by (dx, dy) and scaled by
// `scale` (2.14 fixed point; 0 for none).
std::vector<uint8_t> compositeGlyph(uint32_t glyph, int dx, int dy, int scale = 0);

// Replaces glyph `index` with `outline`, moving the later glyphs and the
// place table (short places, so `outline` has an even length).
void replaceGlyph(FontParts& font, uint32_t index, const std::vector<uint8_t>& outline);

} // namespace fixture
