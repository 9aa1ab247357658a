// Mouse areas: the rectangles of a gauge that respond to the pilot's pointer.
//
// A list is one parent row (the whole gauge), any number of child rows (the
// clickable areas), an end-of-parent row and an end-of-list row. A child row
// either names a key event that the simulator sends or a callback that it
// calls, when the pointer acts inside its box in a way its flags name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout32.h"
#include "panel_services.h"

enum AreaKind : uint32_t {
    endOfList   = 0,
    parentArea  = 1,
    childArea   = 2,
    endOfParent = 3,
};

// x, y, width and height in background-bitmap pixels.
struct Box {
    int32_t x      = 0;
    int32_t y      = 0;
    int32_t width  = 0;
    int32_t height = 0;
};

// The pointer position, measured from the gauge's top-left corner in the
// units of the root's installed image size.
struct PointerPosition {
    int32_t x = 0;
    int32_t y = 0;
};

using MouseCallback = int32_t(GAUGE_API*)(PointerPosition* position, uint32_t mouseFlags);

struct MouseArea {
    uint32_t      areaKind      = 0;
    Box           box           = {};
    int32_t       cursor        = 0;
    uint32_t      helpId        = 0;
    uint32_t      mouseFlags    = 0;
    uint32_t      keyEvent      = 0;
    MouseCallback mouseCallback = nullptr;
    uint32_t      hostWord      = 0;
};

// The rows around a list's child rows: the parent row first (the whole
// gauge; some name a help text), the end-of-parent and end-of-list rows last.
constexpr MouseArea parentRow(uint32_t helpId = 0) { return {.areaKind = parentArea, .cursor = -1, .helpId = helpId}; }
constexpr MouseArea endOfParentRow() { return {.areaKind = endOfParent, .cursor = -1}; }
constexpr MouseArea endOfListRow() { return {.areaKind = endOfList, .cursor = -1}; }

// Mouse flag bits the gauges use.
constexpr uint32_t clickFlag  = 0x20000000; // a click makes the area respond once
constexpr uint32_t repeatFlag = 0x00200000; // ... and again while the button is held
constexpr uint32_t dragFlag   = 0x00800000; // ... and at every move with the button held

#if defined(GAUGE_LAYOUT32_BUILD)
static_assert(sizeof(MouseArea) == layout32::MouseArea::size);
static_assert(offsetof(MouseArea, areaKind)      == layout32::MouseArea::areaKind);
static_assert(offsetof(MouseArea, box)           == layout32::MouseArea::box);
static_assert(offsetof(MouseArea, cursor)        == layout32::MouseArea::cursor);
static_assert(offsetof(MouseArea, helpId)        == layout32::MouseArea::helpId);
static_assert(offsetof(MouseArea, mouseFlags)    == layout32::MouseArea::mouseFlags);
static_assert(offsetof(MouseArea, keyEvent)      == layout32::MouseArea::keyEvent);
static_assert(offsetof(MouseArea, mouseCallback) == layout32::MouseArea::mouseCallback);
static_assert(offsetof(MouseArea, hostWord)      == layout32::MouseArea::hostWord);
static_assert(offsetof(Box, y)      == layout32::Box::y);
static_assert(offsetof(Box, width)  == layout32::Box::width);
static_assert(offsetof(Box, height) == layout32::Box::height);
#endif
