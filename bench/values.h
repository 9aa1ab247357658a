// The values the bench's API hands in and out (options, placements, log
// entries, areas, element views, layers), in a header of their own so that
// the host's rooms read them without the API itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image.h"

struct ElementHeader;

namespace bench {

class Font;

struct Options {
    // Folder of the built modules: <Module>.so with the bitmaps in <Module>/
    // natively, <Module>.gau under Windows. Empty: ../gauges beside the
    // running program.
    std::string gaugeDir = {};
    // Monospaced TrueType font for text fields; empty: see findFont (text.h).
    std::string fontPath = {};
    // The font itself, already read (the page has no files); wins over fontPath.
    std::shared_ptr<const Font> font = {};
};

// Where a gauge stands on the panel and the size it is shown at, in panel
// pixels. A width or height of 0 takes the background bitmap's side times
// `scale` (a missing height keeps the bitmap's proportions to the width).
struct Placement {
    int x = 0, y = 0;
    int width = 0, height = 0;
    double scale = 1.0;
};

// One line of the log: key events (from a mouse area or a gauge's callback),
// panel window toggles, what a mouse callback returned, failures switched.
struct LogEntry {
    enum class Kind { keyEvent, windowToggle, callbackResult, pointer, failure };
    Kind kind = Kind::keyEvent;
    uint64_t update = 0;      // updates done before it happened
    std::string gauge = {};   // Module!gauge
    uint32_t code = 0;        // key event, window, failure key; area row for pointer
    int64_t value = 0;        // event value, toggle or callback result, failure on (1) / off (0), cursor
    uint32_t helpId = 0;      // pointer: the gauge's help identifier
    bool fromCallback = false; // key event: sent by a mouse or value callback, not by an area
};
std::string format(const LogEntry& entry);

// A child mouse area as the gauge declared it.
struct AreaInfo {
    int row = 0; // row in the list, the parent row being 0
    int x = 0, y = 0, width = 0, height = 0;
    int32_t cursor = 0;
    uint32_t mouseFlags = 0, keyEvent = 0;
    bool hasCallback = false;
};

// What one element shows after the last update, in tree order.
struct ElementView {
    uint32_t kind = 0, bitmapId = 0;
    int depth = 0;
    bool hidden = false;      // hidden bit set
    uint32_t failureAction = 0; // of an active failure, 0 for none
    double angle = 0;         // needle: degrees clockwise from the bitmap's direction; sprite: counter-clockwise
    int state = 0;            // icon
    double x = 0, y = 0;      // slider and sprite displacement, background pixels
    std::string text = {};    // text field
};

// One layer of the drawing pass as the last update left it: an element that
// is drawn (neither hidden nor removed by a failure), in the order drawn,
// with what it shows, for drawing the gauge another way (perf's Cairo
// compositor). The pointers lead to the module's own element records and
// the bench's converted bitmaps, valid while the gauge stays installed.
struct Layer {
    ElementHeader* element = nullptr; // the module's record: kind, position, offset, the kind's own fields
    const Bitmap* bitmap = nullptr; // static image, needle, slider, sprite texture; icon: its state's (null: none)
    const Bitmap* mask = nullptr;   // sprite window
    double shown[3] = {};           // needle angle; slider x, y; sprite x, y, angle (as in ElementView)
    std::string_view text = {};     // text field: the characters drawn
};

} // namespace bench
