// The bench core as the page calls it: plain C functions over numbers and
// byte buffers in the core's memory. Every call that can fail returns 0 and
// leaves its message in the text buffer (web_text); results too long for a
// number go there as well, JSON or log lines.
//
// The wasm32 C++ runtime has no exceptions, so the bench's own errors cannot
// be caught here: what a person can get wrong (a gauge name, a scale, a
// panel file's lines) is checked before the core is asked or comes back from
// the panel reader as a value, and the page lays out a person's panel file in
// a throwaway instance of this core first (web/page.js), so that a refusal
// while installing its gauges costs nothing. Anything else the
// core refuses is a fault of the page's own data: fault.cpp hands its message
// to the page, which starts a fresh core.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bench.h"
#include "layout.h"
#include "module_file.h"
#include "panel_config.h"
#include "scenario.h"
#include "text.h"
#include "variables.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

struct Session {
    std::unique_ptr<bench::Bench> bench;
    bench::Image picture;
    uint32_t background = bench::clearPixel;
};

std::map<int, Session> sessions;
int nextSession = 1;
std::shared_ptr<const bench::Font> font;
std::string text; // the last message or result

std::string_view view(const char* bytes, int length) { return {bytes, length > 0 ? size_t(length) : 0}; }

Session* session(int id)
{
    auto found = sessions.find(id);
    if (found == sessions.end()) {
        text = "no bench " + std::to_string(id);
        return nullptr;
    }
    return &found->second;
}

int refuse(std::string message)
{
    text = std::move(message);
    return 0;
}

