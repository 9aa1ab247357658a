// Reading the simulator's panel configuration: the file as the Windows
// profile functions read it, the windows as aircraft hold them, problems as
// values naming the line, and the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "panel_config.h"

namespace {

// Feeds short panel texts to the reader and compares the windows, gauges and warnings that come
// back. The texts go in by two ways: readPanelConfig hands a refusal back in read.error, so that
// its line and text can be looked at, while parsePanelConfig also takes the file's name and throws
// bench::Error. One test goes a level lower, to readIni and the lookups of sections and entries.
// Trouble has two grades: a warning leaves the file read, an error refuses it. Most tests run a
// table of cases whose why is put into the failure message by SCOPED_TRACE.
TEST(PanelConfig, ReadsWindowsTitlesSizesAndGaugeLines)
{
    const char* text = "\xEF\xBB\xBF// the aircraft's panel\r\n"
                       "[Window Titles]\r\n"
                       "Window00=Main panel\r\n"
                       "Window01=Engine\r\n"
                       "\r\n"
                       "[WINDOW00]\r\n"
                       "size_mm=640,480   // panel pixels\r\n"
                       "background_color=16,32,48\r\n"
                       "visible=1\r\n"
                       "gauge00=Intake.Warm!intake.warm, 500, 300, 87, 95\r\n"
                       "Gauge01= ORV_Tachometer ! ORV_Tachometer , 10 , 10 , 150\r\n"
                       "gauge02=ORV_HeadingCard!Compass_ZP-4, -5, 20\r\n"
                       "; a commented line\r\n"
                       "[Window01]\r\n"
                       "gauge00=ORV_AirCrank!ORV_AirCrank, 0, 0\r\n"
                       "[Views]\r\n"
                       "whatever=1\r\n";
    const bench::PanelConfig c = bench::parsePanelConfig(text, "panel.cfg");
    // [Window Titles] and [Views] are sections but not windows, so four sections with brackets
    // beyond them would still leave two here. An ASSERT stops the test before windows[0] is used
    // on an empty list.
    ASSERT_EQ(c.windows.size(), 2u);
    const bench::PanelWindow& w = c.windows[0];
    EXPECT_EQ(w.title, "Main panel");
    EXPECT_EQ(w.width, 640);
    // The value goes on after the number, with spaces and "// panel pixels". The height is still
    // 480, because the leading digits count and the rest is passed over.
    EXPECT_EQ(w.height, 480);
    EXPECT_TRUE(w.hasBackground);
    ASSERT_EQ(w.gauges.size(), 3u);
    struct Row {
        const char *module, *gauge;
        int x, y, width, height, line; // -1: not given
    } expected[] = {{"Intake.Warm", "intake.warm", 500, 300, 87, 95, 10},
                    {"ORV_Tachometer", "ORV_Tachometer", 10, 10, 150, -1, 11},
                    {"ORV_HeadingCard", "Compass_ZP-4", -5, 20, -1, -1, 12}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const bench::PanelGauge& g = w.gauges[k];
        EXPECT_EQ(g.module, expected[k].module);
        EXPECT_EQ(g.gauge, expected[k].gauge);
        EXPECT_EQ(g.x, expected[k].x);
        EXPECT_EQ(g.y, expected[k].y);
        // Width and height are optionals, and value_or(-1) turns "not given" into a number a row
        // can hold. The tachometer's line gives 150 and nothing after it, hence 150 and -1.
        EXPECT_EQ(g.width.value_or(-1), expected[k].width);
        EXPECT_EQ(g.height.value_or(-1), expected[k].height);
        EXPECT_EQ(g.line, expected[k].line);
    }
    // The value is kept as it was typed, with the spaces around '!' and the commas, while module
    // and gauge above come out trimmed. Only the space after '=' is gone.
    EXPECT_EQ(w.gauges[1].written, "ORV_Tachometer ! ORV_Tachometer , 10 , 10 , 150");
    // The parameter is whatever follows the height field, commas included. In "A!b, 1, 2, 3,, 1,
    // extra" the fields are x 1, y 2, width 3 and an empty height, so "1, extra" is left over. If
    // the empty field were skipped, 1 would become the height.
    struct Parameter {
        const char *value, *parameter, *why;
    } parameters[] = {
        {"A!b, 1, 2, 3, 4, FO", "FO", "a word after the height"},
        {"A!b, 1, 2, 3,, 1, extra", "1, extra", "after an empty height, every field that follows"},
        {"A!b, 1, 2, 3, 4, , ,", "", "only empty fields"},
        {"A!b, 1, 2, 3, 4", "", "none"},
    };
    for (const Parameter& p : parameters) {
        SCOPED_TRACE(p.why);
        const bench::PanelRead one = bench::readPanelConfig("[Window00]\ngauge00=" + std::string(p.value) + "\n");
        // Using at(0) throws when no window was read, where [0] would be undefined. The next line
        // may use [0], since both sizes are known by then.
        ASSERT_EQ(one.config.windows.at(0).gauges.size(), 1u);
        EXPECT_EQ(one.config.windows[0].gauges[0].parameter, p.parameter);
        EXPECT_TRUE(one.config.warnings.empty());
    }
    // Addresses are compared, not contents: the function returns a reference into c, so the config
    // must outlive the window chosen from it. An empty choice takes the first window; otherwise a
    // number, a title or a section name in any case will do.
    EXPECT_EQ(&bench::choosePanelWindow(c, "", "panel.cfg"), &c.windows[0]);
    EXPECT_EQ(&bench::choosePanelWindow(c, "1", "panel.cfg"), &c.windows[1]);
    EXPECT_EQ(&bench::choosePanelWindow(c, "Engine", "panel.cfg"), &c.windows[1]);
    EXPECT_EQ(&bench::choosePanelWindow(c, "window01", "panel.cfg"), &c.windows[1]);
    EXPECT_THROW(bench::choosePanelWindow(c, "7", "panel.cfg"), bench::Error);
}

// What the profile functions give, as the Windows side of the check
// (tests/wine/ini_oracle) saw them under Wine.
TEST(PanelConfig, ReadsTheFileAsTheProfileFunctionsDo)
{
    // The row with "[Window01" shows how the rules combine. Without ']' it opens no section, so
    // the ident=1 after it is a second ident of Window00, and the first one, 0, counts.
    struct Case {
        const char* text;
        const char *section, *key, *expected; // null expected: no such entry
        const char* why;
    } cases[] = {
        {"[Window00]\nvisible=1\nVISIBLE=0\n", "window00", "Visible", "1", "any case; the first of two keys counts"},
        {"[Window00]\nident=1\n[WINDOW00]\nident=2\nsize_mm=3\n", "Window00", "size_mm", nullptr,
         "the first of two sections counts, the second is not read at all"},
        {"[ Window00 ]\n  ident  =  a b  \t\n", "Window00", "ident", "a b", "section names, keys and values trimmed"},
        {"[Window00]\rident=1\r\rsize_mm=2", "Window00", "size_mm", "2", "lone CR ends a line; none at the end"},
        {"[Window00]\nident=1 ; 2 // 3\n", "Window00", "ident", "1 ; 2 // 3", "no comment marks inside a value"},
        {"[Window00]\n;ident=1\nident=2\n", "Window00", "ident", "2", "a ';' line is no entry of that key"},
        {"[Window00]\nident=\"quoted\"\n", "Window00", "ident", "quoted", "one pair of quotes taken off"},
        {"[Window00]\nident=\"mixed'\n", "Window00", "ident", "\"mixed'", "unmatched quotes stay"},
        {"[Window00]\nident=a=b\n", "Window00", "ident", "a=b", "the key ends at the first '='"},
        {"[Window00]\nident\n", "Window00", "ident", "", "a line without '=' is a key with no value"},
        {"[Window00]\nident=0\n[Window01\nident=1\n", "Window00", "ident", "0",
         "no ']': the line and those after it are entries of the section before"},
        {"[Window00]trailing\nident=1\n", "Window00", "ident", "1", "what follows ']' is passed over"},
        {"\xEF\xBB\xBF[Window00]\nident=1\n", "Window00", "ident", "1", "the byte-order mark passed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The result stays in a named variable for the whole turn, because s and e below are
        // pointers found in read.file.
        const bench::IniRead read = bench::readIni(c.text);
        ASSERT_FALSE(read.error);
        const bench::IniSection* s = bench::findSection(read.file, c.section);
        ASSERT_NE(s, nullptr);
        const bench::IniEntry* e = bench::findEntry(*s, c.key);
        // A null expectation means there is no entry, which differs from an expected "": a line
        // without '=' is an entry with an empty value. The continue keeps the null e from being
        // used below.
        if (!c.expected) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        // The value is compared as profileString gives it, the form in which a matching pair of
        // quotes has come off.
        EXPECT_EQ(bench::profileString(*e), c.expected);
    }
}

// Windows come in the order of their sections, and a [Vcockpit01] section is one of them. Titles
// are joined by name, not by order: window01 is titled before Window00 here. Of the two titles for
// Window00 the first counts.
TEST(PanelConfig, ReadsWindowsAsAircraftHoldThem)
{
    const char* text = "[Window Titles]\r\n"
                       "window01=GPS\r\n"
                       "Window00=Main panel\r\n"
                       "Window00=Another title\r\n"
                       "[Window00]\r\n"
                       "file=main.bmp\r\n"
                       "file_1024=main_1024.bmp\r\n"
                       "file_640=main_640.bmp\r\n"
                       "size_mm=1024\r\n"
                       "position=7\r\n"
                       "window_size=1.0, 0.375\r\n"
                       "visible=1\r\n"
                       "ident=MAIN_PANEL\r\n"
                       "zorder=3\r\n"
                       "sizeable=0\r\n"
                       "[Window01]\r\n"
                       "window_pos=0.75,0.05\r\n"
                       "window_size_ratio=0.5\r\n"
                       "visible=0\r\n"
                       "ident=10021\r\n"
                       "gauge00=Other!Clock, 0, 0\r\n"
                       "[Vcockpit01]\r\n"
                       "Background_color=0,0,0\r\n"
                       "size_mm=256,256\r\n"
                       "pixel_size=512,512\r\n"
                       "texture=$VC01\r\n"
                       "gauge00=ORV_AirCrank!ORV_AirCrank, 0,0,128\r\n";
    const bench::PanelRead read = bench::readPanelConfig(text);
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.config.windows.size(), 3u);
    const bench::PanelWindow &main = read.config.windows[0], &gps = read.config.windows[1],
                             &cockpit = read.config.windows[2];
    EXPECT_EQ(main.title, "Main panel");
    EXPECT_EQ(main.width, 1024);
    // size_mm=1024 gives the width alone. A height of 0 then stands for "not given", and whoever
    // lays out the window has to find one.
    EXPECT_EQ(main.height, 0);
    EXPECT_EQ(main.position, 7);
    EXPECT_TRUE(main.hasWindowSize);
    EXPECT_DOUBLE_EQ(main.windowHeight, 0.375);
    EXPECT_EQ(main.ident, "MAIN_PANEL");
    // zorder and sizeable are the two keys of this window that the reader does not take up. They
    // are kept in unused, in the order of the file, instead of being lost.
    ASSERT_EQ(main.unused.size(), 2u);
    EXPECT_EQ(main.unused[0].key, "zorder");
    EXPECT_EQ(gps.title, "GPS");
    EXPECT_FALSE(gps.visible);
    EXPECT_TRUE(gps.hasWindowPos);
    EXPECT_DOUBLE_EQ(gps.windowX, 0.75);
    EXPECT_DOUBLE_EQ(gps.sizeRatio, 0.5);
    EXPECT_TRUE(cockpit.virtualCockpit);
    EXPECT_EQ(cockpit.pixelWidth, 512);
    EXPECT_EQ(cockpit.texture, "$VC01");
    EXPECT_TRUE(cockpit.hasBackground);
    ASSERT_EQ(cockpit.gauges.size(), 1u);
    // Window01 and Vcockpit01 end in the same number, and "1" means the window. The cockpit is
    // asked for by its section name.
    EXPECT_EQ(bench::findPanelWindow(read.config, "1"), &gps);
    EXPECT_EQ(bench::findPanelWindow(read.config, "vcockpit01"), &cockpit);

    // The window has variants for 1024 and 640 beside the plain file=. For a screen of 800 the
    // 1024 variant is too wide and 640 fits; for 320 neither fits, so main.bmp is left. A screen
    // of 0 means that no screen is given.
    struct Pick {
        int screen;
        const char* expected;
        const char* why;
    } picks[] = {
        {0, "main_1024.bmp", "no screen: the widest variant"},
        {1280, "main_1024.bmp", "the widest not above the screen"},
        {800, "main_640.bmp", "the widest not above the screen"},
        {320, "main.bmp", "none fits: file="},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.why);
        const bench::PanelBackground* b = bench::chooseBackground(main, p.screen);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->file, p.expected);
    }
    // This window has no file= at all, so the answer is null and a caller has to check for it.
    EXPECT_EQ(bench::chooseBackground(gps, 0), nullptr);
}

