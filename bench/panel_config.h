// The simulator's panel configuration (panel.cfg), as far as the bench
// lays out a panel from it:
//
//     [Window Titles]
//     Window00=Main panel
//
//     [Window00]
//     size_mm=640,480                  // the window's size in panel pixels
//     background_color=16,16,16        // optional; see-through otherwise
//     gauge00=Intake.Warm!intake.warm, 500, 300, 87, 95
//     gauge01=ORV_Tachometer!ORV_Tachometer, 10, 10, 150
//
// A gauge line names module!gauge, then x, y and optionally width and height
// (a missing height keeps the gauge's proportions, a missing width takes the
// bitmap's size). Sections, keys and window numbers are read in any case;
// `//` starts a comment, as does `;` at the start of a line. Keys the bench
// does not use (position, visible, ident, file, ...) are passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct PanelGauge {
    std::string module, gauge;
    int x = 0, y = 0, width = 0, height = 0; // 0: not given
    int line = 0;
};

struct PanelWindow {
    std::string section = {}; // "Window00"
    std::string title = {}; // from [Window Titles], or empty
    int width = 0, height = 0; // size_mm; 0 when not given
    bool hasBackground = false;
    uint32_t background = 0; // RGBA
    std::vector<PanelGauge> gauges = {};
    int line = 0;
};

struct PanelConfig {
    std::vector<PanelWindow> windows; // in file order
};

// Throws Error "<fileName>:<line>: <what is wrong>".
PanelConfig parsePanelConfig(std::string_view text, const std::string& fileName);

// The window chosen by number ("0", "00"), section name or title; the first
// window when `which` is empty. Throws Error when there is none.
const PanelWindow& choosePanelWindow(const PanelConfig& config, std::string_view which, const std::string& fileName);

} // namespace bench
