// A gauge's face at rest as read from its module file: the background and
// every element that stands still where it is declared, without running
// anything. The pictures (pictures.h) draw it under the mouse areas; the
// page's core (web/studio/) draws it where a panel places another maker's
// gauge.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pe_image.h"
#include "report.h"
#include "resources.h"

namespace gau {

struct StillBitmap {
    uint32_t bitmap = 0;
    Point    at     = {};
};

// The bitmaps of the face at rest in drawing order: the root and every
// image, icon (state 0) and slider (axis value 0) not hidden by its flags,
// at most 64 and 32 levels deep. Needles, sprites and text need the host's
// drawing and are left out.
std::vector<StillBitmap> stillBitmaps(const Gauge& gauge);

// The face composed at the background's size, 0xAARRGGBB per pixel: pure
// black is see-through (alpha 0) and what lies off the background is cut.
// Nothing, and why, when the background cannot be read.
std::optional<Picture> faceAtRest(const PeImage& image, const Gauge& gauge, std::string& why);

} // namespace gau
