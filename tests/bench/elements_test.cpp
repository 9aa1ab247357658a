// The host's element rules on small fixture gauges written for these tests:
// update order and callback arguments in both header versions, drawing
// order and the hidden bit, needle angles and the rate limit, icon states,
// sliders, sprites behind their masks, the text field, failures, and the
// image record of gauges shown at another size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bench.h"
#include "fixture_bitmaps.h"
#include "gauge_module.h"

namespace {

using bench::rgba;
using fixture::inkOf;

// Every comparison with nan except != is false, so a clamp made of comparisons can let it through.
// Needles, icons, sliders and a texture scale are fed it below.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The colours differ from one another, so counting one of them finds one element's pixels. None is
// pure black, which the host reads as see-through.
const fixture::Colour red = rgba(200, 0, 0), green = rgba(0, 200, 0), blue = rgba(0, 0, 200),
                      yellow = rgba(200, 200, 0), white = rgba(250, 250, 250), grey = rgba(20, 20, 20);

// The three logs run in parallel: a callback adds one entry to each, so entry k of all three
// belongs to the same call. They are global because the callbacks carry no context of their own,
// and a test clears them before the pass it checks.
std::vector<std::string> calls;
std::vector<const void*> arguments;
std::vector<double> valuesSeen;

// ---- a tree of every kind, version 610 and version 700 -----------------------
//
//   root (static image)
//   +- needle A (token 61)
//   |  +- slider C (x: token 128, y: token 130)
//   +- icon B (token 141)

double GAUGE_API valueA(ModuleVar* b) { calls.push_back("A"); arguments.push_back(b); valuesSeen.push_back(b->value); return b->value; }
// A version 610 callback receives the binding alone. It reads the value the host has just put
// there and returns it unchanged.
double GAUGE_API valueB(ModuleVar* b) { calls.push_back("B"); arguments.push_back(b); valuesSeen.push_back(b->value); return b->value; }
double GAUGE_API valueCx(ModuleVar* b) { calls.push_back("Cx"); arguments.push_back(b); valuesSeen.push_back(b->value); return b->value; }
double GAUGE_API valueCy(ModuleVar* b) { calls.push_back("Cy"); arguments.push_back(b); valuesSeen.push_back(b->value); return b->value; }

// Elements point to their gauge and the gauge points back to its elements, so the header is
// declared before it is defined. The same pattern opens the other gauges here.
extern GaugeHeader tree610;
// Both axes have a callback, and the scale of 0 keeps the bitmap in place whatever the values are.
// The tree is there for the order of calls, not for movement.
constinit Slider slider610 = {
    .header = {.kind = sliderKind, .bitmapId = 0x300, .gauge = &tree610},
    .axisX  = {.source = {.token = 128}, .valueCallback = valueCx, .scale = 0},
    .axisY  = {.source = {.token = 130}, .valueCallback = valueCy, .scale = 0},
};
// A null pointer ends a child list. The order of entries is the order of updating and of drawing.
ElementHeader* needle610Children[] = {&slider610.header, nullptr};
constinit Needle needle610 = {
    .header        = {.kind = needleKind, .bitmapId = 0x200, .position = {10, 10}, .gauge = &tree610, .children = needle610Children},
    .source        = {.token = 61},
    .valueCallback = valueA,
};
constinit Icon icon610 = {
    .header        = {.kind = iconKind, .bitmapId = 0x400, .gauge = &tree610},
    .source        = {.token = 141},
    .valueCallback = valueB,
    .stateCount    = 1,
};
// The needle stands before the icon, so the needle and its whole subtree are finished before B is
// called.
ElementHeader* root610Children[] = {&needle610.header, &icon610.header, nullptr};
constinit StaticImage root610 = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &tree610, .children = root610Children}};
ElementHeader* tree610Elements[] = {&root610.header, nullptr};
// An empty parent, closed at once. Version 610 gauges pass this list to their service routines as
// a template argument, while version 700 gauges name theirs in the header.
constinit MouseArea noAreas[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};
constinit GaugeHeader tree610 = {.version = 610, .name = "tree", .elements = tree610Elements,
                                 .routines = serviceRoutines610<&tree610, noAreas>, .defaultSize = 100};

// A version 700 callback receives the element's header, and elementAs turns it back into the
// element type. The type named has to match the element's kind, or the fields read would be the
// wrong ones. These callbacks return 0 instead of the value, so the log is filled from the
// binding.
double GAUGE_API elementA(ElementHeader* e) { calls.push_back("A"); arguments.push_back(e); valuesSeen.push_back(elementAs<Needle>(e)->source.value); return 0; }
double GAUGE_API elementB(ElementHeader* e) { calls.push_back("B"); arguments.push_back(e); valuesSeen.push_back(elementAs<Icon>(e)->source.value); return 0; }
// Both axis callbacks of a slider receive the same element, so the function itself has to pick the
// axis: this one reads axisX, the next axisY.
double GAUGE_API elementCx(ElementHeader* e) { calls.push_back("Cx"); arguments.push_back(e); valuesSeen.push_back(elementAs<Slider>(e)->axisX.source.value); return 0; }
double GAUGE_API elementCy(ElementHeader* e) { calls.push_back("Cy"); arguments.push_back(e); valuesSeen.push_back(elementAs<Slider>(e)->axisY.source.value); return 0; }
// Fills the gauge callback of the version 700 headers, which have no requests to answer in these
// tests.
void GAUGE_API ignoreRequests(GaugeHeader*, uint32_t, uint32_t) {}

