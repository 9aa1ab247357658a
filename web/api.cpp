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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench.h"
#include "elements.h"
#include "module_file.h"
#include "needle.h"
#include "panel_config.h"
#include "panel_files.h"
#include "panel.h"
#include "panel_writer.h"
#include "scenario.h"
#include "text.h"
#include "variables.h"
#include "words.h"

#define WEB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

struct Session {
    std::unique_ptr<bench::Bench> bench;
    bench::Image picture;
    uint32_t background = bench::clearPixel;
    // A panel window laid out on the bench, drawn as the command line draws
    // it (backdrop, gauges, boxes); the panel it belongs to.
    std::shared_ptr<const bench::Panel> panel;
    std::unique_ptr<bench::WindowLayout> layout;
    std::vector<int> followers; // benches updated with this one, seeing its variables
};

// A scenario played on a bench, one captured frame a step.
struct Played {
    int session = 0;
    std::unique_ptr<bench::Scenario> scenario;
    std::unique_ptr<bench::ScenarioPlayer> player;
};

std::map<int, Session> sessions;
std::map<int, Played> played;
int nextSession = 1, nextPlayed = 1;
std::shared_ptr<const bench::Font> font;
std::string text; // the last message or result
// The files of the panel a person gave (at first the sample panel's), and
// the panel last opened from them.
std::shared_ptr<bench::GivenFiles> given = std::make_shared<bench::GivenFiles>();
std::shared_ptr<const bench::Panel> opened;

bench::Options benchOptions() { return {.gaugeDir = "gauges", .fontPath = {}, .font = font}; }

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

// One panel update: the bench, then each follower with the variables its
// gauges read taken from this bench (the page's window 57 sees the main
// panel's variables).
void update(Session& s)
{
    s.bench->update();
    for (int id : s.followers) {
        auto found = sessions.find(id);
        if (found == sessions.end()) continue;
        bench::Bench& follower = *found->second.bench;
        for (const auto& g : follower.gauges())
            for (uint32_t t : g->tokensRead()) follower.set(t, s.bench->get(t));
        follower.update();
    }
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
    s.bench = std::make_unique<bench::Bench>(benchOptions());
    sessions.emplace(nextSession, std::move(s));
    return nextSession++;
}

// A bench goes with the players playing on it.
WEB_EXPORT(web_bench_delete) void webBenchDelete(int id)
{
    for (auto it = played.begin(); it != played.end();)
        it = it->second.session == id ? played.erase(it) : std::next(it);
    sessions.erase(id);
}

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

// ---- panels ------------------------------------------------------------------

// The files of a panel, one call a file: panel.cfg, backgrounds, by the
// names they were given under (a name may hold folders, '/' between them).
WEB_EXPORT(web_files_clear) void webFilesClear()
{
    given = std::make_shared<bench::GivenFiles>();
    opened = nullptr;
}

WEB_EXPORT(web_file) void webFile(const char* name, int nameLength, const uint8_t* bytes, int length)
{
    given->add(std::string(view(name, nameLength)), std::vector<uint8_t>(bytes, bytes + (length > 0 ? length : 0)));
}

// Reads the panel file of that name among the files given. A file the
// reader refuses is refused with its line, as a value. The result is JSON:
// {file, warnings:[...], windows:[{section,title,ident,line,gauges,virtualCockpit,visible}]}.
WEB_EXPORT(web_panel_open) int webPanelOpen(const char* name, int nameLength)
{
    const std::string wanted(view(name, nameLength));
    const std::string file = given->find(wanted);
    if (file.empty()) return refuse(wanted + ": not among the files given");
    const std::vector<uint8_t> bytes = given->read(file);
    bench::PanelRead read = bench::readPanelConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (read.error) return refuse(bench::formatMessage(*read.error, file));
    if (read.config.windows.empty()) return refuse(file + ": no window to draw");
    auto panel = std::make_shared<bench::Panel>();
    panel->file = file;
    panel->config = std::move(read.config);
    panel->files = given;
    panel->backgrounds = bench::backgroundStore();
    std::string warnings, windows;
    for (const bench::PanelMessage& m : panel->config.warnings)
        warnings += std::string(warnings.empty() ? "" : ",") + quoted(bench::formatMessage(m, file));
    for (const bench::PanelWindow& w : panel->config.windows)
        windows += std::string(windows.empty() ? "" : ",") + "{\"section\":" + quoted(w.section) +
                   ",\"title\":" + quoted(w.title) + ",\"ident\":" + quoted(w.ident) +
                   ",\"line\":" + std::to_string(w.line) + ",\"gauges\":" + std::to_string(w.gauges.size()) +
                   ",\"virtualCockpit\":" + (w.virtualCockpit ? "true" : "false") +
                   ",\"visible\":" + (w.visible ? "true" : "false") + "}";
    opened = std::move(panel);
    text = "{\"file\":" + quoted(file) + ",\"warnings\":[" + warnings + "],\"windows\":[" + windows + "]}";
    return 1;
}

