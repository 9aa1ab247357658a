/*
 * Measures what a gauge drew by comparing pixels exactly. An element's visible pixels are found by
 * rendering the gauge twice, once with that element hidden, and keeping the places where the two
 * pictures differ; direction, reach and coverage along a ray are taken from those pixels. Other
 * helpers match a picture against the module's own bitmaps, which are loaded once and shared by
 * later calls, or against a stored PNG. Angles are in degrees with y growing downwards, so 0
 * points right, 90 down and -90 up, and a growing angle turns clockwise on screen.
 */
#include "picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "bitmap.h"
#include "gauge_module.h"

#ifndef GAUGE_DIR
#error "GAUGE_DIR names the folder of the built modules"
#endif

namespace render {
namespace {

constexpr double degreesPerRadian = 57.29577951308232;

// Both pictures must have the same size, since one pair of coordinates reads both. A pixel the
// element paints in the colour already beneath it does not count as different.
bool differs(const bench::Image& with, const bench::Image& without, int x, int y)
{
    return with.at(x, y) != without.at(x, y);
}

} // namespace

bench::Options benchOptions() { return {.gaugeDir = GAUGE_DIR}; }

// The id becomes a file name of at least four hex digits, so 0x1700 reads 1700.bmp in the module's
// folder. The bitmap lives on the heap behind a static map, so a returned reference stays valid
// while later calls add entries.
const bench::Bitmap& artwork(const std::string& module, uint32_t id)
{
    static std::map<std::pair<std::string, uint32_t>, std::unique_ptr<bench::Bitmap>> cache;
    auto& slot = cache[{module, id}];
    if (!slot) {
        char name[16];
        std::snprintf(name, sizeof name, "%04X.bmp", id);
        const std::vector<uint8_t> bytes = bench::readFile(std::string(GAUGE_DIR) + "/" + module + "/" + name);
        slot = std::make_unique<bench::Bitmap>();
        std::string problem;
        if (!bench::decodeBitmap(bytes, *slot, problem)) throw bench::Error(module + "/" + name + ": " + problem);
    }
    return *slot;
}

// Hides the element by setting one flag in the live gauge, then puts the old flags back so that
// later renders are unaffected. An element that was already hidden gives the same picture as a
// plain render, hence no differing pixels.
bench::Image renderWithout(bench::Gauge& gauge, size_t element)
{
    ElementHeader* e = &gauge.element(element);
    const uint32_t flags = e->imageFlags;
    e->imageFlags = flags | hiddenBit;
    bench::Image picture = gauge.render();
    e->imageFlags = flags;
    return picture;
}

// Adds up the offsets from the pivot and takes the angle of the sum, because averaging angles
// would fail across 180. Offsets (-60, 1) and (-60, -1) lie near 179 and -179; their sum (-120, 0)
// gives 180, where the mean angle would be 0. With no matching pixels the direction keeps its
// initial value, so callers check the pixel count first.
Trace trace(const bench::Image& with, const bench::Image& without, Spot pivot, double rMin, double rMax,
            const ColourFilter& filter)
{
    Trace t;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            // An empty filter accepts every colour.
            if (!differs(with, without, x, y) || (filter && !filter(with.at(x, y)))) continue;
            const double dx = x - pivot.x, dy = y - pivot.y, r = std::hypot(dx, dy);
            if (r < rMin || r > rMax) continue;
            ++t.pixels;
            sumX += dx;
            sumY += dy;
            t.reach = std::max(t.reach, r);
        }
    }
    if (t.pixels > 0) t.direction = std::atan2(sumY, sumX) * degreesPerRadian;
    return t;
}

// Gives the share of points, one pixel apart along the ray, at which the element shows. Points
// outside the picture count as misses, and a range with no points gives 0.
double alongRay(const bench::Image& with, const bench::Image& without, Spot pivot, double direction, double rMin,
                double rMax)
{
    const double c = std::cos(direction / degreesPerRadian), s = std::sin(direction / degreesPerRadian);
    int points = 0, hits = 0;
    for (double r = rMin; r <= rMax; r += 1) {
        const int x = static_cast<int>(std::lround(pivot.x + r * c)), y = static_cast<int>(std::lround(pivot.y + r * s));
        ++points;
        if (x >= 0 && y >= 0 && x < with.width && y < with.height && differs(with, without, x, y)) ++hits;
    }
    return points ? double(hits) / points : 0;
}

