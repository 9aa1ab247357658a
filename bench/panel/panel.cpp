/*
 * Works out how large a panel's windows are, places them on a screen, and lays out and draws one
 * window at a time. Sizes start in panel units, taken from the window, its background or the reach
 * of its gauges; placeOnScreen turns them into pixels and a scale, and layOutWindow uses that
 * scale to build the backdrop, fill a bench with gauges and list boxes for those it lacks.
 * drawWindow then needs that same bench together with the layout. Decoded backgrounds are shared
 * through the panel's store, when it has one, and errors found on a panel line are thrown with its
 * place in the file.
 */
#include "panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "bitmap.h"
#include "error.h"
#include "module_file.h"
#include "text.h"
#include "words.h"

namespace bench {

// Shared by the measuring and drawing calls made for one panel, so a background is decoded once
// although windowUnits and layOutWindow both ask for it. The pixel total only grows, as bitmaps
// stay here until the store goes.
struct BackgroundStore {
    std::map<std::string, std::shared_ptr<const Bitmap>> decoded; // by the file found
    int64_t pixels = 0;                                            // in all
};

namespace {

constexpr int maxSide = 16384;

std::string where(const Panel& panel, int line) { return formatMessage({line, ""}, panel.file); }

// The background bitmap the window shows on a screen of that width, decoded
// once for the panel; null when it names none or the file is not there or
// lies outside the panel's folder (with a warning).
std::shared_ptr<const Bitmap> loadBackground(const Panel& panel, const PanelWindow& window, int screenWidth,
                                             std::vector<std::string>* warnings)
{
    const PanelBackground* chosen = chooseBackground(window, screenWidth);
    if (!chosen) return nullptr;
    const std::string path = panel.files->find(chosen->file);
    if (path.empty()) {
        if (warnings)
            warnings->push_back(where(panel, chosen->line) + "the background " + bench::quoted(chosen->file) +
                                (panel.files->leadsOut(chosen->file) ? " lies outside the panel's folder"
                                                                     : " is not beside the panel file") +
                                ": drawn without it");
        return nullptr;
    }
    // Looked up before the file is read, so a bitmap used again is not counted a second time
    // toward the pixel limit. Without a store, each call reads and decodes afresh.
    if (panel.backgrounds)
        if (const auto it = panel.backgrounds->decoded.find(path); it != panel.backgrounds->decoded.end())
            return it->second;
    const std::vector<uint8_t> bytes = panel.files->read(path);
    Bitmap bitmap;
    std::string why;
    if (!decodeBitmap(bytes, bitmap, why)) throw Error(where(panel, chosen->line) + escaped(path) + ": " + why);
    auto decoded = std::make_shared<const Bitmap>(std::move(bitmap));
    if (!panel.backgrounds) return decoded;
    BackgroundStore& store = *panel.backgrounds;
    // The new bitmap is counted before the comparison, so one that takes the total past the limit
    // is refused and not stored. The product is widened to 64 bits before multiplying.
    store.pixels += int64_t(decoded->width) * decoded->height;
    if (store.pixels > maxBackgroundPixels)
        throw Error(where(panel, chosen->line) + "the backgrounds would be more than " +
                    std::to_string(maxBackgroundPixels) + " pixels decoded in all, a limit of the bench");
    return store.decoded[path] = decoded;
}

// One entry per gauge of the window, in the same order, so that sizes[k] belongs to
// window.gauges[k].
struct GaugeSize {
    bool ours = false;
    bool area = true;          // false: a width or height of 0, drawn as nothing
    int width = 0, height = 0; // units; 0 without an area
};

// What the bench knows of a gauge named on a line: whether it has it, and
// its default size and bitmap.
struct Known {
    bool ours = false;
    int defaultSize = 0, bitmapWidth = 1, bitmapHeight = 1;
};

// Sizes of the window's gauges in units: our gauges at their line's size or
// their default size (the width; the height in the bitmap's proportions),
// others at their line's size or unknownSide.
std::vector<GaugeSize> gaugeSizes(const Options& options, const Panel& panel, const PanelWindow& window)
{
    // A bench of its own, dropped on return: gauges are added to it only to ask their default size
    // and bitmap, and the caller's bench gains nothing from measuring.
    Bench probe(options);
    std::map<std::string, Known> known;  // Module!gauge
    std::map<std::string, bool> modules; // module: the bench has it
    std::vector<GaugeSize> sizes;
    for (const PanelGauge& g : window.gauges) {
        if (!g.hasArea()) {
            // A gauge without an area still takes an entry; leaving it out would shift the sizes
            // of the gauges after it.
            sizes.push_back({.area = false});
            continue;
        }
        // Several lines may name the same gauge; the answer is kept under this label, so the gauge
        // is added to the probe once.
        const std::string label = g.module + "!" + g.gauge;
        auto it = known.find(label);
        if (it == known.end()) {
            Known k;
            auto m = modules.find(g.module);
            if (m == modules.end()) {
                // Not there, or a name no module file can have: another
                // maker's module. A module that is there and cannot be
                // loaded is refused.
                bool have = false;
                try {
                    have = probe.hasModule(g.module);
                } catch (const Error& e) {
                    throw Error(where(panel, g.line) + e.what());
                }
                m = modules.emplace(g.module, have).first;
            }
            if (m->second) {
                const std::vector<std::string> names = probe.gaugeNames(g.module);
                // A module the bench has may still lack this gauge. Then k keeps ours = false, and
                // the gauge is sized and drawn as a box, just as when the module is absent.
                if (std::find(names.begin(), names.end(), g.gauge) != names.end()) {
                    try {
                        Gauge& installed = probe.add(g.module, g.gauge);
                        // The default size is capped while still unsigned, so a huge value cannot
                        // turn negative in the int. The bitmap's width is at least 1 because it is
                        // a divisor below.
                        k = {.ours = true,
                             .defaultSize = int(std::min<uint32_t>(installed.defaultSize(), maxSide)),
                             .bitmapWidth = std::max(installed.bitmapWidth(), 1),
                             .bitmapHeight = installed.bitmapHeight()};
                    } catch (const Error& e) {
                        throw Error(where(panel, g.line) + e.what());
                    }
                }
            }
            it = known.emplace(label, k).first;
        }
        const Known& k = it->second;
        GaugeSize s{.ours = k.ours};
        if (k.ours) {
            // The line's own width comes first, then the gauge's default size, then its bitmap's
            // width. A missing height keeps the bitmap's proportions: width 100 with a 200 x 150
            // bitmap gives 75, and never less than 1.
            s.width = g.width ? *g.width : k.defaultSize > 0 ? k.defaultSize : k.bitmapWidth;
            s.height = g.height ? *g.height
                                : std::max(1, int(std::lround(double(s.width) * k.bitmapHeight / k.bitmapWidth)));
        } else {
            foreignSize(g, s.width, s.height);
        }
        sizes.push_back(s);
    }
    return sizes;
}

} // namespace

// A line with neither side gives 64 x 64, width 100 alone gives 100 x 100, and height 30 alone
// gives 64 x 30.
void foreignSize(const PanelGauge& g, int& width, int& height)
{
    width = g.width.value_or(unknownSide);
    height = g.height.value_or(width);
}

namespace {

// Rounds halves away from zero, for negative positions too: -5 at 0.5 gives -3.
int toPixels(double units, double scale) { return int(std::lround(units * scale)); }

void drawBox(Image& picture, const GaugeBox& box, const GlyphSet* glyphs)
{
    const uint32_t fill = rgba(44, 44, 48), edge = rgba(240, 170, 40);
    // The loops cover only the overlap of box and picture, since a box may start at a negative
    // position or reach past the edge and at() does not check its range.
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, picture.height); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, picture.width); ++x) {
            // The edge is two pixels thick on each side, so a box 4 pixels or less in either
            // direction is all edge.
            const bool border =
                x < box.x + 2 || y < box.y + 2 || x >= box.x + box.width - 2 || y >= box.y + box.height - 2;
            picture.at(x, y) = border ? edge : fill;
        }
    if (!glyphs) return;
    // Module! on the upper half, the gauge's name on the lower, in the edge's
    // colour (a Windows RGB value, 0x00BBGGRR).
    const Surface surface{
        .target = &picture, .originX = box.x, .originY = box.y, .width = box.width, .height = box.height};
    // The upper text keeps the '!' by taking bang + 1 characters. For an odd height the lower half
    // gets the extra row: 25 splits into 12 and 13.
    const size_t bang = box.label.find('!');
    const int half = box.height / 2;
    const uint32_t text = 0x0028AAF0;
    drawText(surface, *glyphs, box.label.substr(0, bang + 1), 3, 0, box.width - 6, half,
             textCentre | textBottom | textSingleLine, text, 0);
    drawText(surface, *glyphs, box.label.substr(bang + 1), 3, half, box.width - 6, box.height - half,
             textCentre | textSingleLine, text, 0);
}

} // namespace

