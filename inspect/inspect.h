// Reads a gauge module file (.gau) as data and tells what it holds, without
// loading or running any of it.
//
// The exports Linkage and ImportTable lead to the gauge headers; stored
// addresses are turned into places in the file through the image base. Every
// list is followed only as far as it can be read and only as far as the
// limits below; loops in element trees are noticed and not followed. What
// could not be read is named in the report's `problems`.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "pe_image.h"
#include "report.h"
#include "resources.h"

namespace gau {

// Far beyond any gauge of the project; counts above them are damage.
struct Limits {
    static constexpr uint32_t gauges          = 16;
    static constexpr uint32_t importEntries   = 16;
    static constexpr uint32_t elementsPerGauge = 512;
    static constexpr uint32_t depth           = 32;
    static constexpr uint32_t children        = 64;
    static constexpr uint32_t elementList     = 16;
    static constexpr uint32_t scaleRows       = 256;
    static constexpr uint32_t failureRows     = 64;
    static constexpr uint32_t mouseRows       = 128;
    static constexpr uint32_t iconStates      = 64;
    static constexpr uint32_t nameLength      = 256;
    // How far past its start the install routine is searched for the address
    // of its mouse-area list.
    static constexpr uint32_t installWindow   = 512;
};

ModuleReport inspectModule(Bytes file, const std::string& fileName = "");

// The pixels of a bitmap resource of an image parsed once for all its
// bitmaps, or nothing and the reason.
std::optional<Picture> bitmapPicture(const PeImage& image, uint32_t id, std::string& why);

// How a gauge's mouse areas were found, in words.
std::string describeAreaSource(AreaSource source);

// How far a mouse area's box reaches past the background on each side, in pixels.
struct Overhang {
    int64_t left   = 0;
    int64_t top    = 0;
    int64_t right  = 0;
    int64_t bottom = 0;
    bool    wholly = false; // no pixel of the box lies on the background

    // At most this far out, an overhang is the edge pixel a box may or may not hold.
    static constexpr int64_t slight = 2;
    int64_t most() const { return std::max({left, top, right, bottom}); }
};

// Nothing when the box lies on the background (x + width may reach its width).
std::optional<Overhang> overhang(const MouseRow& area, Point background);

// "overhangs <background> by 1 pixel on the right", "reaches past <background>
// by 100 pixels at the bottom; ...", "lies wholly off <background> (...)".
std::string describeOverhang(const Overhang& overhang, const std::string& background);

} // namespace gau