// A version 700 header holds the common header as its first named part, so elements and module
// lists point to tree700.header, not to tree700 itself.
extern GaugeHeader700 tree700;
// The callbacks sit in the fields for version 700, beside the axes instead of inside them as in
// slider610.
constinit Slider slider700 = {
    .header           = {.kind = sliderKind, .bitmapId = 0x300, .gauge = &tree700.header},
    .axisX            = {.source = {.token = 128}},
    .axisY            = {.source = {.token = 130}},
    .axisXCallback700 = elementCx,
    .axisYCallback700 = elementCy,
};
ElementHeader* needle700Children[] = {&slider700.header, nullptr};
constinit Needle needle700 = {
    .header           = {.kind = needleKind, .bitmapId = 0x200, .position = {10, 10}, .gauge = &tree700.header, .children = needle700Children},
    .source           = {.token = 61},
    .valueCallback700 = elementA,
};
constinit Icon icon700 = {
    .header           = {.kind = iconKind, .bitmapId = 0x400, .gauge = &tree700.header},
    .source           = {.token = 141},
    .stateCount       = 1,
    .valueCallback700 = elementB,
};
ElementHeader* root700Children[] = {&needle700.header, &icon700.header, nullptr};
constinit StaticImage root700 = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &tree700.header, .children = root700Children}};
ElementHeader* tree700Elements[] = {&root700.header, nullptr};
constinit MouseArea noAreas700[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};
constinit GaugeHeader700 tree700 = {.header = {.version = 700, .name = "tree", .elements = tree700Elements,
                                               .routines = serviceRoutines700<&tree700.header>, .defaultSize = 100,
                                               .mouseAreas = noAreas700, .gaugeCallback = ignoreRequests}};

// Both modules list pointers to the common header, so one host function takes either, and the
// version field tells how the callbacks are to be called. A null pointer ends the list.
constinit GaugeLinkage treeModule610 = {.moduleId = 0x13, .gauges = {&tree610, nullptr}};
constinit GaugeLinkage treeModule700 = {.moduleId = 0x13, .gauges = {&tree700.header, nullptr}};

// One set serves both trees, since matching elements use the same bitmap numbers: 0x100 root,
// 0x200 needle, 0x300 slider, 0x400 icon.
fixture::BitmapSet treeBitmaps()
{
    fixture::BitmapSet b;
    b.add(0x100, 20, 20, fixture::solid(grey));
    b.add(0x200, 8, 3, fixture::solid(white));
    b.add(0x300, 4, 4, fixture::solid(blue));
    b.add(0x400, 20, 20, fixture::rectangle(0, 0, 2, 2, green));
    return b;
}

TEST(UpdatePass, CallsTheCallbacksElementBeforeChildrenInListOrderWithTheVersionsArgument)
{
    const fixture::BitmapSet bitmaps = treeBitmaps();
    for (uint32_t version : {610u, 700u}) {
        SCOPED_TRACE(version);
        bench::Bench bench;
        bench.addModule("Tree", version == 610 ? &treeModule610 : &treeModule700, ImportTable, bitmaps.source());
        bench.add("Tree", "tree");
        // The name airspeed reaches token 61, which needle A is bound to; that is why 12 comes
        // first in the values seen.
        bench.set("airspeed", 12);
        bench.set(128, 3);
        bench.set(130, 4);
        bench.set(141, 1);
        // Anything logged while the gauge was added, or by the other version's round, must go, so
        // that the logs hold exactly one update pass.
        calls.clear();
        arguments.clear();
        valuesSeen.clear();
        bench.update();
        // The root has no callback. A comes first, then its child slider with x before y, and B
        // only when that branch is done.
        EXPECT_EQ(calls, (std::vector<std::string>{"A", "Cx", "Cy", "B"})) << "depth first, parent first, list order";
        EXPECT_EQ(valuesSeen, (std::vector<double>{12, 3, 4, 1})) << "bindings refreshed before the callbacks";
        // The version 610 list names four different bindings. In the version 700 list the slider
        // appears twice, once for each axis, because its two callbacks share one element.
        const std::vector<const void*> expected =
            version == 610 ? std::vector<const void*>{&needle610.source, &slider610.axisX.source, &slider610.axisY.source,
                                                      &icon610.source}
                           : std::vector<const void*>{&needle700.header, &slider700.header, &slider700.header,
                                                      &icon700.header};
        EXPECT_EQ(arguments, expected) << "610: the binding; 700: the element";
    }
}

// ---- drawing order and the hidden bit (version 700) --------------------------
//
//   root (see-through)
//   +- P: red square, its child Q: green middle
//   +- R: blue, over P's right half

extern GaugeHeader700 layers;
// No source and one state: the icon is shown whatever happens to the variables, so only the
// drawing order and the hidden bit decide what is seen.
constinit Icon layerQ = {.header = {.kind = iconKind, .bitmapId = 0x300, .gauge = &layers.header}, .stateCount = 1};
ElementHeader* layerPChildren[] = {&layerQ.header, nullptr};
constinit Icon layerP = {.header = {.kind = iconKind, .bitmapId = 0x200, .gauge = &layers.header, .children = layerPChildren}, .stateCount = 1};
constinit Icon layerR = {.header = {.kind = iconKind, .bitmapId = 0x400, .gauge = &layers.header}, .stateCount = 1};
// P comes before R, so R is drawn later and covers P where the two overlap.
ElementHeader* layersRootChildren[] = {&layerP.header, &layerR.header, nullptr};
constinit StaticImage layersRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &layers.header, .children = layersRootChildren}};
ElementHeader* layersElements[] = {&layersRoot.header, nullptr};
constinit GaugeHeader700 layers = {.header = {.version = 700, .name = "layers", .elements = layersElements,
                                              .routines = serviceRoutines700<&layers.header>, .defaultSize = 100,
                                              .mouseAreas = noAreas700, .gaugeCallback = ignoreRequests}};
constinit GaugeLinkage layersModule = {.moduleId = 0x13, .gauges = {&layers.header, nullptr}};

