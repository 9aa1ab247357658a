// A panel on disk drawn as the simulator shows it: each window over its
// background bitmap with its gauges, gauges the bench cannot load as
// labelled boxes, and the pilot's screen with the visible windows placed.
//
//     bench::Panel panel = bench::openPanel("aircraft/panel/");   // or .../panel.cfg
//     bench::Bench bench(options);
//     bench::WindowLayout layout = bench::layOutWindow(bench, options, panel, panel.config.windows[0], {});
//     bench.update();
//     bench::savePng(bench::drawWindow(bench, layout), "Window00.png");
//
// Units: a window's gauge lines are in its size_mm units; the window's
// picture is those units times the scale (a virtual cockpit's times
// pixel_size / size_mm as well). A window's size in units is size_mm, its
// height when not given following the background's proportions; without
// size_mm the background's own size; without either the gauges' extent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "image.h"
#include "panel_config.h"

namespace bench {

// Most pixels one command draws: every window picture and every gauge, at
// the scale asked for. Each window's picture is at most maxPicturePixels.
constexpr int64_t maxDrawnArea = int64_t(1) << 28;

// Most background pixels a panel decodes and keeps, every bitmap counted
// once however many windows show it.
constexpr int64_t maxBackgroundPixels = int64_t(1) << 27;

// The panel's backgrounds as decoded, each once.
struct BackgroundStore;

struct Panel {
    std::string file;   // the panel.cfg read
    std::string folder; // its folder: the backgrounds are looked up inside it (its subfolders too)
    PanelConfig config;
    std::shared_ptr<BackgroundStore> backgrounds = {}; // made by openPanel; none: decoded at every use
};

// Reads a panel.cfg, or the one in a folder (any case of its name). Throws
// Error "<file>:<line>: ..." for what the reader refuses; the reader's
// warnings are in config.warnings.
Panel openPanel(const std::string& path);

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
struct GaugeBox {
    int x = 0, y = 0, width = 0, height = 0;
    std::string label = {}; // Module!gauge
};

struct WindowLayout {
    const PanelWindow* window = nullptr;
    int width = 0, height = 0;    // the picture, pixels
    double scaleX = 1, scaleY = 1; // pixels per unit
    Image backdrop = {};          // background colour and bitmap, see-through where neither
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
// gauges, the boxes.
Image drawWindow(Bench& bench, const WindowLayout& layout, const Options& options);

// Where a window stands on a screen of the given size: window_pos, else its
// position anchor; as wide as window_size says, else its size_mm width times
// window_size_ratio in pixels of a screen 1024 wide.
struct ScreenPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
ScreenPlace placeOnScreen(const PanelWindow& window, int unitsWidth, int unitsHeight, int screenWidth,
                          int screenHeight);

// What the bench read of the panel, as text a person can diff (the form is
// in docs/bench.md): the warnings, every window and every gauge line, as
// written and as placed, and whether the bench has a module file for it. No
// module is loaded; the background is the one chosen for a screen that wide
// (0: none given).
std::string dumpPanel(const Panel& panel, const Options& options, int screenWidth);

// Whether the bench's gauge folder (options.gaugeDir, else beside the
// program) holds a module file of that name.
bool moduleFileThere(const Options& options, const std::string& module);

// A window's size in units, from its size_mm, its background and its gauges
// at their default sizes (so the modules may be loaded). Throws Error.
void windowUnits(const Options& options, const Panel& panel, const PanelWindow& window, int screenWidth,
                 int& width, int& height);

} // namespace bench
