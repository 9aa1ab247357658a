#include "module_panel.h"

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace perf {
namespace {

// ---- the flight --------------------------------------------------------------

// The variables the gauges read, one store slot each; slot 0 answers every
// other token with 0.
// clang-format off
constexpr uint32_t flightTokens[] = {
    10,  // panel lights, 0 off, 1 on
    61,  // airspeed, knots
    65,  // vertical speed, 1/256 m/s
    74,  // altitude, metres while token 335 is 2
    76,  // altimeter setting, inches of mercury
    81,  // heading, degrees
    128, // throttle lever, 0..16383
    130, // second engine-control lever, 0..16383
    132, // magneto lever binding (unused by the gauge)
    141, // carburettor heat, 0 or 1
    335, // unit setting, 2 metres
    390, // engine rpm
    399, // magneto marked 2, 0 or 1
    400, // magneto marked 1, 0 or 1
    401, // starter, 0 or 1
    416, // oil temperature, degrees Rankine
    417, // radiator water temperature, degrees Rankine
    418, // oil pressure, pounds-force per square foot
    425, // fuel pressure, pounds-force per square foot
};
// clang-format on
constexpr size_t slotCount = 1 + std::size(flightTokens);

std::array<uint8_t, storeTokens> slotOf = {};
std::vector<std::array<double, slotCount>> flight;
const double* current = nullptr;

double& slot(std::array<double, slotCount>& frame, uint32_t token) { return frame[slotOf[token]]; }

// A climbing and turning circuit: every value moves smoothly between two
// realistic ends, some quickly, some slowly; the switches change now and then.
void prepareFlight()
{
    for (size_t i = 0; i < std::size(flightTokens); ++i) slotOf[flightTokens[i]] = static_cast<uint8_t>(i + 1);
    flight.assign(flightFrames, {});
    for (size_t f = 0; f < flightFrames; ++f) {
        const double t = 2 * std::numbers::pi * static_cast<double>(f) / flightFrames;
        auto& frame = flight[f];
        slot(frame, 10)  = f >= flightFrames / 2 ? 1 : 0;
        slot(frame, 61)  = 120 + 60 * std::sin(t) + 3 * std::sin(37 * t);
        slot(frame, 65)  = 256 * 6 * std::sin(3 * t);
        slot(frame, 74)  = 1500 + 1200 * std::sin(t);
        slot(frame, 76)  = 29.92 + 0.4 * std::sin(t);
        slot(frame, 81)  = std::fmod(4 * 360.0 * static_cast<double>(f) / flightFrames + 17, 360);
        slot(frame, 128) = 8000 + 6000 * std::sin(2 * t);
        slot(frame, 130) = 9000 + 5000 * std::cos(2 * t);
        slot(frame, 132) = 3;
        slot(frame, 141) = (f / 256) % 2;
        slot(frame, 335) = 2;
        slot(frame, 390) = 1800 + 600 * std::sin(2 * t) + 20 * std::sin(41 * t);
        slot(frame, 399) = (f / 128) % 4 >= 2 ? 1 : 0;
        slot(frame, 400) = (f / 128) % 2;
        slot(frame, 401) = (f / 300) % 2;
        slot(frame, 416) = (70 + 273.15) / 0.555861 + 20 * std::sin(t);
        slot(frame, 417) = (85 + 273.15) / 0.555861 + 30 * std::sin(t);
        slot(frame, 418) = 5 / 0.0004882 + 2000 * std::sin(5 * t);
        slot(frame, 425) = 0.3 / 0.0004882 + 100 * std::sin(7 * t);
    }
    current = flight[0].data();
}

// ---- the stand-in panel services ---------------------------------------------

void GAUGE_API lookupVariable(ModuleVar* variable) { variable->value = current[slotOf[variable->token % storeTokens]]; }

void GAUGE_API ignoreRoot(ElementHeader*) {}
void GAUGE_API ignoreRootArg(ElementHeader*, uint32_t) {}
void GAUGE_API ignoreAreasInstall(MouseArea*, GaugeHeader*, ImageSize*) {}
void GAUGE_API ignoreAreas(MouseArea*, GaugeHeader*) {}
int32_t GAUGE_API toggleWindow(uint32_t) { return 1; }
int32_t GAUGE_API sendKeyEvent(uint32_t, uint32_t) { return 1; }

PanelServices standIn = {
    .elementsQuery        = ignoreRoot,
    .elementsInstall      = ignoreRootArg,
    .elementsInitialize   = ignoreRoot,
    .elementsUpdate       = ignoreRoot,
    .elementsGenerate     = ignoreRootArg,
    .elementsPlot         = ignoreRoot,
    .elementsKill         = ignoreRoot,
    .mouseAreasInstall    = ignoreAreasInstall,
    .mouseAreasRegister   = ignoreAreas,
    .mouseAreasUnregister = ignoreAreas,
    .panelWindowToggle    = toggleWindow,
    .sendKeyEvent         = sendKeyEvent,
    .lookupVariable       = lookupVariable,
};

// The text buffers the host provides at install, one per text field.
constexpr size_t textBufferCount = 8;
char textBuffers[textBufferCount][64] = {};
size_t textBuffersUsed = 0;

// ---- the set-up walk ---------------------------------------------------------

struct Walk {
    Panel&   panel;
    uint32_t version;

    void feed(ModuleVar& binding)
    {
        if (binding.token != 0) panel.feeds.push_back({.binding = &binding, .token = binding.token % storeTokens});
    }
    void call(ValueCallback callback, ModuleVar& binding)
    {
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
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(dlerror());
        auto* linkage = static_cast<GaugeLinkage*>(dlsym(handle, "Linkage"));
        auto* imports = static_cast<GaugeImportEntry*>(dlsym(handle, "ImportTable"));
        if (!linkage || !imports) throw std::runtime_error(path + " lacks Linkage or ImportTable");
        imports[0].services = &standIn;
        for (GaugeHeader* header : linkage->gauges) {
            if (!header) break;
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

void selectFrame(size_t frame) { current = flight[frame % flightFrames].data(); }

void refreshBindings(const Panel& panel, size_t first, size_t count)
{
    const Feed* feeds = panel.feeds.data();
    for (size_t g = first; g < first + count; ++g) {
        const GaugePlan& plan = panel.gauges[g];
        for (const Feed* f = feeds + plan.firstFeed, *end = f + plan.feedCount; f != end; ++f)
            f->binding->value = current[slotOf[f->token]];
    }
}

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