TEST(Drawing, ChildrenOverParentsLaterEntriesOverEarlierAndHiddenElementsChildrenStillDrawn)
{
    fixture::BitmapSet bitmaps;
    // A pure black root is see-through, so a pixel no other element covers stays clear. The check
    // at (5, 5) with P hidden depends on this.
    bitmaps.add(0x100, 30, 30, fixture::solid(0));
    bitmaps.add(0x200, 30, 30, fixture::solid(red));
    // The far edges of a rectangle are excluded: x runs from 10 to 13 and y from 10 to 19, which
    // makes the 4 x 10 green pixels counted below.
    bitmaps.add(0x300, 30, 30, fixture::rectangle(10, 10, 14, 20, green));
    bitmaps.add(0x400, 30, 30, fixture::rectangle(20, 0, 30, 30, blue));
    bench::Bench bench;
    bench.addModule("Layers", &layersModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Layers", "layers");
    bench.update();

    // The three points tell the layers apart: (12, 15) lies in Q's green, (25, 5) where R covers
    // P, and (5, 5) where P is alone.
    bench::Image picture = gauge.render();
    EXPECT_EQ(picture.at(12, 15), green | 0xFF000000u) << "a child over its parent";
    EXPECT_EQ(picture.at(25, 5), blue | 0xFF000000u) << "a later entry over an earlier one";
    EXPECT_EQ(picture.at(5, 5), red | 0xFF000000u);

    // Index 1 names P here and in elementViews below. The call starts from the root and takes the
    // position in the tree, not the element itself.
    setImageFlagsAt(&layersRoot.header, 1, hiddenBit); // hide P
    bench.update();
    picture = gauge.render();
    EXPECT_EQ(inkOf(picture, red).count, 0) << "the hidden element is not drawn";
    // Q is not covered by R, so all of its 40 pixels must remain. A host that skipped the whole
    // branch of a hidden parent would give 0.
    EXPECT_EQ(inkOf(picture, green).count, 4 * 10) << "its child still is";
    EXPECT_EQ(picture.at(5, 5), bench::clearPixel) << "see-through root: nothing beneath";
    EXPECT_TRUE(gauge.elementViews()[1].hidden) << "the bit survives the update";

    // The tree is static and outlives this bench, so the bit would stay set for a later user.
    // Clearing it must also bring P back at the next drawing.
    clearImageFlagsAt(&layersRoot.header, 1, hiddenBit);
    bench.update();
    EXPECT_EQ(gauge.render().at(5, 5), red | 0xFF000000u);
}

// ---- needles: angles without a table, the rate limit, non-finite values ------

extern GaugeHeader dial;
// The pixel (0, 1) of the bitmap is the pivot and stands on (20, 20) of the root. There is no
// table and no callback, so the variable itself is the angle, and the limit of 6 degrees holds
// between updates.
constinit Needle dialNeedle = {
    .header            = {.kind = needleKind, .bitmapId = 0x200, .position = {20, 20}, .offset = {0, 1}, .gauge = &dial},
    .source            = {.token = 81},
    .maxDegreesPerTick = 6,
};
ElementHeader* dialChildren[] = {&dialNeedle.header, nullptr};
constinit StaticImage dialRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &dial, .children = dialChildren}};
ElementHeader* dialElements[] = {&dialRoot.header, nullptr};
constinit GaugeHeader dial = {.version = 610, .name = "dial", .elements = dialElements,
                              .routines = serviceRoutines610<&dial, noAreas>, .defaultSize = 100};
constinit GaugeLinkage dialModule = {.moduleId = 0x13, .gauges = {&dial, nullptr}};

fixture::BitmapSet dialBitmaps()
{
    fixture::BitmapSet b;
    // With a see-through root the white pixels are the needle's alone: 20 x 3 = 60.
    b.add(0x100, 40, 40, fixture::solid(0));
    b.add(0x200, 20, 3, fixture::solid(white)); // drawn pointing right, pivot (0, 1)
    return b;
}

