// The text listing of a gauge: its header, the element tree in the order it
// is updated and drawn, and its mouse areas (gauge-bench list).
#include <algorithm>
#include <charconv>

#include "element_pass.h"
#include "host.h"
#include "mouse.h"
#include "words.h"

namespace bench {
namespace {

using detail::boundedName;
using detail::Instance;

// A kind outside the known six is listed as "unknown" and does not stop the listing;
// describeElement then gives it the common part of the line and no details of its own.
const char* kindName(uint32_t kind)
{
    switch (kind) {
    case staticImageKind: return "static image";
    case needleKind: return "needle";
    case stringKind: return "text field";
    case sliderKind: return "slider";
    case iconKind: return "icon";
    case spriteKind: return "sprite";
    default: return "unknown";
    }
}

// Token 0 stands for an element without a variable. A token that nameOf gives no name for is still
// listed, by its number alone.
std::string token(uint32_t t)
{
    if (t == 0) return "no variable";
    const std::string name = nameOf(t);
    return "token " + std::to_string(t) + (name.empty() ? "" : " (" + name + ")");
}

// Without a precision, to_chars writes the shortest digits that read back as the same double,
// whatever the locale: 0.1 gives "0.1", where std::to_string would give "0.100000". The longest
// such text is far shorter than the buffer.
std::string number(double v)
{
    char b[64];
    auto [end, ec] = std::to_chars(b, b + sizeof b, v);
    return ec == std::errc() ? std::string(b, end) : "?";
}

// Builds the line in three steps: what all kinds share, what the element's kind adds, then its
// failures. The kind decides which record the element is cast to, so a case may read only its own
// type's fields. The caller adds the line break.
std::string describeElement(const Instance& i, const detail::ElementState& s)
{
    ElementHeader* e = s.element;
    // The header version decides which callback field is meaningful: needles, icons, sliders and
    // sprites have a separate one for version 700, so the other must not be consulted.
    const bool v700 = i.header->version == 700;
    // Two spaces per level, plus two to set the tree in from its heading: depth 0 gives 2 spaces,
    // depth 2 gives 6.
    std::string line = std::string(2 * s.depth + 2, ' ') + kindName(e->kind);
    if (e->kind != stringKind) line += ' ' + hexText(e->bitmapId);
    line += " at (" + std::to_string(e->position.x) + ", " + std::to_string(e->position.y) + ")";
    if (e->kind == needleKind || e->kind == spriteKind)
        line += " offset (" + std::to_string(e->offset.x) + ", " + std::to_string(e->offset.y) + ")";
    line += ", flags " + hexText(e->imageFlags);
    auto callback = [&](bool present) { return std::string(present ? ", callback" : ""); };
    switch (e->kind) {
    case needleKind: {
        const Needle* n = elementAs<Needle>(e);
        line += ", " + token(n->source.token) + callback(v700 ? n->valueCallback700 != nullptr : n->valueCallback != nullptr);
        // The rows counted are those the host keeps in the element's state, not read from the
        // module's record here.
        line += s.table.empty() ? ", no table" : ", table of " + std::to_string(s.table.size()) + " rows";
        if (n->maxDegreesPerTick > 0) line += ", at most " + std::to_string(n->maxDegreesPerTick) + " degrees per update";
        break;
    }
    case iconKind: {
        const Icon* c = elementAs<Icon>(e);
        line += ", " + token(c->source.token) + callback(v700 ? c->valueCallback700 != nullptr : c->valueCallback != nullptr);
        // A count of 0 is listed as one state.
        line += ", " + std::to_string(std::max<uint32_t>(c->stateCount, 1)) + " state(s)";
        break;
    }
    case sliderKind: {
        const Slider* sl = elementAs<Slider>(e);
        // For version 700 the two callbacks sit in the slider itself; otherwise each sits in its
        // axis record.
        line += ", x: " + token(sl->axisX.source.token) + " scale " + number(sl->axisX.scale) +
                callback(v700 ? sl->axisXCallback700 != nullptr : sl->axisX.valueCallback != nullptr);
        line += ", y: " + token(sl->axisY.source.token) + " scale " + number(sl->axisY.scale) +
                callback(v700 ? sl->axisYCallback700 != nullptr : sl->axisY.valueCallback != nullptr);
        break;
    }
    case spriteKind: {
        const Sprite* sp = elementAs<Sprite>(e);
        // The mask has no field of its own here; its number follows from the sprite's bitmap.
        // Bitmap 0x20 has mask 0x21 under version 700 and 0x23 under any other.
        line += ", mask " + hexText(e->bitmapId + (v700 ? 1 : 3));
        line += ", angle: " + token(sp->axisAngle.source.token) + " scale " + number(sp->axisAngle.scale) +
                callback(v700 ? sp->axisAngleCallback700 != nullptr : sp->axisAngle.valueCallback != nullptr);
        break;
    }
    case stringKind: {
        const StringElement* t = elementAs<StringElement>(e);
        // boundedName turns a null font name into an empty one and stops after 256 bytes, so a
        // name without an end cannot run on. The callback is the same field in every version.
        line += ", box " + std::to_string(t->textSize.width) + " x " + std::to_string(t->textSize.height) + ", \"" +
                boundedName(t->fontName) + "\", " + std::to_string(t->characterCount) + " characters, format " +
                hexText(t->textFlags) + callback(t->valueCallback != nullptr);
        break;
    }
    default: break;
    }
    // Lists each failure record the element has, active or not.
    for (const FailureRecord& f : s.failures)
        line += ", failure " + std::to_string(f.failureKey) + " action " + std::to_string(f.action);
    return line;
}

} // namespace

// Only reads the instance. The elements are stored with each parent before its children, so one
// pass over them with describeElement's indentation shows the tree without recursion.
std::string detail::describeInstance(const Instance& i)
{
    std::string text = "gauge \"" + i.gaugeName + "\" of " + i.module->name + ": header version " +
                       std::to_string(i.header->version) + ", default size " + std::to_string(i.header->defaultSize) +
                       ", background " + std::to_string(i.bitmapWidth) + " x " + std::to_string(i.bitmapHeight) +
                       ", shown at " + std::to_string(i.width) + " x " + std::to_string(i.height) + "\n";
    text += "elements, in the order they are updated and drawn:\n";
    for (const detail::ElementState& s : i.elements) text += describeElement(i, s) + "\n";
    text += "mouse areas (help " + hexText(i.helpId) + "):";
    if (i.childAreas.empty()) text += " none respond";
    text += "\n";
    for (const AreaInfo& a : areasOf(i)) {
        text += "  row " + std::to_string(a.row) + ": box (" + std::to_string(a.x) + ", " + std::to_string(a.y) +
                ", " + std::to_string(a.width) + ", " + std::to_string(a.height) + "), cursor " +
                std::to_string(a.cursor) + ", flags " + hexText(a.mouseFlags);
        // Key event 0 means the area sends none, so it is left out.
        if (a.keyEvent) text += ", key event " + hexText(a.keyEvent);
        if (a.hasCallback) text += ", callback";
        text += "\n";
    }
    return text;
}

} // namespace bench
