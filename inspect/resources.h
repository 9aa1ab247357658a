// The contents of the two resource types a gauge module carries: bitmaps (a
// device-independent bitmap without its file header) and the version block.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pe_image.h"

namespace gau {

struct DibHeader {
    uint32_t headerSize   = 0;
    int32_t  width        = 0;
    int32_t  height       = 0; // always positive; `topDown` tells the row order
    bool     topDown      = false;
    uint32_t bitsPerPixel = 0;
    uint32_t compression  = 0;
    uint32_t paletteCount = 0;
};

// The header of a bitmap resource, or the reason it is not one.
std::optional<DibHeader> readDibHeader(Bytes dib, std::string& why);

// A decoded picture: 0xAARRGGBB per pixel, rows top to bottom, alpha 255.
struct Picture {
    int32_t               width  = 0;
    int32_t               height = 0;
    std::vector<uint32_t> pixels = {};
};

// Uncompressed bitmaps of 1, 4, 8, 24 or 32 bits per pixel, at most 16384
// pixels a side and 16 million in all; anything else gives nothing and the
// reason.
std::optional<Picture> decodeDib(Bytes dib, std::string& why);

struct VersionInfo {
    std::optional<std::string>         fileVersion    = {};    // from the fixed numbers, "1.0.0.0"
    std::optional<std::string>         productVersion = {};
    std::map<std::string, std::string> strings        = {};        // StringFileInfo entries by key
};

// Reads a version block; damage ends the walk and lands in `problems`.
VersionInfo readVersionInfo(Bytes block, std::vector<std::string>& problems);

} // namespace gau
