// Installing a gauge's elements and the update pass: the host's side of the
// element rules.
//
// Install walks the tree from the root, each element before its children,
// the entries of a children list in list order, each child's whole subtree
// before the next (depth first); that order is kept for every update and
// drawing. It loads and converts every bitmap an element can show (the rule
// is element_rules.h's: a version 610 icon state k shows bitmapId + 3k;
// a version 700 icon has the one bitmap bitmapId; a sprite's window mask is
// bitmapId + 3 in version 610 and bitmapId + 1 in version 700), attaches the root's image record, whose
// size is the gauge's displayed size, and provides each text field's buffer.
//
// Update visits the elements in tree order. For each it refreshes the
// bindings (a binding with token 0 is left as it is), then takes each slot's
// value by the element rules (element_rules.h): the value callback, version
// 610 with the binding, version 700 with the element, or without one the
// binding's value. What each kind makes of the shown value:
//   needle   the angle (needle.h), turned at most maxDegreesPerTick per update
//            from the previous update's angle; the first update places it;
//   icon     the state: the value truncated toward zero and held to
//            0 .. stateCount - 1;
//   slider   displacement value times scale, per axis, in background pixels;
//   sprite   displacement per axis and angle value times scale, in degrees.
// A value that is not finite, or whose result is not, leaves the element
// showing what it showed last (at first: angle, state and displacement 0).
//
// Failures (switched on by the bench's user): an element whose failure list
// names an active failure key shows the effect of the first such row's
// action. Action 1 freezes it: it keeps showing what it showed when the
// failure came on. Action 2 zeroes it: it shows the value 0. Any other action
// removes it from the picture (its children are still drawn). Its callbacks
// run as usual in every case, so the elements below it get their data.
#include <algorithm>
#include <cstring>

#include "element_pass.h"
#include "error.h"
#include "trig.h"
#include "element_rules.h"

namespace bench::detail {
namespace {

constexpr size_t maxElements = 1024;
constexpr size_t maxChildren = 256;
constexpr uint32_t maxStates = 256;
constexpr uint32_t maxTableRows = 1024;
constexpr int maxFailureRows = 64;
constexpr int maxSide = 16384;
constexpr size_t minTextCapacity = 256, maxTextCapacity = 4096;
constexpr double maxTextHeight = 512; // pixels; taller boxes get letters of this height

bool finite(double v) { return v - v == 0; }

int roundedSide(double side) { return static_cast<int>(floorExact(side + 0.5)); }

// Every element in tree order, with its depth.
void walkTree(Instance& instance)
{
    struct Pending {
        ElementHeader* element;
        int depth;
    };
    std::vector<Pending> stack = {{instance.root, 0}};
    std::set<ElementHeader*> seen;
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        if (!seen.insert(p.element).second)
            throw Error(instance.label() + ": an element is reached twice in the element tree");
        if (seen.size() > maxElements) throw Error(instance.label() + ": more than 1024 elements");
        instance.elements.push_back({.element = p.element, .depth = p.depth});
        if (!p.element->children) continue;
        size_t count = 0;
        while (p.element->children[count]) {
            if (++count > maxChildren) throw Error(instance.label() + ": a children list of more than 256 elements");
        }
        for (size_t k = count; k-- > 0;) stack.push_back({p.element->children[k], p.depth + 1});
    }
}

void readFailures(ElementState& s)
{
    const FailureRecord* rows = s.element->failures;
    for (int k = 0; rows && k < maxFailureRows && rows[k].failureKey != 0; ++k) s.failures.push_back(rows[k]);
}

void installElement(Instance& instance, ElementState& s)
{
    LoadedModule& module = *instance.module;
    ElementHeader* e = s.element;
    const uint32_t version = instance.header->version;
    readFailures(s);
    switch (e->kind) {
    case staticImageKind:
    case sliderKind: s.bitmap = &module.bitmap(e->bitmapId); break;
    case needleKind: {
        s.bitmap = &module.bitmap(e->bitmapId);
        const Needle* n = elementAs<Needle>(e);
        if (n->scaleTable && n->scaleRowCount > 0) {
            if (n->scaleRowCount > maxTableRows)
                throw Error(instance.label() + ": a needle table of " + std::to_string(n->scaleRowCount) + " rows");
            for (uint32_t r = 0; r < n->scaleRowCount; ++r) {
                const ScalePoint& row = n->scaleTable[r];
                s.table.push_back({double(row.point.x), double(row.point.y), row.value});
            }
            s.tableAngles = tableAngles(e->position.x, e->position.y, s.table);
        }
        break;
    }
    case iconKind: {
        const uint32_t states = std::max<uint32_t>(elementAs<Icon>(e)->stateCount, 1);
        if (states > maxStates)
            throw Error(instance.label() + ": an icon of " + std::to_string(states) + " states");
        for (uint32_t k = 0; k < rules::iconBitmapCount(states, version); ++k)
            s.states.push_back(&module.bitmap(rules::iconStateBitmap(e->bitmapId, k)));
        break;
    }
    case spriteKind:
        s.bitmap = &module.bitmap(e->bitmapId);
        s.mask = &module.bitmap(rules::spriteMaskBitmap(e->bitmapId, version));
        break;
    case stringKind: {
        const StringElement* t = elementAs<StringElement>(e);
        s.textCapacity = std::clamp<size_t>(size_t(t->characterCount) + 1, minTextCapacity, maxTextCapacity);
        s.text = std::make_unique<char[]>(s.textCapacity);
        break;
    }
    default: throw Error(instance.label() + ": an element of unknown kind " + std::to_string(e->kind));
    }
}

// The displayed size: the placement's, or the background bitmap's times the scale.
void sizeGauge(Instance& i)
{
    const Placement& p = i.placement;
    if (!(p.scale > 0 && p.scale <= 64)) throw Error(i.label() + ": scale must lie above 0 and at most 64");
    i.width = p.width > 0 ? p.width : roundedSide(i.bitmapWidth * p.scale);
    i.height = p.height > 0   ? p.height
               : p.width > 0 ? roundedSide(double(i.bitmapHeight) * i.width / i.bitmapWidth)
                             : roundedSide(i.bitmapHeight * p.scale);
    i.width = std::max(i.width, 1);
    i.height = std::max(i.height, 1);
    if (i.width > maxSide || i.height > maxSide)
        throw Error(i.label() + ": shown at " + std::to_string(i.width) + " x " + std::to_string(i.height) +
                    ", more than 16384 pixels a side");
    checkPictureSize(i.width, i.height, i.label() + ": a gauge");
}

void refresh(Host& host, ModuleVar& binding)
{
    if (binding.token != 0) binding.value = host.variables.get(binding.token);
}

uint32_t failureAction(const Host& host, const ElementState& s)
{
    for (const FailureRecord& f : s.failures)
        if (host.activeFailures.count(f.failureKey)) return f.action;
    return 0;
}

// A shown value through the failure's action; false when the element is frozen.
bool throughFailure(const ElementState& s, double& value)
{
    if (s.failureAction == 1) return false;
    if (s.failureAction == 2) value = 0;
    return true;
}

void showNeedle(ElementState& s, const Needle& n, double value)
{
    if (!throughFailure(s, value) || !finite(value)) return;
    const double target = s.table.empty() ? value : angleOnTable(s.table, s.tableAngles, value);
    if (!finite(target)) return;
    s.shown[0] = s.hasShown ? limitTurn(s.shown[0], target, n.maxDegreesPerTick) : target;
    s.hasShown = true;
}

void showIcon(ElementState& s, double value)
{
    if (!throughFailure(s, value) || !finite(value)) return;
    const int32_t state = truncateToInt32(value);
    const int32_t last = static_cast<int32_t>(std::max<uint32_t>(elementAs<Icon>(s.element)->stateCount, 1)) - 1;
    s.shown[0] = state < 0 ? 0 : state > last ? last : state;
    s.hasShown = true;
}

void showAxis(ElementState& s, int axis, double value, double scale)
{
    if (!throughFailure(s, value)) return;
    const double shown = value * scale;
    if (finite(shown)) s.shown[axis] = shown;
    s.hasShown = true;
}

// The scale of a slider's or sprite's axis, by slot.
double axisScale(ElementHeader* e, int slot)
{
    if (e->kind == sliderKind) {
        const Slider& s = *elementAs<Slider>(e);
        return slot == rules::firstSlot ? s.axisX.scale : s.axisY.scale;
    }
    const Sprite& s = *elementAs<Sprite>(e);
    return slot == rules::firstSlot ? s.axisX.scale : slot == rules::ySlot ? s.axisY.scale : s.axisAngle.scale;
}

void updateElement(Instance& instance, ElementState& s)
{
    Host& host = *instance.host;
    ElementHeader* e = s.element;
    s.failureAction = failureAction(host, s);
    rules::updateElement(
        e, instance.header->version, [&](ModuleVar& binding) { refresh(host, binding); },
        [&](int slot, double value, bool) {
            switch (e->kind) {
            case needleKind: showNeedle(s, *elementAs<Needle>(e), value); break;
            case iconKind: showIcon(s, value); break;
            case sliderKind:
            case spriteKind: showAxis(s, slot, value, axisScale(e, slot)); break;
            default: break; // a text field's callback has filled its text
            }
        });
    if (e->kind == stringKind) s.text[s.textCapacity - 1] = '\0';
}

} // namespace

