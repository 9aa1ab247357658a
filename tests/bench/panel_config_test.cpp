// Reading the simulator's panel configuration: windows, sizes, gauge lines,
// and errors that name the file and line.
#include <gtest/gtest.h>

#include "error.h"
#include "panel_config.h"

namespace {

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
    ASSERT_EQ(c.windows.size(), 2u);
    const bench::PanelWindow& w = c.windows[0];
    EXPECT_EQ(w.title, "Main panel");
    EXPECT_EQ(w.width, 640);
    EXPECT_EQ(w.height, 480);
    EXPECT_TRUE(w.hasBackground);
    ASSERT_EQ(w.gauges.size(), 3u);
    struct Row {
        const char *module, *gauge;
        int x, y, width, height, line;
    } expected[] = {{"Intake.Warm", "intake.warm", 500, 300, 87, 95, 10},
                    {"ORV_Tachometer", "ORV_Tachometer", 10, 10, 150, 0, 11},
                    {"ORV_HeadingCard", "Compass_ZP-4", -5, 20, 0, 0, 12}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const bench::PanelGauge& g = w.gauges[k];
        EXPECT_EQ(g.module, expected[k].module);
        EXPECT_EQ(g.gauge, expected[k].gauge);
        EXPECT_EQ(g.x, expected[k].x);
        EXPECT_EQ(g.y, expected[k].y);
        EXPECT_EQ(g.width, expected[k].width);
        EXPECT_EQ(g.height, expected[k].height);
        EXPECT_EQ(g.line, expected[k].line);
    }
    EXPECT_EQ(&bench::choosePanelWindow(c, "", "panel.cfg"), &c.windows[0]);
    EXPECT_EQ(&bench::choosePanelWindow(c, "1", "panel.cfg"), &c.windows[1]);
    EXPECT_EQ(&bench::choosePanelWindow(c, "Engine", "panel.cfg"), &c.windows[1]);
    EXPECT_EQ(&bench::choosePanelWindow(c, "window01", "panel.cfg"), &c.windows[1]);
    EXPECT_THROW(bench::choosePanelWindow(c, "7", "panel.cfg"), bench::Error);
}

TEST(PanelConfig, MalformedLinesNameTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {"[Window00]\ngauge00=Intake.Warm intake.warm, 1, 2\n", "p.cfg:2: a gauge is named as module!gauge", "no !"},
        {"[Window00]\n\ngauge00=!intake.warm, 1, 2\n", "p.cfg:3: a gauge line needs both", "no module"},
        {"[Window00]\ngauge00=A!b, 1\n", "p.cfg:2: a gauge line is module!gauge, x, y", "no y"},
        {"[Window00]\ngauge00=A!b, 1, 2, 3, 4, 5\n", "p.cfg:2: a gauge line is", "a field too many"},
        {"[Window00]\ngauge00=A!b, one, 2\n", "p.cfg:2: x \"one\" is not a whole number", "a word for x"},
        {"[Window00]\ngauge00=A!b, 1, 2, 0\n", "p.cfg:2: width must lie", "zero width"},
        {"[Window00]\ngauge00=A!b, 1, 2, 9, 99999\n", "p.cfg:2: height must lie", "huge height"},
        {"[Window00]\nsize_mm=640\n", "p.cfg:2: size_mm is two", "one number"},
        {"[Window00]\nbackground_color=1,2,300\n", "p.cfg:2: background_color", "beyond 255"},
        {"[Window00\n", "p.cfg:1: a section name ends", "unclosed section"},
        {"[Window00]\njust words\n", "p.cfg:2: expected key=value", "no ="},
        {"gauge00=A!b, 1, 2\n", "p.cfg:1: a gauge line outside", "before any window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            bench::parsePanelConfig(c.text, "p.cfg");
            ADD_FAILURE() << "accepted";
        } catch (const bench::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(bench::choosePanelWindow(bench::parsePanelConfig("[Views]\n", "p.cfg"), "", "p.cfg"), bench::Error);
}

} // namespace
