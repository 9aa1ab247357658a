// What the rendering checks look for in a picture of a gauge: the pixels one
// element adds, where a needle or a card feature points from its pivot,
// which of two bitmaps a picture shows, whether a bitmap stands at a place,
// and the reference pictures kept beside the tests.
//
// Pictures are the bench's renders at 1x, so a point of the background
// bitmap is a pixel of the picture. Directions are degrees clockwise from
// the right on screen (the needles' own convention): -90 is up, 90 down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench.h"

namespace render {

// The bench over the modules of this build.
bench::Options benchOptions();

// A module's bitmap as the bench draws it (pure black is see-through),
// read from the build's gauges folder.
const bench::Bitmap& artwork(const std::string& module, uint32_t id);

// The gauge drawn with one element, by its index in tree order (the order of
// Gauge::elementViews), left out for this drawing; its children still draw.
bench::Image renderWithout(bench::Gauge& gauge, size_t element);

struct Spot {
    double x = 0, y = 0;
};

// The pixels that one element shows: those that differ between the picture
// with it and the picture without it. Of those whose distance from the
// pivot lies in [rMin, rMax] (and whose colour passes the filter, if any):
struct Trace {
    int pixels = 0;
    double direction = 0; // of their centroid seen from the pivot
    double reach = 0;     // distance of the farthest one
};
using ColourFilter = std::function<bool(uint32_t pixel)>;
Trace trace(const bench::Image& with, const bench::Image& without, Spot pivot, double rMin, double rMax,
            const ColourFilter& filter = {});

// The share of the points one pixel apart on the ray from the pivot in
// `direction`, from rMin to rMax, whose pixel the element shows.
double alongRay(const bench::Image& with, const bench::Image& without, Spot pivot, double direction, double rMin,
                double rMax);

// A needle's bitmap as its artwork draws it: the pivot pixel, and the
// blade from rMin (beyond the tail) to the tip, in pixels from the pivot.
struct Blade {
    uint32_t bitmapId = 0;
    int pivotX = 0, pivotY = 0;
    double rMin = 0, tip = 0;
    double offRay = 15; // degrees to either side that miss the blade's outer half
};
// Expects the needle element, turned about `pivot` on the face, to point
// in `direction`: the pixels it shows beyond rMin have their centroid within
// 1.5 degrees of it and reach the tip's distance within 2 pixels (a blade
// that leaves the gauge is cut off at its edge); along the ray in that
// direction the picture shows the blade's own pixels, and the rays `offRay`
// degrees either side cross none of the element's pixels over the blade's
// outer half. A needle `covered` by another drawn over it is checked for
// its direction only.
enum class Cover { none, covered };
void expectNeedlePointing(bench::Gauge& gauge, size_t element, Spot pivot, const Blade& blade, double direction,
                          Cover cover = Cover::none);

// The turn from one direction to another the short way, in (-180, 180].
double turnBetween(double from, double to);

// Where `shown` and `other`, both laid at (x, y), differ: the share of those
// pixels at which the picture agrees with `shown` (shows its pixel where it
// is opaque, anything but `other`'s where it is see-through).
double showsRatherThan(const bench::Image& picture, const bench::Bitmap& shown, const bench::Bitmap& other,
                       int x = 0, int y = 0);

// The opaque pixels of the bitmap, laid with its top-left corner at (x, y),
// that the picture does not show unchanged.
int misplacedPixels(const bench::Image& picture, const bench::Bitmap& bitmap, int x, int y);

// Colour filters.
bool isWhite(uint32_t pixel);  // every channel 200 or more
bool isRed(uint32_t pixel);    // red strong, green and blue weak
bool isOpaque(uint32_t pixel); // drawn at all

// The smallest box holding the pixels of a rectangle that pass the filter;
// empty (width 0) when none does.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};
Box boxOf(const bench::Image& picture, Box within, const ColourFilter& filter);

// The key events and panel window toggles of the log, as
// "0x100A1 8260" and "window 57 opened".
std::vector<std::string> eventsOf(const bench::Bench& bench);

// Compares the picture with reference/<name>.png pixel for pixel; with
// UPDATE_REFERENCE=1 in the environment rewrites the file instead. A
// differing picture is saved under the build's render/actual folder.
void expectReference(const bench::Image& picture, const std::string& name);

} // namespace render