// A gauge line is read as the simulator reads it: no line refuses the file.
TEST(PanelConfig, ReadsGaugeLinesAsTheSimulatorDoes)
{
    // A width below 0 is read as 0, as the row with -30 shows, so -1 cannot come from a line that
    // gives a width and is free to mean "not given".
    constexpr int none = -1;     // not given
    // No gauge that is kept can have this x, since it lies beyond the 16384 a position may reach.
    constexpr int gone = -99999; // x of a line passed over
    // Numbers are read from the front: "12px" gives 12 and "9.9" gives 9, cut and not rounded. A
    // word without digits costs only its own field, which counts as empty. A missing '!', an empty
    // module name or a size beyond the bound costs the whole line.
    struct Case {
        const char* value;
        int x, y, width, height; // the gauge as read; no gauge: the line is passed over
        const char* warning; // the start of the one warning, or empty
        const char* why;
    } cases[] = {
        {"A!b, 1, 2, 30, 40", 1, 2, 30, 40, "", "all four"},
        {"A!b, 1", 1, 0, none, none, "", "no y: 0"},
        {"A!b", 0, 0, none, none, "", "no place at all: 0, 0"},
        {"A!b, , , ,", 0, 0, none, none, "", "every field empty: not given"},
        {"A!b, 766,172,221,,FO", 766, 172, 221, none, "", "an empty height, then a parameter for the gauge"},
        {"A!b, 0,0,0,0", 0, 0, 0, 0, "", "a logic gauge: no area"},
        {"A!b, 10,20,30,0", 10, 20, 30, 0, "", "a zero height: no area"},
        {"A!b, 10,20,-30", 10, 20, 0, none, "", "a width below 0: no area"},
        {"A!b, +5, -7, 12px, 9.9", 5, -7, 12, 9, "", "leading digits with a sign, the rest passed over"},
        {"A!b, one, 2", 0, 2, none, none, "x \"one\" has no digits: read as empty", "a word for x"},
        {"A!b, 1, 2, wide", 1, 2, none, none, "width \"wide\" has no digits", "a word for the width"},
        {"A!b, 99999999999, 2", gone, 0, 0, 0, "the gauge's position lies further than 16384 out, a limit of the bench",
         "beyond the range of int: held at its end, then beyond the bench's bound"},
        {"A!b, 1, 2, 9, 99999", gone, 0, 0, 0, "a gauge is at most 16384 units a side, a limit of the bench",
         "huge height"},
        {"Intake.Warm intake.warm, 1, 2", gone, 0, 0, 0, "a gauge is named as module!gauge, not \"Intake.Warm intake.warm\"",
         "no !: the line is passed over"},
        {"!intake.warm, 1, 2", gone, 0, 0, 0, "a gauge line needs both a module and a gauge name", "no module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelRead read = bench::readPanelConfig("[Window00]\n\ngauge00=" + std::string(c.value) + "\n");
        ASSERT_FALSE(read.error) << read.error->text;
        ASSERT_EQ(read.config.windows.size(), 1u);
        const std::vector<bench::PanelGauge>& gauges = read.config.windows[0].gauges;
        if (c.x == gone) {
            EXPECT_TRUE(gauges.empty());
        } else {
            ASSERT_EQ(gauges.size(), 1u);
            EXPECT_EQ(gauges[0].x, c.x);
            EXPECT_EQ(gauges[0].y, c.y);
            EXPECT_EQ(gauges[0].width.value_or(none), c.width);
            EXPECT_EQ(gauges[0].height.value_or(none), c.height);
            // A size that is not given still has an area, since the gauge's own default stands in
            // for it later; only a 0 takes the area away. The -1 for "not given" differs from 0,
            // so the comparison holds for both.
            EXPECT_EQ(gauges[0].hasArea(), c.width != 0 && c.height != 0);
        }
        if (!*c.warning) {
            // What follows << is evaluated only when the expectation fails, so warnings[0] is
            // touched only when there is one.
            EXPECT_TRUE(read.config.warnings.empty()) << read.config.warnings[0].text;
            continue;
        }
        ASSERT_EQ(read.config.warnings.size(), 1u);
        EXPECT_EQ(read.config.warnings[0].line, 3);
        // Finding the text at position 0 means that the message starts with it. The end of the
        // message may change without touching these rows.
        EXPECT_EQ(read.config.warnings[0].text.find(c.warning), 0u) << read.config.warnings[0].text;
    }
}

// Sections of no size host their gauges; one number of window_size is the
// width's share; what lies beyond the bench's limits refuses the file, saying so.
TEST(PanelConfig, ReadsZeroSizesAndOneShareAndRefusesOnlyItsLimits)
{
    // In the third section "size_mm=640," has a comma and nothing after it. That counts as a
    // height not given, so it reads as 640 and 0 without a warning.
    const char* text = "[Vcockpit01]\n"
                       "size_mm=0,0\n"
                       "pixel_size=0,0\n"
                       "gauge00=Logic!systems, 0,0,0,0\n"
                       "[VCockpit02]\n"
                       "size_mm=512,512\n"
                       "pixel_size=0,0\n"
                       "[Window00]\n"
                       "size_mm=640,\n"
                       "window_size=0.32\n"
                       "[Window01]\n"
                       "size_mm=640,480\n"
                       "window_size= .5 , 25e-2; \n";
    const bench::PanelRead read = bench::readPanelConfig(text);
    ASSERT_FALSE(read.error) << read.error->text;
    ASSERT_EQ(read.config.windows.size(), 4u);
    const bench::PanelWindow &logic = read.config.windows[0], &noTexture = read.config.windows[1],
                             &main = read.config.windows[2], &two = read.config.windows[3];
    // A window has no area when size_mm is 0,0 or, for a cockpit, when pixel_size is 0,0 although
    // size_mm is 512,512. The first still keeps its gauge, because a logic gauge has work to do
    // without a picture.
    EXPECT_TRUE(logic.noArea);
    ASSERT_EQ(logic.gauges.size(), 1u);
    EXPECT_FALSE(logic.gauges[0].hasArea());
    EXPECT_TRUE(noTexture.noArea);
    // A height of 0 that comes from a missing number is no zero size. Mixing up the two would
    // leave every window with a width alone undrawn.
    EXPECT_FALSE(main.noArea);
    EXPECT_EQ(main.width, 640);
    EXPECT_EQ(main.height, 0);
    EXPECT_TRUE(main.hasWindowSize);
    EXPECT_DOUBLE_EQ(main.windowWidth, 0.32);
    // A single share sets the width, and 0 marks the height's share as not given. The window's
    // place on the screen then takes the height from its proportions.
    EXPECT_EQ(main.windowHeight, 0);
    EXPECT_DOUBLE_EQ(two.windowWidth, 0.5);
    EXPECT_DOUBLE_EQ(two.windowHeight, 0.25); // the longest start that is a number
    EXPECT_TRUE(read.config.warnings.empty());

    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {"[Window00]\nsize_mm=640,16385\n", "p.cfg:2: size_mm sides are at most 16384, a limit of the bench",
         "a side too long"},
        {"[Vcockpit01]\npixel_size=99999,512\n", "p.cfg:2: pixel_size sides are at most 16384, a limit of the bench",
         "a texture too wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelRead refused = bench::readPanelConfig(c.text);
        ASSERT_TRUE(refused.error);
        // formatMessage puts the file's name and the line in front of the text, hence the
        // "p.cfg:2: " in the expected starts. The error itself holds the line and the text apart.
        EXPECT_EQ(bench::formatMessage(*refused.error, "p.cfg").find(c.expected), 0u) << refused.error->text;
        EXPECT_THROW(bench::parsePanelConfig(c.text, "p.cfg"), bench::Error);
    }
    // A file without windows is read without an error; choosing its first window is what has to
    // fail, as there is none to refer to.
    EXPECT_THROW(bench::choosePanelWindow(bench::parsePanelConfig("[Views]\n", "p.cfg"), "", "p.cfg"), bench::Error);
}

// Lines are counted at LF, CR LF and a CR alone, so that every message
// names the line an editor shows.
TEST(PanelConfig, CountsLinesAtEveryKindOfLineEnd)
{
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"[Window00]\nsize_mm=1\n\ngauge00=A!b, one\n", "LF"},
        {"[Window00]\r\nsize_mm=1\r\n\r\ngauge00=A!b, one\r\n", "CR LF"},
        {"[Window00]\rsize_mm=1\r\rgauge00=A!b, one\r", "a CR alone"},
        {"[Window00]\rsize_mm=1\r\n\ngauge00=A!b, one", "mixed, no line end at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelRead read = bench::readPanelConfig(c.text);
        ASSERT_FALSE(read.error);
        ASSERT_EQ(read.config.windows.size(), 1u);
        // The word "one" for x is read as 0 with a warning and the gauge stays. So a single line
        // gives both a gauge and a warning, and their line numbers can be checked against each
        // other.
        ASSERT_EQ(read.config.windows[0].gauges.size(), 1u);
        EXPECT_EQ(read.config.windows[0].gauges[0].line, 4);
        ASSERT_EQ(read.config.warnings.size(), 1u);
        EXPECT_EQ(read.config.warnings[0].line, 4);
    }
}

