// The frame: service routines of both header versions, forwarding each
// gauge's own root to the panel services, the list-position operations,
// and which bitmaps an element shows.
#include <gtest/gtest.h>

#include <vector>

#include "gauge_module.h"
#include "recording_services.h"
#include "element_rules.h"

namespace {

// A two-gauge fixture module: a version 610 gauge and a version 700 gauge.
extern GaugeHeader    first;
extern GaugeHeader700 second;

// The roots point at the gauge headers, and the headers reach the roots through their element
// lists, so the headers are declared ahead to break the circle. constinit makes the compiler
// reject any initialiser that would have to run at load time.
constinit StaticImage firstRoot  = {.header = {.kind = staticImageKind, .bitmapId = 0x1000, .gauge = &first}};
// A version 700 gauge is known to its elements by the GaugeHeader embedded in it, so the pointer
// is &second.header and not &second.
constinit StaticImage secondRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x1800, .gauge = &second.header}};
// The null entry ends the list; the root is the first entry, and its address is what the service
// calls are expected to carry.
ElementHeader* firstElements[]  = {&firstRoot.header, nullptr};
ElementHeader* secondElements[] = {&secondRoot.header, nullptr};

// Only the first gauge is given mouse areas. The second gauge's routines are built without any,
// which is why its install and kill rows expect no mouse calls.
constinit MouseArea firstAreas[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};

// The gauge and its areas are template arguments of the routines, so each table is bound to its
// own gauge at compile time and a call such as query() needs no gauge parameter.
constinit GaugeHeader first = {
    .version  = 610,
    .name     = "first",
    .elements = firstElements,
    .routines = serviceRoutines610<&first, firstAreas>,
};

constinit GaugeHeader700 second = {
    .header = {
        .version  = 700,
        .name     = "second",
        .elements = secondElements,
        .routines = serviceRoutines700<&second.header>,
    },
};

// Turns a pointer into a plain number, so that addresses and integer arguments can stand side by
// side in one ServiceCall argument list.
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct RoutineCase {
    const char*              routine;
    // A plain function pointer: the lambdas in the rows capture nothing, so they convert to it.
    void                     (*call)(const ServiceRoutines&);
    GaugeHeader*             gauge;
    std::vector<ServiceCall> expected;
};

std::vector<RoutineCase> routineCases()
{
    // The address of the whole StaticImage stands in for that of its header, so the rows match
    // only while the header lies at the very start of the record.
    const uintptr_t r1 = addr(&firstRoot), r2 = addr(&secondRoot);
    const uintptr_t areas = addr(firstAreas), g1 = addr(&first);
    // The 0 in the 610 install row's mouseAreasInstall is a placeholder for the image size's
    // address, which exists only once a host has been made; the test below fills it in.
    return {
        {"610 query", [](auto& r) { r.query(); }, &first, {{"elementsQuery", {r1}}}},
        {"610 install", [](auto& r) { r.install(7); }, &first,
         {{"elementsInstall", {r1, 7}}, {"mouseAreasInstall", {areas, g1, 0}}, {"mouseAreasRegister", {areas, g1}}}},
        {"610 initialize", [](auto& r) { r.initialize(); }, &first, {{"elementsInitialize", {r1}}}},
        {"610 update", [](auto& r) { r.update(); }, &first, {{"elementsUpdate", {r1}}}},
        {"610 generate", [](auto& r) { r.generate(3); }, &first, {{"elementsGenerate", {r1, 3}}}},
        {"610 draw", [](auto& r) { r.draw(); }, &first, {{"elementsPlot", {r1}}}},
        {"610 kill, areas before elements", [](auto& r) { r.kill(); }, &first,
         {{"mouseAreasUnregister", {areas, g1}}, {"elementsKill", {r1}}}},
        {"700 query", [](auto& r) { r.query(); }, &second.header, {{"elementsQuery", {r2}}}},
        {"700 install, no mouse calls", [](auto& r) { r.install(7); }, &second.header, {{"elementsInstall", {r2, 7}}}},
        {"700 initialize", [](auto& r) { r.initialize(); }, &second.header, {{"elementsInitialize", {r2}}}},
        {"700 update", [](auto& r) { r.update(); }, &second.header, {{"elementsUpdate", {r2}}}},
        {"700 generate", [](auto& r) { r.generate(3); }, &second.header, {{"elementsGenerate", {r2, 3}}}},
        {"700 draw", [](auto& r) { r.draw(); }, &second.header, {{"elementsPlot", {r2}}}},
        {"700 kill, no mouse calls", [](auto& r) { r.kill(); }, &second.header, {{"elementsKill", {r2}}}},
    };
}

