// The element rules, as every host of the modules carries them out over the
// frame's records (the bench, the inspector, the contract suite, the module
// fuzzers, the Wine soak), written once: which bitmaps each element shows;
// the walk of the tree, every element before its children, the entries of a
// children list in order; and an element's update, its bindings refreshed,
// then each slot's value from the value callback of its header's version
// (version 610 callbacks get the binding, version 700 callbacks the element)
// or, without one, from the binding. Header only, with nothing but the
// records; no module includes it.
#pragma once

#include <cstdint>

#include "elements.h"

namespace rules {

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

// The values one element shows, for its header version, in slot order:
// value(slot, shown, fromCallback) with the slot's value callback's result,
// or the binding's value where the slot has no callback. A text field shows
// no value: its callback (its record's last field in either version) fills
// its text, and what it returns comes as the first slot's.
template <class Value>
void forEachValue(ElementHeader* e, uint32_t version, Value&& value)
{
    const bool v700 = version == 700;
    auto slot610 = [&](ValueCallback callback, ModuleVar& binding, int slot) {
        if (callback) value(slot, callback(&binding), true);
        else value(slot, binding.value, false);
    };
    auto slot700 = [&](ElementValueCallback callback, const ModuleVar& binding, int slot) {
        if (callback) value(slot, callback(e), true);
        else value(slot, binding.value, false);
    };
    auto axis = [&](Axis& axis, ElementValueCallback callback700, int slot) {
        if (v700) slot700(callback700, axis.source, slot);
        else slot610(axis.valueCallback, axis.source, slot);
    };
    switch (e->kind) {
    case needleKind: {
        Needle* n = elementAs<Needle>(e);
        if (v700) slot700(n->valueCallback700, n->source, firstSlot);
        else slot610(n->valueCallback, n->source, firstSlot);
        break;
    }
    case iconKind: {
        Icon* i = elementAs<Icon>(e);
        if (v700) slot700(i->valueCallback700, i->source, firstSlot);
        else slot610(i->valueCallback, i->source, firstSlot);
        break;
    }
    case sliderKind: {
        Slider* s = elementAs<Slider>(e);
        axis(s->axisX, s->axisXCallback700, firstSlot);
        axis(s->axisY, s->axisYCallback700, ySlot);
        break;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(e);
        axis(s->axisX, s->axisXCallback700, firstSlot);
        axis(s->axisY, s->axisYCallback700, ySlot);
        axis(s->axisAngle, s->axisAngleCallback700, angleSlot);
        break;
    }
    case stringKind: {
        StringElement* s = elementAs<StringElement>(e);
        if (s->valueCallback) value(firstSlot, s->valueCallback(e), true);
        break;
    }
    default: break;
    }
}

// One element's part of an update: refresh(binding) for each of its
// bindings, then its values as forEachValue hands them.
template <class Refresh, class Value>
void updateElement(ElementHeader* e, uint32_t version, Refresh&& refresh, Value&& value)
{
    forEachBinding(e, refresh);
    forEachValue(e, version, value);
}

// The value callbacks of one element for its header version, in slot order;
// result(slot, value) receives what each returns.
template <class Result>
void runCallbacks(ElementHeader* e, uint32_t version, Result&& result)
{
    forEachValue(e, version, [&](int slot, double value, bool fromCallback) {
        if (fromCallback) result(slot, value);
    });
}

} // namespace rules
