// The compass with its course setter and the course deviation indicator: the
// shared course, the readout, the deviation bar, day and night by list
// position, and the declarations the simulator reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "declarations.h"
#include "orv_heading_card.h"
#include "recording_services.h"

namespace {

using namespace orv_heading_card;

// NaN is unequal even to itself, so the tests below check for it with isnan instead of comparing
// values.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each gauge's chain, by list position.
ElementHeader* const compassChain[] = {
    &compassBackground.header, &nightBowl.header,  &dayBowl.header,    &compassCard.header, &nightBezel.header,
    &dayBezel.header,          &courseRing.header, &courseReadout.header, &modelPlate.header,
};
// The index in these arrays is the list position that the pattern strings use: here 0 is the body,
// 1 the night overlay, 2 the day bar and 3 the night bar. The chain tests further down compare
// this order with the declared tree, so a reordered element shows up there as well.
ElementHeader* const indicatorChain[] = {&indicatorBody.header, &nightOverlay.header, &dayBar.header, &nightBar.header};

// 'H' for a hidden element, '.' for a shown one, by list position.
template <size_t n>
std::string hiddenPattern(ElementHeader* const (&chain)[n])
{
    // One character per element lets a failed comparison show at once which position is wrong.
    // Nine elements with 1 and 4 hidden read ".H..H....".
    std::string pattern;
    for (ElementHeader* e : chain) pattern += (e->imageFlags & hiddenBit) ? 'H' : '.';
    return pattern;
}

template <size_t n>
void setAllHidden(ElementHeader* const (&chain)[n], bool hidden)
{
    // Only the hidden bit is set or cleared. The other flags must survive, because they are
    // compared with their declared values later.
    for (ElementHeader* e : chain) e->imageFlags = hidden ? e->imageFlags | hiddenBit : e->imageFlags & ~hiddenBit;
}

// Module state as at load, and every element's flags put back afterwards.
class HeadingCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flags are saved before the test body can change them, the compass's nine first and
        // then the indicator's four.
        for (ElementHeader* e : compassChain) saved_.push_back(e->imageFlags);
        for (ElementHeader* e : indicatorChain) saved_.push_back(e->imageFlags);
        setCourse = 0;
        plateState = 0;
        panelLights.value = 0.0;
    }
    void TearDown() override
    {
        // One index runs on through both loops, so the order must match the saving order in SetUp.
        // Positions 0 to 8 go back to the compass and 9 to 12 to the indicator.
        size_t i = 0;
        for (ElementHeader* e : compassChain) e->imageFlags = saved_[i++];
        for (ElementHeader* e : indicatorChain) e->imageFlags = saved_[i++];
        // The tests point this at arrays on their own stack. Clearing it keeps the module's record
        // from holding a pointer to a buffer that is gone.
        courseReadout.textBuffer = nullptr;
        courseReadout.characterCount = 3;
        setCourse = 0;
        plateState = 0;
        panelLights.value = 0.0;
    }

    RecordingServices host;
    // The point lies on the left half of the knob, but it is also passed to the handlers of other
    // areas. They are called directly, so the point selects nothing.
    PointerPosition pointer = {.x = 90, .y = 250};

private:
    std::vector<uint32_t> saved_;
};

// ---- the course setter -----------------------------------------------------