std::shared_ptr<BackgroundStore> backgroundStore() { return std::make_shared<BackgroundStore>(); }

// Stops at the first gauge whose module file is found; a panel without gauges gives false.
bool holdsModules(const Panel& panel)
{
    for (const PanelWindow& w : panel.config.windows)
        for (const PanelGauge& g : w.gauges)
            if (!panel.files->find(g.module + moduleSuffix).empty()) return true;
    return false;
}

// Settles the size in steps: the window's own sides, then the background, then the reach of the
// gauges. With a width of 400 and no height, an 800 x 600 background gives 300. With no width,
// both sides come from the background, even if the window gives a height.
void windowUnits(const Options& options, const Panel& panel, const PanelWindow& window, int screenWidth, int& width,
                 int& height)
{
    width = height = 0;
    if (window.noArea) return;
    // No warning list is passed here: layOutWindow loads the same background again and reports it,
    // so a missing file is not warned of twice.
    const std::shared_ptr<const Bitmap> background = loadBackground(panel, window, screenWidth, nullptr);
    width = window.width;
    height = window.height;
    if (width > 0 && height == 0 && background)
        height = std::max(1, int(std::lround(double(width) * background->height / background->width)));
    if (width == 0 && background) {
        width = background->width;
        height = background->height;
    }
    if (width > 0 && height > 0) return;
    // Starting at 1 gives a window with no gauges a size of at least 1 x 1, which later divisions
    // by the units rely on. Gauges that start left of or above the origin do not widen the window
    // that way.
    int right = 1, bottom = 1;
    const std::vector<GaugeSize> sizes = gaugeSizes(options, panel, window);
    for (size_t k = 0; k < sizes.size(); ++k) {
        if (!sizes[k].area) continue;
        right = std::max(right, window.gauges[k].x + sizes[k].width);
        bottom = std::max(bottom, window.gauges[k].y + sizes[k].height);
    }
    if (width == 0) width = std::min(right, maxSide);
    if (height == 0) height = std::min(bottom, maxSide);
}

