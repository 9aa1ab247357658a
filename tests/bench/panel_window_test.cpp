// The fixture aircraft's panel (tests/bench/aircraft: backgrounds drawn at
// build time, two visible windows, a hidden one, a virtual cockpit, another
// maker's module, CRLF) laid out with the real modules: where the gauges
// land over the backgrounds, the boxes, the screen, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bench.h"
#include "error.h"
#include "panel.h"

namespace {

// Lays out panels with real gauge modules and checks the numbers and the pixels that come out.
// openPanel reads the folder, layOutWindow loads a window's gauges into a Bench and returns the
// backdrop, the boxes and the warnings, and drawWindow makes the picture; windowUnits and
// placeOnScreen work out a place on a screen without a Bench. Some tests share the fixture
// aircraft, others write a panel.cfg into a temporary folder. Every layout gets a fresh Bench, so
// its gauges are those of one window.
const bench::Options options{.gaugeDir = GAUGE_DIR};

// The panel is opened at the first call and kept until the program ends, so references into it
// stay valid across tests. It is const and shared, and no test may count on being the first to use
// it.
const bench::Panel& aircraft()
{
    static const bench::Panel panel = bench::openPanel(AIRCRAFT_PANEL_DIR);
    return panel;
}

// The name must be one the fixture has, as the pointer is followed without a check for null. The
// reference points into the shared panel and may be kept.
const bench::PanelWindow& window(const char* which)
{
    return *bench::findPanelWindow(aircraft().config, which);
}

// The corners start the wrong way round, so that the first differing pixel sets all four. If
// nothing differs, x0 and y0 stay at 1 << 30, and the upper checks on them fail: a gauge that
// draws nothing does not pass.
struct Rect {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // inclusive
};

// The pixels where the drawn window differs from its backdrop, within a
// rectangle.
Rect changed(const bench::Image& drawn, const bench::Image& backdrop, int x0, int y0, int x1, int y1)
{
    Rect r;
    // The limits given are exclusive at the right and bottom, unlike the result, and are clipped
    // to the picture. For the gauge at 0, 0 the search asked to start at -6 starts at 0.
    for (int y = std::max(y0, 0); y < std::min(y1, drawn.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, drawn.width); ++x)
            if (drawn.at(x, y) != backdrop.at(x, y)) {
                r.x0 = std::min(r.x0, x), r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x), r.y1 = std::max(r.y1, y);
            }
    return r;
}

// Ties titles and section names to the windows that the tests below ask for as "0", "1" and
// "Vcockpit01". When this one fails, look at the fixture before the layout.
TEST(AircraftPanel, ReadsTheAircraftsFolder)
{
    const bench::Panel& p = aircraft();
    ASSERT_EQ(p.config.windows.size(), 4u);
    EXPECT_EQ(window("Main Panel").section, "Window00");
    EXPECT_EQ(window("Engine").section, "Window01");
    EXPECT_TRUE(window("vcockpit01").virtualCockpit);
    EXPECT_TRUE(p.config.warnings.empty());
    // Keys the bench does not use are set aside in the order of the file and give no warning, as
    // the check above shows.
    const std::vector<bench::IniEntry>& unused = window("0").unused;
    ASSERT_EQ(unused.size(), 2u);
    EXPECT_EQ(unused[0].key, "sizeable");
    EXPECT_EQ(unused[1].key, "child_3d");
}