TEST_F(HeadingCard, CourseStepsWrapAndAWholeTurnReturns)
{
    // Row 2 of the compass's areas is the left half of the knob, row 3 the right.
    const MouseCallback left = compassMouseAreas[1].mouseCallback;
    const MouseCallback right = compassMouseAreas[2].mouseCallback;
    // A wrong handler here would make the rows below meaningless, so the test stops. The indexes 1
    // and 2 are the second and third rows of the area list.
    ASSERT_EQ(left, courseStepUp);
    ASSERT_EQ(right, courseStepDown);
    // The course is set to start, then the left clicks run, then the right ones. From 350, twenty
    // clicks up pass 359, wrap to 0 and end at 10. From 45, seven up reach 52 and seven down
    // return to 45.
    struct Case {
        int32_t start;
        int leftClicks, rightClicks;
        int32_t expected;
        const char* why;
    } cases[] = {
        {0, 1, 0, 1, "the left half steps up one degree"},
        {180, 0, 1, 179, "the right half steps down one degree"},
        {359, 1, 0, 0, "359 steps up to 0"},
        {0, 0, 1, 359, "0 steps down to 359"},
        {0, 360, 0, 0, "a whole turn up returns"},
        {123, 0, 360, 123, "a whole turn down returns"},
        {350, 20, 0, 10, "up across north"},
        {10, 0, 20, 350, "down across north"},
        {45, 7, 7, 45, "as many down as up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        setCourse = c.start;
        for (int i = 0; i < c.leftClicks; ++i) {
            EXPECT_EQ(left(&pointer, 0x20200000), 1);
            // The range is checked after each click and not just at the end. A course that stood
            // at 360 for one click and wrapped on the next could still finish on the right number.
            ASSERT_GE(setCourse, 0);
            ASSERT_LE(setCourse, 359);
        }
        for (int i = 0; i < c.rightClicks; ++i) {
            EXPECT_EQ(right(&pointer, 0x20200000), 1);
            ASSERT_GE(setCourse, 0);
            ASSERT_LE(setCourse, 359);
        }
        EXPECT_EQ(setCourse, c.expected);
        // The ring's callback is asked straight after the clicks, with no update between, so it
        // has to read the shared course itself.
        EXPECT_EQ(courseRing.axisAngleCallback700(&courseRing.header), c.expected) << "the ring turns by the course";
    }
    EXPECT_TRUE(host.calls.empty()) << "stepping calls nothing of the host";
}

TEST_F(HeadingCard, PlateClicksAlternateAndTheRecordFollows)
{
    const MouseCallback plate = compassMouseAreas[3].mouseCallback;
    ASSERT_EQ(plate, togglePlate);
    const int32_t expected[] = {1, 0, 1, 0};
    EXPECT_EQ(modelPlate.valueCallback700(&modelPlate.header), 0.0) << "at load the plate covers the readout";
    for (int32_t state : expected) {
        EXPECT_EQ(plate(&pointer, 0x20000000), 1);
        EXPECT_EQ(plateState, state);
        EXPECT_EQ(modelPlate.valueCallback700(&modelPlate.header), state);
    }
    // Clicks alone move between 0 and 1, so 5 is set by hand. It tells a comparison with 1 apart
    // from arithmetic such as 1 - state, which would give -4.
    plateState = 5;
    plate(&pointer, 0);
    EXPECT_EQ(plateState, 1) << "anything but 1 becomes 1";
}

TEST_F(HeadingCard, CardTurnsAgainstTheHeadingAndIconsPassTheirValue)
{
    // The angle is the heading with its sign turned, so heading 0 gives minus zero. A subtraction
    // from 0 would give plus zero instead.
    struct Case {
        double heading, angle;
        const char* why;
    } cases[] = {
        {0, -0.0, "N under the index"},
        {90, -90, "E under the index"},
        {359.5, -359.5, "fractions kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        compassCard.source.value = c.heading;
        const double angle = compassCard.valueCallback700(&compassCard.header);
        EXPECT_EQ(angle, c.angle);
        // Minus zero and zero compare equal, so the check above cannot tell them apart and the
        // sign bit is compared separately.
        EXPECT_EQ(std::signbit(angle), std::signbit(c.angle));
    }
    // The fixture does not restore bindings, so a test that writes one puts it back itself.
    compassCard.source.value = 0;

    for (Icon* icon : {&nightBowl, &dayBowl, &nightBezel, &dayBezel}) {
        // A fraction and a negative number show that the value is neither rounded to a state nor
        // clamped.
        for (double v : {0.0, 0.5, -1.0}) {
            icon->source.value = v;
            EXPECT_EQ(icon->valueCallback700(&icon->header), v);
        }
        icon->source.value = nan;
        EXPECT_TRUE(std::isnan(icon->valueCallback700(&icon->header)));
        icon->source.value = 0;
    }
}

// ---- the readout -----------------------------------------------------------

TEST_F(HeadingCard, ReadoutShowsTheCourseInThreeCharacters)
{
    struct Case {
        int32_t course;
        const char* text;
    } cases[] = {{0, "  0"}, {7, "  7"}, {45, " 45"}, {359, "359"}, {100, "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[8];
        // The filler makes stray writes visible. Three characters and the NUL take bytes 0 to 3,
        // so bytes 4 to 7 must still be 'x'.
        std::memset(buffer, 'x', sizeof buffer);
        courseReadout.textBuffer = buffer;
        setCourse = c.course;
        // One call does two jobs: it writes the text into the element's buffer and returns the
        // course as a number. The buffer and the course must both be set before it.
        EXPECT_EQ(courseReadout.valueCallback(&courseReadout.header), c.course);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(std::string(buffer + 4, 4), "xxxx") << "nothing past the three characters and the NUL";
    }
}

TEST_F(HeadingCard, ReadoutWithoutABufferWritesNothingAndStillReturnsTheCourse)
{
    courseReadout.textBuffer = nullptr;
    setCourse = 271;
    EXPECT_EQ(courseReadout.valueCallback(&courseReadout.header), 271.0);
    // This calls the formatter directly with a null buffer. There is nothing to compare: the test
    // passes by getting past the call.
    formatReadout(5, nullptr, 3);
}

TEST_F(HeadingCard, ReadoutHonoursTheElementsCharacterCount)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    courseReadout.textBuffer = buffer;
    // The text is laid out three wide and then cut from the right, so 45 becomes " 45" and then "
    // 4". The digits are not moved to fit the smaller count.
    courseReadout.characterCount = 2;
    setCourse = 45;
    courseReadout.valueCallback(&courseReadout.header);
    // Both strings are built with an explicit length of 4, because a comparison of C strings would
    // stop at the NUL in byte 2 and miss the untouched 'x' in byte 3.
    EXPECT_EQ(std::string(buffer, 4), std::string(" 4\0x", 4));
}

// The formatter takes its value, buffer and count as arguments, so this test needs no fixture.
TEST(HeadingCardReadout, FormatsLikePercent3dWithinTheCharacterCount)
{
    // The count is an upper limit on characters, not a width: 359 with a count of 5 stays three
    // characters, and 1000 is cut to "100" at 3 but whole at 4. The most negative value needs 11
    // characters, and its magnitude, 2147483648, does not fit in int32_t, so it cannot simply be
    // negated.
    struct Case {
        int32_t value;
        uint32_t characterCount;
        std::string text;
        const char* why;
    } cases[] = {
        {45, 3, " 45", "a space and 45"},
        {359, 5, "359", "three digits fill the field"},
        {45, 2, " 4", "cut to the count"},
        {45, 1, " ", "cut to the count"},
        {45, 0, "", "only the NUL"},
        {-5, 3, " -5", "the sign counts in the field"},
        {1000, 3, "100", "four digits cut to three"},
        {1000, 4, "1000", "the field widens as %3d does"},
        {std::numeric_limits<int32_t>::min(), 11, "-2147483648", "the most negative value"},
        {std::numeric_limits<int32_t>::max(), 20, "2147483647", "the largest value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char buffer[24];
        std::memset(buffer, 'x', sizeof buffer);
        formatReadout(c.value, buffer, c.characterCount);
        EXPECT_EQ(std::string(buffer), c.text);
        // The NUL stands at index text.size(), so the next byte is the first that must be
        // untouched. This also catches padding up to a count larger than the text.
        EXPECT_EQ(buffer[c.text.size() + 1], 'x') << "nothing written past the NUL";
    }
}

// ---- the deviation bar -----------------------------------------------------

TEST_F(HeadingCard, DeviationIsTenPixelsPerDegreeWithinAHundred)
{
    // The value is heading minus course, corrected once by 360 if beyond 180 either way, then held
    // within -10 and 10, then times 10. For 359 and 1: 358 - 360 = -2, giving -20. For 725 and 0:
    // 725 - 360 = 365, held at 10, giving 100, where a second correction would have given 5 and so
    // 50. NaN fails the comparisons and ends at the lower bound.
    struct Case {
        double heading;
        int32_t course;
        double expected;
        const char* why;
    } cases[] = {
        {95, 90, 50, "clockwise of the course: bar left"},
        {85, 90, -50, "counter-clockwise: bar right"},
        {90, 90, 0, "on course"},
        {90.5, 90, 5, "fractions kept"},
        {359, 1, -20, "358 corrected to -2"},
        {2, 358, 40, "-356 corrected to 4"},
        {190, 10, 100, "exactly 180 left as it is"},
        {10, 190, -100, "exactly -180 left as it is"},
        {100, 90, 100, "d = 10"},
        {80, 90, -100, "d = -10"},
        {101, 90, 100, "beyond 10"},
        {79, 90, -100, "beyond -10"},
        {270, 0, -100, "270 corrected to -90"},
        {360, 0, 0, "360 corrected to 0"},
        {365, 0, 50, "365 corrected to 5"},
        {725, 0, 100, "one correction only: 725 - 360 = 365"},
        {-725, 0, -100, "one correction only: -725 + 360 = -365"},
        {nan, 90, -100, "not a number counts as -10"},
        {inf, 0, 100, "infinitely clockwise"},
        {-inf, 0, -100, "infinitely counter-clockwise"},
        {1e300, 0, 100, "huge"},
    };
    // Both bars use the same callback but have bindings of their own, so the whole table runs
    // through each.
    for (Slider* bar : {&dayBar, &nightBar}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (bar == &dayBar ? "day bar: " : "night bar: ") << c.why);
            bar->axisX.source.value = c.heading;
            setCourse = c.course;
            // This is the value before the axis scale of -1 is applied, so a positive 50 means 50
            // pixels to the left.
            EXPECT_EQ(bar->axisXCallback700(&bar->header), c.expected);
        }
        bar->axisX.source.value = 0;
    }
}

// ---- day and night ---------------------------------------------------------

struct Look {
    // Zero, minus zero and NaN are the day cases, and the other values are night. At night the
    // compass hides its day bowl and day bezel, positions 2 and 5, and the indicator hides its day
    // bar, position 2.
    double panelLights;
    const char* compass;   // hidden pattern by list position 0..8
    const char* indicator; // 0..3
    const char* why;
};

// Day: night bowl and bezel hidden, night overlay and night bar hidden.
const Look looks[] = {
    {0.0, ".H..H....", ".H.H", "0 is day"},
    {-0.0, ".H..H....", ".H.H", "minus zero equals zero"},
    {nan, ".H..H....", ".H.H", "not a number counts as day"},
    {1.0, "..H..H...", "..H.", "lights on"},
    {0.5, "..H..H...", "..H.", "any value but zero is night"},
    {-1.0, "..H..H...", "..H.", "negative is night"},
    {inf, "..H..H...", "..H.", "infinite is night"},
    {1e-300, "..H..H...", "..H.", "tiny is night"},
};

TEST_F(HeadingCard, ServiceSixSwitchesTheLooksByListPosition)
{
    // Starting with everything shown proves that the callbacks hide, and starting with everything
    // hidden proves that they show again. One start alone would pass code that does half the work.
    for (bool startHidden : {false, true}) {
        for (const Look& look : looks) {
            SCOPED_TRACE(testing::Message() << look.why << (startHidden ? ", everything hidden before" : ""));
            setAllHidden(compassChain, startHidden);
            setAllHidden(indicatorChain, startHidden);
            // The calls are compared as a whole list for each row, so those of the row before must
            // go first.
            host.calls.clear();
            // The panel lights binding has token 10, so this is the value that its look-up
            // delivers.
            host.variables[10] = look.panelLights;
            compassLighting(&compassGauge.header, 6, 0);
            indicatorLighting(&indicatorGauge.header, 6, 0xFFFFFFFF);

            // Background, readout, plate and body are never touched.
            std::string compass = look.compass, indicator = look.indicator;
            // The card at position 3 and the ring at 6 are missing from this list on purpose: the
            // compass callback shows them in both looks, even when they were hidden before. The
            // elements named here keep the hidden bit they started with.
            if (startHidden) compass[0] = compass[7] = compass[8] = indicator[0] = 'H';
            EXPECT_EQ(hiddenPattern(compassChain), compass);
            EXPECT_EQ(hiddenPattern(indicatorChain), indicator);

            // Both gauges look up the same binding, so the expected argument is the same address
            // twice.
            const ServiceCall lookup = {"lookupVariable", {reinterpret_cast<uintptr_t>(&panelLights)}};
            EXPECT_EQ(host.calls, (std::vector<ServiceCall>{lookup, lookup})) << "one look-up per gauge, nothing else";
            // NaN cannot be compared for equality, so this checks that NaN arrives as NaN and that
            // the other values do not become it.
            EXPECT_EQ(std::isnan(panelLights.value), std::isnan(look.panelLights));
        }
    }
    // Only the hidden bit changes.
    EXPECT_EQ(compassCard.header.imageFlags & ~hiddenBit, 0x87u);
    EXPECT_EQ(dayBar.header.imageFlags & ~hiddenBit, 0x3u);
}

TEST_F(HeadingCard, NightThenDayAndBackFollowTheLightsAtEachServiceSix)
{
    // The night step appears twice because the look must follow the value. A callback that flipped
    // the bits at each request would fail on the second one.
    struct Step {
        double lights;
        const char* compass;
        const char* indicator;
    } steps[] = {
        {0, ".H..H....", ".H.H"}, {1, "..H..H...", "..H."}, {1, "..H..H...", "..H."}, {0, ".H..H....", ".H.H"}};
    // This holds only because the fixture restores the flags after the tests that hide elements.
    EXPECT_EQ(hiddenPattern(compassChain), ".........") << "nothing hidden before the first service 6";
    EXPECT_EQ(hiddenPattern(indicatorChain), "....");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lights);
        host.variables[10] = s.lights;
        // The callbacks are reached through the gauge headers here, not by name, so the test also
        // fails if a header carries the wrong one.
        compassGauge.header.gaugeCallback(&compassGauge.header, 6, 0);
        indicatorGauge.header.gaugeCallback(&indicatorGauge.header, 6, 0);
        EXPECT_EQ(hiddenPattern(compassChain), s.compass);
        EXPECT_EQ(hiddenPattern(indicatorChain), s.indicator);
    }
}