void expectNeedlePointing(bench::Gauge& gauge, size_t element, Spot pivot, const Blade& blade, double direction,
                          Cover cover)
{
    const bench::Image with = gauge.render(), without = renderWithout(gauge, element);
    // Looking 3 pixels past the tip lets a blade that is too long show up in the reach, which is
    // checked to within 2.
    const Trace t = trace(with, without, pivot, blade.rMin, blade.tip + 3);
    ASSERT_GT(t.pixels, 0) << "the needle shows no pixels of its blade";
    EXPECT_NEAR(turnBetween(direction, t.direction), 0, 1.5) << "the blade's pixels point at " << t.direction;
    if (cover == Cover::covered) return;

    // A blade longer than the way to the gauge's edge is cut off there.
    const double c = std::cos(direction / degreesPerRadian), s = std::sin(direction / degreesPerRadian);
    double edge = blade.tip;
    // Each side the ray heads for limits its length: with a width of 276 and a pivot at x 138, a
    // ray pointing right ends at 137. The 1e-9 guards skip sides the ray runs parallel to, where
    // the division would blow up.
    if (c > 1e-9) edge = std::min(edge, (with.width - 1 - pivot.x) / c);
    if (c < -1e-9) edge = std::min(edge, pivot.x / -c);
    if (s > 1e-9) edge = std::min(edge, (with.height - 1 - pivot.y) / s);
    if (s < -1e-9) edge = std::min(edge, pivot.y / -s);
    EXPECT_NEAR(t.reach, edge, 2) << "the blade ends at this distance from the pivot";

    // On the ray: a blade pixel from around the bitmap's own axis at that
    // distance (nearest-neighbour sampling moves a point by under a pixel).
    const bench::Bitmap& art = artwork(gauge.module(), blade.bitmapId);
    // Stopping 3 pixels short of the edge keeps the ray's points inside the picture, so they are
    // read without a bounds check. At least one point is needed, which takes an edge of rMin + 4
    // or more.
    const double inner = blade.rMin + 1, outer = edge - 3;
    int points = 0, onBlade = 0;
    for (double r = inner; r <= outer; r += 1, ++points) {
        const int x = static_cast<int>(std::lround(pivot.x + r * c)), y = static_cast<int>(std::lround(pivot.y + r * s));
        // The bitmap's blade runs to the right from its pivot, so distance r on screen is column
        // pivotX + r in the artwork, whatever the direction.
        const int u0 = blade.pivotX + static_cast<int>(std::lround(r));
        bool found = false;
        for (int v = blade.pivotY - 1; v <= blade.pivotY + 1 && !found; ++v)
            for (int u = u0 - 1; u <= u0 + 1 && !found; ++u)
                found = u >= 0 && v >= 0 && u < art.width && v < art.height && art.at(u, v) != bench::clearPixel &&
                        art.at(u, v) == with.at(x, y);
        onBlade += found;
    }
    EXPECT_GE(double(onBlade) / points, 0.9) << "the ray runs along the blade";
    // Only the outer half is tested beside the blade, because rays a few degrees apart nearly meet
    // at the pivot: 5 degrees is 8.7 pixels at distance 100 but 1.7 at 20.
    const double middle = (inner + outer) / 2;
    EXPECT_LE(alongRay(with, without, pivot, direction - blade.offRay, middle, outer), 0.1) << "anticlockwise of it";
    EXPECT_LE(alongRay(with, without, pivot, direction + blade.offRay, middle, outer), 0.1) << "clockwise of it";
}

// The result lies above -180 and up to 180. fmod leaves a value between -360 and 360, so one
// correction is enough: from 359 to 1 is -358, which becomes 2.
double turnBetween(double from, double to)
{
    double turn = std::fmod(to - from, 360.0);
    if (turn > 180) turn -= 360;
    if (turn <= -180) turn += 360;
    return turn;
}

// Judges only the pixels where the two bitmaps differ and that fall inside the picture; identical
// bitmaps give 0.
double showsRatherThan(const bench::Image& picture, const bench::Bitmap& shown, const bench::Bitmap& other, int x,
                       int y)
{
    int differing = 0, agreeing = 0;
    for (int v = 0; v < shown.height && v < other.height; ++v) {
        for (int u = 0; u < shown.width && u < other.width; ++u) {
            const int px = x + u, py = y + v;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            const uint32_t a = shown.at(u, v), b = other.at(u, v);
            if (a == b) continue;
            ++differing;
            const uint32_t p = picture.at(px, py);
            // Where the shown bitmap is clear, whatever lies beneath may appear, so the pixel
            // agrees unless it has the other bitmap's colour.
            if (a != bench::clearPixel ? p == a : p != b) ++agreeing;
        }
    }
    return differing ? double(agreeing) / differing : 0;
}

