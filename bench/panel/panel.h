// The panel: an aircraft's panel file read (panel_config.h) from its files
// (panel_files.h) and drawn as the simulator shows it, each window over its
// background bitmap with its gauges, gauges the bench cannot load as
// labelled boxes, and the pilot's screen with the visible windows placed.
//
//     bench::Panel panel = bench::openPanel("aircraft/panel/");   // or .../panel.cfg
//     bench::Bench bench(options);
//     bench::WindowLayout layout = bench::layOutWindow(bench, options, panel, panel.config.windows[0], {});
//     bench.update();
//     bench::savePng(bench::drawWindow(bench, layout, options), "Window00.png");
//
// Units: a window's gauge lines are in its size_mm units; the window's
// picture is those units times the scale (a virtual cockpit's times
// pixel_size / size_mm as well). A window's size in units is size_mm, its
// height when not given following the background's proportions; without
// size_mm the background's own size; without either the gauges' extent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench.h"
#include "image.h"
#include "panel_config.h"
#include "panel_files.h"

namespace bench {

// Most pixels one command draws: every window picture and every gauge, at
// the scale asked for. Each window's picture is at most maxPicturePixels.
constexpr int64_t maxDrawnArea = int64_t(1) << 28;

// Most background pixels a panel decodes and keeps, every bitmap counted
// once however many windows show it.
constexpr int64_t maxBackgroundPixels = int64_t(1) << 27;

// The panel's backgrounds as decoded, each once; a fresh, empty store.
struct BackgroundStore;
std::shared_ptr<BackgroundStore> backgroundStore();

struct Panel {
    std::string file;                         // the panel.cfg read, as its files name it
    PanelConfig config;
    std::shared_ptr<const PanelFiles> files;  // its folder's: the backgrounds, the modules
    std::shared_ptr<BackgroundStore> backgrounds = {}; // openPanel's; none: decoded at every use
};

#if !defined(__wasm__)
// Reads a panel.cfg, or the one in a folder (any case of its name), its
// files those of that folder (panel_folder.cpp). Throws Error
// "<file>:<line>: ..." for what the reader refuses; the reader's warnings
// are in config.warnings. The page reads the files a person gave it
// instead (web/api.cpp, GivenFiles).
Panel openPanel(const std::string& path);
#endif

// Whether the panel's folder holds a module file of a gauge it names (the
// simulator takes an aircraft's own modules from there). Loading one runs
// its code.
bool holdsModules(const Panel& panel);

// A module file's name is the module's with this suffix.
#if defined(_WIN32)
inline constexpr const char* moduleSuffix = ".gau";
#else
inline constexpr const char* moduleSuffix = ".so";
#endif

// What stands where a gauge the bench cannot load would be, in the window
// picture's pixels.
// The side, in units, of a box standing for a gauge the bench does not have
// when its line gives no width: the gauge's default size is its module's,
// unknown here.
constexpr int unknownSide = 64;

// The size in units of the box for a gauge the bench does not have: the
// line's width and height; no width: unknownSide; no height: the width.
void foreignSize(const PanelGauge& gauge, int& width, int& height);

struct GaugeBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::string label = {}; // Module!gauge
};

struct WindowLayout {
    const PanelWindow* window = nullptr;
    int width = 0, height = 0;    // the picture, pixels
    double scaleX = 1, scaleY = 1; // pixels per unit
    Image backdrop = {};          // background colour and bitmap, see-through where neither
    bool plainBackdrop = true;    // the colour alone, no bitmap
    std::vector<GaugeBox> boxes = {};
    std::vector<std::string> warnings = {}; // "<file>:<line>: ...", one per box or missing bitmap
    int64_t area = 0;             // pixels the window will draw
};

struct WindowScale {
    double x = 1, y = 1;  // pixels per unit; a virtual cockpit multiplies by pixel_size / size_mm
    int screenWidth = 0;  // picks the background variant (chooseBackground)
    int width = 0, height = 0; // the picture's size when fixed (on a screen), else 0
};

// Installs the window's gauges on the bench at their places; gauges of
// modules the bench does not have, or names a module lacks, become boxes
// with a warning each. A module that is there but cannot be loaded is
// refused naming the file, as is a damaged background bitmap. Throws Error.
WindowLayout layOutWindow(Bench& bench, const Options& options, const Panel& panel, const PanelWindow& window,
                          const WindowScale& scale);

// The window's picture before anything is drawn or any gauge installed: its
// size in pixels and the pixels it will draw with its gauges. Throws Error
// naming the window when the picture passes the bench's limits (16384
// pixels a side, maxPicturePixels, maxDrawnArea); layOutWindow measures so
// first.
struct WindowMeasure {
    int unitsWidth = 0, unitsHeight = 0; // the window's size in units
    double scaleX = 1, scaleY = 1;       // pixels per unit
    int width = 0, height = 0;           // the picture; 0 for a window with no area
    int64_t area = 0;                    // pixels it will draw, gauges included
};
WindowMeasure measureWindow(const Options& options, const Panel& panel, const PanelWindow& window,
                            const WindowScale& scale);

// The window as it stands after the bench's last update: the backdrop, the
// gauges, the boxes. The second form draws into a picture of the caller's,
// reusing its pixels when it has the window's size (the page, every frame).
Image drawWindow(Bench& bench, const WindowLayout& layout, const Options& options);
void drawWindow(Bench& bench, const WindowLayout& layout, const Options& options, Image& picture);

// Where a window stands on a screen of the given size: window_pos, else its
// position anchor; as wide as window_size says, else its size_mm width times
// window_size_ratio in pixels of a screen 1024 wide.
struct ScreenPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
ScreenPlace placeOnScreen(const PanelWindow& window, int unitsWidth, int unitsHeight, int screenWidth,
                          int screenHeight);

#if !defined(__wasm__)
// What the bench read of the panel, as text a person can diff (the form is
// in docs/bench.md): the warnings, every window and every gauge line, as
// written and as placed, and whether the bench has a module file for it. No
// module is loaded; the background is the one chosen for a screen that wide
// (0: none given). The command line's (panel_dump.cpp).
std::string dumpPanel(const Panel& panel, const Options& options, int screenWidth);

// Whether the bench's gauge folder (options.gaugeDir, else beside the
// program) holds a module file of that name (panel_folder.cpp).
bool moduleFileThere(const Options& options, const std::string& module);
#endif

// The windows the pilot's screen shows (the visible 2D windows with an
// area, not the virtual cockpits), each where it stands and at the scale
// that fills that place. Throws Error as windowUnits does.
struct ScreenWindow {
    const PanelWindow* window = nullptr;
    ScreenPlace place = {};
    WindowScale scale = {};
};
std::vector<ScreenWindow> placeOnScreen(const Options& options, const Panel& panel, int screenWidth,
                                        int screenHeight);

// A window's size in units, from its size_mm, its background and its gauges
// at their default sizes (so the modules may be loaded). Throws Error.
void windowUnits(const Options& options, const Panel& panel, const PanelWindow& window, int screenWidth,
                 int& width, int& height);

} // namespace bench
