// Soaks one real .gau file under Wine, the way a long session meets it:
//
//   gau_soak <Module.gau>
//
// 1. The module is loaded and unloaded 1,000 times; each time its Linkage and
//    ImportTable are found, the services are handed over and its start and
//    stop hooks run.
// 2. Loaded once more, every gauge is placed twice (two instances at once,
//    sharing the module's records) and installed, initialised, updated,
//    drawn, clicked and killed 1,000 times by a stand-in host of this file:
//    install attaches an image record and a text buffer and finds every
//    bitmap the elements name in the module's resources, update walks the
//    tree like the simulator (variables from a fixed sequence that includes
//    not-a-number, infinities and huge values), draw reads the bitmaps of the
//    shown elements, version 700 gauges get their gauge callback, and every
//    callback area is clicked inside, on its edges and far outside it, at
//    several display sizes.
// 3. The process's private bytes are measured after a warm-up and at the end
//    of each part; they must not grow beyond a small bound.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gauge_module.h"
#include "quiet_services.h"
#include "element_rules.h"
#include "win32.h"

namespace win32 {
using Process = void*;

// PROCESS_MEMORY_COUNTERS_EX, 32-bit.
struct MemoryCounters {
    uint32_t size                     = sizeof(MemoryCounters);
    uint32_t pageFaultCount           = 0;
    uint32_t peakWorkingSetSize       = 0;
    uint32_t workingSetSize           = 0;
    uint32_t quotaPeakPagedPoolUsage  = 0;
    uint32_t quotaPagedPoolUsage      = 0;
    uint32_t quotaPeakNonPagedPool    = 0;
    uint32_t quotaNonPagedPoolUsage   = 0;
    uint32_t pagefileUsage            = 0;
    uint32_t peakPagefileUsage        = 0;
    uint32_t privateUsage             = 0;
};
} // namespace win32

extern "C" {
__declspec(dllimport) win32::Process __stdcall GetCurrentProcess();
__declspec(dllimport) int __stdcall K32GetProcessMemoryInfo(win32::Process process, win32::MemoryCounters* counters,
                                                            uint32_t size);
}

namespace {

constexpr int cycles = 1000;
constexpr int warmUp = 100;
// Growth allowed after the warm-up: four pages. The measure moves in whole
// pages of the heap's commit, so this is flat; a leak of 16 bytes a cycle
// (one text buffer never freed) exceeds it.
constexpr long growthBound = 16 * 1024;

int failures = 0;

void check(bool ok, const std::string& what)
{
    if (!ok) ++failures;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
}

// The commit charge: what Windows also reports as the private bytes, and the
// one of the two that Wine fills in.
long privateBytes()
{
    win32::MemoryCounters counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.pagefileUsage);
}

// The measure must see memory the process takes, or a flat line proves nothing.
void checkTheMeasure()
{
    const long before = privateBytes();
    const size_t size = 8 << 20;
    auto* block = static_cast<volatile char*>(std::malloc(size));
    for (size_t i = 0; block && i < size; i += 4096) block[i] = 1;
    const long during = privateBytes();
    std::free(const_cast<char*>(block));
    check(before > 0 && during - before >= long(size / 2),
          "private bytes are measured: " + std::to_string(before) + " before an 8 MiB block, " +
              std::to_string(during) + " with it");
}

void checkGrowth(const char* part, long afterWarmUp, long atEnd)
{
    check(atEnd - afterWarmUp <= growthBound, std::string(part) + ": private bytes " + std::to_string(afterWarmUp) +
                                                  " after the warm-up, " + std::to_string(atEnd) + " after " +
                                                  std::to_string(cycles) + " cycles");
}

// ---- values the simulator may report ---------------------------------------

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const double reported[] = {0, 1, -1, 0.5, 2, 4, 10, -10, 29.92, 90, 180, 359.5, 360, 450, 600, 707, 1000, 2560,
                           10500, 16383, 16384, -1e9, 1e9, 3e9, -3e9, 1e300, -1e300, inf, -inf, nan};

uint32_t seed = 12345;
uint32_t nextRandom()
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}
double anyReported() { return reported[nextRandom() % std::size(reported)]; }

// ---- the stand-in host ---------------------------------------------------------

win32::Module module = nullptr;
GaugeImportEntry* imports = nullptr;
GaugeLinkage* linkage = nullptr;

