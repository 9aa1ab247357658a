// Windows bitmaps as the modules carry them, converted for drawing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "image.h"

namespace bench {

// Decodes a Windows bitmap, either a BMP file (starting with "BM") or a
// device-independent bitmap as a bitmap resource holds it (the file without
// its 14-byte header). Palette (1, 4, 8 bits per pixel) and plain 24 and 32
// bits per pixel, rows bottom-up or top-down, no compression. Every read is
// bounds-checked; sides are limited to 16384 pixels. Pure black becomes
// see-through; a palette index beyond the palette reads as black.
// Returns false with a message for anything it cannot read.
bool decodeBitmap(std::span<const uint8_t> bytes, Bitmap& out, std::string& error);

} // namespace bench