// Each gauge's drawn pixels start at its line's place times the scale, over
// the background, at its default size where the line gives none.
TEST(AircraftPanel, PlacesGaugesOverTheBackgroundAtTheirScaledPlaces)
{
    // The second gauge's bitmap is 300 x 365: at 50 wide it is 50 x 365 / 300 = 60.8 high, rounded
    // to 61. The fifth, at twice the scale, stands at 1080, 120 and so at 540, 60 in the panel's
    // units.
    struct Case {
        const char* window;
        double scale;
        // The index counts the gauges that were loaded. Those drawn as boxes are not in
        // bench.gauges(), so they take no number.
        int gauge;                      // in the bench's order
        int x, y, width, height;        // expected placement, pixels
        const char* why;
    } cases[] = {
        {"0", 1, 0, 40, 60, 100, 100, "x, y only: the default size 100, square as the bitmap"},
        {"0", 0.5, 0, 20, 30, 50, 50, "half the scale"},
        {"0", 0.5, 1, 80, 30, 50, 61, "width only: the height in the bitmap's proportions (300 x 365)"},
        {"0", 0.5, 2, 140, 30, 50, 58, "width and height given"},
        {"0", 2, 4, 1080, 120, 200, 200, "twice the scale"},
        {"Vcockpit01", 1, 0, 0, 0, 128, 128, "virtual cockpit: units times pixel_size / size_mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bench::Bench bench(options);
        const bench::WindowLayout layout =
            bench::layOutWindow(bench, options, aircraft(), window(c.window), {.x = c.scale, .y = c.scale});
        bench.update();
        ASSERT_LT(size_t(c.gauge), bench.gauges().size());
        const bench::Gauge& g = *bench.gauges()[c.gauge];
        EXPECT_EQ(g.placement().x, c.x);
        EXPECT_EQ(g.placement().y, c.y);
        EXPECT_EQ(g.width(), c.width);
        EXPECT_EQ(g.height(), c.height);
        const bench::Image drawn = bench::drawWindow(bench, layout, options);
        // Above and left of the gauge nothing changed the picture, and its
        // drawn pixels reach the top and left edges of its place (the dials
        // fill their bitmaps).
        const Rect r =
            changed(drawn, layout.backdrop, c.x - 6, c.y - 6, c.x + c.width * 6 / 10, c.y + c.height * 6 / 10);
        EXPECT_GE(r.x0, c.x);
        EXPECT_GE(r.y0, c.y);
        // For the first row the search covers x 34 to 99 and y 54 to 119, and the leftmost changed
        // pixel must lie from 40 to 50. The lower checks catch a gauge placed too far left or up,
        // these catch one placed too far right or down, or not drawn.
        EXPECT_LE(r.x0, c.x + c.width / 10);
        EXPECT_LE(r.y0, c.y + c.height / 10);
    }
}

// Covers the three ways a window gets its size and backdrop: width alone with a bitmap to give the
// proportions, both sides given and scaled, and width alone without a bitmap.
TEST(AircraftPanel, DrawsTheBackgroundStretchedOverTheWindow)
{
    bench::Bench bench(options);
    const bench::WindowLayout main = bench::layOutWindow(bench, options, aircraft(), window("0"), {});
    EXPECT_EQ(main.width, 1024);
    EXPECT_EQ(main.height, 320) << "size_mm=1024: the height from main_1024.bmp's proportions";
    EXPECT_EQ(main.backdrop.at(512, 2), bench::clearPixel) << "the windscreen is pure black: see-through";
    EXPECT_EQ(bench::alphaOf(main.backdrop.at(512, 200)), 255u) << "the panel's paint";
    bench::Bench other(options);
    // The scale applies to the window as well as to its gauges: 512 x 384 at twice the scale is a
    // window of 256 x 192 units.
    const bench::WindowLayout engine = bench::layOutWindow(other, options, aircraft(), window("1"), {.x = 2, .y = 2});
    EXPECT_EQ(engine.width, 512);
    EXPECT_EQ(engine.height, 384);
    // A 24-bit bitmap has no alpha channel, so what is see-through has to come from the colour, as
    // with the black windscreen above.
    EXPECT_EQ(engine.backdrop.at(0, 0), bench::clearPixel) << "a rounded corner of the 24-bit bitmap";
    EXPECT_EQ(bench::alphaOf(engine.backdrop.at(256, 192)), 255u);
    bench::Bench hidden(options);
    const bench::WindowLayout compass = bench::layOutWindow(hidden, options, aircraft(), window("2"), {});
    EXPECT_EQ(compass.width, 300);
    // The same 395 comes back in the test of places on the screen, where this window keeps its own
    // size on a screen 1024 wide. A change to how the height is found shows in both.
    EXPECT_EQ(compass.height, 305 + 90) << "size_mm width alone, no background: the height of its gauges";
}

// Of the window's eight gauges six load and two become boxes. The second box names a module that
// other gauges are loaded from, so a module without the gauge ends the same way as a module that
// is not there. Boxes and warnings come in the same order, which lets one index walk both.
TEST(AircraftPanel, DrawsGaugesItCannotLoadAsBoxesWithAWarningEach)
{
    bench::Bench bench(options);
    const bench::WindowLayout layout = bench::layOutWindow(bench, options, aircraft(), window("0"), {});
    EXPECT_EQ(bench.gauges().size(), 6u);
    ASSERT_EQ(layout.boxes.size(), 2u);
    struct Row {
        int x, y, width, height;
        const char *label, *warning;
    } expected[] = {
        {680, 60, 90, 90, "Clockworks!Panel_Clock", "panel.cfg:29: the bench has no gauge \"Clockworks!Panel_Clock\""},
        {800, 60, 80, 80, "ORV_Tachometer!Tacho_Twin",
         "panel.cfg:30: the bench has no gauge \"ORV_Tachometer!Tacho_Twin\""},
    };
    ASSERT_EQ(layout.warnings.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(expected[k].label);
        const bench::GaugeBox& b = layout.boxes[k];
        EXPECT_EQ(b.x, expected[k].x);
        EXPECT_EQ(b.y, expected[k].y);
        EXPECT_EQ(b.width, expected[k].width);
        EXPECT_EQ(b.height, expected[k].height);
        EXPECT_EQ(b.label, expected[k].label);
        // The message is searched instead of compared, as the path of the panel's folder may stand
        // before "panel.cfg".
        EXPECT_NE(layout.warnings[k].find(expected[k].warning), std::string::npos) << layout.warnings[k];
    }
    const bench::Image drawn = bench::drawWindow(bench, layout, options);
    EXPECT_EQ(drawn.at(680, 60), bench::rgba(240, 170, 40)) << "the box's edge";
    // Four pixels in from the corner is already the fill, so the edge must be no more than four
    // pixels thick.
    EXPECT_EQ(drawn.at(680 + 4, 60 + 4), bench::rgba(44, 44, 48)) << "inside the box";
}

// Windows sized in panel units are drawn for a screen 1024 wide and grow or shrink with the width
// of the real one; shares are taken of the screen directly.
TEST(AircraftPanel, PlacesTheVisibleWindowsOnTheScreen)
{
    // On 1280 the main window grows by 1280 / 1024 = 1.25, from 1024 x 320 to 1280 x 400, and its
    // top is 1024 - 400 = 624. The engine's 320 x 256 is a quarter of each side of the screen. The
    // compass is centred at (1024 - 300) / 2 = 362 and (768 - 395) / 2 = 186.5, which ends as 186.
    struct Case {
        const char* window;
        int screenWidth, screenHeight;
        int x, y, width, height;
        const char* why;
    } cases[] = {
        {"0", 1280, 1024, 0, 624, 1280, 400, "position=7: bottom centre, size_mm 1024 as wide as a 1024 screen"},
        {"0", 800, 600, 0, 350, 800, 250, "the same on a smaller screen, main.bmp's proportions"},
        {"1", 1280, 1024, 922, 41, 320, 256, "window_pos and window_size: shares of the screen"},
        {"2", 1024, 768, 362, 186, 300, 395, "position=4: centred, at its own size on a 1024 screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int w = 0, h = 0;
        // The size comes back through w and h. The screen's width goes in because it decides which
        // background variant is used, and the variant's proportions may give the height.
        bench::windowUnits(options, aircraft(), window(c.window), c.screenWidth, w, h);
        const bench::ScreenPlace p = bench::placeOnScreen(window(c.window), w, h, c.screenWidth, c.screenHeight);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

// One number of window_size is the width's share of the screen's width; the
// height follows the window's proportions (its units), not the screen's.
TEST(AircraftPanel, ReadsOneNumberOfWindowSizeAsTheWidthsShare)
{
    const bench::PanelRead read = bench::readPanelConfig("[Window00]\nsize_mm=500,120\nwindow_size=0.32\n"
                                                         "window_pos=0,0\n[Window01]\nsize_mm=1000,250\n"
                                                         "window_size=0.5\nposition=8\n");
    ASSERT_FALSE(read.error);
    // In the first row the height is 320 x 120 / 500 = 76.8, rounded to 77. In the last it is 512
    // x 250 / 1000 = 128, which puts the corner at 1024 - 512 = 512 and 768 - 128 = 640.
    struct Case {
        size_t window;
        int screenWidth, screenHeight;
        int x, y, width, height;
        const char* why;
    } cases[] = {
        {0, 1000, 800, 0, 0, 320, 77, "0.32 of 1000 wide, 320 x 120 / 500 high"},
        {0, 1000, 2000, 0, 0, 320, 77, "a taller screen changes nothing of it"},
        {1, 1024, 768, 512, 640, 512, 128, "half of 1024, a quarter of that high, at the bottom right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bench::PanelWindow& w = read.config.windows[c.window];
        // Both sides of size_mm are given, so the window's own numbers serve as its units and no
        // panel folder or background is needed.
        const bench::ScreenPlace p = bench::placeOnScreen(w, w.width, w.height, c.screenWidth, c.screenHeight);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

// A module file that is there but damaged is refused naming the file, not
// drawn as a box.
TEST(AircraftPanel, RefusesADamagedModuleNamingTheFile)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "damaged-module";
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the panel is opened.
    std::ofstream(dir / "Intake.Warm.so", std::ios::binary) << "not a shared library";
    std::ofstream(dir / "panel.cfg", std::ios::binary)
        << "[Window00]\r\nsize_mm=200,200\r\ngauge00=Intake.Warm!intake.warm, 0, 0\r\n";
    const bench::Panel panel = bench::openPanel(dir.string());
    // The module folder must be this one. With the shared options the intact Intake.Warm would be
    // loaded from GAUGE_DIR and nothing would be refused.
    const bench::Options here{.gaugeDir = dir.string()};
    bench::Bench bench(here);
    // openPanel stands outside the try: reading the panel does not load its modules, so the damage
    // has to come to light in the layout.
    try {
        bench::layOutWindow(bench, here, panel, panel.config.windows[0], {});
        ADD_FAILURE() << "accepted";
    } catch (const bench::Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("panel.cfg:3: "), std::string::npos) << what;
        EXPECT_NE(what.find((dir / "Intake.Warm.so").string()), std::string::npos) << what;
    }
}

// The simulator takes an aircraft's own modules from its panel folder; so
// does the bench when the folder holds one of the modules the panel names.
TEST(AircraftPanel, TakesModulesFromThePanelFolderWhenItHoldsThem)
{
    struct Case {
        const char* file; // written beside panel.cfg
        bool expected;
        const char* why;
    } cases[] = {
        {"intake.warm.so", true, "a module the panel names, in another case"},
        {"ORV_Tachometer.so", false, "a module the panel does not name"},
        {"Intake.Warm.txt", false, "no module file"},
    };
    // The number gives every case a folder of its own; in a shared one the module file of the
    // first case would still be there for the others.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::filesystem::path dir =
            std::filesystem::path(testing::TempDir()) / ("own-modules-" + std::to_string(++k));
        std::filesystem::create_directories(dir);
        // One byte is enough, since the answer goes by the file's name and the module is not
        // loaded to find out.
        std::ofstream(dir / c.file, std::ios::binary) << "x";
        std::ofstream(dir / "panel.cfg", std::ios::binary) << "[Window00]\ngauge00=Intake.Warm!intake.warm, 0, 0\n";
        EXPECT_EQ(bench::holdsModules(bench::openPanel(dir.string())), c.expected);
    }
    EXPECT_FALSE(bench::holdsModules(aircraft()));
}

// A background the folder lacks is a warning and the window is drawn
// without it; one that is there and cannot be read is refused naming it.
TEST(AircraftPanel, DrawsWithoutAMissingBackgroundAndRefusesADamagedOne)
{
    struct Case {
        const char* bitmap; // written as back.bmp, null for none
        const char* expected;
        bool refused;
        const char* why;
    } cases[] = {
        {nullptr, "panel.cfg:2: the background \"BACK.bmp\" is not beside the panel file: drawn without it", false,
         "not there"},
        {"BM not a bitmap", "panel.cfg:2: ", true, "damaged"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("background-" + std::to_string(++k));
        std::filesystem::create_directories(dir);
        // The file is written in lower case while the panel asks for BACK.bmp. So the refusal
        // below has to name the file as found on disk, not as the panel spells it.
        if (c.bitmap) std::ofstream(dir / "back.bmp", std::ios::binary) << c.bitmap;
        std::ofstream(dir / "panel.cfg", std::ios::binary) << "[Window00]\r\nfile=BACK.bmp\r\nsize_mm=20,20\r\n";
        const bench::Panel panel = bench::openPanel(dir.string());
        bench::Bench bench(options);
        try {
            const bench::WindowLayout layout = bench::layOutWindow(bench, options, panel, panel.config.windows[0], {});
            // Reached only when nothing was thrown; the catch checks the opposite. Together they
            // make each case end in the way its row says.
            EXPECT_FALSE(c.refused);
            ASSERT_EQ(layout.warnings.size(), 1u);
            EXPECT_NE(layout.warnings[0].find(c.expected), std::string::npos) << layout.warnings[0];
            // The window keeps the size from size_mm, since only its picture is missing.
            EXPECT_EQ(layout.width, 20);
        } catch (const bench::Error& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find((dir / "back.bmp").string()), std::string::npos) << e.what();
        }
    }
}

// The bound is on the sum. One box of 16384 x 16384 is 268435456 pixels, just the limit and also
// the largest gauge a line may ask for, so the second box goes past it. The boxes count although
// their module is not loaded and the window itself is only 100 x 100.
TEST(AircraftPanel, BoundsTheDrawnArea)
{
    std::string text = "[Window00]\nsize_mm=100,100\n";
    for (int k = 0; k < 20; ++k) text += "gauge" + std::to_string(k) + "=Other!big, 0, 0, 16384, 16384\n";
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "huge-panel";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "panel.cfg", std::ios::binary) << text;
    const bench::Panel panel = bench::openPanel(dir.string());
    bench::Bench bench(options);
    try {
        bench::layOutWindow(bench, options, panel, panel.config.windows[0], {});
        ADD_FAILURE() << "accepted";
    } catch (const bench::Error& e) {
        EXPECT_NE(std::string(e.what()).find("more than the bench's limit of 268435456"), std::string::npos)
            << e.what();
    }
}

// A 1-bit BMP file of that size, its rows all 0xAA: white from the left edge on, every other pixel black.
void writeTwoColourBmp(const std::filesystem::path& file, int width, int height)
{
    // Rows are padded to whole 32-bit words: 4 pixels take 4 bytes, 8192 take 1024. The pixels
    // start after a file header of 14 bytes, an info header of 40 and two palette entries of 4
    // bytes each.
    const uint32_t stride = uint32_t(width + 31) / 32 * 4, pixels = stride * uint32_t(height), offset = 14 + 40 + 8;
    std::string b = "BM";
    // BMP numbers are little-endian. Shifting out the low byte first gives that order whatever the
    // machine's own is.
    auto put = [&](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) b += char(v >> (8 * k) & 0xFF);
    };
    put(offset + pixels, 4), put(0, 4), put(offset, 4);
    // After the header's size, width and height come one plane, one bit per pixel, no compression
    // and the number of pixel bytes. A positive height means that rows run from the bottom up,
    // which does not show here as all rows are equal.
    put(40, 4), put(uint32_t(width), 4), put(uint32_t(height), 4), put(1, 2), put(1, 2), put(0, 4), put(pixels, 4);
    put(2835, 4), put(2835, 4), put(2, 4), put(0, 4);
    // Entry 0 is black and entry 1 white. 0xAA is 10101010 in bits and the highest bit is the
    // leftmost pixel, so each row begins with white.
    put(0, 4), put(0x00FFFFFF, 4);
    std::ofstream(file, std::ios::binary) << b << std::string(pixels, '\xAA');
}

// A background shown by many windows is decoded once and counted once
// against the bound on what the panel decodes; distinct ones past the bound
// are refused before they are kept.
TEST(AircraftPanel, DecodesEachBackgroundOnceWithinItsBound)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "shared-background";
    std::filesystem::create_directories(dir);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) writeTwoColourBmp(dir / name, 8192, 8192); // 2^26 pixels each
    std::string shared, distinct;
    for (int k = 0; k < 64; ++k) shared += "[Window" + std::to_string(k) + "]\nsize_mm=1,1\nfile=a.bmp\n";
    for (const char* name : {"a", "b", "c"})
        distinct += "[Window0" + std::to_string(name[0] - 'a') + "]\nsize_mm=1,1\nfile=" + name + ".bmp\n";
    // The limit of 134217728 is 2^27, exactly two of these bitmaps. Three different ones are
    // refused at the third, after two layouts; one bitmap in 64 windows stays at 2^26 and is not
    // refused, hence -1.
    for (const auto& [text, refusedAt] : {std::pair{shared, -1}, std::pair{distinct, 2}}) {
        std::ofstream(dir / "panel.cfg", std::ios::binary) << text;
        const bench::Panel panel = bench::openPanel(dir.string());
        int laidOut = 0;
        try {
            for (const bench::PanelWindow& w : panel.config.windows) {
                // The Bench is new for every window while the panel is opened once outside the
                // loop, so the sum of decoded pixels has to carry over from one Bench to the next.
                bench::Bench bench(options);
                const bench::WindowLayout layout = bench::layOutWindow(bench, options, panel, w, {});
                // The window is a single pixel, which keeps the backdrop small however large the
                // bitmap is. Pure white means that the first pixel was taken; a mean over the row
                // would be grey.
                EXPECT_EQ(layout.backdrop.at(0, 0), bench::rgba(0xFF, 0xFF, 0xFF));
                ++laidOut;
            }
            EXPECT_EQ(refusedAt, -1);
        } catch (const bench::Error& e) {
            EXPECT_EQ(laidOut, refusedAt);
            EXPECT_NE(std::string(e.what()).find("panel.cfg:9: the backgrounds would be more than 134217728 pixels decoded "
                                                 "in all, a limit of the bench"),
                      std::string::npos)
                << e.what();
        }
    }
}