ScreenPlace placeOnScreen(const PanelWindow& window, int unitsWidth, int unitsHeight, int screenWidth, int screenHeight)
{
    ScreenPlace p;
    if (window.hasWindowSize) {
        // One share (no height) is the width's; the height follows the
        // window's proportions.
        p.width = toPixels(window.windowWidth, screenWidth);
        p.height = window.windowHeight > 0 ? toPixels(window.windowHeight, screenHeight)
                                           : toPixels(double(p.width) * unitsHeight, 1.0 / std::max(unitsWidth, 1));
    } else {
        // Without a size of its own, the window is scaled as if units were pixels on a screen 1024
        // wide: 400 x 300 units at ratio 1 on a 2048 screen become 800 x 600. The height follows
        // the rounded width, not the screen's height.
        p.width = toPixels(unitsWidth * window.sizeRatio, screenWidth / 1024.0);
        p.height = toPixels(double(p.width) * unitsHeight, 1.0 / std::max(unitsWidth, 1));
    }
    p.width = std::clamp(p.width, 1, maxSide);
    p.height = std::clamp(p.height, 1, maxSide);
    if (window.hasWindowPos) {
        p.x = toPixels(window.windowX, screenWidth);
        p.y = toPixels(window.windowY, screenHeight);
    } else {
        // Positions 0 to 8 form a grid of three columns and three rows, counted from the top left;
        // a negative one counts as 0. Position 5 is column 2, row 1: against the right edge,
        // halfway down. Multiplying before halving keeps the last column exact.
        const int anchor = window.position < 0 ? 0 : window.position;
        p.x = anchor % 3 * (screenWidth - p.width) / 2;
        p.y = anchor / 3 * (screenHeight - p.height) / 2;
    }
    return p;
}

std::vector<ScreenWindow> placeOnScreen(const Options& options, const Panel& panel, int screenWidth, int screenHeight)
{
    std::vector<ScreenWindow> shown;
    for (const PanelWindow& w : panel.config.windows) {
        if (w.virtualCockpit || !w.visible || w.noArea) continue;
        int unitsWidth = 0, unitsHeight = 0;
        windowUnits(options, panel, w, screenWidth, unitsWidth, unitsHeight);
        const ScreenPlace p = placeOnScreen(w, unitsWidth, unitsHeight, screenWidth, screenHeight);
        // Each entry points into panel.config.windows, so the panel must outlive the result and
        // its window list must stay unchanged. The rounded pixel size travels in the scale, so
        // measure uses it as it is instead of multiplying units by the factor again.
        shown.push_back({.window = &w,
                         .place = p,
                         .scale = {.x = double(p.width) / unitsWidth, .y = double(p.height) / unitsHeight,
                                   .screenWidth = screenWidth, .width = p.width, .height = p.height}});
    }
    return shown;
}