TEST_F(HeadingCard, OtherServiceRequestsChangeNothingAndLookNothingUp)
{
    host.variables[10] = 1.0;
    panelLights.value = 0.25;
    // Both gauges are first put into the night look. With the lights then set to 0, a request
    // handled by mistake would show itself by switching to day.
    compassLighting(&compassGauge.header, 6, 0);
    indicatorLighting(&indicatorGauge.header, 6, 0);
    // The two requests above refreshed the binding to 1, so the marker is written again. 0.25
    // matches neither light value used here, so a refresh would be noticed.
    panelLights.value = 0.25;
    host.calls.clear();
    host.variables[10] = 0.0;
    // 5 and 7 are the neighbours of the request that does act, and the others are the two ends of
    // the range and 1.
    for (uint32_t serviceId : {0u, 1u, 5u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(serviceId);
        compassLighting(&compassGauge.header, serviceId, 0);
        indicatorLighting(&indicatorGauge.header, serviceId, 0);
        EXPECT_EQ(hiddenPattern(compassChain), "..H..H...");
        EXPECT_EQ(hiddenPattern(indicatorChain), "..H.");
        EXPECT_EQ(panelLights.value, 0.25) << "the binding is not refreshed";
        EXPECT_TRUE(host.calls.empty());
    }
}

// A chain of another gauge: the callbacks work on the header they are given.
TEST_F(HeadingCard, LightingWorksOnTheRootOfTheHeaderItIsGiven)
{
    // Six links below a root are just enough, since the compass callback reaches as far as list
    // position 6. The links start at position 1, so position p is links[p - 1].
    Icon links[6];
    StaticImage root = {};
    // The zeroed second entry ends each list of children, so every parent has a single child.
    ElementHeader* lists[7][2] = {};
    for (int i = 0; i < 6; ++i) {
        lists[i][0] = &links[i].header;
        (i == 0 ? root.header : links[i - 1].header).children = lists[i];
    }
    ElementHeader* elements[] = {&root.header, nullptr};
    GaugeHeader other = {.version = 700, .elements = elements};
    // The root is left out of this pattern, so its first character is list position 1, unlike
    // hiddenPattern, where it is position 0.
    auto pattern = [&] {
        std::string p;
        for (const Icon& l : links) p += (l.header.imageFlags & hiddenBit) ? 'H' : '.';
        return p;
    };

    host.variables[10] = 1.0;
    compassLighting(&other, 6, 0);
    EXPECT_EQ(pattern(), ".H..H.") << "compass at night: positions 2 and 5 of that chain hidden";
    host.variables[10] = 0.0;
    // The calls build on each other. The compass has just hidden 2 and 5; the indicator by day now
    // hides 1 and 3 and shows 2. It does not reach 5, which therefore stays hidden.
    indicatorLighting(&other, 6, 0);
    EXPECT_EQ(pattern(), "H.H.H.") << "indicator by day: 1 and 3 hidden, 2 shown, 5 left as it was";
    compassLighting(&other, 6, 0);
    EXPECT_EQ(pattern(), "H..H..") << "compass by day: 1 and 4 hidden, 2, 3, 5 and 6 shown";
    EXPECT_EQ(hiddenPattern(compassChain), ".........") << "the compass is untouched";
    EXPECT_EQ(hiddenPattern(indicatorChain), "....") << "the indicator is untouched";
}

// ---- what the two gauges share ---------------------------------------------

TEST_F(HeadingCard, KnobClicksReachTheIndicatorAtItsNextUpdate)
{
    const MouseCallback left = compassMouseAreas[1].mouseCallback;
    const MouseCallback right = compassMouseAreas[2].mouseCallback;
    char buffer[4] = {};
    courseReadout.textBuffer = buffer;
    // The two bars are bound separately, so both need the heading. They then agree because they
    // subtract the same course.
    dayBar.axisX.source.value = 359;
    nightBar.axisX.source.value = 359;

    // The course carries over from row to row, starting at 0. Three down gives 357, and 359 - 357
    // = 2 makes 20. Five up wraps to 2, and 359 - 2 = 357, corrected to -3, makes -30. Another 357
    // up gives 359 and a deviation of 0.
    struct Step {
        MouseCallback click;
        int count;
        int32_t course;
        const char* readout;
        double deviation;
    } steps[] = {
        {right, 3, 357, "357", 20},  // heading 2 degrees clockwise of the course
        {left, 5, 2, "  2", -30},    // now 3 degrees counter-clockwise
        {left, 357, 359, "359", 0},  // on course
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.readout);
        for (int i = 0; i < s.count; ++i) s.click(&pointer, 0x20200000);
        EXPECT_EQ(setCourse, s.course);
        // The text changes when this callback runs and not at the click, so it must be called
        // before the buffer is compared.
        courseReadout.valueCallback(&courseReadout.header);
        EXPECT_STREQ(buffer, s.readout);
        EXPECT_EQ(dayBar.axisXCallback700(&dayBar.header), s.deviation);
        EXPECT_EQ(nightBar.axisXCallback700(&nightBar.header), s.deviation);
    }
}

