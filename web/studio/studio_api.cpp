// The page's core as the studio calls it (web/studio/studio.js): a panel
// file's windows and gauge lines (their keys are web_panel_keys'),
// background bitmaps decoded by the bench's reader, the size our gauges take
// without one of their own, and other makers' modules read by the
// inspector's library, their faces at rest. Every call that can fail returns 0 (or null) and leaves its message
// in the studio's text buffer (web_studio_text), where results too long for
// a number go too.
//
// Text from a panel file goes to the page as Latin-1: each byte its own
// character, so a name comes back to the writer byte for byte.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "at_rest.h"
#include "bench.h"
#include "bitmap.h"
#include "inspect.h"
#include "panel_config.h"
#include "text.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

std::string text;
std::vector<uint32_t> pixels; // the last picture handed out, RGBA
std::shared_ptr<const bench::Font> font; // for the gauges that install a text field

std::string_view view(const char* bytes, int length) { return {bytes, length > 0 ? size_t(length) : 0}; }
gau::Bytes bytesOf(const uint8_t* bytes, int length) { return {bytes, length > 0 ? size_t(length) : 0}; }

int refuse(std::string message)
{
    text = std::move(message);
    return 0;
}

// A JSON string of Latin-1 text: every byte outside printable ASCII as \u00XX.
std::string latin1(std::string_view s)
{
    std::string out = "\"";
    for (const char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", u);
            out += escape;
        }
    }
    return out + "\"";
}

// Shares of the screen: finite in the reader's hands, 0 otherwise.
std::string number(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v - v == 0 ? v : 0.0);
    return b;
}

std::string numberOrNull(const std::optional<int>& v) { return v ? std::to_string(*v) : "null"; }

} // namespace

WEB_EXPORT(web_studio_text) const char* webStudioText() { return text.data(); }
WEB_EXPORT(web_studio_text_size) int webStudioTextSize() { return int(text.size()); }

// A panel file's windows as JSON: {windows:[{section, title, ident, vc,
// line, sizeMm:[w,h] (0 not given), pixelSize:[w,h], position (-1 none),
// visible, windowSize:[w,h]|null, windowPos:[x,y]|null, sizeRatio,
// color:[r,g,b]|null, backgrounds:[{screenWidth, file}], file
// (the background chosen for a screen `screenWidth` pixels wide, "" none),
// gauges:[{module, gauge, x, y, width|null, height|null, line}]}]
// (null: not given; 0: no area),
// warnings:[text]}; what the reader refuses comes back with its line.
WEB_EXPORT(web_studio_panel) int webStudioPanel(const char* cfg, int cfgLength, const char* name, int nameLength,
                                                int screenWidth)
{
    const std::string_view bytes = view(cfg, cfgLength);
    const bench::PanelRead read = bench::readPanelConfig(bytes);
    if (read.error) return refuse(bench::formatMessage(*read.error, std::string(view(name, nameLength))));
    std::string windows;
    for (const bench::PanelWindow& w : read.config.windows) {
        std::string gauges, backgrounds;
        for (const bench::PanelGauge& g : w.gauges)
            gauges += std::string(gauges.empty() ? "" : ",") + "{\"module\":" + latin1(g.module) + ",\"gauge\":" + latin1(g.gauge) +
                      ",\"x\":" + std::to_string(g.x) + ",\"y\":" + std::to_string(g.y) +
                      ",\"width\":" + numberOrNull(g.width) + ",\"height\":" + numberOrNull(g.height) +
                      ",\"line\":" + std::to_string(g.line) + "}";
        for (const bench::PanelBackground& b : w.backgrounds)
            backgrounds += std::string(backgrounds.empty() ? "" : ",") + "{\"screenWidth\":" +
                           std::to_string(b.screenWidth) + ",\"file\":" + latin1(b.file) + "}";
        const uint32_t c = w.background;
        const bench::PanelBackground* chosen = bench::chooseBackground(w, screenWidth);
        windows += std::string(windows.empty() ? "" : ",") + "{\"section\":" + latin1(w.section) +
                   ",\"title\":" + latin1(w.title) + ",\"ident\":" + latin1(w.ident) +
                   ",\"vc\":" + (w.virtualCockpit ? "true" : "false") + ",\"line\":" + std::to_string(w.line) +
                   ",\"sizeMm\":[" + std::to_string(w.width) + "," + std::to_string(w.height) + "]" +
                   ",\"pixelSize\":[" + std::to_string(w.pixelWidth) + "," + std::to_string(w.pixelHeight) + "]" +
                   ",\"position\":" + std::to_string(w.position) + ",\"visible\":" + (w.visible ? "1" : "0") +
                   ",\"windowSize\":" + (w.hasWindowSize ? "[" + number(w.windowWidth) + "," + number(w.windowHeight) + "]" : "null") +
                   ",\"windowPos\":" + (w.hasWindowPos ? "[" + number(w.windowX) + "," + number(w.windowY) + "]" : "null") +
                   ",\"sizeRatio\":" + number(w.sizeRatio) +
                   ",\"color\":" + (w.hasBackground ? "[" + std::to_string(c & 0xFF) + "," + std::to_string(c >> 8 & 0xFF) +
                                                          "," + std::to_string(c >> 16 & 0xFF) + "]"
                                                    : std::string("null")) +
                   ",\"backgrounds\":[" + backgrounds + "],\"file\":" + latin1(chosen ? chosen->file : "") +
                   ",\"gauges\":[" + gauges + "]}";
    }
    std::string warnings;
    for (const bench::PanelMessage& m : read.config.warnings)
        warnings += std::string(warnings.empty() ? "" : ",") + latin1(bench::formatMessage(m, std::string(view(name, nameLength))));
    text = "{\"windows\":[" + windows + "],\"warnings\":[" + warnings + "]}";
    return 1;
}

