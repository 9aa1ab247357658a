// The bench's API over the host: adding gauges, the panel cycle, the
// pointer on the panel, drawing and the log, over the host (host/).
#include "bench.h"

#include <algorithm>
#include <cstring>

#include "element_pass.h"
#include "host.h"
#include "services.h"
#include "mouse.h"
#include "words.h"

namespace bench {

// The host's surface points at the caller's picture only while the routines run. It is cleared on
// the normal path and on an exception alike, so that no later call can draw through a pointer to a
// picture that has gone. generate runs before draw on every drawing.
void detail::drawInstance(Instance& i, Image& picture, int originX, int originY)
{
    Host& h = *i.host;
    h.surface = {.target = &picture, .originX = originX, .originY = originY, .width = i.width, .height = i.height,
                 .scaleX = i.scaleX(), .scaleY = i.scaleY()};
    try {
        callInto(i, [&] {
            i.header->routines.generate(0);
            i.header->routines.draw();
        });
    } catch (...) {
        h.surface = {};
        throw;
    }
    h.surface = {};
}

namespace {

using detail::boundedName;
using detail::Host;
using detail::Instance;

// The linkage's list ends at its first null entry; anything behind that is not looked at.
std::vector<GaugeHeader*> gaugesOf(const detail::LoadedModule& m)
{
    std::vector<GaugeHeader*> gauges;
    for (GaugeHeader* g : m.linkage->gauges) {
        if (!g) break;
        gauges.push_back(g);
    }
    return gauges;
}

// Checked by Bench::add before it calls into the gauge, so the later calls can use the seven
// pointers and elements[0] without testing them again.
void requireRoutines(const Instance& i)
{
    const ServiceRoutines& r = i.header->routines;
    if (!r.query || !r.install || !r.initialize || !r.update || !r.generate || !r.draw || !r.kill)
        throw Error(i.label() + " lacks one of its seven service routines");
    if (!i.header->elements || !i.header->elements[0]) throw Error(i.label() + " has no root element");
}

void kill(Instance& i)
{
    // A gauge whose install did not complete gets no kill call. An Error from the kill routine is
    // swallowed because this runs from Bench's destructor, where the remaining gauges still have
    // to be killed; the elements are released either way.
    if (!i.installed) return;
    try {
        detail::callInto(i, [&] { i.header->routines.kill(); });
    } catch (const Error&) {
    }
    detail::releaseElements(i);
}

// The bindings of an element, in binding order.
std::vector<const ModuleVar*> bindingsOf(ElementHeader* e)
{
    // The kind decides which record the header is read as, so it must match the real element.
    // Slots are returned whether or not they hold a token; a kind not listed has no bindings.
    switch (e->kind) {
    case needleKind: return {&elementAs<Needle>(e)->source};
    case iconKind: return {&elementAs<Icon>(e)->source};
    case sliderKind: return {&elementAs<Slider>(e)->axisX.source, &elementAs<Slider>(e)->axisY.source};
    case spriteKind:
        return {&elementAs<Sprite>(e)->axisX.source, &elementAs<Sprite>(e)->axisY.source,
                &elementAs<Sprite>(e)->axisAngle.source};
    case stringKind: {
        StringElement* t = elementAs<StringElement>(e);
        return {&t->sources[0], &t->sources[1], &t->sources[2]};
    }
    default: return {};
    }
}

} // namespace

// ---- the log ---------------------------------------------------------------

std::string format(const LogEntry& e)
{
    // The line starts with the update count and the gauge, "-" when there is none: closing window
    // 5 in update 12 without a gauge gives "frame 12  -  panel window 5 closed".
    std::string line = "frame " + std::to_string(e.update) + "  " + (e.gauge.empty() ? "-" : e.gauge) + "  ";
    switch (e.kind) {
    case LogEntry::Kind::keyEvent:
        return line + "key event " + hexText(e.code) + " value " + std::to_string(e.value) +
               (e.fromCallback ? " (sent by the gauge)" : " (sent for its mouse area)");
    case LogEntry::Kind::windowToggle:
        return line + "panel window " + std::to_string(e.code) + (e.value ? " opened" : " closed");
    case LogEntry::Kind::callbackResult:
        return line + "mouse callback of area row " + std::to_string(e.code) + " returned " + std::to_string(e.value);
    case LogEntry::Kind::pointer:
        // Here code is the area row and 0 stands for a press that hit no area, in which case the
        // cursor value is not printed.
        return line + (e.code ? "press on area row " + std::to_string(e.code) + ", cursor " + std::to_string(e.value)
                              : std::string("press outside every area")) +
               ", help " + hexText(e.helpId);
    case LogEntry::Kind::failure:
        return line + "failure " + std::to_string(e.code) + (e.value ? " on" : " off");
    }
    return line;
}

// ---- Gauge -----------------------------------------------------------------

const std::string& Gauge::module() const { return instance_->module->name; }
const std::string& Gauge::name() const { return instance_->gaugeName; }
std::string Gauge::label() const { return instance_->label(); }
uint32_t Gauge::version() const { return instance_->header->version; }
int Gauge::width() const { return instance_->width; }
int Gauge::height() const { return instance_->height; }
int Gauge::bitmapWidth() const { return instance_->bitmapWidth; }
int Gauge::bitmapHeight() const { return instance_->bitmapHeight; }
const Placement& Gauge::placement() const { return instance_->placement; }
uint32_t Gauge::defaultSize() const { return instance_->header->defaultSize; }

bool Gauge::press(int x, int y) { return detail::pointerPress(*instance_->host, *instance_, x, y); }

bool Gauge::move(int x, int y)
{
    Host& h = *instance_->host;
    // The pointer belongs to the host and is shared by its gauges, so a move counts only for the
    // gauge that took the press; on another gauge it changes nothing and returns false.
    if (!h.pointer.down || h.pointer.instance != instance_) return false;
    return detail::pointerMove(h, x, y);
}

void Gauge::release() { detail::pointerRelease(*instance_->host); }

int32_t Gauge::cursorAt(int x, int y) const
{
    // A negative index from areaAt means that no area lies at the point, which is reported as -1.
    const int area = detail::areaAt(*instance_, x, y);
    return area >= 0 ? instance_->childAreas[area]->cursor : -1;
}

uint32_t Gauge::helpId() const { return instance_->helpId; }

std::vector<AreaInfo> Gauge::areas() const { return detail::areasOf(*instance_); }
std::vector<Layer> Gauge::layers() const { return detail::layersOf(*instance_); }
void Gauge::drawLayers(Image& picture) const { detail::drawLayers(*instance_, picture); }
std::string Gauge::describe() const { return detail::describeInstance(*instance_); }

const MouseArea* Gauge::areaList() const { return instance_->areaList; }

std::vector<ElementView> Gauge::elementViews() const
{
    std::vector<ElementView> views;
    for (const detail::ElementState& s : instance_->elements) {
        // The shown values mean different things by kind: the first is a needle's angle, an icon's
        // state, or the x of a slider or sprite. Fields that a kind does not use keep their
        // defaults.
        ElementView v{.kind = s.element->kind, .bitmapId = s.element->bitmapId, .depth = s.depth,
                      .hidden = (s.element->imageFlags & hiddenBit) != 0, .failureAction = s.failureAction};
        switch (s.element->kind) {
        case needleKind: v.angle = s.shown[0]; break;
        case iconKind: v.state = int(s.shown[0]); break;
        case sliderKind: v.x = s.shown[0]; v.y = s.shown[1]; break;
        case spriteKind: v.x = s.shown[0]; v.y = s.shown[1]; v.angle = s.shown[2]; break;
        // The length is bounded by the buffer's capacity, so text that fills it without a
        // terminating zero is not read past its end.
        case stringKind: v.text.assign(s.text.get(), strnlen(s.text.get(), s.textCapacity)); break;
        default: break;
        }
        views.push_back(v);
    }
    return views;
}

// An index past the last element throws std::out_of_range. The reference is to the live element,
// so a change through it affects the gauge itself.
ElementHeader& Gauge::element(size_t index) { return *instance_->elements.at(index).element; }

std::vector<uint32_t> Gauge::tokensRead() const
{
    // Joins the tokens the gauge looked up with those its elements are bound to. The set removes
    // duplicates and sorts, and token 0 is dropped so that binding slots holding 0 do not show up
    // as variables.
    std::set<uint32_t> tokens(instance_->lookedUp.begin(), instance_->lookedUp.end());
    for (const detail::ElementState& s : instance_->elements)
        for (const ModuleVar* b : bindingsOf(s.element)) tokens.insert(b->token);
    tokens.erase(0);
    return {tokens.begin(), tokens.end()};
}

std::vector<uint32_t> Gauge::failureKeys() const
{
    // A key used by several elements appears once, and the keys come out in ascending order.
    std::set<uint32_t> keys;
    for (const detail::ElementState& s : instance_->elements)
        for (const FailureRecord& f : s.failures) keys.insert(f.failureKey);
    return {keys.begin(), keys.end()};
}

Image Gauge::render()
{
    // The picture is just the size of the gauge, so its placement is ignored and drawing starts at
    // 0, 0; drawOnto uses the placement for the panel instead.
    Image picture(instance_->width, instance_->height);
    detail::drawInstance(*instance_, picture, 0, 0);
    return picture;
}

void Gauge::drawOnto(Image& picture)
{
    detail::drawInstance(*instance_, picture, instance_->placement.x, instance_->placement.y);
}

// ---- Bench -----------------------------------------------------------------

Bench::Bench(Options options) : host_(std::make_unique<Host>())
{
    host_->options = std::move(options);
    // Set before any gauge can be added, so a gauge's install and initialize routines already find
    // these values.
    Aircraft::startingValues(host_->variables);
}

Bench::~Bench()
{
    // Gauges are killed in the reverse of the order they were added, while the host and its
    // variables still exist.
    for (auto it = host_->instances.rbegin(); it != host_->instances.rend(); ++it) kill(**it);
}

bool Bench::hasModule(std::string_view module)
{
    std::string looked;
    return host_->findModule(module, looked) != nullptr;
}

std::vector<std::string> Bench::gaugeNames(std::string_view module)
{
    std::vector<std::string> names;
    for (GaugeHeader* g : gaugesOf(host_->module(module))) names.push_back(boundedName(g->name));
    return names;
}

// Brings a gauge up in a fixed order: query, install, mouse areas, initialize. It joins the bench
// only when all of that has succeeded, so a gauge that fails on the way is never updated, drawn or
// killed.
Gauge& Bench::add(std::string_view module, std::string_view gauge, const Placement& placement)
{
    Host& h = *host_;
    detail::LoadedModule& m = h.module(module);
    GaugeHeader* header = nullptr;
    std::string known;
    for (GaugeHeader* g : gaugesOf(m)) {
        // The names are collected during the search so that the error can list what the module
        // does offer. The loop does not stop at a match: of two gauges with the same name, the
        // last is taken.
        known += (known.empty() ? "" : ", ") + quoted(boundedName(g->name));
        if (boundedName(g->name) == gauge) header = g;
    }
    if (!header)
        throw Error("module " + m.name + " has no gauge " + quoted(gauge) + " (it has " +
                    (known.empty() ? "none" : known) + ")");

    auto instance = std::make_unique<Instance>();
    Instance& i = *instance;
    i.host = &h;
    i.module = &m;
    i.header = header;
    i.gaugeName = std::string(gauge);
    i.placement = placement;
    requireRoutines(i);
    i.root = header->elements[0];
    try {
        detail::callInto(i, [&] {
            header->routines.query();
            header->routines.install(0);
        });
        // A return from install is not enough; the installed flag must have been set during the
        // call, since later steps and kill rely on it.
        if (!i.installed) throw Error(i.label() + ": its install routine did not install the elements");
        // Mouse areas are read only from headers of version 700, after install and before
        // initialize. Without a list, areasActive stays off.
        if (header->version == 700) {
            detail::readMouseAreas(i, header->mouseAreas);
            i.areasActive = header->mouseAreas != nullptr;
        }
        detail::callInto(i, [&] { header->routines.initialize(); });
    } catch (...) {
        // The instance is not in the host's list yet, so Bench's destructor would not reach its
        // elements; they are released here before the instance itself goes.
        detail::releaseElements(i);
        throw;
    }
    // Moving the owning pointer leaves the Instance where it is, so the Gauge made from &i stays
    // valid when the list grows.
    h.instances.push_back(std::move(instance));
    gauges_.push_back(std::unique_ptr<Gauge>(new Gauge(&i)));
    return *gauges_.back();
}

const std::vector<std::unique_ptr<Gauge>>& Bench::gauges() const { return gauges_; }

void Bench::addModule(std::string_view name, GaugeLinkage* linkage, GaugeImportEntry* imports,
                      std::function<bool(uint32_t, std::vector<uint8_t>&)> bitmaps)
{
    detail::addModuleInProcess(*host_, name, linkage, imports, std::move(bitmaps));
}

void Bench::set(uint32_t token, double value) { host_->variables.set(token, value); }

void Bench::set(std::string_view nameOrToken, double value)
{
    uint32_t t = 0;
    if (!tokenOf(nameOrToken, t))
        throw Error("unknown variable " + quoted(nameOrToken) + " (a token number or a name gauge-bench variables lists)");
    set(t, value);
}

double Bench::get(uint32_t token) const { return host_->variables.get(token); }

void Bench::setFailure(uint32_t failureKey, bool active)
{
    if (active)
        host_->activeFailures.insert(failureKey);
    else
        host_->activeFailures.erase(failureKey);
    // The log gets an entry for each call, even if the failure already had that state; the set of
    // active failures holds a key once at most.
    host_->log.push_back({.kind = LogEntry::Kind::failure, .update = host_->updates, .code = failureKey,
                          .value = active ? 1 : 0});
}

void Bench::update()
{
    Host& h = *host_;
    // The count goes up first, so a log entry stamped from it during this cycle carries the new
    // number. pointerRepeat comes before the aircraft's tick, because the tick clears the count of
    // starter events: one raised by a repeat must be counted before that.
    ++h.updates;
    detail::pointerRepeat(h);
    h.aircraft.tick(h.variables);
    // Gauges run in the order they were added, so a later one sees what an earlier one wrote to
    // the variables in the same cycle. For version 700 the gauge's callback, where it has one,
    // comes just before its update routine.
    for (auto& instance : h.instances) {
        Instance& i = *instance;
        GaugeHeader* header = i.header;
        if (header->version == 700 && header->gaugeCallback)
            detail::callInto(i, [&] { header->gaugeCallback(header, 6, 0); });
        detail::callInto(i, [&] { header->routines.update(); });
    }
}

uint64_t Bench::updates() const { return host_->updates; }

Gauge* Bench::gaugeAt(int x, int y)
{
    // Searched from the last added to the first because render paints in adding order, so the
    // topmost gauge wins where two overlap. The right and bottom edges are exclusive: x 100 with
    // width 50 covers 100 to 149.
    for (auto it = gauges_.rbegin(); it != gauges_.rend(); ++it) {
        const Instance& i = *(*it)->instance_;
        if (x >= i.placement.x && x < i.placement.x + i.width && y >= i.placement.y && y < i.placement.y + i.height)
            return it->get();
    }
    return nullptr;
}

bool Bench::press(int x, int y)
{
    Gauge* g = gaugeAt(x, y);
    // A press beside the gauges also ends a press still being held. Otherwise panel coordinates
    // become the gauge's own: 130 on a gauge placed at 100 is passed on as 30.
    if (!g) {
        release();
        return false;
    }
    return g->press(x - g->placement().x, y - g->placement().y);
}

bool Bench::move(int x, int y)
{
    // The move goes to the gauge that took the press, not to the one under the pointer, so a drag
    // carries on past the gauge's edge, with coordinates that may be negative or beyond its size.
    Instance* held = host_->pointer.instance;
    if (!host_->pointer.down || !held) return false;
    return detail::pointerMove(*host_, x - held->placement.x, y - held->placement.y);
}

void Bench::release() { detail::pointerRelease(*host_); }

PointerState Bench::pointer() const
{
    const detail::Pointer& p = host_->pointer;
    PointerState state{.down = p.down, .x = p.x, .y = p.y};
    for (const auto& g : gauges_)
        if (g->instance_ == p.instance) state.gauge = g.get();
    return state;
}

void Bench::setPanelSize(int width, int height)
{
    // A dimension of 0 or less puts that dimension back to the size worked out from the gauges;
    // width and height are decided separately.
    host_->panelWidth = width;
    host_->panelHeight = height;
}

int Bench::panelWidth() const
{
    if (host_->panelWidth > 0) return host_->panelWidth;
    int w = 0;
    // The right-most edge counts, not the sum of the widths: gauges at 0 and 180, 200 and 100
    // wide, give 280. Space left of 0 adds nothing, and a bench without gauges gives 0.
    for (auto& i : host_->instances) w = std::max(w, i->placement.x + i->width);
    return w;
}

int Bench::panelHeight() const
{
    if (host_->panelHeight > 0) return host_->panelHeight;
    int h = 0;
    for (auto& i : host_->instances) h = std::max(h, i->placement.y + i->height);
    return h;
}

Image Bench::render(uint32_t background)
{
    // At least one pixel each way, so that an empty bench still yields a picture. The size is
    // checked before the picture is allocated.
    const int width = std::max(panelWidth(), 1), height = std::max(panelHeight(), 1);
    checkPictureSize(width, height, "the panel picture");
    Image picture(width, height, background);
    // Adding order is painting order: later gauges cover earlier ones, which gaugeAt relies on.
    for (auto& g : gauges_) g->drawOnto(picture);
    return picture;
}

// The reference is to the live log, so it shows later entries too, and clearLog empties what the
// caller is looking at.
const std::vector<LogEntry>& Bench::log() const { return host_->log; }
void Bench::clearLog() { host_->log.clear(); }

} // namespace bench