// Window `window` of the panel opened last, laid out on the bench at a scale
// by the command line's own layout (panel.h): its size, background,
// gauges, and boxes for the gauges the page has no module of. What the
// layout refuses (a damaged background, a gauge too large) it refuses by
// the bench's error, so the page lays a person's panel out in a throwaway
// core first. The result is JSON: {width, height, gauges:[{label,x,y,width,
// height}], boxes:[{label,x,y,width,height}], warnings:[...]}.
WEB_EXPORT(web_panel) int webPanel(int id, int window, double scale)
{
    Session* s = session(id);
    if (!s) return 0;
    if (!opened) return refuse("no panel file is open");
    if (!(scale > 0 && scale <= maxScale)) return refuse("a scale runs from above 0 to 16");
    if (window < 0 || size_t(window) >= opened->config.windows.size()) return refuse(opened->file + ": there is no such window");
    const bench::PanelWindow& w = opened->config.windows[size_t(window)];
    text.clear(); // the layout's refusals name the file and line themselves
    s->layout = std::make_unique<bench::WindowLayout>(
        bench::layOutWindow(*s->bench, benchOptions(), *opened, w, {.x = scale, .y = scale}));
    s->panel = opened;
    if (w.hasBackground) s->background = w.background;
    std::string gauges, boxes, warnings;
    for (const auto& g : s->bench->gauges())
        gauges += std::string(gauges.empty() ? "" : ",") + "{\"label\":" + quoted(g->label()) +
                  ",\"x\":" + std::to_string(g->placement().x) + ",\"y\":" + std::to_string(g->placement().y) +
                  ",\"width\":" + std::to_string(g->width()) + ",\"height\":" + std::to_string(g->height()) + "}";
    for (const bench::GaugeBox& b : s->layout->boxes)
        boxes += std::string(boxes.empty() ? "" : ",") + "{\"label\":" + quoted(b.label) +
                 ",\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) +
                 ",\"width\":" + std::to_string(b.width) + ",\"height\":" + std::to_string(b.height) + "}";
    for (const std::string& warning : s->layout->warnings)
        warnings += std::string(warnings.empty() ? "" : ",") + quoted(warning);
    text = "{\"width\":" + std::to_string(s->layout->width) + ",\"height\":" + std::to_string(s->layout->height) +
           ",\"gauges\":[" + gauges + "],\"boxes\":[" + boxes + "],\"warnings\":[" + warnings + "]}";
    return 1;
}

// ---- the panel writer ------------------------------------------------------------

// A panel file written back by the bench's own writer (panel_writer.h) with
// the edits given, one a line in the command line's form
// ("Window00:gauge03=x,y,w,h", "Window00:gauge=Module!gauge,x,y",
// "Window00:gauge03=delete", "Window00:size_mm=w,h", ...), in turn: with no
// edit, the same bytes. Returns 1 with the bytes written in the text buffer
// (web_text, web_text_size), or 0 with what is wrong: a malformed edit, a
// window or gauge that is not there, a file the reader refuses
// ("<name>:<line>: ..."), an edited file that would not read as edited.
WEB_EXPORT(web_panel_rewrite) int webPanelRewrite(const char* cfg, int cfgLength, const char* name, int nameLength,
                                                  const char* edits, int editsLength)
{
    const std::string file(view(name, nameLength));
    std::vector<bench::PanelEdit> list;
    const std::string_view lines = view(edits, editsLength);
    for (size_t at = 0; at < lines.size();) {
        const size_t end = std::min(lines.find('\n', at), lines.size());
        const std::string_view line = lines.substr(at, end - at);
        at = end + 1;
        if (bench::trimmed(line).empty()) continue;
        bench::PanelEdit edit;
        if (const std::string wrong = bench::parsePanelEdit(line, edit); !wrong.empty()) return refuse(wrong);
        list.push_back(std::move(edit));
    }
    const bench::PanelRewrite r = bench::rewritePanel(view(cfg, cfgLength), list);
    if (r.error) return refuse(bench::formatMessage(*r.error, file));
    text = r.bytes;
    return 1;
}