// Clear pixels of the bitmap are ignored, but a solid one that falls outside the picture counts as
// misplaced.
int misplacedPixels(const bench::Image& picture, const bench::Bitmap& bitmap, int x, int y)
{
    int misplaced = 0;
    for (int v = 0; v < bitmap.height; ++v) {
        for (int u = 0; u < bitmap.width; ++u) {
            const uint32_t b = bitmap.at(u, v);
            if (b == bench::clearPixel) continue;
            const int px = x + u, py = y + v;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height || picture.at(px, py) != b) ++misplaced;
        }
    }
    return misplaced;
}

bool isWhite(uint32_t p) { return bench::redOf(p) >= 200 && bench::greenOf(p) >= 200 && bench::blueOf(p) >= 200; }

bool isRed(uint32_t p) { return bench::redOf(p) >= 150 && bench::greenOf(p) < 90 && bench::blueOf(p) < 90; }

bool isOpaque(uint32_t p) { return bench::alphaOf(p) != 0; }

// The corners start inside out, so the first match sets all four and no match leaves x1 below x0.
// A single match at (10, 5) gives a box at 10, 5 of size 1 x 1. The filter must be set here.
Box boxOf(const bench::Image& picture, Box within, const ColourFilter& filter)
{
    int x0 = within.x + within.width, y0 = within.y + within.height, x1 = within.x - 1, y1 = within.y - 1;
    for (int y = std::max(within.y, 0); y < within.y + within.height && y < picture.height; ++y) {
        for (int x = std::max(within.x, 0); x < within.x + within.width && x < picture.width; ++x) {
            if (!filter(picture.at(x, y))) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Keeps the log's order and skips entries of other kinds. A key event reads as its code in hex and
// its value in decimal, a window toggle as "window 57 opened" for a value other than 0.
std::vector<std::string> eventsOf(const bench::Bench& bench)
{
    std::vector<std::string> events;
    char line[64];
    for (const bench::LogEntry& e : bench.log()) {
        if (e.kind == bench::LogEntry::Kind::keyEvent) {
            std::snprintf(line, sizeof line, "0x%X %lld", e.code, static_cast<long long>(e.value));
            events.push_back(line);
        } else if (e.kind == bench::LogEntry::Kind::windowToggle) {
            std::snprintf(line, sizeof line, "window %u %s", e.code, e.value ? "opened" : "closed");
            events.push_back(line);
        }
    }
    return events;
}

void expectReference(const bench::Image& picture, const std::string& name)
{
    const std::string reference = std::string(REFERENCE_DIR) + "/" + name + ".png";
    const char* update = std::getenv("UPDATE_REFERENCE");
    // Only the exact value 1 rewrites the reference; nothing is compared in that run.
    if (update && std::strcmp(update, "1") == 0) {
        bench::savePng(picture, reference);
        std::printf("rewrote %s\n", reference.c_str());
        return;
    }

    bench::Image expected;
    // A missing or undecodable file leaves the expected picture empty, which is then reported as a
    // difference in size.
    if (std::filesystem::exists(reference)) {
        const std::vector<uint8_t> png = bench::readFile(reference);
        int w = 0, h = 0, channels = 0;
        // Asking for 4 channels makes the decoder deliver four bytes a pixel whatever the PNG
        // holds, as the copy into 32-bit pixels needs.
        unsigned char* pixels = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 4);
        if (pixels) {
            expected = bench::Image(w, h);
            std::memcpy(expected.pixels.data(), pixels, expected.pixels.size() * 4);
            stbi_image_free(pixels);
        }
    }
    if (expected == picture) return;

    const std::string actual = std::string(ACTUAL_DIR) + "/" + name + ".png";
    std::filesystem::create_directories(ACTUAL_DIR);
    bench::savePng(picture, actual);
    // Sizes are settled first, because the loop below reads both pictures at the same coordinates.
    if (expected.width != picture.width || expected.height != picture.height) {
        ADD_FAILURE() << reference << " is missing, unreadable or " << expected.width << " x " << expected.height
                      << " where the gauge now draws " << picture.width << " x " << picture.height
                      << "; the new picture is " << actual << " (UPDATE_REFERENCE=1 rewrites the references)";
        return;
    }
    int count = 0;
    Box box{picture.width, picture.height, 0, 0};
    int x1 = -1, y1 = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == expected.at(x, y)) continue;
            ++count;
            box.x = std::min(box.x, x);
            box.y = std::min(box.y, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    ADD_FAILURE() << name << ": " << count << " pixels differ from " << reference << ", within x " << box.x << ".."
                  << x1 << ", y " << box.y << ".." << y1 << "; the new picture is " << actual
                  << " (look at it; UPDATE_REFERENCE=1 rewrites the references after a deliberate change)";
}

} // namespace render