TEST_F(HeadingCard, BothGaugesToggleWindow57AndReturnItsResultUnchanged)
{
    const MouseCallback compassArea = compassMouseAreas[4].mouseCallback;
    const MouseCallback indicatorArea = indicatorMouseAreas[1].mouseCallback;
    ASSERT_EQ(compassArea, toggleCompassWindow);
    ASSERT_EQ(indicatorArea, toggleCompassWindow);
    // Values other than 0 and 1 show that the host's result is handed back as it is, neither
    // turned into a yes or no nor replaced by a fixed return.
    for (int32_t result : {1, 0, -1, 57, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(result);
        host.calls.clear();
        host.windowToggleResult = result;
        EXPECT_EQ(compassArea(&pointer, 0x20000000), result);
        EXPECT_EQ(indicatorArea(&pointer, 0), result);
        const ServiceCall toggle = {"panelWindowToggle", {57}};
        EXPECT_EQ(host.calls, (std::vector<ServiceCall>{toggle, toggle}));
    }
    // The key events are not cleared inside the loop, so this covers all the rounds.
    EXPECT_TRUE(host.keyEvents.empty());
}

TEST_F(HeadingCard, EachGaugesRoutinesForwardItsOwnRoot)
{
    struct Case {
        GaugeHeader* gauge;
        ElementHeader* root;
        const char* why;
    } cases[] = {
        {&compassGauge.header, &compassBackground.header, "the compass"},
        {&indicatorGauge.header, &indicatorBody.header, "the indicator, never the compass's root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        host.calls.clear();
        // Apart from install and generate, the routines take no argument, so each gauge needs a
        // set of its own that knows its root.
        const ServiceRoutines& r = c.gauge->routines;
        r.query();
        // Large, recognisable numbers here and in generate show that the argument arrives whole,
        // including the top bit.
        r.install(0xDEADBEEF);
        r.initialize();
        r.update();
        r.generate(0x80000001);
        r.draw();
        r.kill();
        // The recorded calls hold their arguments as integers, so the root's address is converted
        // before comparing.
        const uintptr_t root = reinterpret_cast<uintptr_t>(c.root);
        const std::vector<ServiceCall> expected = {
            {"elementsQuery", {root}},  {"elementsInstall", {root, 0xDEADBEEF}}, {"elementsInitialize", {root}},
            {"elementsUpdate", {root}}, {"elementsGenerate", {root, 0x80000001}}, {"elementsPlot", {root}},
            {"elementsKill", {root}},
        };
        EXPECT_EQ(host.calls, expected) << "one call per routine, no mouse-area calls";
        // The cast holds because both roots are static images. Clearing the image keeps whatever
        // the routines left there out of later tests.
        elementAs<StaticImage>(c.root)->image = nullptr;
    }
}

// ---- declarations ----------------------------------------------------------

// The value callback of a version 700 element, in its trailing slot.
ElementValueCallback callbackOf(ElementHeader* e)
{
    // Each kind keeps this callback in a field of its own. The slider answers for its X axis and
    // the sprite for its angle, the one axis each of them drives. A static image has no callback,
    // so it falls to the null default.
    switch (e->kind) {
    case needleKind: return elementAs<Needle>(e)->valueCallback700;
    case iconKind: return elementAs<Icon>(e)->valueCallback700;
    case sliderKind: return elementAs<Slider>(e)->axisXCallback700;
    case spriteKind: return elementAs<Sprite>(e)->axisAngleCallback700;
    case stringKind: return elementAs<StringElement>(e)->valueCallback;
    default: return nullptr;
    }
}

// The version 610 slots, which stay empty in version 700 records.
bool inlineSlotsEmpty(ElementHeader* e)
{
    switch (e->kind) {
    case needleKind: return elementAs<Needle>(e)->valueCallback == nullptr;
    case iconKind: return elementAs<Icon>(e)->valueCallback == nullptr;
    case sliderKind: {
        Slider* s = elementAs<Slider>(e);
        // The slot for X is left out because it is the one in use. The Y slot must be empty, since
        // the bar moves sideways only.
        return !s->axisX.valueCallback && !s->axisY.valueCallback && !s->axisYCallback700;
    }
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(e);
        // The angle's trailing slot is likewise left out, as the ring is driven through it.
        return !s->axisX.valueCallback && !s->axisY.valueCallback && !s->axisAngle.valueCallback &&
               !s->axisXCallback700 && !s->axisYCallback700;
    }
    // The static images and the text element have no earlier slot to check here, so they pass.
    default: return true;
    }
}

uint32_t tokenOf(ElementHeader* e)
{
    switch (e->kind) {
    case needleKind: return elementAs<Needle>(e)->source.token;
    case iconKind: return elementAs<Icon>(e)->source.token;
    case sliderKind: return elementAs<Slider>(e)->axisX.source.token;
    case spriteKind: {
        Sprite* s = elementAs<Sprite>(e);
        // The combined value is 0 exactly when all three axes are unbound, which is what the
        // course ring expects. If one axis is bound, its token comes out unchanged.
        return s->axisX.source.token | s->axisY.source.token | s->axisAngle.source.token;
    }
    default: return 0;
    }
}

// One element of a version 700 chain: its header fields (the declared
// flags, none hidden), its binding and trailing-slot callback, and for icons
// the state count.
struct ChainRow {
    // Rows follow list order and leave out the element itself, which comes from the chain array at
    // the same index.
    uint32_t kind, bitmapId;
    Point position, offset;
    uint32_t imageFlags, token;
    ElementValueCallback callback;
    uint32_t stateCount; // icons only
};

// The chain and its rows share the length n, so a missing or extra row fails to compile instead of
// being skipped.
template <size_t n>
void expectChain(ElementHeader* const (&chain)[n], const ChainRow (&rows)[n], GaugeHeader* gauge)
{
    std::vector<ElementRow> headers;
    for (size_t i = 0; i < n; ++i) {
        // The last field is null because no element of either gauge declares a failure table.
        headers.push_back({chain[i], rows[i].kind, rows[i].bitmapId, rows[i].position, rows[i].offset,
                           rows[i].imageFlags, nullptr});
    }
    expectElementChain(gauge, headers);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "list position " << i);
        ElementHeader* e = chain[i];
        EXPECT_EQ(tokenOf(e), rows[i].token);
        EXPECT_EQ(callbackOf(e), rows[i].callback);
        EXPECT_TRUE(inlineSlotsEmpty(e));
        // Rows for other kinds carry 0 here as a filler, and it is not compared.
        if (e->kind == iconKind) {
            EXPECT_EQ(elementAs<Icon>(e)->stateCount, rows[i].stateCount);
        }
    }
}