// The open panel's windows on a screen of that size, as gauge-bench panel
// --screen places them (panel.h): JSON [{section, units:[w,h], place:[x, y,
// w, h] | null}], each window's size in units (0 x 0 for one of no area)
// and, for a window that is no virtual cockpit section, its place whether
// it is visible or not.
WEB_EXPORT(web_panel_screen) int webPanelScreen(int screenWidth, int screenHeight)
{
    if (!opened) return refuse("no panel file is open");
    if (screenWidth < 1 || screenHeight < 1 || screenWidth > 16384 || screenHeight > 16384)
        return refuse("a screen runs from 1 to 16384 pixels a side");
    std::string windows;
    for (const bench::PanelWindow& w : opened->config.windows) {
        int unitsWidth = 0, unitsHeight = 0;
        if (!w.noArea) bench::windowUnits(benchOptions(), *opened, w, screenWidth, unitsWidth, unitsHeight);
        std::string place = "null";
        if (!w.noArea && !w.virtualCockpit) {
            const bench::ScreenPlace p = bench::placeOnScreen(w, unitsWidth, unitsHeight, screenWidth, screenHeight);
            place = "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
                    std::to_string(p.height) + "]";
        }
        windows += std::string(windows.empty() ? "" : ",") + "{\"section\":" + quoted(w.section) + ",\"units\":[" +
                   std::to_string(unitsWidth) + "," + std::to_string(unitsHeight) + "],\"place\":" + place + "}";
    }
    text = "[" + windows + "]";
    return 1;
}

// The keys of a window's gauge lines ("gauge00", "Gauge7"), in the order the
// reader lists its gauges (web_panel_open's windows, web_panel's gauges), for
// the edits of web_panel_rewrite: a JSON list, empty for a window the file
// does not have.
WEB_EXPORT(web_panel_keys) int webPanelKeys(const char* cfg, int cfgLength, const char* section, int sectionLength)
{
    std::string keys;
    for (const std::string& key : bench::panelGaugeKeys(bench::PanelText(view(cfg, cfgLength)), view(section, sectionLength)))
        keys += std::string(keys.empty() ? "" : ",") + quoted(key);
    text = "[" + keys + "]";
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
    if (Session* s = session(id)) update(*s);
}

