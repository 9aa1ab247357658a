// The report of a native module, taken the way a host takes it: loaded as a
// shared library, its records walked through the frame's own types, the
// mouse areas of a version 610 gauge taken from what its install routine
// registers with a stand-in host (tests/support/loaded_gauges.h), the bitmaps
// from the folder the artwork build drew them into.
#include "loaded_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "gauge_module.h"
#include "loaded_gauges.h"

namespace {

// Loads a module into the process, finds its two exported tables and copies what they lead to into
// a report. Bitmaps are gathered first, because each gauge looks up its background's size among
// them; then each gauge's first element is walked as a tree and its mouse areas are listed.
// Routine addresses mean nothing outside this process, so they are reduced to whether one is set.
// The records belong to the loaded library, so they must be read before it is closed.
gau::Callback attached(const void* routine) { return {.attached = routine != nullptr}; }

// Joins a variable's token with whether a callback is set. Scale stays empty for callers whose
// source has none, such as needles and icons; slider and sprite axes pass theirs.
gau::Binding binding(const char* role, const ModuleVar& source, const void* callback, std::optional<double> scale = {})
{
    return {.role = role, .token = source.token, .scale = scale, .callback = attached(callback)};
}

// Copies the header facts common to all kinds, adds those of the element's own kind, then recurses
// into the children. `gauge` is compared with the element's back pointer, so the report shows an
// element that names another gauge as its owner.
gau::Element walk(const ElementHeader* e, const GaugeHeader* gauge, uint32_t version)
{
    // Version 700 records keep their value callbacks in separate members; sources and scales are
    // read from the same place in either version.
    const bool v700 = version == 700;
    gau::Element out{.kind = e->kind, .bitmapId = e->bitmapId, .position = {e->position.x, e->position.y},
                     .offset = {e->offset.x, e->offset.y}, .imageFlags = e->imageFlags,
                     .instrumentFlags = e->instrumentFlags, .ownedByGauge = e->gauge == gauge};
    if (e->failures) {
        out.hasFailures = true;
        // The list ends at key 0, but that last record still carries an action. Keys 5, 7 and 0
        // give two failures, and the third record's action becomes failureEndAction.
        const FailureRecord* f = e->failures;
        for (; f->failureKey != 0; ++f) out.failures.push_back({f->failureKey, f->action});
        out.failureEndAction = f->action;
    }
    auto* element = const_cast<ElementHeader*>(e);
    switch (e->kind) {
    case needleKind: {
        const Needle* n = elementAs<Needle>(element);
        out.bindings.push_back(binding("source", n->source, v700 ? reinterpret_cast<const void*>(n->valueCallback700)
                                                                 : reinterpret_cast<const void*>(n->valueCallback)));
        gau::NeedleFacts facts{.extentPoint = {n->extentPoint.x, n->extentPoint.y}, .scaleRowCount = n->scaleRowCount,
                               .maxDegreesPerTick = n->maxDegreesPerTick, .hasScaleTable = n->scaleTable != nullptr};
        // A missing table gives no rows whatever scaleRowCount claims; the claimed count is still
        // reported.
        for (uint32_t i = 0; n->scaleTable && i < n->scaleRowCount; ++i)
            facts.scale.push_back({{n->scaleTable[i].point.x, n->scaleTable[i].point.y}, n->scaleTable[i].value});
        out.needle = facts;
        break;
    }
    case stringKind: {
        const StringElement* s = elementAs<StringElement>(element);
        for (int i = 0; i < 3; ++i) out.bindings.push_back(binding(("text " + std::to_string(i + 1)).c_str(), s->sources[i], nullptr));
        // One callback serves the whole text, so it gets a binding of its own without a token, and
        // the three sources above are listed with no callback.
        out.bindings.push_back({.role = "text", .callback = attached(reinterpret_cast<const void*>(s->valueCallback))});
        // The font name is a fixed array that may be filled to its last byte with no terminator,
        // hence strnlen bounded by its size.
        out.text = gau::TextFacts{.width = s->textSize.width, .height = s->textSize.height, .textColor = s->textColor,
                                  .backColor = s->backColor, .highlightColor = s->highlightColor,
                                  .fontName = std::string(s->fontName, strnlen(s->fontName, sizeof s->fontName)),
                                  .fontWeight = s->fontWeight, .fontCharset = s->fontCharset, .textFlags = s->textFlags,
                                  .characterCount = s->characterCount};
        break;
    }
    case sliderKind: {
        const Slider* s = elementAs<Slider>(element);
        out.bindings.push_back(binding("x", s->axisX.source,
                                       v700 ? reinterpret_cast<const void*>(s->axisXCallback700)
                                            : reinterpret_cast<const void*>(s->axisX.valueCallback),
                                       s->axisX.scale));
        out.bindings.push_back(binding("y", s->axisY.source,
                                       v700 ? reinterpret_cast<const void*>(s->axisYCallback700)
                                            : reinterpret_cast<const void*>(s->axisY.valueCallback),
                                       s->axisY.scale));
        break;
    }
    case iconKind: {
        const Icon* i = elementAs<Icon>(element);
        out.bindings.push_back(binding("source", i->source, v700 ? reinterpret_cast<const void*>(i->valueCallback700)
                                                                 : reinterpret_cast<const void*>(i->valueCallback)));
        out.stateCount = i->stateCount;
        break;
    }
    case spriteKind: {
        const Sprite* s = elementAs<Sprite>(element);
        const void* x = v700 ? reinterpret_cast<const void*>(s->axisXCallback700) : reinterpret_cast<const void*>(s->axisX.valueCallback);
        const void* y = v700 ? reinterpret_cast<const void*>(s->axisYCallback700) : reinterpret_cast<const void*>(s->axisY.valueCallback);
        const void* a = v700 ? reinterpret_cast<const void*>(s->axisAngleCallback700)
                             : reinterpret_cast<const void*>(s->axisAngle.valueCallback);
        out.bindings.push_back(binding("x", s->axisX.source, x, s->axisX.scale));
        out.bindings.push_back(binding("y", s->axisY.source, y, s->axisY.scale));
        out.bindings.push_back(binding("angle", s->axisAngle.source, a, s->axisAngle.scale));
        out.sprite = gau::SpriteFacts{.textureScaleX = s->textureScale.x, .textureScaleY = s->textureScale.y,
                                      .textureExtra = s->textureExtra};
        break;
    }
    // Other kinds add no bindings or facts of their own, but their bitmaps and children are still
    // collected below.
    default: break;
    }
    // Must follow the switch, because bitmapsShown is handed the element with its own facts, such
    // as stateCount, already filled in.
    out.bitmaps = gau::bitmapsShown(out, version);
    // The child list ends with a null pointer, and a null list means no children. Order is kept.
    for (ElementHeader** c = e->children; c && *c; ++c) out.children.push_back(walk(*c, gauge, version));
    return out;
}

// Expects a non-null list closed by an endOfList record; without one the loop would run past the
// array. The closing record is reported as well, so three areas and their end give four rows.
std::vector<gau::MouseRow> rowsOf(const MouseArea* a)
{
    std::vector<gau::MouseRow> rows;
    for (;; ++a) {
        rows.push_back({.areaKind = a->areaKind, .x = a->box.x, .y = a->box.y, .width = a->box.width,
                        .height = a->box.height, .cursor = a->cursor, .helpId = a->helpId, .mouseFlags = a->mouseFlags,
                        .keyEvent = a->keyEvent, .callback = attached(reinterpret_cast<const void*>(a->mouseCallback)),
                        .hostWord = a->hostWord});
        if (a->areaKind == endOfList) return rows;
    }
}

} // namespace