// The flags are expected without the hidden bit, so this relies on the fixture restoring them. The
// ring, readout and plate are bound to no variable: they read the course or the plate state that
// the clicks change. The positions must stay in this order because the lighting callback finds its
// elements by them.
TEST_F(HeadingCard, CompassChainAsDeclared)
{
    // clang-format off
    const ChainRow rows[] = {
        {staticImageKind, 0x1000,     {0, 0},     {0, 0},   0x3,  0,  nullptr,            0},
        {iconKind,        0x1200,     {0, 0},     {0, 0},   0x7,  10, passThroughValue,   1},
        {iconKind,        0x1100,     {0, 0},     {0, 0},   0x3,  10, passThroughValue,   1},
        {needleKind,      0x1300,     {138, 138}, {77, 77}, 0x87, 81, compassCardValue,   0},
        {iconKind,        0x1500,     {0, 0},     {0, 0},   0x7,  10, passThroughValue,   1},
        {iconKind,        0x1400,     {0, 0},     {0, 0},   0x3,  10, passThroughValue,   1},
        {spriteKind,      0x1600,     {0, 0},  {138, 138},  0x87, 0,  courseRingValue,    0},
        {stringKind,      0xFFFFFFFF, {1, 2},     {0, 0},   0x6,  0,  courseReadoutValue, 0},
        {iconKind,        0x1700,     {0, 0},     {0, 0},   0x7,  0,  plateStateValue,    2},
    };
    // clang-format on
    expectChain(compassChain, rows, &compassGauge.header);

    // There is no table to convert through and no limit per update, so the negated heading is used
    // as the angle directly.
    EXPECT_EQ(compassCard.scaleTable, nullptr);
    EXPECT_EQ(compassCard.scaleRowCount, 0u);
    EXPECT_EQ(compassCard.maxDegreesPerTick, 0);
    EXPECT_EQ(compassCard.extentPoint.x, 0);
    EXPECT_EQ(compassCard.extentPoint.y, 0);

    // With a scale of 0 on X and Y and 1 on the angle, the ring can only turn, and one degree of
    // course turns it by one degree.
    EXPECT_EQ(courseRing.axisX.scale, 0.0);
    EXPECT_EQ(courseRing.axisY.scale, 0.0);
    EXPECT_EQ(courseRing.axisAngle.scale, 1.0);
    EXPECT_EQ(courseRing.textureScale.x, 1.0f);
    EXPECT_EQ(courseRing.textureScale.y, 1.0f);
    EXPECT_EQ(courseRing.textureExtra, 0u);
}