TEST(Needle, WithoutATableTheValueIsTheAngleClockwiseFromTheBitmapsDirection)
{
    const fixture::BitmapSet bitmaps = dialBitmaps();
    // The ink lists the pixel count, then left, top, right and bottom, with right and bottom
    // excluded. The needle turns about the centre of its pivot pixel, (20.5, 20.5): at 0 it covers
    // x 20 to 39, at 180 x 1 to 20. Turning about the pixel's corner would shift the box by one.
    struct Case {
        double value;
        fixture::Ink ink;
        const char* why;
    } cases[] = {
        {-90, {60, 19, 1, 22, 21}, "-90 points straight up"},
        {0, {60, 20, 19, 40, 22}, "0 points right"},
        {90, {60, 19, 20, 22, 40}, "90 points straight down"},
        {180, {60, 1, 19, 21, 22}, "180 points left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new bench for each case, because the first update places the needle at once. On a
        // shared bench it would creep from the previous angle by at most 6 degrees per update.
        bench::Bench bench;
        bench.addModule("Dial", &dialModule, ImportTable, bitmaps.source());
        bench::Gauge& gauge = bench.add("Dial", "dial");
        // The name heading reaches token 81, the variable the needle is bound to.
        bench.set("heading", c.value);
        bench.update();
        const fixture::Ink ink = inkOf(gauge.render(), white);
        // Sixty pixels at every quarter turn means that the turn neither drops pixels nor draws
        // extra ones.
        EXPECT_EQ(ink.count, c.ink.count);
        EXPECT_EQ(std::vector<int>({ink.x0, ink.y0, ink.x1, ink.y1}),
                  std::vector<int>({c.ink.x0, c.ink.y0, c.ink.x1, c.ink.y1}));
    }
}

TEST(Needle, TurnsAtMostTheRateLimitPerUpdateAndKeepsItsAngleForNonFiniteValues)
{
    const fixture::BitmapSet bitmaps = dialBitmaps();
    bench::Bench bench;
    bench.addModule("Dial", &dialModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Dial", "dial");
    // The steps share one bench and build on each other. From -30 towards -10 the needle passes
    // -24, -18 and -12, then moves only the 2 degrees left. The three non-finite values must leave
    // -10 untouched, so that 1e300 can move it to -4 and the last step 6 degrees back.
    struct Step {
        double value, angle;
        const char* why;
    } steps[] = {
        {-30, -30, "the first update places the needle"},
        {-10, -24, "6 degrees per update"},
        {-10, -18, ""},
        {-10, -12, ""},
        {-10, -10, "the last step shorter"},
        {nan, -10, "not a number: the needle keeps its angle"},
        {inf, -10, "infinite: the same"},
        {-inf, -10, ""},
        {1e300, -4, "huge but finite: towards it at the limit"},
        {-10, -10, "and back"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        bench.set(81, s.value);
        bench.update();
        EXPECT_DOUBLE_EQ(gauge.elementViews()[1].angle, s.angle);
    }
    // An angle spoiled by a non-finite value would make the needle vanish, so it must still be
    // drawn at the end.
    EXPECT_GT(inkOf(gauge.render(), white).count, 0);
}

// ---- icons: the state rules of both versions ---------------------------------

extern GaugeHeader switches;
// Both icons stand at the root's origin. Their pictures fill the left and the right half, so one
// pixel in each half tells them apart.
constinit Icon twoStates610 = {.header = {.kind = iconKind, .bitmapId = 0x200, .gauge = &switches}, .source = {.token = 141}, .stateCount = 2};
constinit Icon oneState610 = {.header = {.kind = iconKind, .bitmapId = 0x300, .gauge = &switches}, .source = {.token = 10}, .stateCount = 1};
ElementHeader* switchesChildren[] = {&twoStates610.header, &oneState610.header, nullptr};
constinit StaticImage switchesRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &switches, .children = switchesChildren}};
ElementHeader* switchesElements[] = {&switchesRoot.header, nullptr};
constinit GaugeHeader switches = {.version = 610, .name = "switches", .elements = switchesElements,
                                  .routines = serviceRoutines610<&switches, noAreas>, .defaultSize = 100};

extern GaugeHeader700 plate;
constinit Icon twoStates700 = {.header = {.kind = iconKind, .bitmapId = 0x200, .gauge = &plate.header}, .source = {.token = 141}, .stateCount = 2};
constinit Icon oneState700 = {.header = {.kind = iconKind, .bitmapId = 0x300, .gauge = &plate.header}, .source = {.token = 10}, .stateCount = 1};
ElementHeader* plateChildren[] = {&twoStates700.header, &oneState700.header, nullptr};
constinit StaticImage plateRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &plate.header, .children = plateChildren}};
ElementHeader* plateElements[] = {&plateRoot.header, nullptr};
constinit GaugeHeader700 plate = {.header = {.version = 700, .name = "plate", .elements = plateElements,
                                             .routines = serviceRoutines700<&plate.header>, .defaultSize = 100,
                                             .mouseAreas = noAreas700, .gaugeCallback = ignoreRequests}};
// Both gauges sit in one module, and the tests choose by name: switches follows the version 610
// rules, plate those of version 700.
constinit GaugeLinkage iconsModule = {.moduleId = 0x13, .gauges = {&switches, &plate.header, nullptr}};

TEST(Icon, Version610ShowsBitmapIdPlusThreeTimesTheStateAndOneStateIconsAlwaysShow)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 10, 10, fixture::solid(0));
    bitmaps.add(0x200, 10, 10, fixture::rectangle(0, 0, 5, 10, red));  // state 0
    bitmaps.add(0x203, 10, 10, fixture::rectangle(0, 0, 5, 10, blue)); // state 1
    // There is no bitmap 0x303. A one-state icon that followed its value of 1 would ask for it and
    // lose its green half.
    bitmaps.add(0x300, 10, 10, fixture::rectangle(5, 0, 10, 10, green));
    bench::Bench bench;
    bench.addModule("Icons", &iconsModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Icons", "switches");
    // The bench is kept across the cases, since nan and inf are to leave the state as it was.
    // State 1 is set again before inf, because after red a reset to 0 would look the same as a
    // kept state. The value 4e9 is above 2147483647, so it has to be limited before it is
    // converted to a signed 32-bit number.
    struct Case {
        double state, lights;
        fixture::Colour shows;
        const char* why;
    } cases[] = {
        {0, 0, red, "state 0: bitmapId"},
        {1, 1, blue, "state 1: bitmapId + 3; the one-state icon fed 1 still shows"},
        {1.7, 2, blue, "a fraction truncates"},
        {0.99, 0, red, "toward zero"},
        {5, 7, blue, "beyond the last state: the last"},
        {-3, -1, red, "below 0: state 0"},
        {nan, nan, red, "not a number: the state it had"},
        {1, 0, blue, ""},
        {inf, inf, blue, "infinite: the state it had"},
        {4e9, 0, blue, "beyond 32 bits: the last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench.set(141, c.state);
        bench.set(10, c.lights);
        bench.update();
        const bench::Image picture = gauge.render();
        // (2, 5) lies in the half of the two-state icon and (7, 5) in that of the one-state icon,
        // which must stay green in every case.
        EXPECT_EQ(picture.at(2, 5), c.shows | 0xFF000000u);
        EXPECT_EQ(picture.at(7, 5), green | 0xFF000000u);
    }
}

TEST(Icon, Version700TwoStateIconDrawsNothingInState1AndOneStateIconAlwaysShows)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 10, 10, fixture::solid(0));
    // The set holds no second picture for the two-state icon: in version 700 its state 1 means
    // nothing is drawn, not bitmapId + 3.
    bitmaps.add(0x200, 10, 10, fixture::rectangle(0, 0, 5, 10, red));
    bitmaps.add(0x300, 10, 10, fixture::rectangle(5, 0, 10, 10, green));
    bench::Bench bench;
    bench.addModule("Icons", &iconsModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Icons", "plate");
    bench.set(141, 0);
    bench.set(10, 1);
    bench.update();
    bench::Image picture = gauge.render();
    EXPECT_EQ(picture.at(2, 5), red | 0xFF000000u) << "state 0: its one bitmap";
    EXPECT_EQ(picture.at(7, 5), green | 0xFF000000u) << "one state, fed 1";
    bench.set(141, 1);
    bench.update();
    picture = gauge.render();
    // The root is see-through, so an icon that draws nothing leaves a clear pixel. Red here would
    // mean that the host had kept showing state 0.
    EXPECT_EQ(picture.at(2, 5), bench::clearPixel) << "state 1: nothing";
    EXPECT_EQ(picture.at(7, 5), green | 0xFF000000u);
}