struct Placement {
    GaugeHeader*               header = nullptr;
    ImageRecord                image  = {};
    std::vector<const uint8_t*> bitmaps     = {}; // what draw reads, one per element
    std::vector<uint32_t>       bitmapSizes = {};
    std::vector<char*>          textBuffers = {};
    int                         instances = 0;
    MouseArea*                  areas     = nullptr;
};
Placement* placing = nullptr; // the gauge whose routines run
uint32_t checksum = 0;
int keyEvents = 0, lookups = 0, windowToggles = 0;

std::vector<ElementHeader*> elementsOf(GaugeHeader* header)
{
    std::vector<ElementHeader*> out;
    rules::forEachElement(rootOf(header), [&](ElementHeader* e) { out.push_back(e); });
    return out;
}

void GAUGE_API sQuery(ElementHeader*) {}
void GAUGE_API sInitialize(ElementHeader*) {}
void GAUGE_API sGenerate(ElementHeader*, uint32_t) {}

void GAUGE_API sInstall(ElementHeader* root, uint32_t)
{
    Placement& p = *placing;
    elementAs<StaticImage>(root)->image = &p.image;
    if (p.instances++ > 0) return; // the second instance shares the records
    for (ElementHeader* e : elementsOf(p.header)) {
        rules::forEachBitmap(e, p.header->version, [&](uint32_t id) {
            win32::Resource found = FindResourceA(module, win32::intResource(id), win32::intResource(win32::bitmapType));
            p.bitmaps.push_back(found ? static_cast<const uint8_t*>(LockResource(LoadResource(module, found))) : nullptr);
            p.bitmapSizes.push_back(found ? SizeofResource(module, found) : 0);
        });
        if (e->kind == stringKind) {
            StringElement* s = elementAs<StringElement>(e);
            s->textBuffer = static_cast<char*>(std::calloc(s->characterCount + 1, 1));
            p.textBuffers.push_back(s->textBuffer);
        }
    }
}

void GAUGE_API sUpdate(ElementHeader*)
{
    Placement& p = *placing;
    for (ElementHeader* e : elementsOf(p.header)) {
        rules::forEachBinding(e, [](ModuleVar& v) {
            if (v.token) v.value = anyReported();
        });
        rules::runCallbacks(e, p.header->version, [](int, double value) {
            uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            checksum += static_cast<uint32_t>(bits ^ (bits >> 32));
        });
    }
}

void GAUGE_API sPlot(ElementHeader*)
{
    Placement& p = *placing;
    for (size_t i = 0; i < p.bitmaps.size(); ++i) {
        if (p.bitmaps[i]) checksum += p.bitmaps[i][p.bitmapSizes[i] / 2];
    }
}

void GAUGE_API sKill(ElementHeader* root)
{
    Placement& p = *placing;
    if (p.instances == 0 || --p.instances > 0) return;
    elementAs<StaticImage>(root)->image = nullptr;
    for (ElementHeader* e : elementsOf(p.header)) {
        if (e->kind == stringKind) elementAs<StringElement>(e)->textBuffer = nullptr;
    }
    for (char* text : p.textBuffers) std::free(text);
    p.textBuffers.clear();
    p.bitmaps.clear();
    p.bitmapSizes.clear();
}

void GAUGE_API sAreasInstall(MouseArea* list, GaugeHeader*, ImageSize*) { placing->areas = list; }
int32_t GAUGE_API sWindowToggle(uint32_t)
{
    ++windowToggles;
    return 1;
}
int32_t GAUGE_API sKeyEvent(uint32_t, uint32_t)
{
    ++keyEvents;
    return 1;
}
void GAUGE_API sLookup(ModuleVar* v)
{
    ++lookups;
    v->value = anyReported();
}

PanelServices table = [] {
    PanelServices t = quietServices();
    t.elementsQuery      = sQuery;
    t.elementsInstall    = sInstall;
    t.elementsInitialize = sInitialize;
    t.elementsUpdate     = sUpdate;
    t.elementsGenerate   = sGenerate;
    t.elementsPlot       = sPlot;
    t.elementsKill       = sKill;
    t.mouseAreasInstall  = sAreasInstall;
    t.panelWindowToggle  = sWindowToggle;
    t.sendKeyEvent       = sKeyEvent;
    t.lookupVariable     = sLookup;
    return t;
}();

