// Redrawing only what changed: runs of layers that look as they did are kept
// as ready pictures.
//
// Every primitive but the text overwrites the pixels it draws and leaves the
// see-through ones alone, so a run of consecutive layers drawn onto a clear
// picture and then copied over the target, its clear pixels left out, gives
// the pixels the layers give drawn one by one. A layer joins a run once it
// has looked the same (same bitmap, place, angle, displacement, shown or
// hidden) for a few draws in a row; a layer that moves, and every text field
// (which blends into what lies beneath), is drawn as usual. A run's picture
// is kept while its layers keep their looks; the gauge's size and the scale
// are part of every look.
//
// The pictures hold the gauge's own pixels from its top-left corner, so the
// cache serves a gauge that lies wholly on the target; one that does not is
// drawn layer by layer.
#include <bit>
#include <cstring>

#include "element_pass.h"

namespace bench::detail {

namespace {

// Draws before a layer that has kept its look joins a run.
constexpr int steadyDraws = 4;
// Run pictures kept per gauge.
constexpr size_t keptRuns = 8;

// What decides a layer's pixels, compared bit for bit.
struct Look {
    bool plotted = false;
    const Bitmap* bitmap = nullptr;
    const Bitmap* mask = nullptr;
    int32_t place[4] = {}; // position, then offset
    uint64_t shown[3] = {};
    uint32_t textureScale[2] = {};
    bool operator==(const Look&) const = default;
};

Look lookOf(const Instance& instance, const ElementState& s)
{
    const ElementHeader* e = s.element;
    Look look{.plotted = plotted(s), .place = {e->position.x, e->position.y, e->offset.x, e->offset.y}};
    if (!look.plotted) return look;
    look.bitmap = e->kind == iconKind ? iconBitmap(instance, s) : s.bitmap;
    look.mask = s.mask;
    for (int k = 0; k < 3; ++k) look.shown[k] = std::bit_cast<uint64_t>(s.shown[k]);
    if (e->kind == spriteKind) {
        const Sprite* sprite = elementAs<Sprite>(s.element);
        look.textureScale[0] = std::bit_cast<uint32_t>(sprite->textureScale.x);
        look.textureScale[1] = std::bit_cast<uint32_t>(sprite->textureScale.y);
    }
    return look;
}

// A stretch of one row of a run's picture without see-through pixels, in
// displayed pixels of the gauge; its pixels start at `at` in the run's
// packed pixels.
struct Span {
    int y = 0, x0 = 0, x1 = 0;
    size_t at = 0;
};

struct Run {
    size_t first = 0, last = 0; // element positions [first, last)
    std::vector<Look> looks = {};
    std::vector<Span> spans = {}; // row by row
    std::vector<uint32_t> pixels = {};
    uint64_t used = 0;
};

} // namespace

struct LayerCache {
    int width = 0, height = 0;
    uint64_t scaleX = 0, scaleY = 0;
    std::vector<Look> looks = {}; // at the last draw
    std::vector<int> steady = {}; // draws in a row each layer has kept its look
    std::vector<Run> runs = {};
    uint64_t draws = 0;
};

namespace {

// Draws layers [first, last) onto a clear picture of the gauge and notes
// where it is not see-through.
void drawRun(const Instance& instance, const Surface& surface, Run& run)
{
    Image picture(instance.width, instance.height);
    const Surface local = {.target = &picture, .width = instance.width, .height = instance.height,
                           .scaleX = surface.scaleX, .scaleY = surface.scaleY};
    for (size_t i = run.first; i < run.last; ++i)
        if (plotted(instance.elements[i])) plotElement(instance, instance.elements[i], local);
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = &picture.at(0, y);
        for (int x = 0; x < picture.width;) {
            if (row[x] == clearPixel) {
                ++x;
                continue;
            }
            Span span{.y = y, .x0 = x, .at = run.pixels.size()};
            while (x < picture.width && row[x] != clearPixel) run.pixels.push_back(row[x++]);
            span.x1 = x;
            run.spans.push_back(span);
        }
    }
}

// The run's pixels over the target, see-through ones left out.
void copyRun(const Run& run, const Surface& surface)
{
    Image& target = *surface.target;
    for (const Span& span : run.spans)
        std::memcpy(&target.at(surface.originX + span.x0, surface.originY + span.y), run.pixels.data() + span.at,
                    sizeof(uint32_t) * static_cast<size_t>(span.x1 - span.x0));
}

Run& runFor(LayerCache& cache, const Instance& instance, const Surface& surface, size_t first, size_t last)
{
    for (Run& run : cache.runs)
        if (run.first == first && run.last == last &&
            std::equal(run.looks.begin(), run.looks.end(), cache.looks.begin() + static_cast<ptrdiff_t>(first)))
            return run;
    if (cache.runs.size() == keptRuns) {
        auto oldest = std::min_element(cache.runs.begin(), cache.runs.end(),
                                       [](const Run& a, const Run& b) { return a.used < b.used; });
        cache.runs.erase(oldest);
    }
    Run& run = cache.runs.emplace_back(Run{.first = first, .last = last});
    run.looks.assign(cache.looks.begin() + static_cast<ptrdiff_t>(first),
                     cache.looks.begin() + static_cast<ptrdiff_t>(last));
    drawRun(instance, surface, run);
    return run;
}

} // namespace

bool plotThroughCache(Instance& instance, const Surface& surface)
{
    const Image& target = *surface.target;
    if (surface.originX < 0 || surface.originY < 0 || surface.originX + instance.width > target.width ||
        surface.originY + instance.height > target.height)
        return false;
    if (!instance.layerCache) instance.layerCache = std::make_shared<LayerCache>();
    LayerCache& cache = *instance.layerCache;

    const size_t n = instance.elements.size();
    const uint64_t scaleX = std::bit_cast<uint64_t>(surface.scaleX), scaleY = std::bit_cast<uint64_t>(surface.scaleY);
    if (cache.width != instance.width || cache.height != instance.height || cache.scaleX != scaleX ||
        cache.scaleY != scaleY || cache.looks.size() != n) {
        cache = LayerCache{.width = instance.width, .height = instance.height, .scaleX = scaleX, .scaleY = scaleY,
                           .looks = std::vector<Look>(n), .steady = std::vector<int>(n)};
    }
    ++cache.draws;
    for (size_t i = 0; i < n; ++i) {
        const Look look = lookOf(instance, instance.elements[i]);
        cache.steady[i] = look == cache.looks[i] ? std::min(cache.steady[i] + 1, steadyDraws) : 0;
        cache.looks[i] = look;
    }

    for (size_t i = 0; i < n;) {
        const ElementState& s = instance.elements[i];
        if (cache.steady[i] < steadyDraws || s.element->kind == stringKind) {
            if (plotted(s)) plotElement(instance, s, surface);
            ++i;
            continue;
        }
        size_t last = i + 1;
        while (last < n && cache.steady[last] == steadyDraws && instance.elements[last].element->kind != stringKind)
            ++last;
        Run& run = runFor(cache, instance, surface, i, last);
        run.used = cache.draws;
        copyRun(run, surface);
        i = last;
    }
    return true;
}

} // namespace bench::detail
