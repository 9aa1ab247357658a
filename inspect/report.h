// What a gauge module holds, as plain facts: its gauges with their element
// trees and mouse areas, its bitmaps, version strings and imports. The same
// model is filled from a file read as data (inspect.h) and, in the tests,
// from a module loaded natively, so the two can be compared.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gau {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// A routine or callback slot: whether something is attached and, in a file,
// where it points (the address is no fact of the module and is never compared).
struct Callback {
    bool     attached = false;
    uint32_t rva      = 0;
};

// A variable binding (an element's source, or one axis of a slider or sprite).
struct Binding {
    std::string           role     = {}; // "source", "x", "y", "angle", "text 1".."text 3"
    uint32_t              token    = 0;
    std::optional<double> scale    = {};
    Callback              callback = {};
};

struct ScaleRow {
    Point  point = {};
    double value = 0;
};

struct FailureRow {
    uint32_t key    = 0;
    uint32_t action = 0;
};

struct NeedleFacts {
    Point                 extentPoint       = {};
    uint32_t              scaleRowCount     = 0;
    int32_t               maxDegreesPerTick = 0;
    bool                  hasScaleTable     = false;
    std::vector<ScaleRow> scale             = {};
};

struct SpriteFacts {
    float    textureScaleX = 0;
    float    textureScaleY = 0;
    uint32_t textureExtra  = 0;
};

struct TextFacts {
    int32_t     width          = 0;
    int32_t     height         = 0;
    uint32_t    textColor      = 0;
    uint32_t    backColor      = 0;
    uint32_t    highlightColor = 0;
    std::string fontName       = {};
    int32_t     fontWeight     = 0;
    uint32_t    fontCharset    = 0;
    uint32_t    textFlags      = 0;
    uint32_t    characterCount = 0;
};

struct Element {
    uint32_t kind            = 0;
    uint32_t bitmapId        = 0;
    Point    position        = {};
    Point    offset          = {};
    uint32_t imageFlags      = 0;
    uint32_t instrumentFlags = 0;
    bool     ownedByGauge    = true; // its `gauge` field names the header it hangs under

    bool                    hasFailures      = false;
    std::vector<FailureRow> failures         = {};   // up to the end row
    uint32_t                failureEndAction = 0;

    std::vector<Binding>       bindings   = {};
    std::optional<NeedleFacts> needle     = {};
    std::optional<uint32_t>    stateCount = {}; // icons
    std::optional<SpriteFacts> sprite     = {};
    std::optional<TextFacts>   text       = {};

    std::vector<uint32_t> bitmaps  = {}; // every bitmap it shows: its own, further icon states, a sprite's mask
    std::vector<Element>  children = {};
};

struct MouseRow {
    uint32_t areaKind   = 0;
    int32_t  x          = 0;
    int32_t  y          = 0;
    int32_t  width      = 0;
    int32_t  height     = 0;
    int32_t  cursor     = 0;
    uint32_t helpId     = 0;
    uint32_t mouseFlags = 0;
    uint32_t keyEvent   = 0;
    Callback callback   = {};
    uint32_t hostWord   = 0;
    // A row of a kind the inspector does not know (not 0 to 3): its eleven
    // words as they stand; the fields above are left as they are, unread.
    std::vector<uint32_t> words = {};
};

// Whether the inspector knows what the words of a mouse-area row of this kind mean.
inline bool knownAreaKind(uint32_t kind) { return kind <= 3; }

// Where a gauge's mouse-area list came from.
enum class AreaSource {
    none,      // not found
    header,    // named by the header (version 700, or any version whose header names one)
    install,   // header names none: found in the data and referenced by the gauge's install routine
    onlyList,  // header names none: found in the data, the one list of the module no other gauge claims
    registered // version 610: what install registered when the module ran (loaded natively)
};

// How much a problem matters.
enum class Rank {
    error, // the module will not load, or the simulator crashes or reads past its records when it uses it
    note,  // the module works in the simulator, but something in it is unusual
};

struct Problem {
    Rank        rank = Rank::error;
    std::string text = {};
    bool operator==(const Problem&) const = default;
};

struct Gauge {
    uint32_t    headerRva         = 0;
    uint32_t    version           = 0;
    std::string name              = {};
    uint32_t    defaultSize       = 0;
    uint32_t    reserved          = 0;
    bool        hostWordsZero     = true;
    Callback    routines[7]       = {};   // query, install, initialize, update, generate, draw, kill
    Callback    gaugeCallback     = {};
    uint32_t    elementListLength = 0; // entries before the end of the header's element list

    std::optional<Element> root             = {};
    uint32_t               backgroundBitmap = 0;
    std::optional<Point>   backgroundSize   = {}; // width, height of the root's bitmap

    AreaSource            areaSource  = AreaSource::none;
    uint32_t              areaListRva = 0;
    std::vector<MouseRow> mouseAreas  = {};
};

struct BitmapInfo {
    uint32_t id           = 0;
    int32_t  width        = 0;
    int32_t  height       = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t bytes        = 0;
};

struct ImportEntry {
    uint32_t groupId     = 0;
    bool     servicesSet = false;
};

struct SectionInfo {
    std::string name            = {};
    uint32_t    rva             = 0;
    uint32_t    virtualSize     = 0;
    uint32_t    rawSize         = 0;
    uint32_t    characteristics = 0;
};

struct ModuleReport {
    std::string file  = {};
    std::string error = {}; // set when the file could not be read as a module at all

    // The file itself (not known when a module is loaded natively).
    uint16_t                                                      machine            = 0;
    bool                                                          dll                = false;
    uint16_t                                                      dllCharacteristics = 0;
    uint32_t                                                      imageBase          = 0;
    std::vector<SectionInfo>                                      sections           = {};
    std::vector<std::string>                                      exports            = {};
    std::vector<std::pair<std::string, std::vector<std::string>>> imports            = {};
    std::optional<std::string>                                    fileVersion        = {};
    std::optional<std::string>                                    productVersion     = {};
    std::map<std::string, std::string>                            versionStrings     = {};

    std::vector<BitmapInfo> bitmaps = {};

    // Linkage and ImportTable.
    bool                     hasLinkage           = false;
    uint32_t                 moduleId             = 0;
    Callback                 moduleInit           = {};
    Callback                 moduleDeinit         = {};
    bool                     linkageHostWordsZero = true;
    std::vector<ImportEntry> importTable          = {};
    std::vector<Gauge>       gauges               = {};

    // Well-formed mouse-area lists in the data that no gauge could be given.
    std::vector<std::vector<MouseRow>> unattributedAreaLists = {};

    std::vector<std::string> notes    = {}; // what the inspector did with this file: what it read how, what it left unread
    std::vector<Problem>     problems = {}; // what is wrong or unusual in the module, and where, each ranked
};

// "error" or "note".
std::string rankName(Rank rank);

// The bitmaps an element shows, as the host picks them: its own, the further
// states of an icon of any version but 700 (id + 3 x state), a sprite's window
// mask (id + 1 in version 700, id + 3 in any other); none for the text field.
std::vector<uint32_t> bitmapsShown(const Element& element, uint32_t version);

// Kind names as the records call them ("Needle"), or "kind 5".
std::string kindName(uint32_t kind);

} // namespace gau
