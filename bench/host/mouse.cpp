// Mouse areas and the pointer: the host's side of the mouse rules.
//
// A gauge's areas are the child rows of its list, read when version 610's
// install hands the list over (they respond from mouseAreasRegister until
// mouseAreasUnregister) or, in version 700, from the header when the gauge is
// installed (they respond until it is killed). The parent row's helpId is
// the gauge's help identifier.
//
// Boxes are in background pixels and scale with the gauge: a box (x, y,
// width, height) covers the displayed pixels whose position, turned back
// into background pixels, lies in x <= px < x + width and y <= py <
// y + height (right and bottom edges excluded). The first child row in list
// order whose box holds the point takes it.
//
// Pointer actions and the mouse flags they answer to:
//   press    an area with 0x20000000 responds once, with those flags;
//   hold     while the button stays down and the pointer over the pressed
//            area, an area with 0x00200000 responds again once per update
//            (from the update after the press), with flags 0x00200000;
//   move     while the button stays down, an area with 0x00800000 responds at
//            every move, with flags 0x00800000, wherever the pointer is (the
//            pressed area keeps the pointer until release).
// Responding: an area with a key event makes the bench send it with value 0;
// an area with a mouse callback is called with the pointer position
// (displayed pixels of the gauge, the units of the root's image record) and
// the flags, and what it returns is logged; an area with both does both.
// Cursor shapes and help identifiers are reported (log, listing), not drawn.
#include "services.h"
#include "mouse.h"

namespace bench::detail {
namespace {

constexpr int maxAreaRows = 256;

bool contains(const Instance& i, const MouseArea& area, int x, int y)
{
    // x / scale in [box.x, box.x + box.width), in whole numbers: box.x * W <= x * w < (box.x + box.width) * W.
    const int64_t w = i.bitmapWidth, h = i.bitmapHeight, W = i.width, H = i.height;
    const int64_t px = int64_t(x) * w, py = int64_t(y) * h;
    const Box& b = area.box;
    return px >= int64_t(b.x) * W && px < (int64_t(b.x) + b.width) * W && py >= int64_t(b.y) * H &&
           py < (int64_t(b.y) + b.height) * H;
}

bool respond(Host& host, Instance& instance, int area, int x, int y, uint32_t flags)
{
    MouseArea& a = *instance.childAreas[area];
    if (!(a.mouseFlags & flags)) return false;
    if (a.keyEvent != 0) host.keyEvent(instance, a.keyEvent, 0, false);
    if (a.mouseCallback) {
        int32_t result = 0;
        callInto(instance, [&] {
            PointerPosition position{x, y};
            result = a.mouseCallback(&position, flags);
        });
        host.log.push_back({.kind = LogEntry::Kind::callbackResult, .update = host.updates, .gauge = instance.label(),
                            .code = uint32_t(instance.childRows[area]), .value = result});
    }
    return true;
}

} // namespace

void readMouseAreas(Instance& i, MouseArea* list)
{
    i.areaList = list;
    i.childAreas.clear();
    i.childRows.clear();
    i.helpId = 0;
    i.areasActive = false;
    for (int row = 0; list && row < maxAreaRows && list[row].areaKind != endOfList; ++row) {
        if (list[row].areaKind == parentArea && row == 0) i.helpId = list[row].helpId;
        if (list[row].areaKind == childArea) {
            i.childAreas.push_back(&list[row]);
            i.childRows.push_back(row);
        }
    }
}

int areaAt(const Instance& i, int x, int y)
{
    if (!i.areasActive) return -1;
    for (size_t k = 0; k < i.childAreas.size(); ++k)
        if (contains(i, *i.childAreas[k], x, y)) return static_cast<int>(k);
    return -1;
}

std::vector<AreaInfo> areasOf(const Instance& instance)
{
    std::vector<AreaInfo> areas;
    for (size_t k = 0; k < instance.childAreas.size(); ++k) {
        const MouseArea& a = *instance.childAreas[k];
        areas.push_back({.row = instance.childRows[k], .x = a.box.x, .y = a.box.y, .width = a.box.width,
                         .height = a.box.height, .cursor = a.cursor, .mouseFlags = a.mouseFlags,
                         .keyEvent = a.keyEvent, .hasCallback = a.mouseCallback != nullptr});
    }
    return areas;
}

bool pointerPress(Host& host, Instance& instance, int x, int y)
{
    if (host.pointer.down) pointerRelease(host);
    const int area = areaAt(instance, x, y);
    host.pointer = {.down = true, .instance = &instance, .area = area, .x = x, .y = y};
    host.log.push_back({.kind = LogEntry::Kind::pointer, .update = host.updates, .gauge = instance.label(),
                        .code = uint32_t(area >= 0 ? instance.childRows[area] : 0),
                        .value = area >= 0 ? instance.childAreas[area]->cursor : -1, .helpId = instance.helpId});
    return area >= 0 && respond(host, instance, area, x, y, clickFlag);
}

bool pointerMove(Host& host, int x, int y)
{
    Pointer& p = host.pointer;
    if (!p.down || !p.instance) return false;
    p.x = x;
    p.y = y;
    return p.area >= 0 && p.instance->areasActive && respond(host, *p.instance, p.area, x, y, dragFlag);
}

void pointerRelease(Host& host) { host.pointer = {}; }

void pointerRepeat(Host& host)
{
    Pointer& p = host.pointer;
    if (!p.down || p.area < 0 || !p.instance || !p.instance->areasActive) return;
    if (areaAt(*p.instance, p.x, p.y) != p.area) return;
    respond(host, *p.instance, p.area, p.x, p.y, repeatFlag);
}

} // namespace bench::detail
