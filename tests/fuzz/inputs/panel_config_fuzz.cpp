// Feeds arbitrary text to the bench's panel configuration reader: it reads
// the windows and their gauges within the bounds it documents (positions
// within 16384 of the origin, sizes 1..16384 or not given, every gauge on a
// line of the text), or refuses it with "<file>:<line>: <what is wrong>";
// choosing a window then gives one of the file's windows or refuses with
// "<file>: <what is wrong>".
#include <cstdint>

#include "error.h"
#include "input_checks.h"
#include "panel_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = "broken.cfg";
    const int lines = inputs::lineCount(text);
    bench::PanelConfig config;
    try {
        config = bench::parsePanelConfig(text, file);
    } catch (const bench::Error& e) {
        inputs::checkMessage(e.what(), file, lines);
        return 0;
    }
    for (const bench::PanelWindow& w : config.windows) {
        if (w.line < 1 || w.line > lines) inputs::finding("a window on line " + std::to_string(w.line));
        if (w.width < 0 || w.width > 16384 || w.height < 0 || w.height > 16384) inputs::finding("a window size");
        for (const bench::PanelGauge& g : w.gauges) {
            if (g.line < w.line || g.line > lines) inputs::finding("a gauge on line " + std::to_string(g.line));
            if (g.module.empty() || g.gauge.empty()) inputs::finding("a gauge without a module or a name");
            if (g.x < -16384 || g.x > 16384 || g.y < -16384 || g.y > 16384) inputs::finding("a gauge far out");
            if (g.width < 0 || g.width > 16384 || g.height < 0 || g.height > 16384) inputs::finding("a gauge size");
        }
    }
    for (const char* which : {"", "0", "00", "1", "Window00", "window01", "Main panel", "-1", "99999999999"}) {
        try {
            const bench::PanelWindow& chosen = bench::choosePanelWindow(config, which, file);
            if (&chosen < config.windows.data() || &chosen >= config.windows.data() + config.windows.size())
                inputs::finding("chose a window the file does not have");
        } catch (const bench::Error& e) {
            inputs::checkMessage(e.what(), file, lines, true);
        }
    }
    return 0;
}