TEST_F(HeadingCard, ReadoutFieldsAsDeclared)
{
    const StringElement& r = courseReadout;
    // The text is made from the shared course, so none of the readout's sources is bound to a
    // variable.
    for (const ModuleVar& v : r.sources) EXPECT_EQ(v.token, 0u);
    EXPECT_EQ(r.textBuffer, nullptr) << "the host provides it";
    EXPECT_EQ(r.textSize.width, 55);
    EXPECT_EQ(r.textSize.height, 23);
    EXPECT_EQ(r.textColor, 0x00B4B4B4u);
    EXPECT_EQ(r.backColor, 0x00000000u);
    EXPECT_EQ(r.highlightColor, 0x005C5C5Cu);
    // An array initialised from a shorter literal is filled with zeros, so comparing all 32 bytes
    // also checks the tail after the name.
    char font[32] = "Courier New";
    EXPECT_EQ(std::memcmp(r.fontName, font, sizeof font), 0) << "NUL-filled to 32 characters";
    EXPECT_EQ(r.fontWeight, 400);
    EXPECT_EQ(r.fontCharset, 1u);
    EXPECT_EQ(r.textFlags, 0x25u);
    EXPECT_EQ(r.characterCount, 3u);
}

// The night overlay is bound to token 10 but has no callback, so what switches it is the hidden
// bit set by the lighting callback. The two bars share one position and one token, and differ in
// their bitmap and in the look that shows them.
TEST_F(HeadingCard, IndicatorChainAsDeclared)
{
    // clang-format off
    const ChainRow rows[] = {
        {staticImageKind, 0x1800, {0, 0},    {0, 0}, 0x3, 0,  nullptr,              0},
        {iconKind,        0x1900, {0, 0},    {0, 0}, 0x7, 10, nullptr,              1},
        {sliderKind,      0x2000, {146, 15}, {0, 0}, 0x3, 81, courseDeviationValue, 0},
        {sliderKind,      0x2100, {146, 15}, {0, 0}, 0x7, 81, courseDeviationValue, 0},
    };
    // clang-format on
    expectChain(indicatorChain, rows, &indicatorGauge.header);
    for (Slider* bar : {&dayBar, &nightBar}) {
        // A deviation of 50 becomes -50 pixels, and the bar goes left when the heading is
        // clockwise of the course.
        EXPECT_EQ(bar->axisX.scale, -1.0) << "the bar moves left as the value grows";
        EXPECT_EQ(bar->axisY.source.token, 0u);
        EXPECT_EQ(bar->axisY.scale, 0.0);
    }
}

