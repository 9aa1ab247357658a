// The drawing pass: the tree in the order install walked it, each element
// drawn over everything drawn before it, so children lie over their parents
// and later list entries over earlier ones. An element with the hidden bit
// 0x40000000 is not drawn, nor one a failure has removed; their children
// are. The low image-flag bits are not read: pure black is see-through in
// every element.
//
//   static image  its bitmap at its position;
//   icon          version 610: the bitmap of its state (bitmapId + 3 x state);
//                 version 700: its one bitmap in state 0, nothing in any other
//                 state; an icon of one state shows its bitmap in every state;
//   needle        its bitmap turned about `offset`, which stands on `position`;
//   slider        its bitmap at position + displacement;
//   sprite        its texture (scaled by textureScale, centred on offset +
//                 displacement, turned counter-clockwise) through its window
//                 mask laid at `position`; textureExtra is not read;
//   text field    the buffer's text, at most characterCount characters (all
//                 up to the terminating NUL when characterCount is 0), in the
//                 box at `position` of size textSize, its font's line height
//                 being the box height, laid out by textFlags (text.h); the
//                 face is always the bench's monospaced font, fontWeight,
//                 fontCharset (code page 1252 is used) and highlightColor are
//                 not read.
//
// Layers that have kept their looks for a few draws are drawn from kept
// pictures of their runs (layer_cache.cpp), with the same pixels.
#include <cstring>

#include "element_pass.h"

namespace bench::detail {

bool plotted(const ElementState& s)
{
    if (s.element->imageFlags & hiddenBit) return false;
    return s.failureAction == 0 || s.failureAction == 1 || s.failureAction == 2;
}

const Bitmap* iconBitmap(const Instance& instance, const ElementState& s)
{
    const size_t state = static_cast<size_t>(s.shown[0]); // held to 0 .. stateCount - 1 at update
    if (instance.header->version == 700) return state == 0 ? s.states[0] : nullptr;
    return s.states[state < s.states.size() ? state : 0];
}

namespace {

// The characters a text field shows.
std::string_view shownText(const ElementState& s)
{
    const StringElement* t = elementAs<StringElement>(s.element);
    size_t length = strnlen(s.text.get(), s.textCapacity);
    if (t->characterCount != 0 && length > t->characterCount) length = t->characterCount;
    return {s.text.get(), length};
}

} // namespace

Layer layerOf(const Instance& instance, const ElementState& s)
{
    ElementHeader* e = s.element;
    Layer layer{.element = e, .bitmap = e->kind == iconKind ? iconBitmap(instance, s) : s.bitmap, .mask = s.mask,
                .shown = {s.shown[0], s.shown[1], s.shown[2]}};
    if (e->kind == stringKind && s.text) layer.text = shownText(s);
    return layer;
}

void plotElement(const Instance& instance, const ElementState& s, const Surface& surface)
{
    const ElementHeader* e = s.element;
    switch (e->kind) {
    case staticImageKind: blit(surface, *s.bitmap, e->position.x, e->position.y); break;
    case iconKind:
        if (const Bitmap* bitmap = iconBitmap(instance, s)) blit(surface, *bitmap, e->position.x, e->position.y);
        break;
    case needleKind:
        rotatedBlit(surface, *s.bitmap, e->offset.x, e->offset.y, e->position.x, e->position.y, s.shown[0]);
        break;
    case sliderKind: blit(surface, *s.bitmap, e->position.x + s.shown[0], e->position.y + s.shown[1]); break;
    case spriteKind: {
        const Sprite* sprite = elementAs<Sprite>(s.element);
        maskedSprite(surface, *s.bitmap, *s.mask, e->position.x, e->position.y, e->offset.x + s.shown[0],
                     e->offset.y + s.shown[1], s.shown[2], sprite->textureScale.x, sprite->textureScale.y);
        break;
    }
    case stringKind: {
        if (!s.glyphs) break;
        const StringElement* t = elementAs<StringElement>(s.element);
        drawText(surface, *s.glyphs, shownText(s), e->position.x, e->position.y, t->textSize.width,
                 t->textSize.height, t->textFlags, t->textColor, t->backColor);
        break;
    }
    default: break;
    }
}

void plotElements(Instance& instance, const Surface& surface)
{
    if (plotThroughCache(instance, surface)) return;
    for (const ElementState& s : instance.elements)
        if (plotted(s)) plotElement(instance, s, surface);
}

std::vector<Layer> layersOf(const Instance& instance)
{
    std::vector<Layer> layers;
    for (const ElementState& s : instance.elements)
        if (plotted(s)) layers.push_back(layerOf(instance, s));
    return layers;
}

void drawLayers(const Instance& i, Image& picture)
{
    const Surface surface = {.target = &picture, .originX = i.placement.x, .originY = i.placement.y,
                             .width = i.width, .height = i.height, .scaleX = i.scaleX(), .scaleY = i.scaleY()};
    for (const ElementState& s : i.elements)
        if (plotted(s)) plotElement(i, s, surface);
}

} // namespace bench::detail