bool loadModule(const char* path)
{
    module = LoadLibraryA(path);
    if (!module) return false;
    linkage = static_cast<GaugeLinkage*>(GetProcAddress(module, "Linkage"));
    imports = static_cast<GaugeImportEntry*>(GetProcAddress(module, "ImportTable"));
    if (!linkage || !imports) return false;
    imports[0].services = &table;
    linkage->moduleInit();
    return true;
}

bool unloadModule()
{
    linkage->moduleDeinit();
    imports[0].services = nullptr;
    const bool freed = FreeLibrary(module) != 0;
    module = nullptr;
    linkage = nullptr;
    imports = nullptr;
    return freed;
}

// ---- the parts -------------------------------------------------------------------

void loadAndUnload(const char* path)
{
    long afterWarmUp = 0;
    int loaded = 0;
    for (int i = 0; i < cycles; ++i) {
        if (i == warmUp) afterWarmUp = privateBytes();
        if (loadModule(path) && unloadModule()) ++loaded;
    }
    check(loaded == cycles, "loaded and unloaded " + std::to_string(loaded) + " of " + std::to_string(cycles) + " times");
    checkGrowth("loading and unloading", afterWarmUp, privateBytes());
}

// Display sizes: as drawn, smaller, larger, none, negative.
const ImageSize displaySizes[] = {{0, 0}, {1, 1}, {-5, -7}, {40, 60}, {300, 400}, {2000, 3000}, {100, 100}};

void clickEveryArea(Placement& p)
{
    if (!p.areas) return;
    for (MouseArea* a = p.areas; a->areaKind != endOfList; ++a) {
        if (a->areaKind != childArea || !a->mouseCallback) continue;
        const Box& b = a->box;
        const PointerPosition points[] = {{b.x, b.y},
                                          {b.x + b.width / 2, b.y + b.height / 2},
                                          {b.x + b.width, b.y + b.height},
                                          {-1, -1},
                                          {INT32_MIN, INT32_MAX},
                                          {INT32_MAX, INT32_MIN}};
        for (PointerPosition at : points) {
            a->mouseCallback(&at, a->mouseFlags);
            a->mouseCallback(&at, nextRandom());
        }
    }
}

void placeAndKill(GaugeHeader* header)
{
    Placement p = {.header = header, .areas = header->version == 700 ? header->mouseAreas : nullptr};
    placing = &p;
    const ServiceRoutines& r = header->routines;
    long afterWarmUp = 0;
    for (int i = 0; i < cycles; ++i) {
        if (i == warmUp) afterWarmUp = privateBytes();
        const ImageSize size = displaySizes[i % std::size(displaySizes)];
        r.install(static_cast<uint32_t>(i));
        p.image.size = size;
        r.install(static_cast<uint32_t>(i) + 1); // the second instance
        r.initialize();
        r.initialize();
        for (uint32_t serviceId : {6u, 1u, 6u, 0xFFFFFFFFu}) {
            if (header->gaugeCallback) header->gaugeCallback(header, serviceId, nextRandom());
        }
        r.update();
        clickEveryArea(p);
        r.update();
        r.generate(0);
        r.generate(nextRandom());
        r.draw();
        r.draw();
        r.query();
        r.kill();
        r.kill();
    }
    checkGrowth((std::string("placing \"") + header->name + "\" twice and killing it").c_str(), afterWarmUp,
                privateBytes());
    check(p.instances == 0 && p.textBuffers.empty() && elementAs<StaticImage>(rootOf(header))->image == nullptr,
          std::string("\"") + header->name + "\": every instance killed, everything released");
    placing = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gau_soak <Module.gau>\n");
        return 2;
    }
    checkTheMeasure();
    if (!loadModule(argv[1])) {
        check(false, std::string("loads: ") + argv[1]);
        return 1;
    }
    check(unloadModule(), std::string("loads and unloads: ") + argv[1]);

    loadAndUnload(argv[1]);

    check(loadModule(argv[1]), "loads again");
    std::vector<GaugeHeader*> gauges;
    for (int i = 0; i < 3 && linkage->gauges[i]; ++i) gauges.push_back(linkage->gauges[i]);
    for (GaugeHeader* g : gauges) placeAndKill(g);
    std::printf("%d key events, %d lookups, %d window toggles, checksum 0x%08X\n", keyEvents, lookups, windowToggles,
                checksum);
    check(unloadModule(), "unloads at the end");
    std::printf("%s\n", failures == 0 ? "all passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
