// Checks of what a module declares, and the few host actions its tests
// share, written as tables: each module's test keeps its own expected
// values and hands them over row by row.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "gauge_module.h"

// ---- mouse areas -------------------------------------------------------------

// One row of a mouse-area list, written as the module's table writes it. The
// host's own word is always 0.
struct AreaRow {
    uint32_t      areaKind   = 0;
    Box           box        = {};
    int32_t       cursor     = 0;
    uint32_t      helpId     = 0;
    uint32_t      mouseFlags = 0;
    uint32_t      keyEvent   = 0;
    MouseCallback callback   = nullptr;
};

// Every field of the list's first rows, one row of `rows` each.
void expectMouseAreas(const MouseArea* list, std::initializer_list<AreaRow> rows);

// The child row whose box holds the point, or null. A box reaches from x to
// x + width and from y to y + height, the right and bottom edges left out.
const MouseArea* areaAt(const MouseArea* list, int32_t x, int32_t y);

// What the host does with a click at (x, y): the row there is called with the
// point and its own flags. Returns what the callback returns, or nothing where
// no row holds the point or the row has no callback.
std::optional<int32_t> clickAt(const MouseArea* list, int32_t x, int32_t y);

// ---- elements ----------------------------------------------------------------

// One element of a gauge whose elements form a single chain: row i stands at
// list position i, the only child of the element of row i - 1.
struct ElementRow {
    ElementHeader* element    = nullptr;
    uint32_t       kind       = 0;
    uint32_t       bitmapId   = 0;
    Point          position   = {};
    Point          offset     = {};
    uint32_t       imageFlags = 0;
    FailureRecord* failures   = nullptr;
};

// The gauge's chain is exactly the rows' elements, from its root: each with
// the row's header fields, pointing back at the gauge, no instrument flags,
// the reserved word 0; each the only child of the one before, the last one
// childless.
void expectElementChain(GaugeHeader* gauge, std::span<const ElementRow> rows);
void expectElementChain(GaugeHeader* gauge, std::initializer_list<ElementRow> rows);

// One row of a needle's scale table.
struct ScaleRow {
    Point  point = {};
    double value = 0;
};

// The needle's table is `table`, of exactly these rows in this order.
void expectScaleTable(const Needle& needle, const ScalePoint* table, std::initializer_list<ScaleRow> rows);

// A version 610 needle as its record writes it: the binding, the inline
// callback, the extent point, the table and the turn limit.
struct NeedleRow {
    const Needle* needle            = nullptr;
    uint32_t      token             = 0;
    ValueCallback callback          = nullptr;
    Point         extentPoint       = {};
    ScalePoint*   scaleTable        = nullptr;
    uint32_t      scaleRowCount     = 0;
    int32_t       maxDegreesPerTick = 0;
};

// Each needle's fields, and the trailing version 700 slot empty.
void expectNeedles(std::initializer_list<NeedleRow> rows);

// Dial direction of a face point seen from the pivot: degrees clockwise from
// straight up, in [0, 360).
double directionOf(Point pivot, Point p);

// ---- the header, the linkage and the routines --------------------------------

struct HeaderRow {
    uint32_t       version       = 0;
    const char*    name          = nullptr;
    uint32_t       defaultSize   = 0;
    ElementHeader* root          = nullptr;
    MouseArea*     mouseAreas    = nullptr; // version 610 gauges register theirs and leave this null
    GaugeCallback  gaugeCallback = nullptr;
};

// The header's fields, its element list holding the root alone, reserved 0.
void expectHeader(const GaugeHeader& gauge, const HeaderRow& row);

// Module id 0x13, the frame's start and stop hooks (called once each), then
// these gauges in order and the null entry.
void expectLinkage(const GaugeLinkage& linkage, std::initializer_list<const GaugeHeader*> gauges);

// Installs the version 610 gauge with `parameter` on a recording host that
// holds the root's image at `size`, then kills it. The install forwards the
// parameter with the root, hands the list over with the installed size and
// registers it; the kill withdraws the list, then kills the elements; nothing
// else is called and no key event sent. Leaves the root without an image
// record, as before the install.
void expectInstallAndKill610(GaugeHeader& gauge, StaticImage& root, MouseArea* list, ImageSize size,
                             uint32_t parameter);