// Backgrounds are looked up inside the panel's folder and its subfolders,
// in any case and with either slash; a name or a link leading out is a
// warning, the window drawn without it.
TEST(AircraftPanel, FindsBackgroundsInsideThePanelsFolderOnly)
{
    const std::filesystem::path top = std::filesystem::path(testing::TempDir()) / "background-reach";
    // Needed for a second run: create_symlink fails when the link is already there.
    std::filesystem::remove_all(top);
    std::filesystem::create_directories(top / "panel" / "sub");
    // This file does exist, so a name that reaches it fails for lying outside and not for being
    // missing.
    writeTwoColourBmp(top / "outside.bmp", 4, 4);
    writeTwoColourBmp(top / "panel" / "sub" / "inside.bmp", 4, 4);
    // A relative link is followed from the folder it stands in, so this one leads from panel to
    // the file beside that folder.
    std::filesystem::create_symlink("../outside.bmp", top / "panel" / "link.bmp");
    std::filesystem::create_directory_symlink("..", top / "panel" / "up");
    // A link that stays inside is accepted: what counts is where the name ends up, not that a link
    // is on the way. In the same way "sub/../sub/./inside.bmp" is found, while
    // "sub/../../outside.bmp" climbs one step too far.
    std::filesystem::create_symlink("sub/inside.bmp", top / "panel" / "near.bmp");
    const struct {
        const char* file;
        bool found;
    } cases[] = {
        {"sub/inside.bmp", true},        {"SUB\\Inside.BMP", true},      {"sub/../sub/./inside.bmp", true},
        {"near.bmp", true},              {"../outside.bmp", false},      {"..\\outside.bmp", false},
        {"sub/../../outside.bmp", false}, {"link.bmp", false},            {"up/outside.bmp", false},
        {"/etc/passwd", false},          {"\\etc\\passwd", false},       {"C:\\outside.bmp", false},
        {"../../../../../../../../etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(top / "panel" / "panel.cfg", std::ios::binary) << "[Window00]\nsize_mm=4,4\nfile=" << c.file << "\n";
        const bench::Panel panel = bench::openPanel((top / "panel").string());
        bench::Bench bench(options);
        const bench::WindowLayout layout = bench::layOutWindow(bench, options, panel, panel.config.windows[0], {});
        // The bitmaps begin with a white pixel, so the corner tells whether a background was
        // drawn: white when it was, clearPixel when it was not.
        EXPECT_EQ(layout.backdrop.at(0, 0) != bench::clearPixel, c.found);
        if (c.found) {
            EXPECT_TRUE(layout.warnings.empty());
        } else {
            ASSERT_EQ(layout.warnings.size(), 1u);
            // The whole message is compared, so that "lies outside" cannot be confused with the
            // warning for a missing file. The name goes through bench::quoted, as it does in the
            // message.
            EXPECT_EQ(layout.warnings[0], (top / "panel" / "panel.cfg").string() + ":3: the background " +
                                              bench::quoted(c.file) + " lies outside the panel's folder: drawn without it");
        }
    }
}

// A gauge of another maker's module in a window without size_mm: a box of
// 64 units square, the window as large as its gauges reach, alone or beside
// one of ours (the page lays a person's file out by this same layout).
TEST(AircraftPanel, SizesAWindowWithoutSizeMmByItsGaugesBoxesIncluded)
{
    // The size is measured from the window's corner to the farthest gauge edge. The box at 100, 20
    // gives 164 x 84, not 64 x 64. In the second row the tachometer at x 50 is 75 a side, so the
    // width is 50 + 75 = 125, and its 75 is higher than the box's 64.
    const struct {
        const char* lines;
        int width, height;
    } cases[] = {
        {"gauge00=Other!thing, 0, 0\n", 64, 64},
        {"gauge00=Other!thing, 0, 0\ngauge01=ORV_Tachometer!ORV_Tachometer, 50, 0\n", 125, 75},
        {"gauge00=Other!thing, 100, 20\n", 164, 84},
    };
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "foreign-without-size";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::ofstream(dir / "panel.cfg", std::ios::binary) << "[Window00]\n" << c.lines;
        const bench::Panel panel = bench::openPanel(dir.string());
        bench::Bench bench(options);
        const bench::WindowLayout layout = bench::layOutWindow(bench, options, panel, panel.config.windows[0], {});
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        ASSERT_EQ(layout.boxes.size(), 1u);
        EXPECT_EQ(layout.boxes[0].width, 64);
        EXPECT_EQ(layout.boxes[0].height, 64);
    }
}

} // namespace