// The font the probe benches below install text fields with: the page's.
WEB_EXPORT(web_studio_font) void webStudioFont(const uint8_t* bytes, int length)
{
    font = bench::Font::fromBytes(std::vector<uint8_t>(bytes, bytes + (length > 0 ? length : 0)),
                                  "LiberationMono-Regular.ttf");
}

// The size one of the page's gauges takes on a panel line without one: JSON
// {defaultSize, bitmapWidth, bitmapHeight}, from the gauge installed on a
// bench of its own. The module must be one of the page's and have the gauge.
WEB_EXPORT(web_studio_gauge_size) int webStudioGaugeSize(const char* module, int moduleLength, const char* gauge,
                                                         int gaugeLength)
{
    bench::Bench probe(bench::Options{.gaugeDir = "gauges", .fontPath = {}, .font = font});
    const std::string_view m = view(module, moduleLength), g = view(gauge, gaugeLength);
    bool known = false;
    for (const std::string& n : probe.gaugeNames(m)) known = known || n == g;
    if (!known) return refuse("module " + std::string(m) + " has no gauge \"" + std::string(g) + "\"");
    bench::Gauge& installed = probe.add(m, g);
    text = "{\"defaultSize\":" + std::to_string(installed.defaultSize()) + ",\"bitmapWidth\":" +
           std::to_string(installed.bitmapWidth()) + ",\"bitmapHeight\":" + std::to_string(installed.bitmapHeight()) + "}";
    return 1;
}

// A background bitmap decoded by the bench's reader (pure black see-through):
// the address of its RGBA pixels, valid until the next picture, and JSON
// {width, height}; null and the reader's message for what it cannot read.
WEB_EXPORT(web_studio_bitmap) const uint32_t* webStudioBitmap(const uint8_t* bytes, int length)
{
    bench::Bitmap bitmap;
    std::string why;
    if (!bench::decodeBitmap(bytesOf(bytes, length), bitmap, why)) {
        refuse(why);
        return nullptr;
    }
    pixels = std::move(bitmap.pixels);
    text = "{\"width\":" + std::to_string(bitmap.width) + ",\"height\":" + std::to_string(bitmap.height) + "}";
    return pixels.data();
}

// Another maker's module read as data: its gauges' names as JSON
// {gauges:[{name}], problems: count}, or the reason the file is no module
// at all.
WEB_EXPORT(web_studio_inspect) int webStudioInspect(const uint8_t* bytes, int length, const char* name, int nameLength)
{
    const gau::ModuleReport report = gau::inspectModule(bytesOf(bytes, length), std::string(view(name, nameLength)));
    if (!report.error.empty()) return refuse(report.error);
    std::string gauges;
    for (const gau::Gauge& g : report.gauges) gauges += std::string(gauges.empty() ? "" : ",") + "{\"name\":" + latin1(g.name) + "}";
    text = "{\"gauges\":[" + gauges + "],\"problems\":" + std::to_string(report.problems.size()) + "}";
    return 1;
}

// The face at rest of gauge `index` of a module (at_rest.h): the address of
// its RGBA pixels, valid until the next picture, and JSON {width, height};
// null and why when it has none.
WEB_EXPORT(web_studio_face) const uint32_t* webStudioFace(const uint8_t* bytes, int length, int index)
{
    const gau::ModuleReport report = gau::inspectModule(bytesOf(bytes, length));
    if (index < 0 || size_t(index) >= report.gauges.size()) {
        refuse("the module has no gauge " + std::to_string(index));
        return nullptr;
    }
    std::string why;
    const std::optional<gau::Picture> face =
        gau::faceAtRest(gau::PeImage::parse(bytesOf(bytes, length)), report.gauges[size_t(index)], why);
    if (!face) {
        refuse(why);
        return nullptr;
    }
    pixels.resize(face->pixels.size());
    for (size_t k = 0; k < pixels.size(); ++k) {
        const uint32_t c = face->pixels[k];
        pixels[k] = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | (c & 0xFF000000u);
    }
    text = "{\"width\":" + std::to_string(face->width) + ",\"height\":" + std::to_string(face->height) + "}";
    return pixels.data();
}