// ---- sliders and sprites -----------------------------------------------------

extern GaugeHeader movers;
// The bitmap's place is position plus value times scale on each axis. The negative y scale moves
// it up as the value grows, because rows count downward.
constinit Slider moverSlider = {
    .header = {.kind = sliderKind, .bitmapId = 0x200, .position = {10, 20}, .gauge = &movers},
    .axisX  = {.source = {.token = 128}, .scale = 0.5},
    .axisY  = {.source = {.token = 130}, .scale = -1.0},
};
// Position places the mask and offset places the texture's centre, both measured from the root:
// (60, 20) is not added to (40, 0). With a scale of 0 on both axes only the angle can change. The
// texture scale is altered by the geometry test, which puts it back.
constinit Sprite moverSprite = {
    .header       = {.kind = spriteKind, .bitmapId = 0x300, .position = {40, 0}, .offset = {60, 20}, .gauge = &movers},
    .axisX        = {.source = {.token = 0}, .scale = 0},
    .axisY        = {.source = {.token = 0}, .scale = 0},
    .axisAngle    = {.source = {.token = 81}, .scale = 1.0},
    .textureScale = {1.0f, 1.0f},
};
ElementHeader* moversChildren[] = {&moverSlider.header, &moverSprite.header, nullptr};
constinit StaticImage moversRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &movers, .children = moversChildren}};
ElementHeader* moversElements[] = {&moversRoot.header, nullptr};
constinit GaugeHeader movers = {.version = 610, .name = "movers", .elements = moversElements,
                                .routines = serviceRoutines610<&movers, noAreas>, .defaultSize = 100};
constinit GaugeLinkage moversModule = {.moduleId = 0x13, .gauges = {&movers, nullptr}};

fixture::BitmapSet moverBitmaps()
{
    fixture::BitmapSet b;
    b.add(0x100, 80, 40, fixture::solid(0));
    // White does not occur in the sprite's texture, so the white pixels are the slider's 4 x 4.
    b.add(0x200, 4, 4, fixture::solid(white));
    // Texture 20 x 20 in quadrants, a see-through hole in the red one.
    b.add(0x300, 20, 20, [](int x, int y) -> fixture::Colour {
        // Unturned, the texture starts at (50, 10), so this hole lies on x 52 to 54 and y 12 to 14
        // of the panel. The sprite test looks into it at (53, 13).
        if (x >= 2 && x < 5 && y >= 2 && y < 5) return 0;
        return y < 10 ? (x < 10 ? red : blue) : (x < 10 ? green : yellow);
    });
    // Window mask 40 x 40 laid at (40, 0): the upper half of the texture's square.
    b.add(0x303, 40, 40, fixture::rectangle(10, 10, 30, 20, bench::maskShowsPixel), 4);
    // The mask's number is the texture's plus 3. Its open part, laid at (40, 0), covers x 50 to 69
    // and y 10 to 19 of the panel.
    return b;
}

