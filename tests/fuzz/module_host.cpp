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

namespace fuzz {

// ---- rules' building blocks -------------------------------------------------

std::string describe(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (bits 0x%016llX)", value,
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
    return text;
}

bool sameValue(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

double bindingValue(ElementHeader* element, int slot)
{
    switch (element->kind) {
    case needleKind: return elementAs<Needle>(element)->source.value;
    case iconKind: return elementAs<Icon>(element)->source.value;
    case stringKind: return elementAs<StringElement>(element)->sources[0].value;
    case sliderKind: {
        Slider* s = elementAs<Slider>(element);
        return slot == axisYSlot ? s->axisY.source.value : s->axisX.source.value;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(element);
        return slot == axisAngleSlot ? s->axisAngle.source.value
             : slot == axisYSlot     ? s->axisY.source.value
                                     : s->axisX.source.value;
    }
    default: return 0;
    }
}

ResultRule within(double lowest, double highest)
{
    return [=](ElementHeader*, double result) -> std::string {
        if (std::isfinite(result) && result >= lowest && result <= highest) return "";
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, "%.17g .. %.17g", lowest, highest);
        return "result " + describe(result) + " is not a finite number within " + bounds;
    };
}

ResultRule wholeWithin(double lowest, double highest)
{
    return [=](ElementHeader* element, double result) -> std::string {
        std::string problem = within(lowest, highest)(element, result);
        if (problem.empty() && result != std::trunc(result)) problem = "result " + describe(result) + " is not whole";
        return problem;
    };
}

ResultRule equals(std::function<double(ElementHeader*)> formula)
{
    return [formula = std::move(formula)](ElementHeader* element, double result) -> std::string {
        const double expected = formula(element);
        if (sameValue(result, expected)) return "";
        return "result " + describe(result) + ", documented " + describe(expected);
    };
}

ResultRule both(ResultRule first, ResultRule second)
{
    return [=](ElementHeader* element, double result) -> std::string {
        std::string problem = first(element, result);
        return problem.empty() ? second(element, result) : problem;
    };
}

namespace {

// ---- reporting ----------------------------------------------------------------

std::string operation = "loading the module";

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "\n==fuzz== invariant broken: %s\n==fuzz== during: %s\n", what.c_str(), operation.c_str());
    std::fflush(stderr);
    std::abort();
}

void require(bool ok, const std::string& what)
{
    if (!ok) fail(what);
}

