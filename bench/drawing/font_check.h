// What stands between a font file and the TrueType rasteriser of the text
// field (stb_truetype, which trusts every offset a font holds).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bench {

// The character a byte of a text field shows: Windows code page 1252 at
// 0x80..0x9F (0 where it has none), Latin-1 elsewhere.
uint32_t fontCodePoint(uint8_t c);

// True when everything the rasteriser reads to draw characters 0x20..0xFF
// lies inside the file and stays in range: the table directory, the tables
// it uses, the Unicode character map, the metrics and the outline of every
// glyph those characters show (components of composite glyphs at most 8
// deep and 256 in all, 65536 points). Otherwise false, with what is wrong
// in `problem` ("its table 'glyf' lies outside the file").
bool checkFont(std::span<const uint8_t> file, std::string& problem);

} // namespace bench