TEST(Slider, MovesItsBitmapByValueTimesScaleAlongEachAxis)
{
    const fixture::BitmapSet bitmaps = moverBitmaps();
    bench::Bench bench;
    bench.addModule("Movers", &moversModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Movers", "movers");
    // At 3 the bitmap starts at 10 + 1.5 = 11.5 and covers the pixel centres 11.5, 12.5, 13.5 and
    // 14.5, so x0 is 11 and still 16 pixels are drawn. The last case needs the one before it: x
    // stays at 11 from there, while y moves to 20 - 2 = 18.
    struct Case {
        double x, y;
        int x0, y0;
        const char* why;
    } cases[] = {
        {0, 0, 10, 20, "both values 0: at position"},
        {8, 6, 14, 14, "x by 8 x 0.5 right, y by 6 x -1: up"},
        {3, 0, 11, 20, "a fraction of a pixel: the pixels whose centres it covers (11.5 to 15.5)"},
        {nan, 2, 11, 18, "a value that is not a number keeps that axis where it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench.set(128, c.x);
        bench.set(130, c.y);
        bench.update();
        const fixture::Ink ink = inkOf(gauge.render(), white);
        // A count of 16 means the bitmap keeps its size even when it stands between pixels.
        EXPECT_EQ(std::vector<int>({ink.count, ink.x0, ink.y0}), std::vector<int>({16, c.x0, c.y0}));
    }
}

TEST(Sprite, ShowsTheTurnedTextureOnlyWhereTheMaskHasTheColourOneOneOne)
{
    const fixture::BitmapSet bitmaps = moverBitmaps();
    bench::Bench bench;
    bench.addModule("Movers", &moversModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Movers", "movers");
    // The texture's centre (10, 10) stands on (60, 20): its square covers x 50..69, y 10..29.
    struct Case {
        double angle;
        fixture::Colour left, right;
        const char* why;
    } cases[] = {
        {0, red, blue, "as drawn: red and blue on top"},
        {90, blue, yellow, "a quarter turn counter-clockwise: the right column comes up top"},
        {180, yellow, green, "half a turn"},
        {-90, green, red, "a quarter turn clockwise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench.set(81, c.angle);
        bench.update();
        const bench::Image picture = gauge.render();
        // Both points lie in the open part of the mask, left and right of the texture's centre,
        // and miss the hole at all four angles.
        EXPECT_EQ(picture.at(56, 16), c.left | 0xFF000000u);
        EXPECT_EQ(picture.at(64, 16), c.right | 0xFF000000u);
        // (56, 24) lies inside the texture's square but below the mask's opening, so it shows that
        // the mask, not the edge of the texture, cuts the picture.
        EXPECT_EQ(picture.at(56, 24), bench::clearPixel) << "the mask is black there";
        EXPECT_EQ(picture.at(45, 5), bench::clearPixel) << "outside the texture";
    }
    bench.set(81, 0);
    bench.update();
    EXPECT_EQ(gauge.render().at(53, 13), bench::clearPixel) << "black in the texture is see-through";
}

TEST(Geometry, HugeTinyAndNonFiniteGeometryDrawsNothingOutOfPlaceAndBreaksNothing)
{
    const fixture::BitmapSet bitmaps = moverBitmaps();
    bench::Bench bench;
    bench.addModule("Movers", &moversModule, ImportTable, bitmaps.source());
    // The two scales take the sizes to extremes: 80 x 0.01 is less than one pixel and must still
    // give a width of 1, and 80 x 7.5 gives 600.
    bench::Gauge& gauge = bench.add("Movers", "movers", {.scale = 0.01});
    bench::Gauge& large = bench.add("Movers", "movers", {.y = 1, .scale = 7.5});
    // In the third case the slider moves by 4e9 x 0.5 = 2e9, which still fits a signed 32-bit
    // number, but at scale 7.5 it comes to 1.5e10, which does not. Positions must be limited
    // before they are converted to whole pixels.
    struct Case {
        double slider, angle;
        float textureX, textureY;
        const char* why;
    } cases[] = {
        {1e300, 1e300, 1.0f, 1.0f, "far beyond every pixel, a turn too large to reduce"},
        {-1e300, -1e-300, 1e-30f, 1e-30f, "a texture scaled to nothing"},
        {4e9, 90, 1e30f, -1e30f, "a texture scaled beyond every pixel, mirrored"},
        {1, 45, 0.0f, 1.0f, "a texture scale of 0"},
        {2, 45, std::numeric_limits<float>::quiet_NaN(), 1.0f, "a texture scale that is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // This writes to the static element that both gauges on the bench share, so one assignment
        // changes the small and the large picture.
        moverSprite.textureScale = {c.textureX, c.textureY};
        bench.set(128, c.slider);
        bench.set(130, c.slider);
        bench.set(81, c.angle);
        bench.update();
        // Both pictures are drawn after every change. The checks ask that drawing comes to an end
        // and that the sizes hold.
        const bench::Image small = gauge.render(), big = large.render();
        EXPECT_EQ(small.width, 1);
        EXPECT_EQ(big.width, 600);
    }
    // The sprite is static, so the last case's nan would otherwise reach other tests. The checks
    // in the loop are EXPECTs, which do not leave the function before this line.
    moverSprite.textureScale = {1.0f, 1.0f};
}

// ---- the text field (version 700) --------------------------------------------

std::string readout = "888";
// The text travels through the element's buffer, not through the return value. snprintf writes at
// most 15 characters and the closing zero, so a longer readout is cut.
double GAUGE_API writeReadout(ElementHeader* e)
{
    std::snprintf(elementAs<StringElement>(e)->textBuffer, 16, "%s", readout.c_str());
    return 0;
}

extern GaugeHeader700 texts;
// The box covers x 1 to 55 and y 2 to 24 of the root. Colours are stored with blue in the highest
// of the three bytes, so 0x00400000 is a blue of 64; 0xB4 in all three is the grey 180 looked for
// below. Three characters are shown at most.
constinit StringElement textField = {
    .header         = {.kind = stringKind, .bitmapId = 0xFFFFFFFF, .position = {1, 2}, .gauge = &texts.header, .imageFlags = 0x6},
    .textSize       = {55, 23},
    .textColor      = 0x00B4B4B4,
    .backColor      = 0x00000000,
    .highlightColor = 0x005C5C5C,
    .fontName       = "Courier New",
    .fontWeight     = 400,
    .fontCharset    = 1,
    .textFlags      = 0x25,
    .characterCount = 3,
    .valueCallback  = writeReadout,
};
ElementHeader* textsChildren[] = {&textField.header, nullptr};
constinit StaticImage textsRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &texts.header, .children = textsChildren}};
ElementHeader* textsElements[] = {&textsRoot.header, nullptr};
constinit GaugeHeader700 texts = {.header = {.version = 700, .name = "texts", .elements = textsElements,
                                             .routines = serviceRoutines700<&texts.header>, .defaultSize = 100,
                                             .mouseAreas = noAreas700, .gaugeCallback = ignoreRequests}};
constinit GaugeLinkage textsModule = {.moduleId = 0x13, .gauges = {&texts.header, nullptr}};

// The readout and the flags are set first, because the update writes the text and the drawing lays
// it out. The root is see-through, so the ink is the text plus any coloured background. Readout
// and flags keep their new values after the call.
fixture::Ink textInk(bench::Bench& bench, bench::Gauge& gauge, const std::string& text, uint32_t flags)
{
    readout = text;
    textField.textFlags = flags;
    bench.update();
    return inkOf(gauge.render(), [](uint32_t p) { return bench::alphaOf(p) != 0; });
}

TEST(TextField, LaysOutItsLineInTheBoxByTheFormatBits)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 60, 30, fixture::solid(0));
    bench::Bench bench;
    bench.addModule("Texts", &textsModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Texts", "texts");

    const fixture::Ink centred = textInk(bench, gauge, "888", 0x25);
    // Without any ink the edges compared below would mean nothing, so the test stops here.
    ASSERT_GT(centred.count, 0);
    // The middle of the box is 1 + 27.5 = 28.5. The tolerance leaves room for the blank margins
    // inside the glyphs.
    EXPECT_NEAR((centred.x0 + centred.x1) / 2.0, 1 + 55 / 2.0, 1.5) << "0x1: centred across the box";
    EXPECT_GE(centred.y0, 2);
    EXPECT_LE(centred.y1, 25);
    EXPECT_NEAR(centred.y0 - 2, 25 - centred.y1, 5) << "0x4: centred down the box";
    EXPECT_EQ(gauge.elementViews()[1].text, "888");

    // 0x24 is 0x25 without the bit 0x1, and 0x26 adds 0x2 to it. The bit 0x4 stays set in all of
    // them, so the line moves sideways only.
    const fixture::Ink left = textInk(bench, gauge, "888", 0x24);
    EXPECT_LE(left.x0, 1 + 3) << "left: from the box's left edge";
    const fixture::Ink right = textInk(bench, gauge, "888", 0x26);
    EXPECT_GE(right.x1, 56 - 3) << "0x2: to the box's right edge";
    EXPECT_NEAR(left.x1 - left.x0, right.x1 - right.x0, 1) << "the same ink, moved (glyphs stand on whole pixels)";

    // With the text at the left, the right edge of the ink shows how many characters were drawn.
    // 12345 must end where 123 does.
    const fixture::Ink three = textInk(bench, gauge, "12345", 0x24);
    const fixture::Ink expected = textInk(bench, gauge, "123", 0x24);
    EXPECT_EQ(std::vector<int>({three.count, three.x1}), std::vector<int>({expected.count, expected.x1}))
        << "at most characterCount characters";

    const fixture::Ink spaced = textInk(bench, gauge, "  7", 0x25);
    // The line is centred as three character cells, so the 7 stands in the third. If the spaces
    // were dropped, it would stand in the middle of the box.
    EXPECT_GT(spaced.x0, centred.x0 + 10) << "leading spaces take their advance: '7' stands right";

    // The character cells of a monospaced font: every digit advances alike.
    const fixture::Ink ones = textInk(bench, gauge, "1 1", 0x24);
    const fixture::Ink digits = textInk(bench, gauge, "111", 0x24);
    // With a digit at both ends, equal widths mean that the space in the middle advances as far as
    // a 1.
    EXPECT_EQ(ones.x1 - ones.x0, digits.x1 - digits.x0);
    // The field is static, so its starting flags are put back for whichever test comes next.
    textField.textFlags = 0x25;
}

TEST(TextField, FillsTheBoxWithAColouredBackgroundAndLettersInTheTextColour)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 60, 30, fixture::solid(0));
    bench::Bench bench;
    bench.addModule("Texts", &textsModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Texts", "texts");
    textField.backColor = 0x00400000; // blue 64
    // With no letters, the ink is the background alone: 55 x 23 = 1265 pixels, filling the box
    // exactly.
    const fixture::Ink box = textInk(bench, gauge, "", 0x25);
    // A background of 0 paints nothing, so the picture taken next holds only the letters.
    textField.backColor = 0;
    EXPECT_EQ(std::vector<int>({box.count, box.x0, box.y0, box.x1, box.y1}), std::vector<int>({55 * 23, 1, 2, 56, 25}));
    const bench::Image picture = [&] {
        readout = "888";
        bench.update();
        return gauge.render();
    }();
    // Only pixels of exactly the text colour are counted; the partly covered ones at the edges of
    // the glyphs have other values.
    EXPECT_GT(inkOf(picture, rgba(180, 180, 180)).count, 10) << "fully covered pixels in grey 180";
}

// ---- failures ----------------------------------------------------------------

extern GaugeHeader failing;
// A record with the key 0 ends a failure list, whatever action stands in it: the three lists here
// end with 0, 19 and 7.
FailureRecord freezeOn6[] = {{.failureKey = 6, .action = 1}, {.failureKey = 0, .action = 0}};
FailureRecord zeroOn6[] = {{.failureKey = 6, .action = 2}, {.failureKey = 0, .action = 19}};
FailureRecord removeOn7[] = {{.failureKey = 7, .action = 5}, {.failureKey = 0, .action = 7}};
// Hangs under the removed icon and has no failure list of its own, so its pixels show whether a
// failed parent takes its children along.
constinit Icon underRemoved = {.header = {.kind = iconKind, .bitmapId = 0x500, .gauge = &failing}, .stateCount = 1};
ElementHeader* removedChildren[] = {&underRemoved.header, nullptr};
constinit Icon removed = {.header = {.kind = iconKind, .bitmapId = 0x400, .gauge = &failing, .children = removedChildren, .failures = removeOn7}, .stateCount = 1};
// With two states, showing 0 can be told from showing the variable: state 0 is red, and the value
// 1 set below is blue.
constinit Icon zeroed = {.header = {.kind = iconKind, .bitmapId = 0x300, .gauge = &failing, .failures = zeroOn6}, .source = {.token = 141}, .stateCount = 2};
// No rate limit is given, so the needle reaches a new value in one update. That makes a frozen
// needle easy to tell from a slow one.
constinit Needle frozen = {.header = {.kind = needleKind, .bitmapId = 0x200, .position = {20, 20}, .offset = {0, 1}, .gauge = &failing, .failures = freezeOn6}, .source = {.token = 81}};
ElementHeader* failingChildren[] = {&frozen.header, &zeroed.header, &removed.header, nullptr};
constinit StaticImage failingRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &failing, .children = failingChildren}};
ElementHeader* failingElements[] = {&failingRoot.header, nullptr};
constinit GaugeHeader failing = {.version = 610, .name = "failing", .elements = failingElements,
                                 .routines = serviceRoutines610<&failing, noAreas>, .defaultSize = 100};
