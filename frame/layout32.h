// The records as the simulator reads them in a 32-bit module: byte offsets of
// their fields and their sizes. The 32-bit build checks every record of the
// frame against these numbers; tools that read a module file as data, without
// loading it, read the records with the same numbers.
//
// Pointers are 32-bit; 64-bit floats sit on 8-byte boundaries inside a
// record. Only plain numbers here, so a reader on any platform can use them.
#pragma once

#include <cstdint>

// Builds whose records have this layout and check it: 32-bit Windows and
// 32-bit WebAssembly.
#if (defined(_WIN32) && !defined(_WIN64)) || defined(__wasm32__)
#define GAUGE_LAYOUT32_BUILD 1
#endif

namespace layout32 {

// Length of every run of host-owned words whose length the records leave open.
constexpr uint32_t hostRunWords = 8;

struct Point {
    static constexpr uint32_t x = 0, y = 4, size = 8;
};

struct FailureRecord {
    static constexpr uint32_t failureKey = 0, action = 4, size = 8;
};

struct ModuleVar {
    static constexpr uint32_t token = 0, value = 16, previousValue = 24, size = 32;
};

struct ElementHeader {
    static constexpr uint32_t kind = 0, bitmapId = 4, position = 8, offset = 24, gauge = 32, hostPointer = 36,
                              children = 40, failures = 44, imageFlags = 48, instrumentFlags = 52, reserved = 56,
                              size = 60;
};

struct ImageRecord {
    static constexpr uint32_t size = 4, recordSize = 12;
};

struct StaticImage {
    static constexpr uint32_t image = 60;
};

struct ScalePoint {
    static constexpr uint32_t point = 0, value = 8, size = 24;
};

struct Needle {
    static constexpr uint32_t source = 64, valueCallback = 96, extentPoint = 112, scaleTable = 120,
                              scaleRowCount = 124, maxDegreesPerTick = 128, valueCallback700 = 132 + 4 * hostRunWords;
};

struct Icon {
    static constexpr uint32_t source = 64, valueCallback = 96, stateCount = 120, valueCallback700 = 140;
};

struct Axis {
    static constexpr uint32_t source = 0, valueCallback = 32, scale = 40, size = 48;
};

struct Slider {
    static constexpr uint32_t hostWord = 60, axisX = 64, axisY = 112, axisXCallback700 = 160 + 4 * hostRunWords,
                              axisYCallback700 = axisXCallback700 + 4;
};

struct Sprite {
    static constexpr uint32_t axisX = 64, axisY = 112, axisAngle = 160, textureScale = 208, textureExtra = 216,
                              axisXCallback700 = 220 + 4 * hostRunWords, axisYCallback700 = axisXCallback700 + 4,
                              axisAngleCallback700 = axisXCallback700 + 8;
};

struct StringElement {
    static constexpr uint32_t sources = 64, sourceCount = 3, textBuffer = 172, textSize = 180, textColor = 196,
                              backColor = 200, highlightColor = 204, fontName = 208 + 4 * hostRunWords,
                              fontNameLength = 32, fontWeight = 240 + 4 * hostRunWords,
                              fontCharset = 244 + 4 * hostRunWords, textFlags = 248 + 4 * hostRunWords,
                              characterCount = 252 + 4 * hostRunWords, valueCallback = 256 + 8 * hostRunWords;
};

struct MouseArea {
    static constexpr uint32_t areaKind = 0, box = 4, cursor = 20, helpId = 24, mouseFlags = 28, keyEvent = 32,
                              mouseCallback = 36, hostWord = 40, size = 44;
};

struct Box {
    static constexpr uint32_t x = 0, y = 4, width = 8, height = 12;
};

struct GaugeImportEntry {
    static constexpr uint32_t groupId = 0, services = 4, size = 8;
};

// The seven service routines follow `elements`, one word each, in the order
// query, install, initialize, update, generate, draw, kill.
struct GaugeHeader {
    static constexpr uint32_t version = 0, name = 4, elements = 8, routines = 12, routineCount = 7, reserved = 40,
                              defaultSize = 44, hostWords = 48, hostWordCount = 8, mouseAreas = 80,
                              gaugeCallback = 84, size = 88, size700 = 120;
};

struct GaugeLinkage {
    static constexpr uint32_t moduleId = 0, moduleInit = 4, moduleDeinit = 8, hostWords = 12, hostWordCount = 3,
                              gauges = 24;
};

} // namespace layout32
