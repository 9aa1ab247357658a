/*
 * Turns native gauge modules into flat lists that an update can run through without searching.
 * loadPanel must come first: it tabulates the flight, loads the libraries and walks their element
 * trees into calls and feeds. After that selectFrame moves one shared pointer, which both the
 * modules' own lookups and refreshBindings read, and updateGauges runs the collected callbacks.
 * Bindings keep the earlier frame's values until refreshBindings runs, so a caller selects,
 * refreshes and then updates.
 */
#include "module_panel.h"

#include <dlfcn.h>

#include <array>
#include <stdexcept>

#include "flight.h"
#include "quiet_services.h"

namespace perf {
namespace {

// ---- the store ----------------------------------------------------------------

// One slot per token the flight sets; slot 0 answers every other token with 0.
constexpr size_t maxSlots = 32;
// Has to start as all zeros: a token that prepareFlight does not enter then falls to slot 0.
std::array<uint8_t, storeTokens> slotOf = {};
// One row per frame. It is not resized once filled, so current can point into a row.
std::vector<std::array<double, maxSlots>> flight;
const double* current = nullptr;

// Samples the whole flight in advance, which keeps the sines out of the updates being measured.
// Both checks come before flight is filled, so after a throw it is still empty and the next
// loadPanel tries again.
void prepareFlight()
{
    const std::span<const uint32_t> tokens = flightTokens();
    if (tokens.size() + 1 > maxSlots) throw std::runtime_error("the flight sets more tokens than the store holds");
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] >= storeTokens) throw std::runtime_error("a flight token lies beyond the store");
        // The shift by one reserves slot 0: the first token gets slot 1, and assign below leaves
        // slot 0 of every row at 0.
        slotOf[tokens[i]] = static_cast<uint8_t>(i + 1);
    }
    flight.assign(flightFrames, {});
    for (size_t f = 0; f < flightFrames; ++f)
        for (size_t i = 0; i < tokens.size(); ++i) flight[f][i + 1] = flightValue(tokens[i], f);
    current = flight[0].data();
}

// ---- the stand-in panel services ---------------------------------------------

void GAUGE_API lookupVariable(ModuleVar* variable) { variable->value = current[slotOf[variable->token % storeTokens]]; }

// Modules receive the address of this one table, so it must live as long as they may call it.
PanelServices standIn = [] {
    PanelServices t = quietServices();
    t.lookupVariable = lookupVariable;
    return t;
}();

// The text buffers the host provides at install, one per text field.
constexpr size_t textBufferCount = 8;
char textBuffers[textBufferCount][64] = {};
// Runs on through all gauges and all loadPanel calls, so the eight buffers are shared by the whole
// process.
size_t textBuffersUsed = 0;

// ---- the set-up walk ---------------------------------------------------------

struct Walk {
    Panel&   panel;
    uint32_t version;

    void feed(ModuleVar& binding)
    {
        // A binding with token 0 gets no feed, and refreshBindings leaves its value alone. Taking
        // the modulo here lets the refresh index slotOf directly.
        if (binding.token != 0) panel.feeds.push_back({.binding = &binding, .token = binding.token % storeTokens});
    }
    void call(ValueCallback callback, ModuleVar& binding)
    {
        // The walk offers both kinds of callback for needles, icons and axes; the opposite version
        // tests in the two overloads let through at most one, so a ValueCall has a single slot
        // set.
        if (version != 700 && callback) panel.calls.push_back({.callback610 = callback, .binding = &binding});
    }
    void call(ElementValueCallback callback, ElementHeader* element)
    {
        if (version == 700 && callback) panel.calls.push_back({.callback700 = callback, .element = element});
    }
    void axis(Axis& axis, ElementValueCallback callback700, ElementHeader* element)
    {
        feed(axis.source);
        call(axis.valueCallback, axis.source);
        call(callback700, element);
    }

