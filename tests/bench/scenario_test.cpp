// Reading scenarios: every command, comments, friendly names and tokens, and
// errors that name the file and line.
#include <gtest/gtest.h>

#include <cmath>

#include "error.h"
#include "scenario.h"

namespace {

using Kind = bench::ScenarioEvent::Kind;

TEST(Scenario, ReadsEveryCommand)
{
    const char* text = "# comment line\n"
                       "set carb_heat 1      # by name\n"
                       "set 141 0\n"
                       "SET Airspeed nan\n"
                       "frame\n"
                       "frame 3\n"
                       "wait 2\n"
                       "press 10 -5\n"
                       "hold 4\n"
                       "move 3 4\n"
                       "release\n"
                       "click 40 40\n"
                       "ramp rpm 0 3000 20\n"
                       "lights on\n"
                       "fail 0x6 off\n"
                       "\n";
    const bench::Scenario s = bench::parseScenario(text, "s.txt");
    ASSERT_EQ(s.events.size(), 14u);
    EXPECT_EQ(s.events[0].kind, Kind::set);
    EXPECT_EQ(s.events[0].token, 141u);
    EXPECT_EQ(s.events[0].value, 1);
    EXPECT_EQ(s.events[0].line, 2);
    // The number 141 and the name carb_heat lead to the same token.
    EXPECT_EQ(s.events[1].token, 141u);
    EXPECT_EQ(s.events[2].token, 61u);
    // The word nan is accepted as a value; it needs isnan because NaN compares unequal even to
    // itself.
    EXPECT_TRUE(std::isnan(s.events[2].value));
    EXPECT_EQ(s.events[4].count, 3);
    EXPECT_EQ(s.events[5].kind, Kind::wait);
    EXPECT_EQ(s.events[6].kind, Kind::press);
    EXPECT_EQ(s.events[6].y, -5);
    EXPECT_EQ(s.events[7].kind, Kind::hold);
    EXPECT_EQ(s.events[9].kind, Kind::release);
    EXPECT_EQ(s.events[10].kind, Kind::click);
    EXPECT_EQ(s.events[11].kind, Kind::ramp);
    EXPECT_EQ(s.events[11].token, 390u);
    EXPECT_EQ(s.events[11].last, 3000);
    EXPECT_EQ(s.events[12].kind, Kind::lights);
    EXPECT_TRUE(s.events[12].on);
    // The key was written as 0x6, so hexadecimal is accepted here.
    EXPECT_EQ(s.events[13].failureKey, 6u);
    EXPECT_FALSE(s.events[13].on);
    // The terms are frame, frame 3, hold 4 and the ramp over 20 frames. Wait, press, move, release
    // and click add no frames.
    EXPECT_EQ(s.frameCount(), 1 + 3 + 4 + 20);
}

TEST(Scenario, MalformedLinesNameTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {"frame\nset speed 3\n", "s.txt:2: unknown variable \"speed\"", "a name the bench does not know"},
        {"set airspeed\n", "s.txt:1: usage: set", "no value"},
        {"set airspeed fast\n", "s.txt:1: \"fast\" is not a number", "a word for a value"},
        {"set airspeed 1e999\n", "is not a number", "out of range of a double"},
        {"\n\npress 1\n", "s.txt:3: usage: press", "one coordinate"},
        {"click 1.5 2\n", "\"1.5\" is not a pixel position", "a fraction"},
        {"frame 0\n", "not a count", "zero frames"},
        {"wait\n", "usage: wait", "no count"},
        {"hold 1 2\n", "usage:", "two counts"},
        {"ramp rpm 0 100\n", "usage: ramp", "no frame count"},
        {"lights dim\n", "expected on or off", "neither on nor off"},
        {"fail six on\n", "\"six\" is not a failure key", "a word for a key"},
        {"jump 3\n", "s.txt:1: unknown command \"jump\"", "unknown command"},
        {"frame 100000\nframe\n", "s.txt:2: more than 100000 frames", "too long a run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            bench::parseScenario(c.text, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const bench::Error& e) {
            // A substring is enough here, since several cases give only the telling part of the
            // message.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(Scenario, FramesPastTheIntRangeAreStillTooMany)
{
    // 21475 lines of 100000 frames once wrapped the count negative, past the
    // limit, and the run would have drawn two thousand million frames.
    std::string text;
    // The total would be 2147500000, which is 16353 above the largest 32-bit int.
    for (int k = 0; k < 21475; ++k) text += "frame 100000\n";
    try {
        bench::parseScenario(text, "s.txt");
        ADD_FAILURE() << "accepted";
    } catch (const bench::Error& e) {
        EXPECT_NE(std::string(e.what()).find("more than 100000 frames"), std::string::npos) << e.what();
    }
}

TEST(Scenario, UpdatesAreTotalledAndRefusedAtTheLineThatPassesTheLimit)
{
    // A million lines of "wait 100000" were 10^11 updates: hours of running.
    struct Case {
        int waits;
        std::string tail;
        const char* expected; // "" when read
        const char* why;
    } cases[] = {
        {100, "", "", "exactly 10^7 updates"},
        {99, "frame 99999\nwait 1\n", "", "frames count as updates: still 10^7"},
        {100, "frame\n", "s.txt:101: more than 10000000 updates", "one captured update more"},
        {101, "", "s.txt:101: more than 10000000 updates", "one wait more"},
        {1000000, "", "s.txt:101: more than 10000000 updates", "the million lines stop at the first past the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string text;
        for (int k = 0; k < c.waits; ++k) text += "wait 100000\n";
        text += c.tail;
        try {
            bench::parseScenario(text, "s.txt");
            EXPECT_STREQ(c.expected, "") << "accepted";
        } catch (const bench::Error& e) {
            // The whole message is compared, so an error in a case that should be read fails here
            // as well.
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
}

TEST(Scenario, MessagesQuoteTheInputEscapedAndCut)
{
    // Quoted input is cut after 60 characters as shown, and the length reported is that of the
    // input in bytes. In the last case 59 digits leave room for one character, but the escape \x01
    // needs four, so it is dropped whole and the message still says 60 bytes.
    const std::string huge(1000000, 'y');
    struct Case {
        std::string text;
        std::string expected;
        const char* why;
    } cases[] = {
        {"\x1b]0;owned\x07 1\n", "s.txt:1: unknown command \"\\x1B]0;owned\\x07\"",
         "a terminal title sequence is shown, not sent"},
        {"\x1b[2J\n", "s.txt:1: unknown command \"\\x1B[2J\"", "so is a clear screen"},
        {"set airspeed \xC3\xA9\n", "s.txt:1: \"\\xC3\\xA9\" is not a number", "bytes past ASCII as numbers"},
        {huge + "\n",
         "s.txt:1: unknown command \"" + std::string(60, 'y') + "\"... (1000000 bytes)", "a megabyte word is cut"},
        {"set airspeed " + std::string(59, '1') + "\x01\n",
         "s.txt:1: \"" + std::string(59, '1') + "\"... (60 bytes) is not a number", "an escape is not cut in half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            bench::parseScenario(c.text, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const bench::Error& e) {
            // One side is a std::string, so the texts are compared and not the pointers.
            EXPECT_EQ(e.what(), c.expected);
        }
    }
}

} // namespace
