// The bench's faster drawing gives the pixels of plain drawing: the exact
// column spans of the primitives, and gauges drawn through the layer cache
// against the same gauges drawn layer by layer, over a flight that holds its
// values for stretches (so layers settle into runs, and runs break and form
// again), at several scales, with a gauge partly off the picture.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "flight.h"
#include "span.h"

#ifndef PERF_GAUGE_DIR
#error "PERF_GAUGE_DIR names the folder of the native modules"
#endif

namespace {

// The steps k in [k0, k1) at which (a + k d) >> 32 lies in 0 .. n - 1, by
// testing each one.
std::vector<int64_t> stepsByTesting(int64_t a, int64_t d, int64_t n, int64_t k0, int64_t k1)
{
    std::vector<int64_t> steps;
    for (int64_t k = k0; k < k1; ++k) {
        const int64_t whole = (a + k * d) >> 32;
        if (whole >= 0 && whole < n) steps.push_back(k);
    }
    return steps;
}

std::vector<int64_t> stepsByNarrowing(int64_t a, int64_t d, int64_t n, int64_t k0, int64_t k1)
{
    bench::narrowSpan(a, d, n, k0, k1);
    std::vector<int64_t> steps;
    for (int64_t k = k0; k < k1; ++k) steps.push_back(k);
    return steps;
}

constexpr int64_t one = int64_t(1) << 32;

TEST(NarrowSpan, SameStepsAsTestingEach)
{
    struct Case {
        int64_t a, d, n, k0, k1;
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {0,            one,      10, 0,  20, "one pixel per step from the left edge: the first ten"},
        {-3 * one,     one,      10, 0,  20, "starts three pixels left of the bitmap"},
        {9 * one,      -one,     10, 0,  20, "walks leftwards out of the bitmap"},
        {-1,           one,      10, 0,  20, "a hair left of the edge: the first step is outside"},
        {10 * one - 1, -one,     10, 0,  20, "a hair inside the right edge, walking left"},
        {10 * one,     -one,     10, 0,  20, "exactly on the right edge: outside until the first step"},
        {5 * one,      0,        10, 0,  20, "no movement, inside: every step"},
        {10 * one,     0,        10, 0,  20, "no movement, on the right edge: none"},
        {0,            one / 3,  2,  0,  20, "a third of a pixel per step"},
        {-one / 2,     one / 7,  1,  -5, 30, "a one-pixel bitmap, steps from -5"},
        {0,            one,      10, 7,  7,  "an empty range stays empty"},
        {0,            one,      10, 12, 20, "a range wholly beyond the bitmap"},
        {-(one << 12), one << 2, 4096, 0, 5000, "long steps over a wide bitmap"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(stepsByNarrowing(c.a, c.d, c.n, c.k0, c.k1), stepsByTesting(c.a, c.d, c.n, c.k0, c.k1));
    }

    // Steps the primitives meet: any turn and scale, bitmaps up to 512 wide.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> start(-600 * one, 600 * one), step(-3 * one, 3 * one), side(1, 512);
    for (int i = 0; i < 20000; ++i) {
        const int64_t a = start(random), d = i % 10 == 0 ? 0 : step(random), n = side(random);
        SCOPED_TRACE("a " + std::to_string(a) + " d " + std::to_string(d) + " n " + std::to_string(n));
        ASSERT_EQ(stepsByNarrowing(a, d, n, 0, 700), stepsByTesting(a, d, n, 0, 700));
    }
}

bench::Options benchOptions()
{
    bench::Options options;
    options.gaugeDir = PERF_GAUGE_DIR;
    return options;
}

// Every gauge of every module in a row; the first one hangs over the left
// and top edges of the picture.
void placeEveryGauge(bench::Bench& b, double scale)
{
    const std::vector<std::string> modules = {PERF_MODULES};
    int x = -20;
    for (const std::string& module : modules)
        for (const std::string& name : b.gaugeNames(module)) {
            bench::Gauge& g = b.add(module, name, {.x = x, .y = x < 0 ? -7 : 3, .scale = scale});
            x += g.width() + 1;
        }
}

// The gauges drawn element by element, as the drawing pass draws them
// without the cache.
bench::Image layerByLayer(bench::Bench& b, int width, int height)
{
    bench::Image picture(width, height);
    for (const auto& g : b.gauges()) g->drawLayers(picture);
    return picture;
}

TEST(LayerCache, SamePixelsAsLayerByLayer)
{
    for (double scale : {1.0, 2.0, 1.5, 0.7}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        bench::Bench b(benchOptions());
        placeEveryGauge(b, scale);
        const int width = b.panelWidth() - 30, height = b.panelHeight();
        for (int frame = 0; frame < 160; ++frame) {
            // The flight's values held for six frames at a time, the
            // airspeed needle frozen by its failure for a stretch.
            for (uint32_t token : perf::flightTokens()) b.set(token, perf::flightValue(token, size_t(frame / 6) * 37));
            b.setFailure(6, frame >= 60 && frame < 90);
            b.update();
            bench::Image cached(width, height);
            for (const auto& g : b.gauges()) g->drawOnto(cached);
            const bench::Image plain = layerByLayer(b, width, height);
            ASSERT_TRUE(cached == plain) << "frame " << frame;
        }
    }
}

} // namespace