TEST(ServiceRoutines, MakeExactlyTheirCallsInOrderWithTheGaugesOwnRoot)
{
    for (const RoutineCase& c : routineCases()) {
        SCOPED_TRACE(c.routine);
        // A new host for each row keeps the calls of one row out of the next one's list.
        RecordingServices host;
        host.image = {.size = {150, 172}};
        // The row is const and the size's address belongs to this host, so the placeholder is
        // replaced in a copy.
        std::vector<ServiceCall> expected = c.expected;
        for (ServiceCall& call : expected) {
            if (call.operation == "mouseAreasInstall") {
                call.arguments[2] = addr(&host.image.size); // the size inside the record install attached
            }
        }
        c.call(c.gauge->routines);
        // Whole lists are compared, so a missing call, an extra one or two in the wrong order
        // fails just as a wrong argument does.
        EXPECT_EQ(host.calls, expected);
    }
}

// The values lie at both ends of the 32-bit range and around its sign bit, where a narrowing or a
// signed conversion on the way would show.
TEST(ServiceRoutines, PassAnyArgumentOnUnchanged)
{
    for (uint32_t argument : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(argument);
        RecordingServices host;
        first.routines.install(argument);
        first.routines.generate(argument);
        second.header.routines.install(argument);
        second.header.routines.generate(argument);
        // Six calls: the 610 install makes calls 0 to 2 and its generate call 3, then the 700
        // install makes call 4 and its generate call 5. Only the elements calls carry the
        // argument, so 1 and 2 are not checked for it.
        ASSERT_EQ(host.calls.size(), 6u);
        EXPECT_EQ(host.calls[0].arguments[1], argument);
        EXPECT_EQ(host.calls[3].arguments[1], argument);
        EXPECT_EQ(host.calls[4].arguments[1], argument);
        EXPECT_EQ(host.calls[5].arguments[1], argument);
    }
}

// A host whose elementsInstall hands the module a different table: the next
// call must go through the new one.
PanelServices replacement;
// Lives at namespace scope because the replacement entries are plain function pointers, whose
// lambdas cannot capture a local.
std::vector<std::string> replacementCalls;

void GAUGE_API swapTableOnInstall(ElementHeader* root, uint32_t)
{
    // Static because the root keeps the pointer after this function returns, and install still has
    // to take the size from the record.
    static ImageRecord image = {.size = {10, 20}};
    elementAs<StaticImage>(root)->image = &image;
    ImportTable[0].services = &replacement;
}

TEST(ServiceRoutines, ReadTheTableAfreshBeforeEveryCall)
{
    // Three tables are in play: host.table records into host.calls, swapping differs from it only
    // in elementsInstall, and replacement only in the two mouse entries. A routine that kept the
    // table it began with would reach the recording mouse entries of swapping.
    RecordingServices host;
    PanelServices swapping = host.table;
    swapping.elementsInstall = swapTableOnInstall;
    replacement = host.table;
    replacement.mouseAreasInstall = [](MouseArea*, GaugeHeader*, ImageSize*) { replacementCalls.push_back("install"); };
    replacement.mouseAreasRegister = [](MouseArea*, GaugeHeader*) { replacementCalls.push_back("register"); };
    ImportTable[0].services = &swapping;

    first.routines.install(0);

    EXPECT_EQ(replacementCalls, (std::vector<std::string>{"install", "register"}));
    // Empty because neither mouse call went through the old table, and the one elementsInstall
    // call went to the swapping function, which records nothing.
    EXPECT_TRUE(host.calls.empty());
}

TEST(ServiceRoutines, InstallWithoutAnAttachedImageHandsNoSize)
{
    RecordingServices host;
    host.attachImage = false;
    // The root is a global shared by the tests, so an image attached by an earlier one would still
    // be there; it is detached by hand.
    firstRoot.image = nullptr;
    first.routines.install(0);
    // The mouse areas are still installed and registered without an image. Call 1 is
    // mouseAreasInstall, and its size must be null, not an offset worked out from a null record.
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[1].arguments[2], 0u);
}

TEST(ImportTable, OneEntryForGroup0xFThenTheEnd)
{
    EXPECT_EQ(ImportTable[0].groupId, 0xFu);
    EXPECT_EQ(ImportTable[1].groupId, 0u);
    EXPECT_EQ(ImportTable[1].services, nullptr);
}

// A chain of four elements; the third has an empty children list.
struct Chain {
    // The lists link a to b and b to c. No list holds d, so it serves as an element on its own,
    // while c covers the other way a chain ends: a list whose first entry is already null.
    Icon a, b, c, d;
    ElementHeader* aChildren[2];
    ElementHeader* bChildren[2];
    ElementHeader* cChildren[1] = {nullptr};
    // The children pointers lead into this same object, so a Chain has to be used where it was
    // built; a copy would still point at the original's lists and icons.
    Chain()
    {
        aChildren[0] = &b.header, aChildren[1] = nullptr;
        bChildren[0] = &c.header, bChildren[1] = nullptr;
        a.header.children = aChildren;
        b.header.children = bChildren;
        c.header.children = cChildren;
        // Each linked element gets different flags, so a change that lands on the wrong one is
        // seen.
        a.header.imageFlags = 0x3, b.header.imageFlags = 0x7, c.header.imageFlags = 0x4083;
    }
};