void installElements(Instance& i)
{
    releaseElements(i);
    const uint32_t version = i.header->version;
    if (version != 610 && version != 700)
        throw Error(i.label() + ": header version " + std::to_string(version) + "; the bench knows 610 and 700");
    if (i.root->kind != staticImageKind) throw Error(i.label() + ": the root element is not a static image");
    walkTree(i);
    for (ElementState& s : i.elements) installElement(i, s);
    const Bitmap& background = *i.elements[0].bitmap;
    i.bitmapWidth = background.width;
    i.bitmapHeight = background.height;
    sizeGauge(i);
    for (ElementState& s : i.elements) {
        if (s.element->kind != stringKind) continue;
        const double pixelHeight = elementAs<StringElement>(s.element)->textSize.height * i.scaleY();
        if (pixelHeight >= 1) s.glyphs = rasteriseGlyphs(i.host->textFont(), std::min(pixelHeight, maxTextHeight));
    }
    i.imageRecord = {.hostWord = 0, .size = {i.width, i.height}};
    i.installed = true;
    attachRecords(i);
}

void releaseElements(Instance& i)
{
    StaticImage* root = elementAs<StaticImage>(i.root);
    if (root->image == &i.imageRecord) root->image = nullptr;
    for (ElementState& s : i.elements) {
        if (s.element->kind == stringKind && elementAs<StringElement>(s.element)->textBuffer == s.text.get())
            elementAs<StringElement>(s.element)->textBuffer = nullptr;
    }
    i.elements.clear();
    i.installed = false;
}

void attachRecords(Instance& i)
{
    if (!i.installed) return;
    elementAs<StaticImage>(i.root)->image = &i.imageRecord;
    for (ElementState& s : i.elements)
        if (s.element->kind == stringKind) elementAs<StringElement>(s.element)->textBuffer = s.text.get();
}

void updateElements(Instance& i)
{
    for (ElementState& s : i.elements) updateElement(i, s);
}

} // namespace bench::detail
