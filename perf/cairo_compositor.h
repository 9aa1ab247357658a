// The obvious alternative to the bench's renderer: a plain Cairo compositor
// that draws the same layers the bench draws after an update, the same
// bitmaps converted once to Cairo surfaces (see-through pixels transparent),
// placed and turned by the same transforms, sampled nearest-neighbour as
// the bench samples, every layer redrawn every frame.
//
//   static image, icon, slider  the bitmap painted at its place;
//   needle                      the bitmap turned about its pivot;
//   sprite                      the texture scaled and turned about its
//                               centre, painted through an alpha mask made
//                               from the window mask's (1, 1, 1) pixels;
//   text field                  Cairo's own text in a monospaced face.
//
// Its pixels are not the bench's (Cairo rounds and anti-aliases text its own
// way); it is a yardstick for speed, not for looks.
#pragma once

#include <cairo.h>

#include <map>

#include "bench.h"

namespace perf {

class CairoCompositor {
public:
    // Draws onto a picture of the bench's panel size.
    explicit CairoCompositor(bench::Bench& bench);
    ~CairoCompositor();
    CairoCompositor(const CairoCompositor&) = delete;
    CairoCompositor& operator=(const CairoCompositor&) = delete;

    // Clears the picture and draws every gauge as it stands after the
    // bench's last update, in the order the gauges were added.
    void draw();

    // The picture, for a person to compare with the bench's.
    bench::Image picture();

private:
    cairo_surface_t* surfaceOf(const bench::Bitmap& bitmap);
    cairo_surface_t* maskOf(const bench::Bitmap& bitmap);
    void drawGauge(const bench::Gauge& gauge);

    bench::Bench& bench_;
    cairo_surface_t* target_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::map<const bench::Bitmap*, cairo_surface_t*> surfaces_;
    std::map<const bench::Bitmap*, cairo_surface_t*> masks_;
};

} // namespace perf