TEST(ElementAt, CountsAlongFirstChildren)
{
    Chain chain;
    struct {
        ElementHeader* root;
        uint32_t       position;
        ElementHeader* expected;
        const char*    why;
    } cases[] = {
        {&chain.a.header, 0, &chain.a.header, "position 0 is the root"},
        {&chain.a.header, 1, &chain.b.header, "first child"},
        {&chain.a.header, 2, &chain.c.header, "first child of the first child"},
        {&chain.a.header, 3, nullptr, "the deepest element has an empty children list"},
        {&chain.d.header, 1, nullptr, "an element without children"},
        {&chain.a.header, 0xFFFFFFFF, nullptr, "far past the end"},
        {nullptr, 0, nullptr, "null root at position 0"},
        {nullptr, 2, nullptr, "null root"},
    };
    // The far position checks that the walk stops at the end of the chain instead of counting on,
    // and the null root rows that even position 0 is not read through a null pointer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(elementAt(c.root, c.position), c.expected);
    }
}

TEST(ImageFlagsAt, SetThenClearRestoresExactlyAndTouchesNothingElse)
{
    Chain chain;
    // Position 1 is b: 0x7 with hiddenBit, 0x40000000, added gives 0x40000007, and its neighbours
    // a and c must keep theirs.
    setImageFlagsAt(&chain.a.header, 1, hiddenBit);
    EXPECT_EQ(chain.b.header.imageFlags, 0x40000007u);
    EXPECT_EQ(chain.a.header.imageFlags, 0x3u);
    EXPECT_EQ(chain.c.header.imageFlags, 0x4083u);
    setImageFlagsAt(&chain.a.header, 1, hiddenBit); // a second hide changes nothing
    // One clear undoes both sets, since the bit is merely on or off and hides are not counted.
    clearImageFlagsAt(&chain.a.header, 1, hiddenBit);
    EXPECT_EQ(chain.b.header.imageFlags, 0x7u);

    clearImageFlagsAt(&chain.a.header, 2, 0x80); // other masks work the same way
    // 0x4083 without 0x80 leaves 0x4003.
    EXPECT_EQ(chain.c.header.imageFlags, 0x4003u);
}

TEST(ImageFlagsAt, DoNothingWhereTheChainEnds)
{
    Chain chain;
    // Position 3 is one past c, the last element of the chain.
    setImageFlagsAt(&chain.a.header, 3, hiddenBit);
    // A mask of all ones would wipe the flags of whatever element it reached, so stopping at the
    // last one instead of doing nothing would leave c with 0.
    clearImageFlagsAt(&chain.a.header, 9, 0xFFFFFFFF);
    setImageFlagsAt(nullptr, 0, hiddenBit);
    EXPECT_EQ(chain.a.header.imageFlags, 0x3u);
    EXPECT_EQ(chain.b.header.imageFlags, 0x7u);
    EXPECT_EQ(chain.c.header.imageFlags, 0x4083u);
}

} // namespace

TEST(ForEachBitmap, TheBitmapsEachKindShowsInEachVersion)
{
    struct {
        ElementKind           kind;
        uint32_t              version;
        uint32_t              stateCount;
        std::vector<uint32_t> expected;
        const char*           why;
    } cases[] = {
        {iconKind, 610, 3, {0x1000, 0x1003, 0x1006}, "a 610 icon's state k shows bitmapId + 3k"},
        {iconKind, 700, 3, {0x1000}, "a 700 icon has the one bitmap whatever its states"},
        {iconKind, 610, 0, {0x1000}, "no states still shows the one bitmap"},
        {iconKind, 611, 2, {0x1000, 0x1003}, "a version other than 700 reads as 610"},
        {spriteKind, 610, 0, {0x1000, 0x1003}, "the texture, then a 610 sprite's window mask"},
        {spriteKind, 700, 0, {0x1000, 0x1001}, "a 700 sprite's window mask is the next bitmap"},
        {stringKind, 610, 0, {}, "a text field draws characters, no bitmap"},
        {staticImageKind, 700, 0, {0x1000}, "the background"},
        {needleKind, 610, 0, {0x1000}, "a needle"},
        {sliderKind, 700, 0, {0x1000}, "a slider"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An icon's record under every kind: the rule reads the header and, of
        // an icon, its state count.
        Icon element = {.header = {.kind = c.kind, .bitmapId = 0x1000}, .stateCount = c.stateCount};
        // Collected in the order the rule reports them, so the comparison also fixes the order,
        // such as a sprite's texture before its mask, and catches an id reported twice.
        std::vector<uint32_t> shown;
        rules::forEachBitmap(&element.header, c.version, [&](uint32_t id) { shown.push_back(id); });
        EXPECT_EQ(shown, c.expected);
    }
}