constinit GaugeLinkage failingModule = {.moduleId = 0x13, .gauges = {&failing, nullptr}};

TEST(Failure, FreezesZeroesOrRemovesTheElementsThatNameIt)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 40, 40, fixture::solid(0));
    bitmaps.add(0x200, 20, 3, fixture::solid(white));
    bitmaps.add(0x300, 40, 40, fixture::rectangle(0, 0, 4, 4, red));
    bitmaps.add(0x303, 40, 40, fixture::rectangle(0, 0, 4, 4, blue));
    bitmaps.add(0x400, 40, 40, fixture::rectangle(36, 0, 40, 4, green));
    bitmaps.add(0x500, 40, 40, fixture::rectangle(36, 36, 40, 40, yellow));
    bench::Bench bench;
    bench.addModule("Failing", &failingModule, ImportTable, bitmaps.source());
    bench::Gauge& gauge = bench.add("Failing", "failing");
    bench.set(81, 30);
    bench.set(141, 1);
    bench.update();
    EXPECT_EQ(gauge.elementViews()[1].angle, 30);
    // The picture before any failure: the variable is 1, so the icon shows its second bitmap.
    EXPECT_EQ(gauge.render().at(1, 1), blue | 0xFF000000u);

    bench.setFailure(6, true);
    // The variable moves away from 30 while the failure is on. Without this change a frozen needle
    // and a working one would look the same.
    bench.set(81, 75);
    bench.update();
    EXPECT_EQ(gauge.elementViews()[1].angle, 30) << "action 1: the needle stays where it was";
    EXPECT_EQ(gauge.elementViews()[1].failureAction, 1u);
    // The variable still holds 1, so red shows that the failure changed what the icon is given,
    // not the variable.
    EXPECT_EQ(gauge.render().at(1, 1), red | 0xFF000000u) << "action 2: the icon shows 0";

    bench.setFailure(7, true);
    bench.update();
    bench::Image picture = gauge.render();
    EXPECT_EQ(inkOf(picture, green).count, 0) << "another action: the element is not drawn";
    // The child's 4 x 4 square is still complete, the same rule as for a hidden parent.
    EXPECT_EQ(inkOf(picture, yellow).count, 16) << "its children are";

    bench.setFailure(6, false);
    bench.setFailure(7, false);
    bench.update();
    // The needle goes to 75, the value set while it was frozen, without the variable being set
    // again: the failure holds back the element, not its source.
    EXPECT_EQ(gauge.elementViews()[1].angle, 75) << "repaired: it follows again";
    EXPECT_EQ(inkOf(gauge.render(), green).count, 16);
}

