// The frame of every gauge module: the two exported records through which the
// simulator finds the gauges and hands over its panel services, the gauge
// header, and the service routines that forward the simulator's requests for
// a gauge to the panel services with that gauge's own root element.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversions.h"
#include "elements.h"
#include "layout32.h"
#include "mouse_areas.h"
#include "panel_services.h"

#if defined(_WIN32)
#define GAUGE_EXPORT
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

// The service group a module asks for; the simulator fills in `services`.
struct GaugeImportEntry {
    uint32_t       groupId  = 0;
    PanelServices* services = nullptr;
};

using ServiceRoutine    = void(GAUGE_API*)();
using ServiceRoutineArg = void(GAUGE_API*)(uint32_t argument);
using ModuleHook        = void(GAUGE_API*)();
using GaugeCallback     = void(GAUGE_API*)(GaugeHeader* gauge, uint32_t serviceId, uint32_t extra);

// The seven routines a header names, in header order.
struct ServiceRoutines {
    ServiceRoutine    query      = nullptr;
    ServiceRoutineArg install    = nullptr;
    ServiceRoutine    initialize = nullptr;
    ServiceRoutine    update     = nullptr;
    ServiceRoutineArg generate   = nullptr;
    ServiceRoutine    draw       = nullptr;
    ServiceRoutine    kill       = nullptr;
};

// The 22 words of a version 610 header; version 700 appends eight more.
struct GaugeHeader {
    uint32_t        version       = 0;
    const char*     name          = nullptr;
    ElementHeader** elements      = nullptr;
    ServiceRoutines routines      = {};
    uint32_t        reserved      = 0;
    uint32_t        defaultSize   = 0;
    uint32_t        hostWords[8]  = {};
    MouseArea*      mouseAreas    = nullptr;
    GaugeCallback   gaugeCallback = nullptr;
};

struct GaugeHeader700 {
    GaugeHeader header       = {};
    uint32_t    hostWords[8] = {};
};

struct GaugeLinkage {
    uint32_t     moduleId     = 0;
    ModuleHook   moduleInit   = nullptr;
    ModuleHook   moduleDeinit = nullptr;
    uint32_t     hostWords[3] = {};
    GaugeHeader* gauges[3]    = {}; // ends at the first null entry
};

#if defined(GAUGE_LAYOUT32_BUILD)
static_assert(sizeof(GaugeImportEntry) == layout32::GaugeImportEntry::size);
static_assert(offsetof(GaugeImportEntry, services) == layout32::GaugeImportEntry::services);
static_assert(sizeof(GaugeHeader) == layout32::GaugeHeader::size);
static_assert(sizeof(GaugeHeader700) == layout32::GaugeHeader::size700);
static_assert(offsetof(GaugeHeader, version)       == layout32::GaugeHeader::version);
static_assert(offsetof(GaugeHeader, name)          == layout32::GaugeHeader::name);
static_assert(offsetof(GaugeHeader, elements)      == layout32::GaugeHeader::elements);
static_assert(offsetof(GaugeHeader, routines)      == layout32::GaugeHeader::routines);
static_assert(sizeof(ServiceRoutines) == 4 * layout32::GaugeHeader::routineCount);
static_assert(offsetof(GaugeHeader, reserved)      == layout32::GaugeHeader::reserved);
static_assert(offsetof(GaugeHeader, defaultSize)   == layout32::GaugeHeader::defaultSize);
static_assert(offsetof(GaugeHeader, hostWords)     == layout32::GaugeHeader::hostWords);
static_assert(sizeof(GaugeHeader::hostWords) == 4 * layout32::GaugeHeader::hostWordCount);
static_assert(offsetof(GaugeHeader, mouseAreas)    == layout32::GaugeHeader::mouseAreas);
static_assert(offsetof(GaugeHeader, gaugeCallback) == layout32::GaugeHeader::gaugeCallback);
static_assert(offsetof(GaugeLinkage, moduleInit)   == layout32::GaugeLinkage::moduleInit);
static_assert(offsetof(GaugeLinkage, moduleDeinit) == layout32::GaugeLinkage::moduleDeinit);
static_assert(offsetof(GaugeLinkage, hostWords)    == layout32::GaugeLinkage::hostWords);
static_assert(sizeof(GaugeLinkage::hostWords) == 4 * layout32::GaugeLinkage::hostWordCount);
static_assert(offsetof(GaugeLinkage, gauges)       == layout32::GaugeLinkage::gauges);
#endif