std::string hex(uint32_t value)
{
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
    switch (input->ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
    case 1: return specialDoubles[input->ConsumeIntegralInRange<size_t>(0, std::size(specialDoubles) - 1)];
    case 2: return std::bit_cast<double>(input->ConsumeIntegral<uint64_t>());
    case 3: return input->ConsumeFloatingPointInRange<double>(-20000.0, 20000.0);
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

uint32_t anyWord()
{
    return input->ConsumeBool() ? static_cast<uint32_t>(anyInt()) : input->ConsumeIntegral<uint32_t>();
}

// ---- the module as the host sees it ---------------------------------------------------

struct GaugeState {
    GaugeHeader* header = nullptr;
    MouseArea*   areas  = nullptr; // from the header (700) or from install (610)
    ImageRecord  image  = {};      // what install attaches
    ImageSize    displaySize = {100, 100};
    int          installs    = 0;
    bool         registered  = false;
};

std::vector<GaugeState> gauges;
std::vector<ElementHeader*> elements;            // every element of every gauge
std::map<ElementHeader*, uint32_t> versionOf;    // the header version each element belongs to
std::map<ElementHeader*, uint32_t> declaredFlags; // imageFlags as declared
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
std::vector<Region> declarations;

Region snapshot(void* address, size_t size, std::string name)
{
    auto* begin = static_cast<unsigned char*>(address);
    return {address, size, {begin, begin + size}, std::move(name)};
}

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
    require(element != nullptr, "a null element in a tree");
    require(seen.insert(element).second, "an element is reachable twice");
    require(seen.size() < 256, "an element tree without end");
    out.push_back(element);
    versionOf[element] = version;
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

size_t mouseListLength(MouseArea* list)
{
    require(list != nullptr, "no mouse-area list");
    size_t rows = 0;
    while (list[rows].areaKind != endOfList) {
        ++rows;
        require(rows < 64, "a mouse-area list without its end row");
    }
    return rows + 1;
}

// ---- the stand-in panel services ----------------------------------------------------------

std::map<uint32_t, double> variables; // what the simulator reports, by token

enum class Context { outside, updating, clicking, gaugeCallback, lifecycle };
Context context = Context::outside;

struct SentKeyEvent {
    uint32_t event = 0, value = 0;
};
std::vector<SentKeyEvent> keyEventsOfClick;
std::vector<std::pair<uint32_t, double>> lookupsOfCall;
int windowToggles = 0;
int32_t lastWindowToggleResult = 0;

std::map<StringElement*, std::unique_ptr<char[]>> textBuffers;

const Rules* rules = nullptr;

void refresh(ModuleVar& binding)
{
    if (binding.token != 0) binding.value = variables[binding.token];
}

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

template <class Callback, class Argument>
void callValue(Callback callback, Argument argument, ElementHeader* element, int slot)
{
    if (callback) checkResult(element, slot, callback(argument));
}

// One element at an update: its bindings refreshed, then the callbacks of its
// header's version. A callback in the other version's slot is a fault: the
// host would never call it.
void updateElement(ElementHeader* e, uint32_t version)
{
    const bool v700 = version == 700;
    auto wrongSlot = [&](bool present, const char* which) {
        require(!present, std::string("element ") + hex(e->bitmapId) + " declares a callback in the " + which +
                              " slot, which its header version never calls");
    };
    switch (e->kind) {
    case needleKind: {
        Needle* n = elementAs<Needle>(e);
        refresh(n->source);
        wrongSlot(v700 ? n->valueCallback != nullptr : n->valueCallback700 != nullptr, v700 ? "610" : "700");
        if (v700)
            callValue(n->valueCallback700, e, e, sourceSlot);
        else
            callValue(n->valueCallback, &n->source, e, sourceSlot);
        break;
    }
    case iconKind: {
        Icon* i = elementAs<Icon>(e);
        refresh(i->source);
        wrongSlot(v700 ? i->valueCallback != nullptr : i->valueCallback700 != nullptr, v700 ? "610" : "700");
        if (v700)
            callValue(i->valueCallback700, e, e, sourceSlot);
        else
            callValue(i->valueCallback, &i->source, e, sourceSlot);
        break;
    }
    case sliderKind: {
        Slider* s = elementAs<Slider>(e);
        refresh(s->axisX.source);
        refresh(s->axisY.source);
        if (v700) {
            wrongSlot(s->axisX.valueCallback || s->axisY.valueCallback, "610");
            callValue(s->axisXCallback700, e, e, sourceSlot);
            callValue(s->axisYCallback700, e, e, axisYSlot);
        } else {
            wrongSlot(s->axisXCallback700 || s->axisYCallback700, "700");
            callValue(s->axisX.valueCallback, &s->axisX.source, e, sourceSlot);
            callValue(s->axisY.valueCallback, &s->axisY.source, e, axisYSlot);
        }
        break;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(e);
        refresh(s->axisX.source);
        refresh(s->axisY.source);
        refresh(s->axisAngle.source);
        if (v700) {
            wrongSlot(s->axisX.valueCallback || s->axisY.valueCallback || s->axisAngle.valueCallback, "610");
            callValue(s->axisXCallback700, e, e, sourceSlot);
            callValue(s->axisYCallback700, e, e, axisYSlot);
            callValue(s->axisAngleCallback700, e, e, axisAngleSlot);
        } else {
            wrongSlot(s->axisXCallback700 || s->axisYCallback700 || s->axisAngleCallback700, "700");
            callValue(s->axisX.valueCallback, &s->axisX.source, e, sourceSlot);
            callValue(s->axisY.valueCallback, &s->axisY.source, e, axisYSlot);
            callValue(s->axisAngle.valueCallback, &s->axisAngle.source, e, axisAngleSlot);
        }
        break;
    }
    case stringKind: {
        StringElement* s = elementAs<StringElement>(e);
        for (ModuleVar& binding : s->sources) refresh(binding);
        callValue(s->valueCallback, e, e, sourceSlot);
        textOf(e); // terminated within its length
        break;
    }
    default: break;
    }
}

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
    elementAs<StaticImage>(root)->image = &g->image;
    // Text buffers of exactly the declared length plus the terminator,
    // filled with something that is not a terminator.
    for (ElementHeader* e : treeOf(g->header)) {
        if (e->kind != stringKind) continue;
        StringElement* s = elementAs<StringElement>(e);
        auto& buffer = textBuffers[s];
        if (buffer) continue;
        buffer = std::make_unique<char[]>(s->characterCount + 1);
        std::memset(buffer.get(), '#', s->characterCount + 1);
        s->textBuffer = buffer.get();
    }
}

void GAUGE_API elementsUpdate(ElementHeader* root)
{
    GaugeState* g = gaugeOfRoot(root);
    const Context outer = context;
    context = Context::updating;
    for (ElementHeader* e : treeOf(g->header)) updateElement(e, g->header->version);
    context = outer;
}

void GAUGE_API elementsKill(ElementHeader* root)
{
    GaugeState* g = gaugeOfRoot(root);
    if (g->installs == 0 || --g->installs > 0) return;
    elementAs<StaticImage>(root)->image = nullptr;
    for (ElementHeader* e : treeOf(g->header)) {
        if (e->kind != stringKind) continue;
        StringElement* s = elementAs<StringElement>(e);
        s->textBuffer = nullptr;
        textBuffers.erase(s);
    }
}

void GAUGE_API mouseAreasInstall(MouseArea* list, GaugeHeader* header, ImageSize* size)
{
    GaugeState* g = gaugeOfHeader(header);
    require(header->version == 610, "a version 700 gauge installs mouse areas itself");
    require(size == backgroundSize(rootOf(header)), "install hands over a size that is not the root image's");
    mouseListLength(list);
    require(g->areas == nullptr || g->areas == list, "install hands over another mouse-area list");
    g->areas = list;
}

void GAUGE_API mouseAreasRegister(MouseArea* list, GaugeHeader* header)
{
    GaugeState* g = gaugeOfHeader(header);
    require(list == g->areas, "registers a list it did not install");
    g->registered = true;
}

void GAUGE_API mouseAreasUnregister(MouseArea* list, GaugeHeader* header)
{
    GaugeState* g = gaugeOfHeader(header);
    require(g->areas == nullptr || list == g->areas, "unregisters a list it did not install");
    g->registered = false;
}

int32_t GAUGE_API panelWindowToggle(uint32_t window)
{
    require(context == Context::clicking, "panel window toggled outside a click");
    bool known = false;
    for (uint32_t w : rules->windows) known = known || w == window;
    require(known, "toggles panel window " + std::to_string(window) + ", not one of its own");
    ++windowToggles;
    lastWindowToggleResult = input->ConsumeBool() ? input->ConsumeIntegral<int32_t>() : 1;
    return lastWindowToggleResult;
}

int32_t GAUGE_API sendKeyEvent(uint32_t event, uint32_t value)
{
    require(context == Context::clicking, "key event " + hex(event) + " sent outside a click");
    for (const KeyEventRow& row : rules->keyEvents) {
        if (row.event != event) continue;
        require(value >= row.lowest && value <= row.highest,
                "key event " + hex(event) + " with value " + std::to_string(value) + ", outside " +
                    std::to_string(row.lowest) + ".." + std::to_string(row.highest));
        keyEventsOfClick.push_back({event, value});
        return input->ConsumeIntegral<int32_t>();
    }
    fail("sends key event " + hex(event) + ", not one of its own");
}

void GAUGE_API lookupVariable(ModuleVar* variable)
{
    require(variable != nullptr, "looks up a null variable");
    bool known = false;
    for (uint32_t t : rules->lookupTokens) known = known || t == variable->token;
    require(known, "looks up token " + std::to_string(variable->token) + ", which it does not read");
    const double answer = input->ConsumeBool() ? anyDouble() : variables[variable->token];
    variable->value = answer;
    lookupsOfCall.push_back({variable->token, answer});
}

PanelServices table;

// ---- the checks after every operation ----------------------------------------------------------

void checkAfterOperation()
{
    for (ElementHeader* e : elements) {
        require((e->imageFlags & ~hiddenBit) == (declaredFlags[e] & ~hiddenBit),
                "image flags of element " + hex(e->bitmapId) + " changed beyond the hidden bit");
        require(versionOf[e] == 700 || (e->imageFlags & hiddenBit) == 0,
                "a version 610 element " + hex(e->bitmapId) + " is hidden");
    }
    for (const Region& r : declarations) {
        require(std::memcmp(r.address, r.bytes.data(), r.size) == 0, "declared data changed: " + r.name);
    }
    const std::string problem = rules->state();
    require(problem.empty(), "module state: " + problem);
}

// ---- the operations -----------------------------------------------------------------------------

GaugeState& anyGauge() { return gauges[input->ConsumeIntegralInRange<size_t>(0, gauges.size() - 1)]; }

void setVariable()
{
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
    g.header->routines.update();
}

PointerPosition anyPosition(const MouseArea& area)
{
    switch (input->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: // inside the box as declared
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
        require(row != nullptr, "no rule for a mouse callback");
        keyEventsOfClick.clear();
        windowToggles = 0;
        context = Context::clicking;
        const int32_t result = area.mouseCallback(&at, flags);
        context = Context::outside;
        const int32_t expected = row->returnsWindowToggle ? lastWindowToggleResult : row->result;
        require(!row->returnsWindowToggle || windowToggles == 1, "the window callback toggles no window, or two");
        require(result == expected,
                "mouse callback returns " + std::to_string(result) + ", documented " + std::to_string(expected));
        const int sent = static_cast<int>(keyEventsOfClick.size());
        require(sent >= row->fewestKeyEvents && sent <= row->mostKeyEvents,
                "one click sent " + std::to_string(sent) + " key events");
        checkAfterOperation();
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
    GaugeCallbackCall call = {.gauge = g.header, .serviceId = serviceId, .flagsBefore = flagsByPosition(g.header)};
    lookupsOfCall.clear();
    context = Context::gaugeCallback;
    g.header->gaugeCallback(g.header, serviceId, extra);
    context = Context::outside;
    call.lookups = lookupsOfCall;
    call.flagsAfter = flagsByPosition(g.header);
    const std::string problem = rules->gaugeCallback(call);
    require(problem.empty(), problem);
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
    require(ImportTable[0].groupId == 0xF, "ImportTable does not ask for group 0xF");
    ImportTable[0].services = &table;

    std::set<uint32_t> tokenSet(rules->lookupTokens.begin(), rules->lookupTokens.end());
    for (int i = 0; i < 3 && Linkage.gauges[i]; ++i) {
        GaugeHeader* header = Linkage.gauges[i];
        gauges.push_back({.header = header, .areas = header->version == 700 ? header->mouseAreas : nullptr});
        for (ElementHeader* e : treeOf(header)) {
            elements.push_back(e);
            declaredFlags[e] = e->imageFlags;
            writable.push_back(snapshot(e, recordSize(e), "element " + hex(e->bitmapId)));
            auto addToken = [&](const ModuleVar& v) {
                if (v.token) tokenSet.insert(v.token);
            };
            switch (e->kind) {
            case needleKind: {
                Needle* n = elementAs<Needle>(e);
                addToken(n->source);
                if (n->scaleTable) {
                    declarations.push_back(snapshot(n->scaleTable, n->scaleRowCount * sizeof(ScalePoint),
                                                    "scale table of " + hex(e->bitmapId)));
                }
                break;
            }
            case iconKind: addToken(elementAs<Icon>(e)->source); break;
            case sliderKind:
                addToken(elementAs<Slider>(e)->axisX.source);
                addToken(elementAs<Slider>(e)->axisY.source);
                break;
            case spriteKind:
                addToken(elementAs<Sprite>(e)->axisX.source);
                addToken(elementAs<Sprite>(e)->axisY.source);
                addToken(elementAs<Sprite>(e)->axisAngle.source);
                break;
            default: break;
            }
            if (e->failures) {
                size_t rows = 0;
                while (e->failures[rows].failureKey != 0 && rows < 64) ++rows;
                declarations.push_back(
                    snapshot(e->failures, (rows + 1) * sizeof(FailureRecord), "failures of " + hex(e->bitmapId)));
            }
        }
    }
    require(!gauges.empty(), "Linkage lists no gauge");
    tokens.assign(tokenSet.begin(), tokenSet.end());
    if (tokens.empty()) tokens.push_back(0);

    // A version 610 gauge names its mouse areas only when installed.
    FuzzedDataProvider none(nullptr, 0);
    input = &none;
    for (GaugeState& g : gauges) {
        if (g.header->version == 610) {
            g.header->routines.install(0);
            g.header->routines.kill();
            require(g.areas != nullptr, std::string(g.header->name) + ": install registers no mouse areas");
        }
    }
    for (GaugeState& g : gauges) {
        declarations.push_back(snapshot(g.header, g.header->version == 700 ? sizeof(GaugeHeader700) : sizeof(GaugeHeader),
                                        std::string("header of ") + g.header->name));
        declarations.push_back(snapshot(g.areas, mouseListLength(g.areas) * sizeof(MouseArea),
                                        std::string("mouse areas of ") + g.header->name));
    }
    declarations.push_back(snapshot(&Linkage, sizeof Linkage, "Linkage"));
    input = nullptr;
    return true;
}

void freshStart()
{
    textBuffers.clear();
    for (Region& r : writable) std::memcpy(r.address, r.bytes.data(), r.size);
    for (GaugeState& g : gauges) {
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

std::string textOf(ElementHeader* element)
{
    if (element->kind != stringKind) return "";
    StringElement* s = elementAs<StringElement>(element);
    if (s->textBuffer == nullptr) return "";
    const size_t length = strnlen(s->textBuffer, s->characterCount + 1);
    require(length <= s->characterCount, "the text of element " + hex(element->bitmapId) +
                                             " is not terminated within its " +
                                             std::to_string(s->characterCount) + " characters");
    return std::string(s->textBuffer, length);
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz;
    static const bool loaded = load();
    (void)loaded;
    freshStart();
    FuzzedDataProvider provider(data, size);
    input = &provider;
    operation = "the module as loaded";
    checkAfterOperation();
    for (int step = 0; step < 4096 && provider.remaining_bytes() > 0; ++step) {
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
        checkAfterOperation();
    }
    input = nullptr;
    return 0;
}