// A value that cannot be used costs its own line and never the file. Each text gives at most one
// warning, so the count also shows that one problem is not reported twice.
TEST(PanelConfig, PassesOverWhatItCannotUseWithAWarning)
{
    struct Case {
        const char* text;
        int line;
        const char* expected; // the start of the one warning
        const char* why;
    } cases[] = {
        {"[Window00]\nbackground_color=1,2,300\n", 2, "background_color is three numbers", "beyond 255"},
        {"[Window00]\nsize_mm=wide\n", 2, "size_mm is width or width,height", "a word"},
        {"[Window00]\nposition=9\n", 2, "position is 0 to 8", "no tenth anchor"},
        {"[Window00]\nwindow_size=0.5,0.2,0.1\n", 2, "window_size is one or two shares", "three shares"},
        {"[Window00]\nwindow_pos=0.5\n", 2, "window_pos is two shares", "one share of a position"},
        {"[Window00]\nsize_mm=640,tall\n", 2, "size_mm: \"tall\" has no digits: read as empty", "a word for a side"},
        {"[Window00]\nwindow_size_ratio=nan\n", 2, "window_size_ratio is above 0", "not a number"},
        {"[Window00]\njust words\n", 2, "a line without '=' is passed over: \"just words\"", "no ="},
        {"[Window00]\n//gauge00=A!b, 1, 2\n// a note\njust words\n", 4, "a line without '=' is passed over",
         "`//` lines are comments, with an '=' in them or not"},
        {"[Window00\ngauge00=A!b, 1, 2\n", 2, "", "no ']': the gauge line lies in no window"},
        {"[Window00]\ngauge00=A!b, 1, 2\nGAUGE00=A!c, 3, 4\n", 3, "\"GAUGE00\" again: the one on line 2 counts",
         "the first of two keys counts"},
        {"[Window00]\n[window00]\n", 2, "section \"[window00]\" again: the one on line 1 counts", "a window twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelRead read = bench::readPanelConfig(c.text);
        ASSERT_FALSE(read.error) << read.error->text;
        if (!*c.expected) {
            EXPECT_TRUE(read.config.warnings.empty());
            // Either outcome will do, no window at all or one without gauges. The order matters:
            // windows[0] is looked at only when the list is not empty.
            EXPECT_TRUE(read.config.windows.empty() || read.config.windows[0].gauges.empty());
            continue;
        }
        ASSERT_EQ(read.config.warnings.size(), 1u);
        EXPECT_EQ(read.config.warnings[0].line, c.line);
        EXPECT_EQ(read.config.warnings[0].text.find(c.expected), 0u) << read.config.warnings[0].text;
    }
}

// Every gauge line of a window with width,height given lands where it says;
// what the panel may hold is bounded, and the message names the bound.
TEST(PanelConfig, BoundsTheWindowsGaugesAndLines)
{
    // The headers are bare and their names differ, so that every one makes a window. A repeated
    // name would give a warning instead and never reach the bound.
    auto windows = [](int n) {
        std::string t;
        for (int k = 0; k < n; ++k) t += "[Window" + std::to_string(k) + "]\n";
        return t;
    };
    // The keys have to differ as well: of two equal keys the first counts, and the second would
    // add no gauge.
    auto gauges = [](int n) {
        std::string t = "[Window00]\n";
        for (int k = 0; k < n; ++k) t += "gauge" + std::to_string(k) + "=A!b, 0, 0\n";
        return t;
    };
    // The default line has no '=' and stands before any section, yet it counts towards the bound
    // on entry lines. With a header passed as the line, the same helper fills the bound on
    // sections.
    auto lines = [](int n, const std::string& line = "x\n") {
        std::string t;
        for (int k = 0; k < n; ++k) t += line;
        return t;
    };
    struct Case {
        // The texts are built while the program runs, so the row owns its string; a pointer to a
        // helper's result would dangle.
        std::string text;
        const char* expected; // null: read
        const char* why;
    } cases[] = {
        {windows(bench::maxPanelWindows), nullptr, "as many windows as allowed"},
        {windows(bench::maxPanelWindows + 1), "more than 256 windows in the panel, a limit of the bench", "one window too many"},
        {gauges(bench::maxPanelGauges), nullptr, "as many gauges as allowed"},
        {gauges(bench::maxPanelGauges + 1), "more than 4096 gauges in the panel, a limit of the bench", "one gauge too many"},
        {lines(bench::maxIniEntries + 1), "more than 100000 lines of entries, a limit of the bench", "a line too many"},
        {lines(bench::maxIniSections - 1, "[Other]\n"), nullptr, "as many sections as allowed"},
        {lines(bench::maxIniSections, "[Window00]\n"), nullptr, "as many sections as allowed, all the same"},
        {lines(bench::maxIniSections + 1, "[Window00]\n"), "more than 10000 sections, a limit of the bench",
         "one section too many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelRead read = bench::readPanelConfig(c.text);
        if (!c.expected) {
            EXPECT_FALSE(read.error);
            continue;
        }
        ASSERT_TRUE(read.error);
        // The whole text is compared here, bound included, so changing one of the limits means
        // changing its message here too.
        EXPECT_EQ(read.error->text, c.expected);
        // A bound is passed on a later line than the first, so the error has to carry the line
        // where reading stopped and not a default.
        EXPECT_GT(read.error->line, 1);
    }
}

// Warnings are kept up to their bound and the rest counted, however many
// lines give them.
TEST(PanelConfig, KeepsTheFirstWarningsAndCountsTheRest)
{
    for (const int repeats : {1, bench::maxPanelWarnings, bench::maxPanelWarnings + 1, bench::maxIniSections - 1}) {
        SCOPED_TRACE(repeats);
        std::string text = "[Window00]\nsize_mm=10,10\n";
        for (int k = 0; k < repeats; ++k) text += "[Window00]\n";
        const bench::PanelRead read = bench::readPanelConfig(text);
        ASSERT_FALSE(read.error);
        ASSERT_EQ(read.config.warnings.size(), size_t(std::min(repeats, bench::maxPanelWarnings)));
        EXPECT_EQ(read.config.warningsNotKept, std::max(0, repeats - bench::maxPanelWarnings));
        EXPECT_EQ(read.config.warnings.back().line, std::min(repeats, bench::maxPanelWarnings) + 2);
        EXPECT_EQ(read.config.warnings.back().text, "section \"[Window00]\" again: the one on line 1 counts");
    }
}

// Many titles over many windows are matched by name, each to its window.
TEST(PanelConfig, MatchesTitlesToWindowsByName)
{
    std::string text = "[Window Titles]\n";
    // There are far more titles than windows, and those without a window do no harm. The keys say
    // Window and the sections window, so the match has to ignore case.
    for (int k = 0; k < 2000; ++k) text += "Window" + std::to_string(k) + "=Title " + std::to_string(k) + "\n";
    for (int k = 0; k < bench::maxPanelWindows; ++k) text += "[window" + std::to_string(k) + "]\n";
    const bench::PanelRead read = bench::readPanelConfig(text);
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.config.windows.size(), size_t(bench::maxPanelWindows));
    // The first, a middle and the last window are looked at. Each title carries its own number, so
    // a match shifted by one or made on a part of the name would show.
    for (int k : {0, 9, 255}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read.config.windows[k].title, "Title " + std::to_string(k));
    }
}

// Input quoted in messages cannot reach the terminal as a command, and a
// long line comes back short.
TEST(PanelConfig, QuotesInputInMessagesEscapedAndCut)
{
    // The name ends at the first comma, so 50000 is the length of the name and not of the line.
    // Sixty of its characters are shown before the cut.
    struct Case {
        std::string text, expected;
        const char* why;
    } cases[] = {
        {"[Window00]\ngauge00=\x1b]0;title\x07\x1b[2J, 1, 2\n",
         "a gauge is named as module!gauge, not \"\\x1B]0;title\\x07\\x1B[2J\": the line is passed over",
         "escape sequences"},
        {"[Window00]\ngauge00=" + std::string(50000, 'a') + ", 1, 2\n",
         "a gauge is named as module!gauge, not \"" + std::string(60, 'a') +
             "\"... (50000 bytes): the line is passed over",
         "a long name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelRead read = bench::readPanelConfig(c.text);
        ASSERT_FALSE(read.error);
        ASSERT_EQ(read.config.warnings.size(), 1u);
        // The full text is compared, because the escapes and the length after the cut would slip
        // through a check of the start alone.
        EXPECT_EQ(read.config.warnings[0].text, c.expected);
    }
}

} // namespace
