// The host and the driver of every module fuzzer (see module_host.h).
//
// Each fuzz input is one life of the loaded module: the records the host
// writes into and the module's own state start as at load, then the input's
// operations run one after another. Anything the module documents not to do
// (a result outside its range, a state outside its set, a key event that is
// not its own or has a value out of range, a lookup of a variable it does not
// read, a stray write into its declarations) stops the run with a message
// naming the operation, like a crash would.
#include "module_host.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "quiet_services.h"

namespace fuzz {

namespace {

// ---- reporting ----------------------------------------------------------------

std::string operation = "loading the module";

// Never returns: the abort ends the process, and the fuzzer keeps the input that led here.
// Functions such as recordSize and gaugeOfRoot rely on this, as their failing path ends without a
// return value.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "\n==fuzz== invariant broken: %s\n==fuzz== during: %s\n", what.c_str(), operation.c_str());
    // Flushed by hand because abort does not promise to write out open streams.
    std::fflush(stderr);
    std::abort();
}

std::string hex(uint32_t value)
{
    // Room for "0x", eight digits and the terminator, 11 characters at most.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// ---- what the fuzz input says ---------------------------------------------------

FuzzedDataProvider* input = nullptr;

// Values the simulator may well report: the ends of the scales, the edges of
// the 32-bit range, the special values of a double.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// The values around the 32-bit edges come in pairs: 2147483647.5 still truncates to an int32_t,
// 2147483648.0 no longer does, and likewise -2147483648.5 against -2147483649.0. A callback that
// casts before it checks the range meets both sides.
const double specialDoubles[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0, -10.0, 100.0, 179.5, 180.0, -180.0, 190.0, 350.0,
    359.0, 359.99, 360.0, 361.0, -360.0, 450.0, 243.0, 1000.0, 2560.0, -2560.0, 10000.0, 10500.0, 16383.0, 16384.0,
    29.92, 30.0, 760.0 / 25.4, 491.67, 600.0, 707.0, 1e-310, -1e-310, std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::epsilon(), 2147483647.0, 2147483647.5, 2147483648.0, -2147483648.0,
    -2147483648.5, -2147483649.0, 4294967295.0, 4294967296.0, 9.2233720368547758e18, -9.2233720368547758e18, 1e19,
    1e300, -1e300, inf, -inf, nan, -nan, std::bit_cast<double>(0x7FF0000000000001ull),
    std::bit_cast<double>(0xFFF8000000001234ull)};

double anyDouble()
{
    // Five equally likely draws, two of them from the table. Once the input is used up each draw
    // yields its lowest value, so the answer is then specialDoubles[0], 0.0.
    switch (input->ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
    case 1: return specialDoubles[input->ConsumeIntegralInRange<size_t>(0, std::size(specialDoubles) - 1)];
    // Any bit pattern at all, so NaN payloads, infinities and subnormals turn up here too.
    case 2: return std::bit_cast<double>(input->ConsumeIntegral<uint64_t>());
    case 3: return input->ConsumeFloatingPointInRange<double>(-20000.0, 20000.0);
    // Quarters of an int32_t: exact fractions from -536870912 to just under 536870912.
    default: return static_cast<double>(input->ConsumeIntegral<int32_t>()) / 4;
    }
}

// The last one has no negative; anyInt negates the others.
const int32_t specialInts[] = {0,    1,     -1,     2,          24,         25,          59,          60,
                               87,   95,    99,     100,        118,        119,         120,         124,
                               125,  150,   238,    300,        365,        1000,        65535,       131072,
                               0x7FFFFFFE,  0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF - 1};

int32_t anyInt()
{
    switch (input->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return specialInts[input->ConsumeIntegralInRange<size_t>(0, std::size(specialInts) - 1)];
    case 1: return input->ConsumeIntegralInRange<int32_t>(-50, 700);
    case 2: return -specialInts[input->ConsumeIntegralInRange<size_t>(0, std::size(specialInts) - 2)];
    default: return input->ConsumeIntegral<int32_t>();
    }
}

// Half the words are anyInt's values reinterpreted as unsigned, so -1 arrives as 0xFFFFFFFF; the
// rest are plain 32-bit draws.
uint32_t anyWord()
{
    return input->ConsumeBool() ? static_cast<uint32_t>(anyInt()) : input->ConsumeIntegral<uint32_t>();
}

// ---- the module as the host sees it ---------------------------------------------------

struct GaugeState {
    // Points into the module's own data, as do areas and tree; the host owns none of them.
    GaugeHeader* header = nullptr;
    MouseArea*   areas  = nullptr; // from the header (700) or from install (610)
    ImageRecord  image  = {};      // what install attaches
    ImageSize    displaySize = {100, 100};
    // Installs not yet matched by a kill. The image and the text buffers are detached when it
    // drops back to 0.
    int          installs    = 0;
    bool         registered  = false;
    std::vector<ElementHeader*> tree; // parent first
};

// Filled by load and not grown afterwards. elementsInstall hands the address of a gauge's image to
// the module, so a later push_back that reallocates would leave that pointer dangling.
std::vector<GaugeState> gauges;
// Every element of every gauge, with its header's version and its flags as declared.
struct KnownElement {
    ElementHeader* element       = nullptr;
    uint32_t       version       = 0;
    // Taken in load before any module routine has run, so checkAfterOperation compares against the
    // declaration and not against a changed state.
    uint32_t       declaredFlags = 0;
};
std::vector<KnownElement> elements;
std::vector<uint32_t> tokens;                    // every token bound or looked up

// Byte images of what the host writes into (restored at the start of every
// input) and of what nobody may write (compared after every operation).
struct Region {
    void*                      address = nullptr;
    size_t                     size    = 0;
    std::vector<unsigned char> bytes;
    std::string                name;
};
std::vector<Region> writable;
// A new table in the module that must stay constant needs its own entry from load, otherwise a
// stray write into it goes unnoticed.
std::vector<Region> declarations;

Region snapshot(void* address, size_t size, std::string name)
{
    auto* begin = static_cast<unsigned char*>(address);
    // The inner braces pick the vector's iterator constructor, so bytes is a copy of the whole
    // range and later writes at the address do not reach it.
    return {address, size, {begin, begin + size}, std::move(name)};
}

// The header alone does not cover the fields each kind adds after it, such as a string's
// textBuffer. A snapshot of the wrong size would leave those fields unrestored, so a new element
// kind needs a case here.
size_t recordSize(ElementHeader* element)
{
    switch (element->kind) {
    case staticImageKind: return sizeof(StaticImage);
    case needleKind: return sizeof(Needle);
    case stringKind: return sizeof(StringElement);
    case sliderKind: return sizeof(Slider);
    case iconKind: return sizeof(Icon);
    case spriteKind: return sizeof(Sprite);
    default: fail("element of unknown kind " + std::to_string(element->kind));
    }
}

// Tells which gauge a service call is for by the address of the root element. The result is never
// null, so callers use it unchecked.
GaugeState* gaugeOfRoot(ElementHeader* root)
{
    for (GaugeState& g : gauges) {
        if (rootOf(g.header) == root) return &g;
    }
    fail("a panel service was handed an element that is no gauge's root");
}

GaugeState* gaugeOfHeader(GaugeHeader* header)
{
    for (GaugeState& g : gauges) {
        if (g.header == header) return &g;
    }
    fail("a panel service was handed a header that is no gauge of the module");
}

// The elements of a tree, parent first; a cycle or a runaway tree is a fault.
void collect(ElementHeader* element, uint32_t version, std::set<ElementHeader*>& seen, std::vector<ElementHeader*>& out)
{
    if (element == nullptr) fail("a null element in a tree");
    // Inserting before the children are visited is what ends a cycle: the second arrival at an
    // element fails here instead of recursing on.
    if (!seen.insert(element).second) fail("an element is reachable twice");
    // The 256th distinct element already fails, so an accepted tree has at most 255.
    if (seen.size() >= 256) fail("an element tree without end");
    out.push_back(element);
    // The child list is an array of pointers closed by a null; an element without children may
    // have no array at all.
    if (element->children) {
        for (ElementHeader** child = element->children; *child; ++child) collect(*child, version, seen, out);
    }
}

std::vector<ElementHeader*> treeOf(GaugeHeader* header)
{
    std::set<ElementHeader*> seen;
    std::vector<ElementHeader*> out;
    collect(rootOf(header), header->version, seen, out);
    return out;
}

// Counts the rows including the end row, so two areas and their end give 3 and a snapshot of that
// many rows covers the terminator too. At most 63 rows may come before the end row, which bounds
// the walk over a list that lacks one.
size_t mouseListLength(MouseArea* list)
{
    if (list == nullptr) fail("no mouse-area list");
    size_t rows = 0;
    while (list[rows].areaKind != endOfList) {
        ++rows;
        if (rows >= 64) fail("a mouse-area list without its end row");
    }
    return rows + 1;
}

// ---- the stand-in panel services ----------------------------------------------------------

std::map<uint32_t, double> variables; // what the simulator reports, by token

// Says which kind of call into the module is running. The services read it to refuse what is not
// allowed there: key events and window toggles pass only while clicking, and lookups are recorded
// only in a gauge callback.
enum class Context { outside, updating, clicking, gaugeCallback, lifecycle };
Context context = Context::outside;

// Emptied before every single mouse callback, so its size is the number of events one call sent.
std::vector<SentKeyEvent> keyEventsOfClick;
std::vector<std::pair<uint32_t, double>> lookupsOfCall;
int windowToggles = 0;
// What the host last answered to a toggle; click expects a callback that passes the answer on to
// return exactly this.
int32_t lastWindowToggleResult = 0;

// Owns the buffers that the string elements point to. An entry may go only when the element's
// textBuffer is cleared or restored along with it.
std::map<StringElement*, std::unique_ptr<char[]>> textBuffers;

const Rules* rules = nullptr;

void refresh(ModuleVar& binding)
{
    // Token 0 marks a binding without a variable, whose value stays as it is. A token not reported
    // yet is created in the map here and reads 0.0.
    if (binding.token != 0) binding.value = variables[binding.token];
}

// Finds the rule by element and slot, and the first matching row decides. A callback without a row
// is a failure as well, so each callback added to the module needs a row in its rules.
void checkResult(ElementHeader* element, int slot, double result)
{
    for (const ResultRow& row : rules->results) {
        if (row.element != element || row.slot != slot) continue;
        const std::string problem = row.rule(element, result);
        if (!problem.empty()) {
            fail("value callback of element " + hex(element->bitmapId) + " slot " + std::to_string(slot) + ": " +
                 problem + " (" + row.why + ")");
        }
        return;
    }
    fail("no rule for the value callback of element " + hex(element->bitmapId) + " slot " + std::to_string(slot));
}

// One element at an update: its bindings refreshed, then the callbacks of its
// header's version. A callback in the other version's slot is a fault: the
// host would never call it.
void updateElement(ElementHeader* e, uint32_t version)
{
    if (rules::hasMisplacedCallback(e, version)) {
        fail("element " + hex(e->bitmapId) + " declares a callback its header version never calls");
    }
    // Must come before the callbacks, which would otherwise compute from the values of the
    // previous update.
    rules::forEachBinding(e, refresh);
    rules::runCallbacks(e, version, [&](int slot, double value) { checkResult(e, slot, value); });
    if (e->kind == stringKind) {
        StringElement* s = elementAs<StringElement>(e);
        // The scan stops at characterCount + 1, the full size of the buffer, so it never reads
        // past it. With 8 characters declared, a full text gives 8 and passes; 9 means that none
        // of the 9 bytes is a terminator.
        if (s->textBuffer && strnlen(s->textBuffer, s->characterCount + 1) > s->characterCount) {
            fail("the text of element " + hex(e->bitmapId) + " is not terminated within its " +
                 std::to_string(s->characterCount) + " characters");
        }
    }
}

// Here and in the next three services the lookup is made only for its check that the root belongs
// to a gauge.
void GAUGE_API elementsQuery(ElementHeader* root) { gaugeOfRoot(root); }
void GAUGE_API elementsInitialize(ElementHeader* root) { gaugeOfRoot(root); }
void GAUGE_API elementsGenerate(ElementHeader* root, uint32_t) { gaugeOfRoot(root); }
void GAUGE_API elementsPlot(ElementHeader* root) { gaugeOfRoot(root); }

// A second instance of a gauge shares the first one's records: the image
// record is attached again at the size the gauge is shown at, the text
// buffers stay.
void GAUGE_API elementsInstall(ElementHeader* root, uint32_t)
{
    GaugeState* g = gaugeOfRoot(root);
    ++g->installs;
    g->image.size = g->displaySize;
    // Writes into the module's own record. The pointer is taken back by elementsKill, by resize
    // now and then, and by the restore in freshStart.
    elementAs<StaticImage>(root)->image = &g->image;
    // Text buffers of exactly the declared length plus the terminator,
    // filled with something that is not a terminator.
    for (ElementHeader* e : g->tree) {
        if (e->kind != stringKind) continue;
        StringElement* s = elementAs<StringElement>(e);
        auto& buffer = textBuffers[s];
        // The map lookup above makes an empty entry for a new element. A filled one means that an
        // earlier install still holds, and its text must survive.
        if (buffer) continue;
        buffer = std::make_unique<char[]>(s->characterCount + 1);
        // Without the filling, zeroed memory would pass for a terminated text even if the callback
        // wrote no terminator.
        std::memset(buffer.get(), '#', s->characterCount + 1);
        s->textBuffer = buffer.get();
    }
}

void GAUGE_API elementsUpdate(ElementHeader* root)
{
    GaugeState* g = gaugeOfRoot(root);
    // The update may run inside another operation: in a placement the context goes from lifecycle
    // to updating and back. Setting it to outside at the end would lose the outer one.
    const Context outer = context;
    context = Context::updating;
    for (ElementHeader* e : g->tree) updateElement(e, g->header->version);
    context = outer;
}

void GAUGE_API elementsKill(ElementHeader* root)
{
    GaugeState* g = gaugeOfRoot(root);
    // A kill without an install is ignored. After two installs the first kill only counts down to
    // 1, and the second reaches 0 and detaches.
    if (g->installs == 0 || --g->installs > 0) return;
    elementAs<StaticImage>(root)->image = nullptr;
    for (ElementHeader* e : g->tree) {
        if (e->kind != stringKind) continue;
        StringElement* s = elementAs<StringElement>(e);
        // The pointer is cleared along with the erase, which frees the buffer it refers to.
        s->textBuffer = nullptr;
        textBuffers.erase(s);
    }
}

void GAUGE_API mouseAreasInstall(MouseArea* list, GaugeHeader* header, ImageSize* size)
{
    GaugeState* g = gaugeOfHeader(header);
    if (header->version != 610) fail("a version 700 gauge installs mouse areas itself");
    // Compares addresses, not contents: a copy of the size with equal numbers fails too.
    if (size != backgroundSize(rootOf(header))) {
        fail("install hands over a size that is not the root image's");
    }
    // Called only for its failures, a missing list or one without an end row; the length is not
    // needed.
    mouseListLength(list);
    // The first install of a version 610 gauge sets the list during load, and every later one must
    // hand over the same. freshStart keeps it, so this holds across inputs.
    if (g->areas != nullptr && g->areas != list) fail("install hands over another mouse-area list");
    g->areas = list;
}

void GAUGE_API mouseAreasRegister(MouseArea* list, GaugeHeader* header)
{
    GaugeState* g = gaugeOfHeader(header);
    if (list != g->areas) fail("registers a list it did not install");
    g->registered = true;
}

void GAUGE_API mouseAreasUnregister(MouseArea* list, GaugeHeader* header)
{
    GaugeState* g = gaugeOfHeader(header);
    // Unlike registering, this passes while no list is known yet.
    if (g->areas != nullptr && list != g->areas) fail("unregisters a list it did not install");
    g->registered = false;
}

int32_t GAUGE_API panelWindowToggle(uint32_t window)
{
    if (context != Context::clicking) fail("panel window toggled outside a click");
    bool known = false;
    for (uint32_t w : rules->windows) known = known || w == window;
    if (!known) fail("toggles panel window " + std::to_string(window) + ", not one of its own");
    ++windowToggles;
    // Either 1 or any value at all, so a callback that returns a constant instead of the host's
    // answer shows up in click.
    lastWindowToggleResult = input->ConsumeBool() ? input->ConsumeIntegral<int32_t>() : 1;
    return lastWindowToggleResult;
}

int32_t GAUGE_API sendKeyEvent(uint32_t event, uint32_t value)
{
    if (context != Context::clicking) fail("key event " + hex(event) + " sent outside a click");
    for (const KeyEventRow& row : rules->keyEvents) {
        if (row.event != event) continue;
        // Both ends of the range are allowed. Only events that pass are recorded, so click counts
        // valid ones.
        if (value < row.lowest || value > row.highest) {
            fail("key event " + hex(event) + " with value " + std::to_string(value) + ", outside " +
                 std::to_string(row.lowest) + ".." + std::to_string(row.highest));
        }
        keyEventsOfClick.push_back({event, value});
        // An arbitrary answer: the value click expects from the callback does not depend on it.
        return input->ConsumeIntegral<int32_t>();
    }
    fail("sends key event " + hex(event) + ", not one of its own");
}

void GAUGE_API lookupVariable(ModuleVar* variable)
{
    if (variable == nullptr) fail("looks up a null variable");
    bool known = false;
    for (uint32_t t : rules->lookupTokens) known = known || t == variable->token;
    if (!known) fail("looks up token " + std::to_string(variable->token) + ", which it does not read");
    // An answer drawn at random is not stored in variables, so two lookups of one token in the
    // same call may disagree.
    const double answer = input->ConsumeBool() ? anyDouble() : variables[variable->token];
    variable->value = answer;
    // Value callbacks look variables up too, at every update; only a gauge
    // callback's lookups are kept, for its rule.
    if (context == Context::gaugeCallback) lookupsOfCall.push_back({variable->token, answer});
}

// Begins as the quiet services; load then replaces the entries whose use is checked here.
PanelServices table = quietServices();

// ---- the checks after every operation ----------------------------------------------------------

void checkAfterOperation()
{
    for (const KnownElement& k : elements) {
        const uint32_t flags = k.element->imageFlags;
        // The hidden bit is masked out on both sides, so it alone may differ from the declaration;
        // the next test forbids even that for any version but 700.
        if ((flags & ~hiddenBit) != (k.declaredFlags & ~hiddenBit)) {
            fail("image flags of element " + hex(k.element->bitmapId) + " changed beyond the hidden bit");
        }
        if (k.version != 700 && (flags & hiddenBit) != 0) {
            fail("a version 610 element " + hex(k.element->bitmapId) + " is hidden");
        }
    }
    for (const Region& r : declarations) {
        if (std::memcmp(r.address, r.bytes.data(), r.size) != 0) fail("declared data changed: " + r.name);
    }
    const std::string problem = rules->state();
    if (!problem.empty()) fail("module state: " + problem);
}

// ---- the operations -----------------------------------------------------------------------------

GaugeState& anyGauge() { return gauges[input->ConsumeIntegralInRange<size_t>(0, gauges.size() - 1)]; }

void setVariable()
{
    // Seven times in eight a token the module uses, otherwise any number, which the module should
    // simply not notice.
    const uint32_t token = input->ConsumeIntegralInRange<int>(0, 7) != 0
                               ? tokens[input->ConsumeIntegralInRange<size_t>(0, tokens.size() - 1)]
                               : input->ConsumeIntegral<uint32_t>();
    const double value = anyDouble();
    operation = "token " + std::to_string(token) + " reported as " + describe(value);
    variables[token] = value;
}

void update()
{
    GaugeState& g = anyGauge();
    operation = std::string("update of ") + g.header->name;
    // Goes through the gauge's own routine rather than straight to elementsUpdate, so the module's
    // code is part of what is tested.
    g.header->routines.update();
}

PointerPosition anyPosition(const MouseArea& area)
{
    switch (input->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: // inside the box as declared
        // A width of 10 gives offsets 0 to 9. An empty or negative size is raised to offset 0,
        // because the draw aborts when its upper end lies below its lower one.
        return {area.box.x + input->ConsumeIntegralInRange<int32_t>(0, std::max(area.box.width - 1, 0)),
                area.box.y + input->ConsumeIntegralInRange<int32_t>(0, std::max(area.box.height - 1, 0))};
    case 1: // near the gauge
        return {input->ConsumeIntegralInRange<int32_t>(-200, 800), input->ConsumeIntegralInRange<int32_t>(-200, 800)};
    default: return {anyInt(), anyInt()};
    }
}

void click()
{
    GaugeState& g = anyGauge();
    if (g.areas == nullptr) return;
    std::vector<MouseArea*> rows;
    for (MouseArea* a = g.areas; a->areaKind != endOfList; ++a) {
        // Only child areas with a callback can be clicked; the other rows are passed over.
        if (a->areaKind == childArea && a->mouseCallback) rows.push_back(a);
    }
    if (rows.empty()) return;
    MouseArea& area = *rows[input->ConsumeIntegralInRange<size_t>(0, rows.size() - 1)];
    PointerPosition at = anyPosition(area);
    const uint32_t flags = input->ConsumeBool() ? area.mouseFlags : anyWord();
    // A press, then as many repeats or drag moves as the input asks for.
    const int repeats = input->ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < repeats; ++i) {
        operation = std::string("click on ") + g.header->name + " at (" + std::to_string(at.x) + ", " +
                    std::to_string(at.y) + "), flags " + hex(flags) + ", image " +
                    std::to_string(g.image.size.width) + " x " + std::to_string(g.image.size.height) +
                    (elementAs<StaticImage>(rootOf(g.header))->image ? "" : " (none attached)");
        const ClickRow* row = nullptr;
        for (const ClickRow& r : rules->clicks) {
            if (r.callback == area.mouseCallback) row = &r;
        }
        if (row == nullptr) fail("no rule for a mouse callback");
        // Cleared for every repeat, so the limits on key events and toggles apply to one callback
        // and not to the whole drag.
        keyEventsOfClick.clear();
        windowToggles = 0;
        // Runs right before the callback, as the counterpart of after(), which judges the outcome
        // of the same call.
        row->before();
        context = Context::clicking;
        // The callback gets a pointer to at, so a copy is needed to notice a write through it.
        const PointerPosition handed = at;
        const int32_t result = area.mouseCallback(&at, flags);
        context = Context::outside;
        if (at.x != handed.x || at.y != handed.y) fail("a mouse callback writes into the pointer position");
        const int32_t expected = row->returnsWindowToggle ? lastWindowToggleResult : row->result;
        // Tested before the result: without a toggle in this call, lastWindowToggleResult would be
        // left from an earlier one and the comparison would mean nothing.
        if (row->returnsWindowToggle && windowToggles != 1) {
            fail("the window callback toggles no window, or two");
        }
        if (result != expected) {
            fail("mouse callback returns " + std::to_string(result) + ", documented " + std::to_string(expected));
        }
        const int sent = static_cast<int>(keyEventsOfClick.size());
        if (sent < row->fewestKeyEvents || sent > row->mostKeyEvents) {
            fail("one click sent " + std::to_string(sent) + " key events");
        }
        const std::string problem = row->after(at, keyEventsOfClick);
        if (!problem.empty()) fail(problem);
        checkAfterOperation();
        // Added in 64 bits and then clamped, as at.y may already be at the end of its range:
        // 2147483647 plus 40 would overflow an int32_t, and here it stays 2147483647.
        const int64_t dragged = int64_t{at.y} + input->ConsumeIntegralInRange<int32_t>(-40, 40);
        at.y = static_cast<int32_t>(std::clamp<int64_t>(dragged, INT32_MIN, INT32_MAX));
    }
}

void resize()
{
    GaugeState& g = anyGauge();
    g.displaySize = {anyInt(), anyInt()};
    g.image.size = g.displaySize; // a shown gauge takes its new size at once
    operation = std::string("showing ") + g.header->name + " at " + std::to_string(g.displaySize.width) + " x " +
                std::to_string(g.displaySize.height);
    if (input->ConsumeIntegralInRange<int>(0, 7) == 0) {
        // Lasts until the next install attaches the record again, so updates and clicks in between
        // run without an image.
        elementAs<StaticImage>(rootOf(g.header))->image = nullptr; // the host holds no image record
        operation += ", no image record";
    }
}

void lifecycle()
{
    GaugeState& g = anyGauge();
    const ServiceRoutines& r = g.header->routines;
    const uint32_t argument = anyWord();
    context = Context::lifecycle;
    // The routines are drawn in no particular order, so a kill may come first and installs may
    // pile up. The services count installs for this reason.
    switch (input->ConsumeIntegralInRange<int>(0, 6)) {
    case 0: operation = std::string("install of ") + g.header->name; r.install(argument); break;
    case 1: operation = std::string("kill of ") + g.header->name; r.kill(); break;
    case 2: operation = std::string("draw of ") + g.header->name; r.draw(); break;
    case 3: operation = std::string("generate of ") + g.header->name; r.generate(argument); break;
    case 4: operation = std::string("initialize of ") + g.header->name; r.initialize(); break;
    case 5: operation = std::string("query of ") + g.header->name; r.query(); break;
    default: // a whole placement: install, a few cycles, kill
        operation = std::string("placement of ") + g.header->name;
        r.install(argument);
        r.initialize();
        r.update();
        r.draw();
        r.kill();
        break;
    }
    context = Context::outside;
}

std::vector<uint32_t> flagsByPosition(GaugeHeader* header)
{
    std::vector<uint32_t> flags;
    // Positions are read upward from 0 up to the first one without an element, 64 at the most.
    for (uint32_t p = 0; p < 64; ++p) {
        ElementHeader* e = elementAt(rootOf(header), p);
        if (!e) break;
        flags.push_back(e->imageFlags);
    }
    return flags;
}

void gaugeCallback()
{
    GaugeState& g = anyGauge();
    if (g.header->version != 700 || g.header->gaugeCallback == nullptr) return;
    const uint32_t serviceId = input->ConsumeBool() ? 6 : anyWord();
    const uint32_t extra = anyWord();
    operation = std::string("gauge callback of ") + g.header->name + ", service " + std::to_string(serviceId);
    // The flags are copied before the call and again after it, so the rule can tell what this one
    // call showed or hid.
    GaugeCallbackCall call = {.gauge = g.header, .serviceId = serviceId, .flagsBefore = flagsByPosition(g.header)};
    lookupsOfCall.clear();
    context = Context::gaugeCallback;
    g.header->gaugeCallback(g.header, serviceId, extra);
    context = Context::outside;
    // Copied only now, after the callback has made its lookups.
    call.lookups = lookupsOfCall;
    call.flagsAfter = flagsByPosition(g.header);
    const std::string problem = rules->gaugeCallback(call);
    if (!problem.empty()) fail(problem);
}

// ---- loading and each fuzz input's fresh start -------------------------------------------------

bool load()
{
    rules = &moduleRules();
    table.elementsQuery        = elementsQuery;
    table.elementsInstall      = elementsInstall;
    table.elementsInitialize   = elementsInitialize;
    table.elementsUpdate       = elementsUpdate;
    table.elementsGenerate     = elementsGenerate;
    table.elementsPlot         = elementsPlot;
    table.elementsKill         = elementsKill;
    table.mouseAreasInstall    = mouseAreasInstall;
    table.mouseAreasRegister   = mouseAreasRegister;
    table.mouseAreasUnregister = mouseAreasUnregister;
    table.panelWindowToggle    = panelWindowToggle;
    table.sendKeyEvent         = sendKeyEvent;
    table.lookupVariable       = lookupVariable;
    if (ImportTable[0].groupId != 0xF) fail("ImportTable does not ask for group 0xF");
    // Has to be in place before the version 610 gauges are installed below, since their routines
    // call the services through it.
    ImportTable[0].services = &table;

    // The set drops duplicates and keeps the tokens sorted, so the same input bytes pick the same
    // token on every run.
    std::set<uint32_t> tokenSet(rules->lookupTokens.begin(), rules->lookupTokens.end());
    for (int i = 0; i < 3 && Linkage.gauges[i]; ++i) {
        GaugeHeader* header = Linkage.gauges[i];
        gauges.push_back({.header = header,
                          .areas  = header->version == 700 ? header->mouseAreas : nullptr,
                          .tree   = treeOf(header)});
        for (ElementHeader* e : gauges.back().tree) {
            elements.push_back({.element = e, .version = header->version, .declaredFlags = e->imageFlags});
            // Taken before any routine of the module runs; this is the state every input starts
            // from.
            writable.push_back(snapshot(e, recordSize(e), "element " + hex(e->bitmapId)));
            rules::forEachBinding(e, [&](const ModuleVar& v) {
                if (v.token) tokenSet.insert(v.token);
            });
            if (e->kind == needleKind) {
                Needle* n = elementAs<Needle>(e);
                if (n->scaleTable) {
                    declarations.push_back(snapshot(n->scaleTable, n->scaleRowCount * sizeof(ScalePoint),
                                                    "scale table of " + hex(e->bitmapId)));
                }
            }
            if (e->failures) {
                size_t rows = 0;
                while (e->failures[rows].failureKey != 0 && rows < 64) ++rows;
                // One more than the counted rows, to take in the closing row with key 0: two
                // failures give three records.
                declarations.push_back(
                    snapshot(e->failures, (rows + 1) * sizeof(FailureRecord), "failures of " + hex(e->bitmapId)));
            }
        }
    }
    if (gauges.empty()) fail("Linkage lists no gauge");
    tokens.assign(tokenSet.begin(), tokenSet.end());
    // setVariable draws an index up to size() - 1, which would wrap around for an empty list.
    if (tokens.empty()) tokens.push_back(0);

    // A version 610 gauge names its mouse areas only when installed.
    FuzzedDataProvider none(nullptr, 0);
    // Services that run during the installs below may draw from the input, and there is none yet.
    // An empty provider answers every draw with its lowest value, whereas the null pointer would
    // crash.
    input = &none;
    for (GaugeState& g : gauges) {
        if (g.header->version == 610) {
            g.header->routines.install(0);
            g.header->routines.kill();
            if (g.areas == nullptr) fail(std::string(g.header->name) + ": install registers no mouse areas");
        }
    }
    // A separate pass, because the mouse areas of a version 610 gauge are known only after the
    // installs above.
    for (GaugeState& g : gauges) {
        const size_t headerSize = g.header->version == 700 ? sizeof(GaugeHeader700) : sizeof(GaugeHeader);
        declarations.push_back(snapshot(g.header, headerSize, std::string("header of ") + g.header->name));
        declarations.push_back(snapshot(g.areas, mouseListLength(g.areas) * sizeof(MouseArea),
                                        std::string("mouse areas of ") + g.header->name));
    }
    declarations.push_back(snapshot(&Linkage, sizeof Linkage, "Linkage"));
    input = nullptr;
    return true;
}

// Everything the host keeps between operations goes back to how it was
// before the first input, so that no input sees another's traces and a long
// run's memory stays flat.
void freshStart()
{
    // Frees the buffers while the elements may still point to them; the restore of the records
    // below puts the declared pointers back before any module code runs.
    textBuffers.clear();
    keyEventsOfClick.clear();
    lookupsOfCall.clear();
    windowToggles = 0;
    lastWindowToggleResult = 0;
    for (Region& r : writable) std::memcpy(r.address, r.bytes.data(), r.size);
    for (GaugeState& g : gauges) {
        // Only what an input can change is reset; header, areas and tree were found by load and
        // stay.
        g.image = {};
        g.displaySize = {100, 100};
        g.installs = 0;
        g.registered = false;
    }
    variables.clear();
    context = Context::outside;
    rules->reset();
    ImportTable[0].services = &table;
}

} // namespace
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz;
    // A static local, so the module is loaded at the first input only and later ones start from
    // its snapshots.
    static const bool loaded = load();
    (void)loaded;
    freshStart();
    FuzzedDataProvider provider(data, size);
    input = &provider;
    operation = "the module as loaded";
    // Checked before the first operation, so a fault in the fresh state is not blamed on one.
    checkAfterOperation();
    // Ends when the bytes are used up or after 4096 operations, which bounds the time for a long
    // input. An operation that runs out halfway still finishes, on the lowest values.
    for (int step = 0; step < 4096 && provider.remaining_bytes() > 0; ++step) {
        // Of ten draws, two each go to variables, updates, clicks and gauge callbacks, and one
        // each to resizing and the lifecycle.
        switch (provider.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1: setVariable(); break;
        case 2:
        case 3: update(); break;
        case 4:
        case 5: click(); break;
        case 6: resize(); break;
        case 7: lifecycle(); break;
        default: gaugeCallback(); break;
        }
        // click already checks after each repeat; this covers the other operations and a click
        // that returned early.
        checkAfterOperation();
    }
    // The provider is local to this call, so the pointer must not outlive it.
    input = nullptr;
    return 0;
}
