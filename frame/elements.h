// Display elements: the records a gauge declares and the simulator installs,
// updates and draws.
//
// Coordinates are pixels of the gauge's background bitmap, origin top-left,
// y downwards. Needle angles are degrees growing clockwise from the needle
// bitmap's own direction (to the right), so -90 points up; sprite angles grow
// counter-clockwise. Pure black is the see-through colour of all artwork.
//
// The records are plain data initialised at build time. The simulator writes
// into the host-owned words and into the `value` of every binding, so none of
// them is const. Every field has a default so declarations name only what
// their tables give.
//
// Layout: 32-bit pointers and integers, 64-bit floats aligned to 8 inside a
// record. Where the host keeps a run of words of its own whose length the
// records leave open, the run is `hostRunWords` long, everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout32.h"
#include "panel_services.h"

constexpr int hostRunWords = 8;

// The image flag that the modules themselves set and clear: the element is
// not drawn, its children still are.
constexpr uint32_t hiddenBit = 0x40000000;

enum ElementKind : uint32_t {
    staticImageKind = 0,
    needleKind      = 1,
    stringKind      = 2,
    sliderKind      = 3,
    iconKind        = 4,
    spriteKind      = 6,
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct Extent {
    int32_t width  = 0;
    int32_t height = 0;
};

// One row of a failure list; a list ends at the first row whose key is 0.
struct FailureRecord {
    uint32_t failureKey = 0;
    uint32_t action     = 0;
};

// The binding of an element, or of one axis, to a simulator variable.
// Token 0 binds nothing and the value stays 0.
struct ModuleVar {
    uint32_t token         = 0;
    uint32_t hostWords[2]  = {};
    double   value         = 0;
    double   previousValue = 0;
};

// Version 610 callbacks receive the binding they are attached to; version 700
// callbacks receive the element itself. Both return the value shown.
using ValueCallback        = double(GAUGE_API*)(ModuleVar* binding);
using ElementValueCallback = double(GAUGE_API*)(ElementHeader* element);

// The first fifteen words of every element.
struct ElementHeader {
    uint32_t        kind            = 0;
    uint32_t        bitmapId        = 0;
    Point           position        = {};
    int32_t         hostWords[2]    = {};
    Point           offset          = {};
    GaugeHeader*    gauge           = nullptr;
    void*           hostPointer     = nullptr;
    ElementHeader** children        = nullptr;
    FailureRecord*  failures        = nullptr;
    uint32_t        imageFlags      = 0;
    uint32_t        instrumentFlags = 0;
    uint32_t        reserved        = 0;
};

// The size the host holds for an installed image; the second and third words
// of the record the host attaches to a StaticImage.
struct ImageSize {
    int32_t width  = 0;
    int32_t height = 0;
};

struct ImageRecord {
    uint32_t  hostWord = 0;
    ImageSize size     = {};
};

// Kind 0: a bitmap covering the whole gauge; the root of every gauge.
struct StaticImage {
    ElementHeader header                 = {};
    ImageRecord*  image                  = nullptr;
    uint32_t      hostWords[hostRunWords] = {};
};

// One row of a needle table: the face point the needle points at when it
// shows `value`.
struct ScalePoint {
    Point    point    = {};
    double   value    = 0;
    int32_t  hostWord = 0;
};

// Kind 1: a bitmap turned about `offset`, which stands on `position`.
struct Needle {
    ElementHeader        header                 = {};
    ModuleVar            source                 = {};
    ValueCallback        valueCallback          = nullptr;
    uint32_t             hostWords[3]           = {};
    Point                extentPoint            = {};
    ScalePoint*          scaleTable             = nullptr;
    uint32_t             scaleRowCount          = 0;
    int32_t              maxDegreesPerTick      = 0;
    uint32_t             hostRun[hostRunWords]  = {};
    ElementValueCallback valueCallback700       = nullptr;
};

// Kind 4: a bitmap chosen by a state number.
struct Icon {
    ElementHeader        header            = {};
    ModuleVar            source            = {};
    ValueCallback        valueCallback     = nullptr;
    uint32_t             hostWords[5]      = {};
    uint32_t             stateCount        = 0;
    uint32_t             hostWordsAfter[4] = {};
    ElementValueCallback valueCallback700  = nullptr;
};

// One moving axis of a slider or sprite; `scale` turns the shown value into
// pixels (sliders) or degrees (a sprite's angle).
struct Axis {
    ModuleVar     source        = {};
    ValueCallback valueCallback = nullptr;
    double        scale         = 0;
};

// Kind 3: a bitmap moved from `position` by axis value times scale.
struct Slider {
    ElementHeader        header                  = {};
    uint32_t             hostWord                = 0;
    Axis                 axisX                   = {};
    Axis                 axisY                   = {};
    uint32_t             hostRun[hostRunWords]   = {};
    ElementValueCallback axisXCallback700        = nullptr;
    ElementValueCallback axisYCallback700        = nullptr;
    uint32_t             hostRun700[hostRunWords] = {};
};

struct TextureScale {
    float x = 0;
    float y = 0;
};

// Kind 6: a texture laid with its centre on `offset` and turned behind a
// window mask laid at `position`.
struct Sprite {
    ElementHeader        header                   = {};
    Axis                 axisX                    = {};
    Axis                 axisY                    = {};
    Axis                 axisAngle                = {};
    TextureScale         textureScale             = {};
    uint32_t             textureExtra             = 0;
    uint32_t             hostRun[hostRunWords]    = {};
    ElementValueCallback axisXCallback700         = nullptr;
    ElementValueCallback axisYCallback700         = nullptr;
    ElementValueCallback axisAngleCallback700     = nullptr;
    uint32_t             hostRun700[hostRunWords] = {};
};

// Kind 2: characters the callback writes into the host's text buffer, drawn
// in a box. Colours are Windows RGB values (0x00BBGGRR).
struct StringElement {
    ElementHeader        header                    = {};
    ModuleVar            sources[3]                = {};
    uint32_t             sourceWords[3]            = {};
    char*                textBuffer                = nullptr;
    uint32_t             hostWord                  = 0;
    Extent               textSize                  = {};
    uint32_t             hostWords[2]              = {};
    uint32_t             textColor                 = 0;
    uint32_t             backColor                 = 0;
    uint32_t             highlightColor            = 0;
    uint32_t             hostRunColors[hostRunWords] = {};
    char                 fontName[32]              = {};
    int32_t              fontWeight                = 0;
    uint32_t             fontCharset               = 0;
    uint32_t             textFlags                 = 0;
    uint32_t             characterCount            = 0;
    uint32_t             hostRun[hostRunWords]     = {};
    ElementValueCallback valueCallback             = nullptr;
};

// A version 700 callback receives the element header; the kind's record
// starts with it.
template <class Kind>
Kind* elementAs(ElementHeader* element)
{
    return reinterpret_cast<Kind*>(element);
}

// The list position of an element counts along first children: 0 is the
// root, n + 1 the first child of the element at n. Returns null where the
// chain ends before the position.
ElementHeader* elementAt(ElementHeader* root, uint32_t position);
void setImageFlagsAt(ElementHeader* root, uint32_t position, uint32_t mask);
void clearImageFlagsAt(ElementHeader* root, uint32_t position, uint32_t mask);

#if defined(GAUGE_LAYOUT32_BUILD)
// The 32-bit layout is the contract with the simulator (layout32.h).
static_assert(hostRunWords == layout32::hostRunWords);

static_assert(sizeof(ElementHeader) == layout32::ElementHeader::size);
static_assert(offsetof(ElementHeader, kind)            == layout32::ElementHeader::kind);
static_assert(offsetof(ElementHeader, bitmapId)        == layout32::ElementHeader::bitmapId);
static_assert(offsetof(ElementHeader, position)        == layout32::ElementHeader::position);
static_assert(offsetof(ElementHeader, offset)          == layout32::ElementHeader::offset);
static_assert(offsetof(ElementHeader, gauge)           == layout32::ElementHeader::gauge);
static_assert(offsetof(ElementHeader, hostPointer)     == layout32::ElementHeader::hostPointer);
static_assert(offsetof(ElementHeader, children)        == layout32::ElementHeader::children);
static_assert(offsetof(ElementHeader, failures)        == layout32::ElementHeader::failures);
static_assert(offsetof(ElementHeader, imageFlags)      == layout32::ElementHeader::imageFlags);
static_assert(offsetof(ElementHeader, instrumentFlags) == layout32::ElementHeader::instrumentFlags);
static_assert(offsetof(ElementHeader, reserved)        == layout32::ElementHeader::reserved);
static_assert(sizeof(Point) == layout32::Point::size);
static_assert(offsetof(Point, y) == layout32::Point::y);

static_assert(sizeof(ModuleVar) == layout32::ModuleVar::size);
static_assert(offsetof(ModuleVar, token)         == layout32::ModuleVar::token);
static_assert(offsetof(ModuleVar, value)         == layout32::ModuleVar::value);
static_assert(offsetof(ModuleVar, previousValue) == layout32::ModuleVar::previousValue);

static_assert(sizeof(ScalePoint) == layout32::ScalePoint::size);
static_assert(offsetof(ScalePoint, point) == layout32::ScalePoint::point);
static_assert(offsetof(ScalePoint, value) == layout32::ScalePoint::value);
static_assert(sizeof(FailureRecord) == layout32::FailureRecord::size);
static_assert(offsetof(FailureRecord, action) == layout32::FailureRecord::action);
static_assert(sizeof(ImageRecord) == layout32::ImageRecord::recordSize);
static_assert(offsetof(ImageRecord, size) == layout32::ImageRecord::size);

static_assert(offsetof(StaticImage, image) == layout32::StaticImage::image);

static_assert(offsetof(Needle, source)            == layout32::Needle::source);
static_assert(offsetof(Needle, valueCallback)     == layout32::Needle::valueCallback);
static_assert(offsetof(Needle, extentPoint)       == layout32::Needle::extentPoint);
static_assert(offsetof(Needle, scaleTable)        == layout32::Needle::scaleTable);
static_assert(offsetof(Needle, scaleRowCount)     == layout32::Needle::scaleRowCount);
static_assert(offsetof(Needle, maxDegreesPerTick) == layout32::Needle::maxDegreesPerTick);
static_assert(offsetof(Needle, valueCallback700)  == layout32::Needle::valueCallback700);

static_assert(offsetof(Icon, source)           == layout32::Icon::source);
static_assert(offsetof(Icon, valueCallback)    == layout32::Icon::valueCallback);
static_assert(offsetof(Icon, stateCount)       == layout32::Icon::stateCount);
static_assert(offsetof(Icon, valueCallback700) == layout32::Icon::valueCallback700);

static_assert(sizeof(Axis) == layout32::Axis::size);
static_assert(offsetof(Axis, source)        == layout32::Axis::source);
static_assert(offsetof(Axis, valueCallback) == layout32::Axis::valueCallback);
static_assert(offsetof(Axis, scale)         == layout32::Axis::scale);

static_assert(offsetof(Slider, hostWord)         == layout32::Slider::hostWord);
static_assert(offsetof(Slider, axisX)            == layout32::Slider::axisX);
static_assert(offsetof(Slider, axisY)            == layout32::Slider::axisY);
static_assert(offsetof(Slider, axisXCallback700) == layout32::Slider::axisXCallback700);
static_assert(offsetof(Slider, axisYCallback700) == layout32::Slider::axisYCallback700);

static_assert(offsetof(Sprite, axisX)                == layout32::Sprite::axisX);
static_assert(offsetof(Sprite, axisY)                == layout32::Sprite::axisY);
static_assert(offsetof(Sprite, axisAngle)            == layout32::Sprite::axisAngle);
static_assert(offsetof(Sprite, textureScale)         == layout32::Sprite::textureScale);
static_assert(offsetof(Sprite, textureExtra)         == layout32::Sprite::textureExtra);
static_assert(offsetof(Sprite, axisXCallback700)     == layout32::Sprite::axisXCallback700);
static_assert(offsetof(Sprite, axisYCallback700)     == layout32::Sprite::axisYCallback700);
static_assert(offsetof(Sprite, axisAngleCallback700) == layout32::Sprite::axisAngleCallback700);

static_assert(offsetof(StringElement, sources)        == layout32::StringElement::sources);
static_assert(sizeof(StringElement::sources) / sizeof(ModuleVar) == layout32::StringElement::sourceCount);
static_assert(offsetof(StringElement, textBuffer)     == layout32::StringElement::textBuffer);
static_assert(offsetof(StringElement, textSize)       == layout32::StringElement::textSize);
static_assert(offsetof(StringElement, textColor)      == layout32::StringElement::textColor);
static_assert(offsetof(StringElement, backColor)      == layout32::StringElement::backColor);
static_assert(offsetof(StringElement, highlightColor) == layout32::StringElement::highlightColor);
static_assert(offsetof(StringElement, fontName)       == layout32::StringElement::fontName);
static_assert(sizeof(StringElement::fontName)         == layout32::StringElement::fontNameLength);
static_assert(offsetof(StringElement, fontWeight)     == layout32::StringElement::fontWeight);
static_assert(offsetof(StringElement, fontCharset)    == layout32::StringElement::fontCharset);
static_assert(offsetof(StringElement, textFlags)      == layout32::StringElement::textFlags);
static_assert(offsetof(StringElement, characterCount) == layout32::StringElement::characterCount);
static_assert(offsetof(StringElement, valueCallback)  == layout32::StringElement::valueCallback);
#endif
