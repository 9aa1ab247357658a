// The host's side of a gauge's element tree, written once for every reader of
// the records. The walk, as a stand-in host runs it at an update (the module
// fuzzers, the Wine soak): every element before its children, the entries of
// a children list in order; at each element its bindings are refreshed, then
// the value callbacks of its header's version are called (version 610
// callbacks get the binding, version 700 callbacks the element). And which
// bitmaps each element shows (also the bench and the contract suite). Header
// only, with nothing but the records, so that every build can use it.
#pragma once

#include <cstdint>

#include "elements.h"

namespace walk {

// The bitmaps of an element, by header version (any version but 700 reads as
// 610). An icon in state k shows bitmapId + 3k in version 610, and a version
// 700 icon has the one bitmap bitmapId whatever its state; a sprite's window
// mask is bitmapId + 3 in version 610 and bitmapId + 1 in version 700.
constexpr uint32_t iconBitmapCount(uint32_t stateCount, uint32_t version)
{
    return version == 700 ? 1 : stateCount > 1 ? stateCount : 1;
}
constexpr uint32_t iconStateBitmap(uint32_t bitmapId, uint32_t state) { return bitmapId + 3 * state; }
constexpr uint32_t spriteMaskBitmap(uint32_t bitmapId, uint32_t version)
{
    return bitmapId + (version == 700 ? 1 : 3);
}

// each(id) for every bitmap an element shows: none for a text field, every
// state of an icon, a sprite's texture and then its mask, otherwise the one.
// Given the element's kind, bitmap and (icons) state count, as a reader of a
// module file has them, or the element itself.
template <class Each>
void forEachBitmap(uint32_t kind, uint32_t bitmapId, uint32_t stateCount, uint32_t version, Each&& each)
{
    switch (kind) {
    case stringKind: break;
    case iconKind: {
        const uint32_t count = iconBitmapCount(stateCount, version);
        for (uint32_t k = 0; k < count; ++k) each(iconStateBitmap(bitmapId, k));
        break;
    }
    case spriteKind:
        each(bitmapId);
        each(spriteMaskBitmap(bitmapId, version));
        break;
    default: each(bitmapId); break;
    }
}
template <class Each>
void forEachBitmap(ElementHeader* e, uint32_t version, Each&& each)
{
    const uint32_t stateCount = e->kind == iconKind ? elementAs<Icon>(e)->stateCount : 0;
    forEachBitmap(e->kind, e->bitmapId, stateCount, version, each);
}

// The slot a callback serves: 0 for a needle's, icon's or text field's
// source and for a slider's or sprite's x axis; 1 the y axis; 2 the angle.
enum Slot : int { firstSlot = 0, ySlot = 1, angleSlot = 2 };

// visit(element) for every element, parent first; stops at `limit`
// elements so that a tree with a cycle cannot run away.
template <class Visit>
int forEachElement(ElementHeader* element, Visit&& visit, int limit = 256)
{
    if (element == nullptr || limit <= 0) return 0;
    visit(element);
    int visited = 1;
    if (element->children) {
        for (ElementHeader** child = element->children; *child && visited < limit; ++child) {
            visited += forEachElement(*child, visit, limit - visited);
        }
    }
    return visited;
}

// each(binding) for every binding of an element.
template <class Each>
void forEachBinding(ElementHeader* e, Each&& each)
{
    switch (e->kind) {
    case needleKind: each(elementAs<Needle>(e)->source); break;
    case iconKind: each(elementAs<Icon>(e)->source); break;
    case sliderKind:
        each(elementAs<Slider>(e)->axisX.source);
        each(elementAs<Slider>(e)->axisY.source);
        break;
    case spriteKind:
        each(elementAs<Sprite>(e)->axisX.source);
        each(elementAs<Sprite>(e)->axisY.source);
        each(elementAs<Sprite>(e)->axisAngle.source);
        break;
    case stringKind:
        for (ModuleVar& binding : elementAs<StringElement>(e)->sources) each(binding);
        break;
    default: break;
    }
}

// A callback in the slot of the other header version, which the host never
// calls: a declaration fault.
inline bool hasMisplacedCallback(ElementHeader* e, uint32_t version)
{
    const bool v700 = version == 700;
    switch (e->kind) {
    case needleKind: {
        Needle* n = elementAs<Needle>(e);
        return v700 ? n->valueCallback != nullptr : n->valueCallback700 != nullptr;
    }
    case iconKind: {
        Icon* i = elementAs<Icon>(e);
        return v700 ? i->valueCallback != nullptr : i->valueCallback700 != nullptr;
    }
    case sliderKind: {
        Slider* s = elementAs<Slider>(e);
        return v700 ? s->axisX.valueCallback || s->axisY.valueCallback
                    : s->axisXCallback700 || s->axisYCallback700;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(e);
        return v700 ? s->axisX.valueCallback || s->axisY.valueCallback || s->axisAngle.valueCallback
                    : s->axisXCallback700 || s->axisYCallback700 || s->axisAngleCallback700;
    }
    default: return false;
    }
}

// The value callbacks of one element for its header version, in slot order;
// result(slot, value) receives what each returns.
template <class Result>
void runCallbacks(ElementHeader* e, uint32_t version, Result&& result)
{
    const bool v700 = version == 700;
    auto run610 = [&](ValueCallback callback, ModuleVar& binding, int slot) {
        if (!v700 && callback) result(slot, callback(&binding));
    };
    auto run700 = [&](ElementValueCallback callback, int slot) {
        if (v700 && callback) result(slot, callback(e));
    };
    switch (e->kind) {
    case needleKind: {
        Needle* n = elementAs<Needle>(e);
        run610(n->valueCallback, n->source, firstSlot);
        run700(n->valueCallback700, firstSlot);
        break;
    }
    case iconKind: {
        Icon* i = elementAs<Icon>(e);
        run610(i->valueCallback, i->source, firstSlot);
        run700(i->valueCallback700, firstSlot);
        break;
    }
    case sliderKind: {
        Slider* s = elementAs<Slider>(e);
        run610(s->axisX.valueCallback, s->axisX.source, firstSlot);
        run610(s->axisY.valueCallback, s->axisY.source, ySlot);
        run700(s->axisXCallback700, firstSlot);
        run700(s->axisYCallback700, ySlot);
        break;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(e);
        run610(s->axisX.valueCallback, s->axisX.source, firstSlot);
        run610(s->axisY.valueCallback, s->axisY.source, ySlot);
        run610(s->axisAngle.valueCallback, s->axisAngle.source, angleSlot);
        run700(s->axisXCallback700, firstSlot);
        run700(s->axisYCallback700, ySlot);
        run700(s->axisAngleCallback700, angleSlot);
        break;
    }
    case stringKind: {
        // The text field's callback is its record's last field in either version.
        StringElement* s = elementAs<StringElement>(e);
        if (s->valueCallback) result(firstSlot, s->valueCallback(e));
        break;
    }
    default: break;
    }
}

} // namespace walk