    void element(ElementHeader* e)
    {
        switch (e->kind) {
        case needleKind: {
            Needle* n = elementAs<Needle>(e);
            feed(n->source);
            call(n->valueCallback, n->source);
            call(n->valueCallback700, e);
            break;
        }
        case iconKind: {
            Icon* i = elementAs<Icon>(e);
            feed(i->source);
            call(i->valueCallback, i->source);
            call(i->valueCallback700, e);
            break;
        }
        case sliderKind: {
            Slider* s = elementAs<Slider>(e);
            axis(s->axisX, s->axisXCallback700, e);
            axis(s->axisY, s->axisYCallback700, e);
            break;
        }
        case spriteKind: {
            Sprite* s = elementAs<Sprite>(e);
            axis(s->axisX, s->axisXCallback700, e);
            axis(s->axisY, s->axisYCallback700, e);
            axis(s->axisAngle, s->axisAngleCallback700, e);
            break;
        }
        case stringKind: {
            StringElement* s = elementAs<StringElement>(e);
            for (ModuleVar& source : s->sources) feed(source);
            if (textBuffersUsed == textBufferCount) throw std::runtime_error("more text fields than text buffers");
            s->textBuffer = textBuffers[textBuffersUsed++];
            call(s->valueCallback, e);
            break;
        }
        default: // the static image has no callback
            break;
        }
        // The child list ends at a null pointer, and a leaf may have no list at all. Recursing
        // after the switch puts the parent's calls ahead of its children's.
        if (e->children)
            for (ElementHeader** child = e->children; *child; ++child) element(*child);
    }
};

} // namespace

Panel loadPanel(const std::string& gaugeDir, const std::vector<std::string>& modules)
{
    if (flight.empty()) prepareFlight();
    Panel panel;
    for (const std::string& module : modules) {
        const std::string path = gaugeDir + "/" + module + ".so";
        // RTLD_NOW makes an unresolved function fail here instead of in the middle of an update;
        // RTLD_LOCAL keeps the modules' equally named symbols apart. The library stays loaded
        // because the panel keeps pointers into it.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(dlerror());
        auto* linkage = static_cast<GaugeLinkage*>(dlsym(handle, "Linkage"));
        auto* imports = static_cast<GaugeImportEntry*>(dlsym(handle, "ImportTable"));
        if (!linkage || !imports) throw std::runtime_error(path + " lacks Linkage or ImportTable");
        imports[0].services = &standIn;
        for (GaugeHeader* header : linkage->gauges) {
            if (!header) break;
            // Ranges are kept as positions, since the vectors still grow and may move. If the
            // first gauge adds 3 calls, it holds 0 to 2 and the next gauge's firstCall is 3.
            GaugePlan plan = {
                .module        = module,
                .name          = header->name,
                .header        = header,
                .gaugeCallback = header->version == 700 ? header->gaugeCallback : nullptr,
                .firstCall     = panel.calls.size(),
                .firstFeed     = panel.feeds.size(),
            };
            Walk{panel, header->version}.element(rootOf(header));
            plan.callCount = panel.calls.size() - plan.firstCall;
            plan.feedCount = panel.feeds.size() - plan.firstFeed;
            panel.gauges.push_back(plan);
        }
    }
    return panel;
}

// Needs a loadPanel first, as the flight has no rows before it. Only the pointer moves; no binding
// is written.
void selectFrame(size_t frame) { current = flight[frame % flightFrames].data(); }

// The range is not checked: first + count must not exceed the number of gauges. A count of 0
// writes nothing.
void refreshBindings(const Panel& panel, size_t first, size_t count)
{
    const Feed* feeds = panel.feeds.data();
    for (size_t g = first; g < first + count; ++g) {
        const GaugePlan& plan = panel.gauges[g];
        for (const Feed* f = feeds + plan.firstFeed, *end = f + plan.feedCount; f != end; ++f)
            f->binding->value = current[slotOf[f->token]];
    }
}

// Kept out of line so that a caller's measurement surrounds a real call. With a count of 0 it
// returns 0 and calls no gauge, which gives the cost of the measuring alone.
[[gnu::noinline]] double updateGauges(const Panel& panel, size_t first, size_t count)
{
    double sum = 0;
    const ValueCall* calls = panel.calls.data();
    for (size_t g = first; g < first + count; ++g) {
        const GaugePlan& plan = panel.gauges[g];
        if (plan.gaugeCallback) plan.gaugeCallback(plan.header, 6, 0);
        for (const ValueCall* c = calls + plan.firstCall, *end = c + plan.callCount; c != end; ++c)
            sum += c->callback610 ? c->callback610(c->binding) : c->callback700(c->element);
    }
    return sum;
}

} // namespace perf