// Bench `follower` is updated after bench `id` at every update of it, with
// the variables its gauges read taken from bench `id`.
WEB_EXPORT(web_follow) void webFollow(int id, int follower)
{
    if (Session* s = session(id)) s->followers.push_back(follower);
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
    // Drawn over the last call's picture: no fresh allocation of megabytes
    // in every frame.
    if (s->layout) {
        bench::drawWindow(*s->bench, *s->layout, benchOptions(), s->picture);
    } else {
        const int width = std::max(s->bench->panelWidth(), 1), height = std::max(s->bench->panelHeight(), 1);
        if (s->picture.width != width || s->picture.height != height) {
            s->picture = s->bench->render(s->background);
        } else {
            s->picture.fill(s->background);
            for (const auto& g : s->bench->gauges()) g->drawOnto(s->picture);
        }
    }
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

// The state of a gauge's icon that shows bitmap `bitmapId` in state 0, as the
// last update left it: the face a gauge with two faces shows (0 the first),
// whose units the page gives its variables in. -1 for no such icon.
WEB_EXPORT(web_icon_state) int webIconState(int id, int gauge, uint32_t bitmapId)
{
    Session* s = session(id);
    if (!s || gauge < 0 || size_t(gauge) >= s->bench->gauges().size()) return -1;
    for (const bench::ElementView& v : s->bench->gauges()[size_t(gauge)]->elementViews())
        if (v.kind == iconKind && v.bitmapId == bitmapId) return v.state;
    return -1;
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

// ---- scenarios ---------------------------------------------------------------

// A scenario the page ships (the preview flight) to play on bench `id` with
// the bench's own player; returns the player's number, 0 for a scale outside
// (0, 16]. Its points are pixels of the panel at the scale it was written
// for; `scale` is the scale on show over that one, and moves each point to
// the pixel under the same place of the panel drawn at the scale on show.
WEB_EXPORT(web_player_new) int webPlayerNew(int id, const char* source, int length, const char* name, int nameLength,
                                            double scale)
{
    if (!session(id)) return 0;
    if (!(scale > 0 && scale <= maxScale)) return refuse("a scale runs from above 0 to 16");
    Played p{.session = id, .scenario = {}, .player = {}};
    p.scenario = std::make_unique<bench::Scenario>(
        bench::parseScenario(view(source, length), std::string(view(name, nameLength))));
    if (scale != 1) {
        // Within the int range: a scenario's points are far smaller than it
        // over 16.
        auto moved = [scale](int v) { return int(std::clamp(std::floor((v + 0.5) * scale), -2.0e9, 2.0e9)); };
        for (bench::ScenarioEvent& e : p.scenario->events) {
            e.x = moved(e.x);
            e.y = moved(e.y);
        }
    }
    p.player = std::make_unique<bench::ScenarioPlayer>(*sessions.at(id).bench, *p.scenario, [id] {
        if (Session* s = session(id)) update(*s);
    });
    played.emplace(nextPlayed, std::move(p));
    return nextPlayed++;
}

// The events up to the next captured frame and its update: 1, or 0 at the
// end of the scenario. A press or click on no gauge, or a hold without a
// press, is the bench's refusal, a fault here.
WEB_EXPORT(web_player_step) int webPlayerStep(int player)
{
    auto found = played.find(player);
    return found != played.end() && found->second.player->step() ? 1 : 0;
}

// Frames captured so far, frames in all, the line of the last frame's event.
WEB_EXPORT(web_player_frames) int webPlayerFrames(int player)
{
    auto found = played.find(player);
    return found != played.end() ? found->second.player->frames() : 0;
}
WEB_EXPORT(web_player_total) int webPlayerTotal(int player)
{
    auto found = played.find(player);
    return found != played.end() ? found->second.player->total() : 0;
}
WEB_EXPORT(web_player_line) int webPlayerLine(int player)
{
    auto found = played.find(player);
    return found != played.end() ? found->second.player->line() : 0;
}

WEB_EXPORT(web_player_delete) void webPlayerDelete(int player) { played.erase(player); }

// What every moving element shows after the last update, as JSON, gauge by
// gauge in tree order: [{gauge, element, kind, angle, state, x, y, sweep}]:
// a needle's angle and the degrees its scale table sweeps (360 for a needle
// without a table, whose value is its angle), an icon's state, a slider's
// and a sprite's displacement (and a sprite's angle). The live link's checks
// compare panels by it.
WEB_EXPORT(web_elements) int webElements(int id)
{
    Session* s = session(id);
    if (!s) return 0;
    text = "[";
    for (const auto& g : s->bench->gauges()) {
        const std::vector<bench::ElementView> views = g->elementViews();
        for (size_t i = 0; i < views.size(); ++i) {
            const bench::ElementView& v = views[i];
            if (v.kind != needleKind && v.kind != iconKind && v.kind != sliderKind && v.kind != spriteKind) continue;
            double sweep = 360;
            ElementHeader& e = g->element(i);
            if (v.kind == needleKind) {
                const Needle* n = elementAs<Needle>(&e);
                if (n->scaleTable && n->scaleRowCount > 1) {
                    std::vector<bench::TablePoint> rows;
                    for (uint32_t r = 0; r < n->scaleRowCount; ++r)
                        rows.push_back({double(n->scaleTable[r].point.x), double(n->scaleTable[r].point.y),
                                        n->scaleTable[r].value});
                    const std::vector<double> angles = bench::tableAngles(e.position.x, e.position.y, rows);
                    const auto [low, high] = std::minmax_element(angles.begin(), angles.end());
                    sweep = *high - *low;
                }
            }
            text += (text.size() > 1 ? "," : "") + std::string("{\"gauge\":") + quoted(g->label()) +
                    ",\"element\":" + std::to_string(i) + ",\"kind\":" + std::to_string(v.kind) +
                    ",\"hidden\":" + (v.hidden ? "true" : "false") + ",\"angle\":" + number(v.angle) +
                    ",\"state\":" + std::to_string(v.state) + ",\"x\":" + number(v.x) + ",\"y\":" + number(v.y) +
                    ",\"sweep\":" + number(sweep) + "}";
        }
    }
    text += "]";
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
