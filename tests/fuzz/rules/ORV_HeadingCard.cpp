// The compass and the course deviation indicator. The card shows minus the
// heading and the day and night icons the panel lights exactly as they come;
// the course ring, the readout (value and text) and the plate show the
// module's state, which stays in its set; the bar stays within -100..100.
// The lighting callbacks look up token 10 once at service 6 and set the
// hidden bits of their own gauge by the day and night tables, and do
// nothing at any other service.
#include <cmath>
#include <cstdio>

#include "module_host.h"
#include "orv_heading_card.h"

using namespace orv_heading_card;

namespace {

double minusHeading(ElementHeader* e) { return -fuzz::bindingValue(e, fuzz::sourceSlot); }
double asItComes(ElementHeader* e) { return fuzz::bindingValue(e, fuzz::sourceSlot); }

std::string readoutRule(ElementHeader* e, double result)
{
    std::string problem = fuzz::both(fuzz::wholeWithin(0, 359), fuzz::equals([](ElementHeader*) {
                                         return static_cast<double>(setCourse);
                                     }))(e, result);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%3d", static_cast<int>(setCourse));
    const std::string text = fuzz::textOf(e);
    if (problem.empty() && elementAs<StringElement>(e)->textBuffer && text != expected) {
        problem = "readout \"" + text + "\" for course " + std::to_string(setCourse);
    }
    return problem;
}

// Hidden (true) or shown (false) by list position from 1; position 0 and
// those past the table are never touched.
const bool compassDay[]     = {true, false, false, true, false, false};
const bool compassNight[]   = {false, true, false, false, true, false};
const bool indicatorDay[]   = {true, false, true};
const bool indicatorNight[] = {false, true, false};

std::string lightingRule(const fuzz::GaugeCallbackCall& call)
{
    if (call.serviceId != 6) {
        if (!call.lookups.empty()) return "a service other than 6 looks up a variable";
        if (call.flagsAfter != call.flagsBefore) return "a service other than 6 changes the image flags";
        return "";
    }
    if (call.lookups.size() != 1 || call.lookups[0].first != 10) return "service 6 does not look up token 10 once";
    const bool day = call.lookups[0].second == 0.0 || std::isnan(call.lookups[0].second);
    const bool compass = call.gauge == &compassGauge.header;
    const bool* table = compass ? (day ? compassDay : compassNight) : (day ? indicatorDay : indicatorNight);
    const size_t rows = compass ? std::size(compassDay) : std::size(indicatorDay);
    if (call.flagsAfter.size() != call.flagsBefore.size()) return "the element chain changed";
    for (size_t p = 0; p < call.flagsAfter.size(); ++p) {
        const bool touched = p >= 1 && p <= rows;
        const uint32_t expected =
            touched ? (table[p - 1] ? call.flagsBefore[p] | hiddenBit : call.flagsBefore[p] & ~hiddenBit)
                    : call.flagsBefore[p];
        if (call.flagsAfter[p] != expected) {
            return std::string(day ? "day" : "night") + " look: list position " + std::to_string(p) +
                   " has the wrong hidden bit";
        }
    }
    return "";
}

// A click steps the course by one degree round the circle or flips the plate.
int32_t courseBefore = 0, plateBefore = 0;
void noteState()
{
    courseBefore = setCourse;
    plateBefore  = plateState;
}
auto stateBecomes(int32_t courseStep, int32_t plateFlip)
{
    return [=](const PointerPosition&, const std::vector<fuzz::SentKeyEvent>&) -> std::string {
        const int32_t course = (courseBefore + courseStep) % 360;
        const int32_t plate  = plateFlip ? 1 - plateBefore : plateBefore;
        if (setCourse == course && plateState == plate) return "";
        return "course " + std::to_string(courseBefore) + " became " + std::to_string(setCourse) + ", plate " +
               std::to_string(plateBefore) + " became " + std::to_string(plateState);
    };
}

} // namespace

const fuzz::Rules& fuzz::moduleRules()
{
    static const Rules rules = {
        .results = {
            {&nightBowl.header, sourceSlot, equals(asItComes), "token 10 passed through"},
            {&dayBowl.header, sourceSlot, equals(asItComes), "token 10 passed through"},
            {&compassCard.header, sourceSlot, equals(minusHeading), "minus the heading, whatever it is"},
            {&nightBezel.header, sourceSlot, equals(asItComes), "token 10 passed through"},
            {&dayBezel.header, sourceSlot, equals(asItComes), "token 10 passed through"},
            {&courseRing.header, axisAngleSlot,
             both(wholeWithin(0, 359), equals([](ElementHeader*) { return static_cast<double>(setCourse); })),
             "the set course"},
            {&courseReadout.header, sourceSlot, readoutRule, "the set course, \"%3d\""},
            {&modelPlate.header, sourceSlot,
             both(wholeWithin(0, 1), equals([](ElementHeader*) { return static_cast<double>(plateState); })),
             "plateState"},
            {&dayBar.header, sourceSlot, within(-100, 100), "10 pixels per degree, at most 100"},
            {&nightBar.header, sourceSlot, within(-100, 100), "10 pixels per degree, at most 100"},
        },
        .clicks = {
            {.callback = courseStepUp, .result = 1, .before = noteState, .after = stateBecomes(1, 0)},
            {.callback = courseStepDown, .result = 1, .before = noteState, .after = stateBecomes(359, 0)},
            {.callback = togglePlate, .result = 1, .before = noteState, .after = stateBecomes(0, 1)},
            {.callback = toggleCompassWindow, .returnsWindowToggle = true, .before = noteState,
             .after = stateBecomes(0, 0)},
        },
        .lookupTokens = {10},
        .windows      = {57},
        .state =
            [] {
                if (setCourse < 0 || setCourse > 359) return "setCourse " + std::to_string(setCourse);
                if (plateState != 0 && plateState != 1) return "plateState " + std::to_string(plateState);
                return std::string();
            },
        .reset =
            [] {
                setCourse         = 0;
                plateState        = 0;
                panelLights.value = 0;
            },
        .gaugeCallback = lightingRule,
    };
    return rules;
}