namespace {

// measureWindow, with the gauges' sizes it found.
WindowMeasure measure(const Options& options, const Panel& panel, const PanelWindow& window, const WindowScale& scale,
                      std::vector<GaugeSize>& sizes)
{
    WindowMeasure m;
    if (window.noArea) return m;
    windowUnits(options, panel, window, scale.screenWidth, m.unitsWidth, m.unitsHeight);
    m.scaleX = scale.x;
    m.scaleY = scale.y;
    // A virtual cockpit window with a pixel size is stretched to it, each axis by its own factor:
    // 512 pixels for 400 units multiplies scaleX by 1.28.
    if (window.virtualCockpit && window.pixelWidth > 0) {
        m.scaleX *= double(window.pixelWidth) / m.unitsWidth;
        m.scaleY *= double(window.pixelHeight) / m.unitsHeight;
    }
    const double pixelsWide = scale.width > 0 ? scale.width : m.unitsWidth * m.scaleX;
    const double pixelsHigh = scale.height > 0 ? scale.height : m.unitsHeight * m.scaleY;
    const std::string name = where(panel, window.line) + bench::quoted("[" + window.section + "]");
    // Tested as doubles, before rounding into an int, and written as a negation so that a NaN is
    // refused as well. The half matches the rounding: 16384.4 still becomes 16384, while 16384.5
    // would become 16385.
    if (!(pixelsWide < maxSide + 0.5 && pixelsHigh < maxSide + 0.5))
        throw Error(name + " would be " + std::to_string(std::lround(pixelsWide)) + " x " +
                    std::to_string(std::lround(pixelsHigh)) +
                    " pixels: a window is at most 16384 pixels a side, a limit of the bench");
    m.width = std::max(1, int(std::lround(pixelsWide)));
    m.height = std::max(1, int(std::lround(pixelsHigh)));
    checkPictureSize(m.width, m.height, name + ": a window");

    sizes = gaugeSizes(options, panel, window);
    // The total is the window plus each gauge at its rounded pixel size, overlapping or not: a
    // 1000 x 500 window with two 200 x 200 gauges counts 580000. The minimum of 1 matches the
    // sizes layOutWindow places, so the limit applies to what is really laid out.
    m.area = int64_t(m.width) * m.height;
    for (const GaugeSize& s : sizes)
        if (s.area)
            m.area += int64_t(std::max(1, toPixels(s.width, m.scaleX))) * std::max(1, toPixels(s.height, m.scaleY));
    if (m.area > maxDrawnArea)
        throw Error(name + " would draw " + std::to_string(m.area) + " pixels at this scale, more than the bench's limit of " +
                    std::to_string(maxDrawnArea));
    return m;
}

} // namespace

WindowMeasure measureWindow(const Options& options, const Panel& panel, const PanelWindow& window,
                            const WindowScale& scale)
{
    std::vector<GaugeSize> sizes;
    return measure(options, panel, window, scale, sizes);
}

