// Installing gauges: what the bench refuses with a message that names the
// module and the bitmap or the rule, the version 700 service request, the
// variables a gauge looks up, and panel windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench.h"
#include "fixture_bitmaps.h"
#include "gauge_module.h"

namespace {

// Shared by the four version 610 gauges below, which take no clicks. Even with nothing to click,
// the list keeps its parent entry and both end entries.
constinit MouseArea noAreas[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};

// A switch whose two states need bitmaps 0x200 and 0x203.
extern GaugeHeader lamp;
// Only the first bitmap's number is written here. State 1's follows from it three further on,
// 0x200 + 3 = 0x203, which is the number the missing and damaged cases below take away or cut.
constinit Icon lampIcon = {.header = {.kind = iconKind, .bitmapId = 0x200, .gauge = &lamp}, .source = {.token = 141}, .stateCount = 2};
// Child and element lists carry no count; a null pointer ends them.
ElementHeader* lampChildren[] = {&lampIcon.header, nullptr};
constinit StaticImage lampRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &lamp, .children = lampChildren}};
ElementHeader* lampElements[] = {&lampRoot.header, nullptr};
// Gauge and elements point at each other, hence the extern declaration ahead of the elements and
// the definition only here, once the element list exists.
constinit GaugeHeader lamp = {.version = 610, .name = "lamp", .elements = lampElements,
                              .routines = serviceRoutines610<&lamp, noAreas>, .defaultSize = 100};

// A tree that reaches one element twice.
extern GaugeHeader loop;
// Starts as an empty list and is not constant: the install test writes the root into slot 0, and
// slot 1 stays null to end the list.
ElementHeader* loopChildren[2] = {nullptr, nullptr};
constinit StaticImage loopRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &loop, .children = loopChildren}};
ElementHeader* loopElements[] = {&loopRoot.header, nullptr};
constinit GaugeHeader loop = {.version = 610, .name = "loop", .elements = loopElements,
                              .routines = serviceRoutines610<&loop, noAreas>, .defaultSize = 100};

// An element of kind 5, which no gauge declares.
extern GaugeHeader odd;
// The object is an Icon, but its header says kind 5. The refusal expected below names that number,
// so the header's kind decides, not the C++ type.
constinit Icon oddElement = {.header = {.kind = 5, .bitmapId = 0x100, .gauge = &odd}};
ElementHeader* oddChildren[] = {&oddElement.header, nullptr};
constinit StaticImage oddRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &odd, .children = oddChildren}};
ElementHeader* oddElements[] = {&oddRoot.header, nullptr};
constinit GaugeHeader odd = {.version = 610, .name = "odd", .elements = oddElements,
                             .routines = serviceRoutines610<&odd, noAreas>, .defaultSize = 100};

// Header version 650.
extern GaugeHeader future;
constinit StaticImage futureRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &future}};
ElementHeader* futureElements[] = {&futureRoot.header, nullptr};
// Apart from the version this is a plain gauge with 610 routines, so the number between 610 and
// 700 is the one thing to refuse.
constinit GaugeHeader future = {.version = 650, .name = "future", .elements = futureElements,
                                .routines = serviceRoutines610<&future, noAreas>, .defaultSize = 100};

// Version 700: counts its service requests, looks up the panel lights and
// toggles panel window 57 on a click.
std::vector<uint32_t> requests;
// No element has this as its binding. Its value changes only through the lookup in onRequest,
// which is how the test tells looked-up tokens from bound ones.
ModuleVar lights = {.token = 10};
// Runs on each service request and decides afresh whether the picture is hidden. The flag is
// cleared as well as set, so the picture comes back when the lights go to 0.
void GAUGE_API onRequest(GaugeHeader* gauge, uint32_t serviceId, uint32_t)
{
    requests.push_back(serviceId);
    // Has to come before the test of lights.value, which would otherwise still hold the previous
    // request's answer.
    services()->lookupVariable(&lights);
    if (lights.value != 0)
        setImageFlagsAt(rootOf(gauge), 1, hiddenBit);
    else
        clearImageFlagsAt(rootOf(gauge), 1, hiddenBit);
}
int32_t GAUGE_API toggleWindow(PointerPosition*, uint32_t) { return services()->panelWindowToggle(57); }
extern GaugeHeader700 night;
// The one child box covers 0 to 10 both ways, so the test's press at (3, 3) falls inside it and
// reaches toggleWindow.
constinit MouseArea nightAreas[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = childArea, .box = {0, 0, 10, 10}, .cursor = 5, .mouseFlags = 0x20000000, .mouseCallback = toggleWindow},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};
constinit Icon dayLook = {.header = {.kind = iconKind, .bitmapId = 0x200, .gauge = &night.header}, .stateCount = 1};
ElementHeader* nightChildren[] = {&dayLook.header, nullptr};
constinit StaticImage nightRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &night.header, .children = nightChildren}};
ElementHeader* nightElements[] = {&nightRoot.header, nullptr};
// A version 700 gauge wraps the common header, so elements and linkage point at night.header. Its
// mouse areas and callback sit in header fields, where the 610 gauges pass their areas to the
// routines template.
constinit GaugeHeader700 night = {.header = {.version = 700, .name = "night", .elements = nightElements,
                                             .routines = serviceRoutines700<&night.header>, .defaultSize = 100,
                                             .mouseAreas = nightAreas, .gaugeCallback = onRequest}};

// All three slots are taken, so no null ends this list and a reader must stop after the third
// entry. nightModule below has the other form, two gauges and a null.
constinit GaugeLinkage module = {.moduleId = 0x13, .gauges = {&lamp, &loop, &odd}};
constinit GaugeLinkage nightModule = {.moduleId = 0x13, .gauges = {&night.header, &future, nullptr}};