TEST_F(HeadingCard, HeadersAndLinkage)
{
    {
        SCOPED_TRACE("compass");
        // The area list and the gauge callback are part of the header here. The lighting must be
        // the gauge's own, because the two work on different list positions.
        expectHeader(compassGauge.header, {.version = 700, .name = "Compass_ZP-4", .defaultSize = 100,
                                           .root = &compassBackground.header, .mouseAreas = compassMouseAreas,
                                           .gaugeCallback = compassLighting});
    }
    {
        SCOPED_TRACE("indicator");
        expectHeader(indicatorGauge.header, {.version = 700, .name = "ZP-4_Indicator", .defaultSize = 100,
                                             .root = &indicatorBody.header, .mouseAreas = indicatorMouseAreas,
                                             .gaugeCallback = indicatorLighting});
    }
    // An update is called without naming its gauge, so a routine shared by both could reach only
    // one of the two roots.
    EXPECT_NE(compassGauge.header.routines.update, indicatorGauge.header.routines.update);
    expectLinkage(Linkage, {&compassGauge.header, &indicatorGauge.header});
    EXPECT_EQ(panelLights.token, 10u);
}

TEST_F(HeadingCard, MouseAreasAsDeclared)
{
    {
        // The order matters to the tests above, which take the knob halves at index 1 and 2, the
        // plate at 3 and the window area at 4. The halves cover x from 50 to 134 and from 140 to
        // 224, so a click between them changes no course.
        SCOPED_TRACE("compass");
        // clang-format off
        expectMouseAreas(compassMouseAreas, {
            {parentArea,  {0, 0, 0, 0},      -1, 0, 0,          0, nullptr},
            {childArea,   {50, 220, 85, 60},  2, 0, 0x20200000, 0, courseStepUp},        // left part of the knob
            {childArea,   {140, 220, 85, 60}, 1, 0, 0x20200000, 0, courseStepDown},      // right part
            {childArea,   {0, 0, 60, 24},     1, 0, 0x20000000, 0, togglePlate},
            {childArea,   {80, 80, 120, 100}, 5, 0, 0x20000000, 0, toggleCompassWindow},
            {endOfParent, {0, 0, 0, 0},      -1, 0, 0,          0, nullptr},
            {endOfList,   {0, 0, 0, 0},      -1, 0, 0,          0, nullptr},
        });
        // clang-format on
    }
    {
        // The window area is at index 1 here and carries the same handler as the compass's, so a
        // click on either gauge toggles the same window.
        SCOPED_TRACE("indicator");
        // clang-format off
        expectMouseAreas(indicatorMouseAreas, {
            {parentArea,  {0, 0, 0, 0},      -1, 0, 0,          0, nullptr},
            {childArea,   {50, 20, 200, 50},  5, 0, 0x20000000, 0, toggleCompassWindow},
            {endOfParent, {0, 0, 0, 0},      -1, 0, 0,          0, nullptr},
            {endOfList,   {0, 0, 0, 0},      -1, 0, 0,          0, nullptr},
        });
        // clang-format on
    }
}

} // namespace
