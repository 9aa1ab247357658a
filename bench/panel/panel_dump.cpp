// What the bench read of a panel, as text a person can diff (gauge-bench
// panel --dump).
#include <cstdio>
#include <map>

#include "panel_files.h"
#include "panel.h"
#include "words.h"

namespace bench {
namespace {

// Text as it stands in the file, in double quotes, every byte outside
// printable ASCII and every quote and backslash as \xNN; never cut.
std::string exact(std::string_view text)
{
    // Quotes and backslashes are escaped along with unprintable bytes, so the output is
    // unambiguous: the four characters \x41 standing in the file come out as \x5Cx41, not as
    // something this function escaped.
    std::string q = "\"";
    for (const char c : text) {
        // Goes through unsigned char because a plain char may be signed: the byte 0xE9 would then
        // be negative and print as FFFFFFE9 instead of E9.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            q += c;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", u);
        q += escape;
    }
    return q + "\"";
}

// A side the file leaves out is a dash, which keeps it apart from a side written as 0.
std::string side(const std::optional<int>& n) { return n ? std::to_string(*n) : "-"; }

// The last part of a path, '/' or '\\' before it.
std::string fileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    // A path without a separator is its own file name; one that ends in a separator gives an empty
    // name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string dumpPanel(const Panel& panel, const Options& options, int screenWidth)
{
    const PanelConfig& c = panel.config;
    size_t lines = 0;
    for (const PanelWindow& w : c.windows) lines += w.gauges.size();
    std::string out = "file " + exact(fileName(panel.file)) + "\n";
    out += "windows " + std::to_string(c.windows.size()) + ", gauge lines " + std::to_string(lines) + ", warnings " +
           std::to_string(c.warnings.size()) + "\n";
    for (const PanelMessage& m : c.warnings) out += "warning " + std::to_string(m.line) + ": " + m.text + "\n";
    // Filled as the gauges come, so a module that many gauges name is looked up once per dump.
    std::map<std::string, bool> there; // module: its file is in the gauge folder
    for (const PanelWindow& w : c.windows) {
        out += "\n[" + w.section + "] line " + std::to_string(w.line) +
               (w.virtualCockpit ? ", virtual cockpit" : ", 2d") + "\n";
        out += "  title " + (w.title.empty() ? std::string("-") : exact(w.title)) + "\n";
        // A height of 0 is a dash unless the window has no area, where the 0 itself is worth
        // showing: width 400 and height 0 give "400 x -", or "400 x 0, no area".
        const std::string height = w.height > 0 || w.noArea ? std::to_string(w.height) : "-";
        out += "  size_mm " + (w.width > 0 || w.noArea ? std::to_string(w.width) + " x " + height : "-") +
               (w.noArea ? ", no area" : "") + "\n";
        if (w.virtualCockpit) {
            out += "  pixel_size " +
                   (w.pixelWidth > 0 || w.pixelHeight > 0 || w.noArea
                        ? std::to_string(w.pixelWidth) + " x " + std::to_string(w.pixelHeight)
                        : std::string("-")) +
                   "\n";
            out += "  texture " + (w.texture.empty() ? std::string("-") : exact(w.texture)) + "\n";
        }
        // Negative stands for no position, since 0 is a position a panel can ask for.
        out += "  position " + (w.position < 0 ? std::string("-") : std::to_string(w.position)) + "\n";
        out += "  window_size " +
               (!w.hasWindowSize      ? std::string("-")
                : w.windowHeight > 0 ? numberText(w.windowWidth) + ", " + numberText(w.windowHeight)
                                     : numberText(w.windowWidth) + ", height following the window") +
               "\n";
        out += "  window_pos " +
               (w.hasWindowPos ? numberText(w.windowX) + ", " + numberText(w.windowY) : std::string("-")) + "\n";
        out += "  window_size_ratio " + numberText(w.sizeRatio) + "\n";
        out += std::string("  visible ") + (w.visible ? "yes" : "no") + "\n";
        out += "  ident " + (w.ident.empty() ? std::string("-") : exact(w.ident)) + "\n";
        // Starts as the dash that a window without a colour keeps.
        char colour[32] = "-";
        // Red is the lowest byte, then green, then blue: 0x102030 prints as 48,32,16. The shift
        // binds tighter than the mask, so no parentheses are needed.
        if (w.hasBackground)
            std::snprintf(colour, sizeof colour, "%u,%u,%u", w.background & 0xFF, w.background >> 8 & 0xFF,
                          w.background >> 16 & 0xFF);
        out += std::string("  background_color ") + colour + "\n";
        // Null when no bitmap applies at this screen width, hence the dash below.
        const PanelBackground* b = chooseBackground(w, screenWidth);
        // Asks find() first and leadsOut() only for a name that was not found, to tell a name
        // outside the folder from a file that is missing.
        out += "  background " +
               (b ? exact(b->file) + " line " + std::to_string(b->line) +
                        (!panel.files->find(b->file).empty() ? ", found"
                         : panel.files->leadsOut(b->file)    ? ", outside the panel's folder"
                                                             : ", not beside the panel file")
                  : std::string("-")) +
               "\n";
        for (const PanelGauge& g : w.gauges) {
            auto it = there.find(g.module);
            if (it == there.end()) it = there.emplace(g.module, moduleFileThere(options, g.module)).first;
            std::string placed, shown;
            // A gauge without area is settled first, whether its module file is there or not.
            // After that a module that is there decides sides the file leaves out ("default",
            // "kept"), and for one that is not, foreignSize gives the sides of the box.
            if (!g.hasArea()) {
                placed = "no area";
                shown = "shown as nothing";
            } else if (it->second) {
                placed = (g.width ? std::to_string(*g.width) : std::string("default")) + " x " +
                         (g.height ? std::to_string(*g.height) : std::string("kept"));
                shown = "shown by its module";
            } else {
                int width = 0, height = 0;
                foreignSize(g, width, height);
                placed = std::to_string(width) + " x " + std::to_string(height);
                shown = "shown as a box";
            }
            out += "  gauge " + std::to_string(g.line) + " " + exact(g.module + "!" + g.gauge) + "\n";
            out += "    written " + exact(g.written) + "\n";
            // "read" shows the sides as the file gives them, "placed" what becomes of them, so a
            // difference between the two can be seen on one line.
            out += "    read " + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + side(g.width) + ", " +
                   side(g.height) + "; placed " + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + placed +
                   "; " + shown + "\n";
        }
    }
    return out;
}

} // namespace bench