extern "C" {
// One entry for service group 0xF, then the end entry.
extern GAUGE_EXPORT GaugeImportEntry ImportTable[2];
// The module's gauges; each module declares its own.
extern GAUGE_EXPORT GaugeLinkage Linkage;
}

// The simulator's table, read afresh before every call into it.
inline PanelServices* services() { return ImportTable[0].services; }

// The module start and stop hooks; they do nothing.
void GAUGE_API moduleInit();
void GAUGE_API moduleDeinit();

// A module's Linkage: the module identifier every module gives, the start
// and stop hooks, and its gauges (one or two).
constexpr GaugeLinkage linkageOf(GaugeHeader* first, GaugeHeader* second = nullptr)
{
    return {.moduleId = 0x13, .moduleInit = moduleInit, .moduleDeinit = moduleDeinit, .gauges = {first, second, nullptr}};
}

// The root of a gauge: the first entry of its header's element list.
inline ElementHeader* rootOf(GaugeHeader* gauge) { return gauge->elements[0]; }

// The size inside the root's installed image record, or null before the host
// has attached one.
inline ImageSize* backgroundSize(ElementHeader* root)
{
    ImageRecord* image = elementAs<StaticImage>(root)->image;
    return image ? &image->size : nullptr;
}

// Version 610 routines: install and kill also register and withdraw the
// gauge's mouse areas.
template <GaugeHeader* gauge, MouseArea* mouseAreas>
struct Routines610 {
    static void GAUGE_API query() { services()->elementsQuery(rootOf(gauge)); }
    static void GAUGE_API install(uint32_t parameter)
    {
        services()->elementsInstall(rootOf(gauge), parameter);
        services()->mouseAreasInstall(mouseAreas, gauge, backgroundSize(rootOf(gauge)));
        services()->mouseAreasRegister(mouseAreas, gauge);
    }
    static void GAUGE_API initialize() { services()->elementsInitialize(rootOf(gauge)); }
    static void GAUGE_API update() { services()->elementsUpdate(rootOf(gauge)); }
    static void GAUGE_API generate(uint32_t phase) { services()->elementsGenerate(rootOf(gauge), phase); }
    static void GAUGE_API draw() { services()->elementsPlot(rootOf(gauge)); }
    static void GAUGE_API kill()
    {
        services()->mouseAreasUnregister(mouseAreas, gauge);
        services()->elementsKill(rootOf(gauge));
    }
};

// A version 700 gauge is named by its header or by the 30-word record that
// holds it; clang takes only the latter as a template argument.
inline GaugeHeader* headerOf(GaugeHeader* gauge) { return gauge; }
inline GaugeHeader* headerOf(GaugeHeader700* gauge) { return &gauge->header; }

// Version 700 routines: the simulator takes the mouse areas from the header.
template <auto* gauge>
struct Routines700 {
    static ElementHeader* root() { return rootOf(headerOf(gauge)); }
    static void GAUGE_API query() { services()->elementsQuery(root()); }
    static void GAUGE_API install(uint32_t parameter) { services()->elementsInstall(root(), parameter); }
    static void GAUGE_API initialize() { services()->elementsInitialize(root()); }
    static void GAUGE_API update() { services()->elementsUpdate(root()); }
    static void GAUGE_API generate(uint32_t phase) { services()->elementsGenerate(root(), phase); }
    static void GAUGE_API draw() { services()->elementsPlot(root()); }
    static void GAUGE_API kill() { services()->elementsKill(root()); }
};

template <class R>
constexpr ServiceRoutines routinesOf = {
    .query      = R::query,
    .install    = R::install,
    .initialize = R::initialize,
    .update     = R::update,
    .generate   = R::generate,
    .draw       = R::draw,
    .kill       = R::kill,
};

// What a header's `routines` field holds, for either version.
template <GaugeHeader* gauge, MouseArea* mouseAreas>
constexpr ServiceRoutines serviceRoutines610 = routinesOf<Routines610<gauge, mouseAreas>>;

template <auto* gauge>
constexpr ServiceRoutines serviceRoutines700 = routinesOf<Routines700<gauge>>;