// Adds the window's gauges to the given bench and returns the rest of what drawWindow needs. The
// layout keeps a pointer to window, which must outlive it. A window without an area returns early
// and leaves the bench as it was.
WindowLayout layOutWindow(Bench& bench, const Options& options, const Panel& panel, const PanelWindow& window,
                          const WindowScale& scale)
{
    WindowLayout layout{.window = &window};
    if (window.noArea) return layout;
    std::vector<GaugeSize> sizes;
    const WindowMeasure m = measure(options, panel, window, scale, sizes);
    layout.scaleX = m.scaleX;
    layout.scaleY = m.scaleY;
    layout.width = m.width;
    layout.height = m.height;
    layout.area = m.area;

    layout.backdrop = Image(layout.width, layout.height, window.hasBackground ? window.background : clearPixel);
    if (const std::shared_ptr<const Bitmap> background =
            loadBackground(panel, window, scale.screenWidth, &layout.warnings)) {
        layout.plainBackdrop = false;
        for (int y = 0; y < layout.height; ++y) {
            // Each window pixel takes one bitmap pixel by proportion: row 150 of 300 reads row 300
            // of 600. As y stays below the window's height, the result stays inside the bitmap.
            const int from = int(int64_t(y) * background->height / layout.height);
            for (int x = 0; x < layout.width; ++x) {
                const uint32_t p = background->at(int(int64_t(x) * background->width / layout.width), from);
                // See-through pixels are skipped, so the window's background colour shows there.
                if (p != clearPixel) layout.backdrop.at(x, y) = p;
            }
        }
    }

    for (size_t k = 0; k < window.gauges.size(); ++k) {
        const PanelGauge& g = window.gauges[k];
        const GaugeSize& s = sizes[k];
        if (!s.area) continue;
        const int x = toPixels(g.x, layout.scaleX), y = toPixels(g.y, layout.scaleY);
        const int width = std::max(1, toPixels(s.width, layout.scaleX)),
                  height = std::max(1, toPixels(s.height, layout.scaleY));
        if (!s.ours) {
            // Boxes go into the layout, not the bench. drawWindow paints them after the gauges, so
            // a box covers a gauge it overlaps whatever the order of their lines.
            layout.boxes.push_back(
                {.x = x, .y = y, .width = width, .height = height, .label = g.module + "!" + g.gauge});
            layout.warnings.push_back(where(panel, g.line) + "the bench has no gauge " +
                                      bench::quoted(g.module + "!" + g.gauge) + ": drawn as a box");
            continue;
        }
        // A height the line leaves out follows the bitmap, as the bench
        // itself keeps it, unless the window is stretched.
        const bool ownHeight = !g.height && layout.scaleX == layout.scaleY;
        try {
            bench.add(g.module, g.gauge,
                      {.x = x, .y = y, .width = width, .height = ownHeight ? 0 : height, .scale = layout.scaleX});
        } catch (const Error& e) {
            throw Error(where(panel, g.line) + e.what());
        }
    }
    bench.setPanelSize(layout.width, layout.height);
    return layout;
}

Image drawWindow(Bench& bench, const WindowLayout& layout, const Options& options)
{
    Image picture;
    drawWindow(bench, layout, options, picture);
    return picture;
}

void drawWindow(Bench& bench, const WindowLayout& layout, const Options& options, Image& picture)
{
    // A backdrop of one colour is filled afresh, faster than copied; either
    // goes into the picture's own pixels when it has the window's size.
    if (!layout.plainBackdrop)
        picture = layout.backdrop;
    else if (picture.width == layout.width && picture.height == layout.height)
        picture.fill(layout.backdrop.at(0, 0));
    else
        picture = Image(layout.width, layout.height, layout.backdrop.at(0, 0));
    // The gauges draw over the fresh backdrop, so nothing of the picture's earlier content shows
    // through.
    for (const auto& g : bench.gauges()) g->drawOnto(picture);
    // Leaving here spares a window without boxes the search for a font and its loading.
    if (layout.boxes.empty()) return;
    // The font given as bytes (the page's), else the one findFont finds.
    std::shared_ptr<const Font> font = options.font;
    if (!font) {
        std::string tried;
        const std::string fontPath = findFont(options.fontPath, tried);
        if (!fontPath.empty()) font = Font::load(fontPath);
    }
    std::map<int, std::unique_ptr<GlyphSet>> sizes; // glyphs by pixel height
    for (const GaugeBox& b : layout.boxes) {
        // A font that cannot be found is no error: the boxes are drawn without labels.
        if (!font) {
            drawBox(picture, b, nullptr);
            continue;
        }
        // The longer half of the label as wide as the box allows (a glyph of
        // this monospaced font is 0.6 of its height wide), at most a quarter
        // of the box high.
        const size_t bang = b.label.find('!');
        const double longest = double(std::max(bang + 1, b.label.size() - bang - 1));
        // For "Panel!Compass" the longer half has 7 characters. A box 120 x 60 allows 15 by height
        // and about 27 by width, so 15 is used; at 60 wide the width allows 12.86, cut to 12. The
        // lower bound of 6 holds even where the text is then wider than the box.
        const int height = int(std::clamp(std::min(b.height / 4.0, (b.width - 6) / (0.6 * longest)), 6.0, 18.0));
        std::unique_ptr<GlyphSet>& glyphs = sizes[height];
        // Boxes that come to the same glyph height share one set, made when the first of them
        // needs it.
        if (!glyphs) glyphs = rasteriseGlyphs(*font, height);
        drawBox(picture, b, glyphs.get());
    }
}

} // namespace bench