// Tries one install on a fresh bench and returns the error text, or "installed". The bitmap source
// keeps a pointer to `bitmaps`, so the set must outlive the bench; the caller's reference ensures
// that. Exceptions other than bench::Error pass through and fail the test.
std::string installError(fixture::BitmapSet& bitmaps, const char* gauge, GaugeLinkage* linkage = &module)
{
    bench::Bench bench;
    bench.addModule("Fixture", linkage, ImportTable, bitmaps.source());
    try {
        bench.add("Fixture", gauge);
    } catch (const bench::Error& e) {
        return e.what();
    }
    return "installed";
}

TEST(Install, RefusesWhatItCannotShowWithAMessageNamingTheModuleAndTheProblem)
{
    // Makes the root its own child: a walk meets it once as the root and again in its own list.
    // This must precede the cases, since until then the tree is a single element.
    loopChildren[0] = &loopRoot.header;
    fixture::BitmapSet complete;
    complete.add(0x100, 10, 10, fixture::solid(0));
    complete.add(0x200, 10, 10, fixture::solid(bench::rgba(1, 2, 3)));
    complete.add(0x203, 10, 10, fixture::solid(bench::rgba(4, 5, 6)));
    // Both variants are copies of the complete set that differ from it in bitmap 0x203 alone, so
    // the error can have no other cause.
    fixture::BitmapSet missing = complete;
    missing.bytes.erase(0x203);
    fixture::BitmapSet damaged = complete;
    // Leaves the 40-byte header, one 4-byte palette entry and a single byte of pixels, where ten
    // rows padded to 12 bytes need 120. The cut thus falls in the pixels, not in the palette.
    damaged.bytes[0x203].resize(45);
    struct Case {
        fixture::BitmapSet* bitmaps;
        const char* gauge;
        GaugeLinkage* linkage;
        const char* expected;
        const char* why;
    } cases[] = {
        {&complete, "lamp", &module, "installed", "all there"},
        {&missing, "lamp", &module, "module Fixture: bitmap 0x203 is missing", "state 1's bitmap"},
        {&damaged, "lamp", &module, "module Fixture: bitmap 0x203 (the module's own bitmaps) is damaged: bitmap "
                                    "pixels are cut short", "a bitmap cut short"},
        {&complete, "loop", &module, "Fixture!loop: an element is reached twice", "a tree that loops"},
        {&complete, "odd", &module, "Fixture!odd: an element of unknown kind 5", "kind 5"},
        {&complete, "future", &nightModule, "Fixture!future: header version 650", "a version the bench does not know"},
        {&complete, "dial", &module, "module Fixture has no gauge \"dial\" (it has \"lamp\", \"loop\", \"odd\")",
         "a gauge name the module lacks; the list read up to its third entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string error = installError(*c.bitmaps, c.gauge, c.linkage);
        // Looks for a part of the message, so a case may give just the words that matter.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The lamp's elements are static and shared by the first three cases. The pointer must
    // therefore be null again after the successful install too, whose bench is gone by now.
    EXPECT_EQ(lampRoot.image, nullptr) << "a failed install leaves no image record behind";
}

TEST(Install, RefusesUnknownVariableNamesAndModuleNamesThatWouldLeaveTheGaugeFolder)
{
    bench::Bench bench;
    try {
        bench.set("altimeter", 1);
        ADD_FAILURE() << "an unknown variable name was taken";
    } catch (const bench::Error& e) {
        EXPECT_STREQ(e.what(), "unknown variable \"altimeter\" (a token number or a name gauge-bench variables lists)");
    }
    EXPECT_THROW(bench.add("../Fixture", "lamp"), bench::Error);
    // Set by name and read back by token number: both lead to the same variable, and the refusals
    // above have not upset the bench.
    bench.set("altimeter_setting", 30);
    EXPECT_EQ(bench.get(76), 30);
}

TEST(Version700, GetsServiceRequest6EveryUpdateAndItsLookupsAndWindowTogglesAreRecorded)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 10, 10, fixture::solid(0));
    bitmaps.add(0x200, 10, 10, fixture::solid(bench::rgba(200, 200, 0)));
    bench::Bench bench;
    bench.addModule("Night", &nightModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Night", "night");
    // The list is global, so whatever was recorded up to the install is dropped and the two
    // updates alone are counted.
    requests.clear();
    bench.update();
    bench.update();
    EXPECT_EQ(requests, (std::vector<uint32_t>{6, 6}));
    EXPECT_EQ(gauge.tokensRead(), std::vector<uint32_t>{10}) << "looked up, bound to no element";
    // The lights are still 0 here, so the callback has left the picture showing.
    EXPECT_EQ(gauge.render().at(5, 5), bench::rgba(200, 200, 0));
    bench.set("panel_lights", 1);
    // Setting the variable hides nothing by itself; the callback has to run again to see the 1.
    bench.update();
    EXPECT_EQ(gauge.render().at(5, 5), bench::clearPixel) << "hidden by the gauge callback";

    // Two presses with no update between them: the first opens the window, the second closes it.
    EXPECT_TRUE(gauge.press(3, 3));
    EXPECT_TRUE(gauge.press(3, 3));
    std::vector<std::string> lines;
    // The log holds other kinds of entry as well, so the window toggles are picked out before
    // comparing.
    for (const bench::LogEntry& e : bench.log())
        if (e.kind == bench::LogEntry::Kind::windowToggle) lines.push_back(bench::format(e));
    // Three updates came before the presses, so both lines carry frame 3.
    EXPECT_EQ(lines, (std::vector<std::string>{"frame 3  Night!night  panel window 57 opened",
                                               "frame 3  Night!night  panel window 57 closed"}));
}

} // namespace