// On failure `error` is set and the report holds little more than the file name, with hasLinkage
// not set here. On success `error` keeps whatever it held before the call.
gau::ModuleReport loadedModule(const std::string& library, const std::string& bitmapFolder, std::string& error)
{
    gau::ModuleReport r{.file = library};
    // RTLD_NOW makes an unresolved symbol fail here instead of during a later call into the
    // module. RTLD_LOCAL keeps its exported names from being used to resolve symbols in libraries
    // loaded later.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return r;
    }
    auto* linkage = static_cast<GaugeLinkage*>(dlsym(handle, "Linkage"));
    auto* imports = static_cast<GaugeImportEntry*>(dlsym(handle, "ImportTable"));
    if (!linkage || !imports) {
        error = "Linkage or ImportTable missing";
        dlclose(handle);
        return r;
    }

    for (const DrawnBitmap& drawn : drawnBitmaps(bitmapFolder)) {
        gau::BitmapInfo b{.id = drawn.id, .width = drawn.width, .height = drawn.height,
                          .bitsPerPixel = drawn.bitsPerPixel};
        char name[32];
        // The name is the id in at least four upper-case hex digits: 0x2A becomes /002A.bmp.
        std::snprintf(name, sizeof name, "/%04X.bmp", b.id);
        // With an error code file_size does not throw, so a bitmap whose file cannot be measured
        // is listed with 0 bytes.
        std::error_code ec;
        const auto size = std::filesystem::file_size(bitmapFolder + name, ec);
        b.bytes = ec ? 0 : static_cast<uint32_t>(size - 14); // the resource is the file without its file header
        r.bitmaps.push_back(b);
    }
    std::sort(r.bitmaps.begin(), r.bitmaps.end(), [](const auto& a, const auto& b) { return a.id < b.id; });

    r.hasLinkage = true;
    r.moduleId = linkage->moduleId;
    r.moduleInit = attached(reinterpret_cast<const void*>(linkage->moduleInit));
    r.moduleDeinit = attached(reinterpret_cast<const void*>(linkage->moduleDeinit));
    // One non-zero word turns the flag false, and later zeros cannot turn it back.
    for (uint32_t w : linkage->hostWords) r.linkageHostWordsZero = r.linkageHostWordsZero && w == 0;
    // Read before areasRegisteredByInstall is handed the same table, so servicesSet shows the
    // entries as they stood after loading. Group id 0 ends the table.
    for (const GaugeImportEntry* e = imports; e->groupId != 0; ++e)
        r.importTable.push_back({.groupId = e->groupId, .servicesSet = e->services != nullptr});

    for (GaugeHeader** h = linkage->gauges; *h; ++h) {
        GaugeHeader* g = *h;
        gau::Gauge out{.version = g->version, .name = g->name, .defaultSize = g->defaultSize, .reserved = g->reserved};
        for (uint32_t w : g->hostWords) out.hostWordsZero = out.hostWordsZero && w == 0;
        // The report knows the routines by index, so this order is part of its meaning: query is 0
        // and kill is 6.
        const void* routines[7] = {reinterpret_cast<const void*>(g->routines.query),
                                   reinterpret_cast<const void*>(g->routines.install),
                                   reinterpret_cast<const void*>(g->routines.initialize),
                                   reinterpret_cast<const void*>(g->routines.update),
                                   reinterpret_cast<const void*>(g->routines.generate),
                                   reinterpret_cast<const void*>(g->routines.draw),
                                   reinterpret_cast<const void*>(g->routines.kill)};
        for (int i = 0; i < 7; ++i) out.routines[i] = attached(routines[i]);
        out.gaugeCallback = attached(reinterpret_cast<const void*>(g->gaugeCallback));
        // The whole list is counted, though only its first element is walked as the root: a list
        // of two gives length 2 and one tree.
        for (ElementHeader** e = g->elements; e && *e; ++e) ++out.elementListLength;
        if (g->elements && g->elements[0]) {
            out.root = walk(g->elements[0], g, g->version);
            out.backgroundBitmap = out.root->bitmapId;
            // Relies on the bitmaps collected above. If none has the root's id, backgroundSize
            // keeps its default.
            for (const gau::BitmapInfo& b : r.bitmaps) {
                if (b.id == out.backgroundBitmap) out.backgroundSize = gau::Point{b.width, b.height};
            }
        }
        // Areas named in the header win, and the install routine is then not run. Otherwise it is
        // run for versions other than 700, and if it registers nothing the area list stays empty.
        if (g->mouseAreas) {
            out.areaSource = gau::AreaSource::header;
            out.mouseAreas = rowsOf(g->mouseAreas);
        } else if (g->version != 700) {
            if (MouseArea* registered = areasRegisteredByInstall(g, imports)) {
                out.areaSource = gau::AreaSource::registered;
                out.mouseAreas = rowsOf(registered);
            }
        }
        r.gauges.push_back(std::move(out));
    }
    // Only now may the library go: linkage, imports and every gauge and element pointer above lead
    // into its memory.
    dlclose(handle);
    return r;
}