// ---- the image record of a gauge shown at another size -----------------------

std::vector<int32_t> heightsSeen;
// Holds the pointer positions in step with the heights: entry k of both comes from the same press.
std::vector<PointerPosition> positionsSeen;
extern GaugeHeader sized;
// All three instances share the one static header, so the height read here can be that of the
// pressed instance only if the host puts it into the image record before the call. The position is
// copied because only a pointer to it is passed.
int32_t GAUGE_API readSize(PointerPosition* p, uint32_t)
{
    heightsSeen.push_back(backgroundSize(rootOf(&sized))->height);
    positionsSeen.push_back(*p);
    return 0;
}
// The child area covers the whole 20 x 10 bitmap in bitmap pixels, so a press anywhere on an
// instance reaches readSize at any display size.
constinit MouseArea sizedAreas[] = {
    {.areaKind = parentArea, .cursor = -1},
    {.areaKind = childArea, .box = {0, 0, 20, 10}, .cursor = 5, .mouseFlags = 0x20000000, .mouseCallback = readSize},
    {.areaKind = endOfParent, .cursor = -1}, // end of parent
    {.areaKind = endOfList, .cursor = -1},   // end of list
};
constinit StaticImage sizedRoot = {.header = {.kind = staticImageKind, .bitmapId = 0x100, .gauge = &sized}};
ElementHeader* sizedElements[] = {&sizedRoot.header, nullptr};
constinit GaugeHeader sized = {.version = 610, .name = "sized", .elements = sizedElements,
                               .routines = serviceRoutines610<&sized, sizedAreas>, .defaultSize = 100};
constinit GaugeLinkage sizedModule = {.moduleId = 0x13, .gauges = {&sized, nullptr}};

TEST(ImageRecord, EachInstanceOfAGaugeSeesItsOwnDisplayedSize)
{
    fixture::BitmapSet bitmaps;
    bitmaps.add(0x100, 20, 10, fixture::solid(red));
    bench::Bench bench;
    bench.addModule("Sized", &sizedModule, ImportTable, bitmaps.source());
    bench::Gauge& small = bench.add("Sized", "sized");
    bench::Gauge& large = bench.add("Sized", "sized", {.x = 0, .y = 20, .scale = 3});
    // Only the width is given: 40 is twice the bitmap's 20, so the height becomes 2 x 10 = 20. The
    // instances stand at y 0, 20 and 60 and do not overlap, which the pixel count at the end
    // relies on.
    bench::Gauge& wide = bench.add("Sized", "sized", {.x = 0, .y = 60, .width = 40});
    EXPECT_EQ(std::vector<int>({large.width(), large.height(), wide.width(), wide.height()}),
              std::vector<int>({60, 30, 40, 20}))
        << "a missing height keeps the proportions";
    heightsSeen.clear();
    // The first three presses hit the last pixel of their instance: (59, 29) at scale 3 is bitmap
    // pixel (19, 9), the far corner of the area.
    small.press(19, 9);
    large.press(59, 29);
    wide.press(39, 19);
    // Back to the small instance after the wide one: 10 must come again, so a size left over from
    // the previous press would show as 20.
    small.press(5, 5);
    EXPECT_EQ(heightsSeen, (std::vector<int32_t>{10, 30, 20, 10}));
    // Entry 1 belongs to the large instance. The area is found in bitmap pixels, but the callback
    // is given 59, not 59 / 3.
    EXPECT_EQ(positionsSeen[1].x, 59) << "positions in displayed pixels";
    EXPECT_EQ(positionsSeen[1].y, 29);

    // Nearest-neighbour scaling: each bitmap pixel covers 3 x 3 displayed pixels.
    bench.update();
    const bench::Image panel = bench.render();
    // The sum is 20 x 10 + 60 x 30 + 40 x 20 = 2800 red pixels. A gap or an overlap between the
    // instances would change it.
    EXPECT_EQ(inkOf(panel, red).count, 200 + 1800 + 800);
}

} // namespace