std::string quoted(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uint8_t(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinities: those go as the strings "nan", "inf", "-inf".
std::string number(double v)
{
    if (v != v) return "\"nan\"";
    if (v > 1.7976931348623157e308) return "\"inf\"";
    if (v < -1.7976931348623157e308) return "\"-inf\"";
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

constexpr double maxScale = 16;

} // namespace

// ---- memory and results ----------------------------------------------------

WEB_EXPORT(web_alloc) void* webAlloc(int size) { return std::malloc(size > 0 ? size_t(size) : 1); }
WEB_EXPORT(web_free) void webFree(void* p) { std::free(p); }
WEB_EXPORT(web_text) const char* webText() { return text.data(); }
WEB_EXPORT(web_text_size) int webTextSize() { return int(text.size()); }

// ---- what the modules need before they are opened ----------------------------

WEB_EXPORT(web_bitmap) void webBitmap(const char* module, int moduleLength, uint32_t id, const uint8_t* bytes, int length)
{
    bench::detail::provideBitmap(view(module, moduleLength), id,
                                 std::vector<uint8_t>(bytes, bytes + (length > 0 ? length : 0)));
}

WEB_EXPORT(web_font) void webFont(const uint8_t* bytes, int length)
{
    font = bench::Font::fromBytes(std::vector<uint8_t>(bytes, bytes + (length > 0 ? length : 0)),
                                  "LiberationMono-Regular.ttf");
}

// The friendly variable names as JSON: [{name, token, meaning}], token order.
WEB_EXPORT(web_variables) void webVariables()
{
    text = "[";
    for (const bench::VariableName& v : bench::variableNames())
        text += (text.size() > 1 ? "," : "") + std::string("{\"name\":") + quoted(v.name) +
                ",\"token\":" + std::to_string(v.token) + ",\"meaning\":" + quoted(v.meaning) + "}";
    text += "]";
}

// ---- benches -----------------------------------------------------------------

WEB_EXPORT(web_bench_new) int webBenchNew()
{
    Session s;
    s.bench = std::make_unique<bench::Bench>(bench::Options{.gaugeDir = "gauges", .fontPath = {}, .font = font});
    sessions.emplace(nextSession, std::move(s));
    return nextSession++;
}

WEB_EXPORT(web_bench_delete) void webBenchDelete(int id) { sessions.erase(id); }

// The gauge names of a module, one per line.
WEB_EXPORT(web_gauge_names) int webGaugeNames(int id, const char* module, int length)
{
    Session* s = session(id);
    if (!s) return 0;
    text.clear();
    for (const std::string& name : s->bench->gaugeNames(view(module, length))) text += name + "\n";
    return 1;
}

// Adds a gauge of one of the page's modules at a placement in panel pixels
// (0 for a size: the bitmap's side times scale). Returns its index, or -1 for
// a gauge the module does not have or a scale outside (0, 16].
WEB_EXPORT(web_add) int webAdd(int id, const char* module, int moduleLength, const char* gauge, int gaugeLength,
                               int x, int y, int width, int height, double scale)
{
    Session* s = session(id);
    if (!s) return -1;
    if (!(scale > 0 && scale <= maxScale)) {
        refuse("a scale runs from above 0 to 16");
        return -1;
    }
    const std::string_view name = view(gauge, gaugeLength);
    bool known = false;
    for (const std::string& g : s->bench->gaugeNames(view(module, moduleLength))) known = known || g == name;
    if (!known) {
        refuse("module " + std::string(view(module, moduleLength)) + " has no gauge \"" + std::string(name) + "\"");
        return -1;
    }
    s->bench->add(view(module, moduleLength), name,
                  {.x = x, .y = y, .width = width, .height = height, .scale = scale});
    return int(s->bench->gauges().size()) - 1;
}

WEB_EXPORT(web_panel_size) void webPanelSize(int id, int width, int height)
{
    if (Session* s = session(id)) s->bench->setPanelSize(width, height);
}

WEB_EXPORT(web_background) void webBackground(int id, uint32_t rgba)
{
    if (Session* s = session(id)) s->background = rgba;
}

// A panel file read and one window laid out at a scale, with its gauges'
// lines, by the bench's rules: a file the reader refuses (only its limits
// do) is refused with its line as a value, and so is a file with no window
// ("no window to draw"); what installing the gauges may refuse (a gauge too
// large to show) is not, so the page lays a person's file out in a throwaway
// core first. The result is JSON:
// {width, height, background, windows:[{section,title,ident,line,gauges,area}],
// gauges:[{module,gauge,line,x,y,width,height,placed,area}]}. A gauge of a
// module the page lacks (`have` says, one name a line) or a name its module
// lacks is listed unplaced, at the size of the box the bench draws for it
// (layout.h), for the page to draw as a box; a gauge with no area, or any
// gauge of a window with no area, is listed unplaced with area false and
// drawn as nothing.
WEB_EXPORT(web_panel) int webPanel(int id, const char* cfg, int cfgLength, const char* name, int nameLength,
                                   int window, double scale, const char* have, int haveLength)
{
    Session* s = session(id);
    if (!s) return 0;
    if (!(scale > 0 && scale <= maxScale)) return refuse("a scale runs from above 0 to 16");
    const std::string file(view(name, nameLength));
    const bench::PanelRead read = bench::readPanelConfig(view(cfg, cfgLength));
    if (read.error) return refuse(bench::formatMessage(*read.error, file));
    const bench::PanelConfig& config = read.config;
    if (config.windows.empty()) return refuse(file + ": no window to draw");
    if (window < 0 || size_t(window) >= config.windows.size()) return refuse(file + ": there is no such window");
    const bench::PanelWindow& w = config.windows[size_t(window)];
    const std::string_view available = view(have, haveLength);
    auto haveModule = [&](const std::string& m) {
        for (size_t at = 0; at < available.size();) {
            size_t end = available.find('\n', at);
            if (end == std::string_view::npos) end = available.size();
            if (available.substr(at, end - at) == m) return true;
            at = end + 1;
        }
        return false;
    };
    std::string gauges;
    int right = 0, bottom = 0; // the boxes' extent, for a window without size_mm
    for (const bench::PanelGauge& g : w.gauges) {
        bench::Placement p = bench::panelPlacement(g, scale);
        const bool area = g.hasArea() && !w.noArea;
        bool placed = false;
        if (area && haveModule(g.module)) {
            bool known = false;
            for (const std::string& n : s->bench->gaugeNames(g.module)) known = known || n == g.gauge;
            if (known) {
                text = file + ":" + std::to_string(g.line) + ": "; // the context of a fault while installing
                s->bench->add(g.module, g.gauge, p);
                placed = true;
            }
        }
        if (area && !placed) {
            int width = 0, height = 0;
            bench::foreignSize(g, width, height);
            p.width = std::max(1, int(width * scale + 0.5));
            p.height = std::max(1, int(height * scale + 0.5));
            right = std::max(right, p.x + p.width);
            bottom = std::max(bottom, p.y + p.height);
        }
        gauges += std::string(gauges.empty() ? "" : ",") + "{\"module\":" + quoted(g.module) +
                  ",\"gauge\":" + quoted(g.gauge) + ",\"line\":" + std::to_string(g.line) +
                  ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) +
                  ",\"width\":" + std::to_string(p.width) + ",\"height\":" + std::to_string(p.height) +
                  ",\"placed\":" + (placed ? "true" : "false") + ",\"area\":" + (area ? "true" : "false") + "}";
    }
    int width = 0, height = 0;
    bench::panelSize(w, scale, width, height);
    if (width > 0) s->bench->setPanelSize(width, height);
    else if (right > 0 || bottom > 0)
        s->bench->setPanelSize(std::max(right, s->bench->panelWidth()), std::max(bottom, s->bench->panelHeight()));
    if (w.hasBackground) s->background = w.background;
    std::string windows;
    for (const bench::PanelWindow& each : config.windows)
        windows += std::string(windows.empty() ? "" : ",") + "{\"section\":" + quoted(each.section) +
                   ",\"title\":" + quoted(each.title) + ",\"ident\":" + quoted(each.ident) +
                   ",\"line\":" + std::to_string(each.line) +
                   ",\"gauges\":" + std::to_string(each.gauges.size()) +
                   ",\"area\":" + (each.noArea ? "false" : "true") + "}";
    text = "{\"width\":" + std::to_string(s->bench->panelWidth()) + ",\"height\":" +
           std::to_string(s->bench->panelHeight()) + ",\"background\":" + std::to_string(s->background) +
           ",\"windows\":[" + windows + "],\"gauges\":[" + gauges + "]}";
    return 1;
}

// ---- the simulator's side ------------------------------------------------------

WEB_EXPORT(web_set) void webSet(int id, uint32_t token, double value)
{
    if (Session* s = session(id)) s->bench->set(token, value);
}

WEB_EXPORT(web_get) double webGet(int id, uint32_t token)
{
    Session* s = session(id);
    return s ? s->bench->get(token) : 0;
}

WEB_EXPORT(web_fail) void webFail(int id, uint32_t key, int on)
{
    if (Session* s = session(id)) s->bench->setFailure(key, on != 0);
}

WEB_EXPORT(web_update) void webUpdate(int id)
{
    if (Session* s = session(id)) s->bench->update();
}

WEB_EXPORT(web_frame) double webFrame(int id)
{
    Session* s = session(id);
    return s ? double(s->bench->updates()) : 0;
}

// Draws the panel; returns the address of its RGBA pixels (web_width,
// web_height), valid until the next call into the core.
WEB_EXPORT(web_render) const uint32_t* webRender(int id)
{
    Session* s = session(id);
    if (!s) return nullptr;
    s->picture = s->bench->render(s->background);
    return s->picture.pixels.data();
}

WEB_EXPORT(web_width) int webWidth(int id)
{
    Session* s = session(id);
    return s ? s->picture.width : 0;
}

WEB_EXPORT(web_height) int webHeight(int id)
{
    Session* s = session(id);
    return s ? s->picture.height : 0;
}

// ---- the pointer ---------------------------------------------------------------

WEB_EXPORT(web_press) int webPress(int id, int x, int y)
{
    Session* s = session(id);
    return s && s->bench->press(x, y) ? 1 : 0;
}

WEB_EXPORT(web_move) int webMove(int id, int x, int y)
{
    Session* s = session(id);
    return s && s->bench->move(x, y) ? 1 : 0;
}

WEB_EXPORT(web_release) void webRelease(int id)
{
    if (Session* s = session(id)) s->bench->release();
}

// The cursor shape over a panel point: the area's, or -1 off every area.
WEB_EXPORT(web_cursor) int webCursor(int id, int x, int y)
{
    Session* s = session(id);
    if (!s) return -1;
    bench::Gauge* g = s->bench->gaugeAt(x, y);
    return g ? g->cursorAt(x - g->placement().x, y - g->placement().y) : -1;
}

// ---- what the page shows beside the panel ----------------------------------------

// The log from entry `from` on, one formatted line each.
WEB_EXPORT(web_log) int webLog(int id, int from)
{
    Session* s = session(id);
    if (!s) return 0;
    text.clear();
    const auto& log = s->bench->log();
    for (size_t k = from > 0 ? size_t(from) : 0; k < log.size(); ++k) text += bench::format(log[k]) + "\n";
    return int(log.size());
}

// The gauges as JSON: [{label, x, y, width, height, tokens:[...],
// failures:[...], areas:[{x, y, width, height, cursor, flags, key, callback}]}],
// and how often the gauges have toggled each panel window: {gauges:[...],
// toggles:{id: count}}.
WEB_EXPORT(web_info) int webInfo(int id)
{
    Session* s = session(id);
    if (!s) return 0;
    std::string gauges;
    for (const auto& g : s->bench->gauges()) {
        std::string tokens, failures, areas;
        for (uint32_t t : g->tokensRead()) tokens += (tokens.empty() ? "" : ",") + std::to_string(t);
        for (uint32_t k : g->failureKeys()) failures += (failures.empty() ? "" : ",") + std::to_string(k);
        const double sx = double(g->width()) / g->bitmapWidth(), sy = double(g->height()) / g->bitmapHeight();
        for (const bench::AreaInfo& a : g->areas())
            areas += std::string(areas.empty() ? "" : ",") + "{\"row\":" + std::to_string(a.row) +
                     ",\"x\":" + number(a.x * sx) + ",\"y\":" + number(a.y * sy) + ",\"width\":" +
                     number(a.width * sx) + ",\"height\":" + number(a.height * sy) +
                     ",\"cursor\":" + std::to_string(a.cursor) + ",\"flags\":" + std::to_string(a.mouseFlags) +
                     ",\"key\":" + std::to_string(a.keyEvent) + ",\"callback\":" + (a.hasCallback ? "true" : "false") + "}";
        gauges += std::string(gauges.empty() ? "" : ",") + "{\"label\":" + quoted(g->label()) +
                  ",\"module\":" + quoted(g->module()) + ",\"gauge\":" + quoted(g->name()) +
                  ",\"x\":" + std::to_string(g->placement().x) + ",\"y\":" + std::to_string(g->placement().y) +
                  ",\"width\":" + std::to_string(g->width()) + ",\"height\":" + std::to_string(g->height()) +
                  ",\"tokens\":[" + tokens + "],\"failures\":[" + failures + "],\"areas\":[" + areas + "]}";
    }
    // How often each window was toggled: the page shows window 57 from the
    // toggles of both its panels (the main one and window 57 itself).
    std::map<uint32_t, int> toggled;
    for (const bench::LogEntry& e : s->bench->log())
        if (e.kind == bench::LogEntry::Kind::windowToggle) ++toggled[e.code];
    std::string windows;
    for (const auto& [window, count] : toggled)
        windows += std::string(windows.empty() ? "" : ",") + "\"" + std::to_string(window) + "\":" + std::to_string(count);
    text = "{\"gauges\":[" + gauges + "],\"toggles\":{" + windows + "}}";
    return 1;
}

// A scenario the page ships (the preview flight, the gallery) as JSON events:
// [{kind, line, token, value, last, count, x, y, on, key}].
WEB_EXPORT(web_scenario) int webScenario(const char* source, int length, const char* name, int nameLength)
{
    static const char* const kinds[] = {"set",     "lights", "fail", "press", "move", "release",
                                        "click",   "wait",   "frame", "hold", "ramp"};
    const bench::Scenario scenario = bench::parseScenario(view(source, length), std::string(view(name, nameLength)));
    text = "[";
    for (const bench::ScenarioEvent& e : scenario.events)
        text += (text.size() > 1 ? "," : "") + std::string("{\"kind\":\"") + kinds[int(e.kind)] +
                "\",\"line\":" + std::to_string(e.line) + ",\"token\":" + std::to_string(e.token) +
                ",\"value\":" + number(e.value) + ",\"last\":" + number(e.last) + ",\"count\":" +
                std::to_string(e.count) + ",\"x\":" + std::to_string(e.x) + ",\"y\":" + std::to_string(e.y) +
                ",\"on\":" + (e.on ? "true" : "false") + ",\"key\":" + std::to_string(e.failureKey) + "}";
    text += "]";
    return 1;
}
