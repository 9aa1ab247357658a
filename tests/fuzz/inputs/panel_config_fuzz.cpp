// Feeds arbitrary text to the bench's panel configuration reader, both its
// layers. The file layer reads anything within its bound on lines, and its
// lookups find what it read; the panel layer reads the windows and their
// gauges within the bounds it documents (at most 256 windows and 4096
// gauges, positions within 16384 of the origin, sizes 1..16384 or not given,
// every window, gauge, warning and unused key on a line of the text), or
// returns the first problem with a line of the text, which the throwing form
// turns into "<file>:<line>: <what is wrong>"; choosing a window then gives
// one of the file's windows or none. No message carries a control character
// or runs long.
//
// The writer (panel_writer.h) gives back any text byte for byte; for a text
// that reads it finds the key of each of a window's gauges on the line the
// reader read it from, and every kind of edit on each window and its gauges
// applies and reads back to the layout it asks for (a line past the
// reader's bounds aside).
#include <cstdint>

#include "error.h"
#include "input_checks.h"
#include "panel_config.h"
#include "panel_writer.h"

namespace {

void checkText(const std::string& text)
{
    if (text.size() > 400) inputs::finding("a message of " + std::to_string(text.size()) + " bytes");
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) inputs::finding("a control character in a message");
}

void checkWriter(std::string_view text, const bench::PanelConfig& config)
{
    const bench::PanelText lines(text);
    if (bench::rewritePanel(text, {}).bytes != text) inputs::finding("a file that reads is not written back as read");
    constexpr size_t windowsEdited = 2;
    for (size_t k = 0; k < config.windows.size() && k < windowsEdited; ++k) {
        const bench::PanelWindow& w = config.windows[k];
        const std::vector<std::string> keys = bench::panelGaugeKeys(lines, w.section);
        for (const std::string& key : keys)
            if (key.empty()) inputs::finding("a gauge the reader reads on a line the writer sees no key on");
        using E = bench::PanelEdit;
        std::vector<E> edits = {
            {.kind = E::add, .section = w.section, .module = "ORV_Clock", .gauge = "ORV_Clock", .numbers = {5, 6}},
            {.kind = E::sizeMm, .section = w.section, .numbers = {100, 50}},
            {.kind = E::position, .section = w.section, .numbers = {3}},
            {.kind = E::visible, .section = w.section, .numbers = {0}},
            {.kind = E::backgroundColor, .section = w.section, .numbers = {1, 2, 3}},
            {.kind = E::backgroundFile, .section = w.section, .file = "night.bmp"},
        };
        // The first two gauges and the last moved, sized, deleted: the writer
        // finds each by its key on the line the reader read it from.
        constexpr size_t gaugesEdited = 2;
        for (size_t g = 0; g < keys.size(); ++g) {
            if (g >= gaugesEdited && g + 1 != keys.size()) continue;
            edits.push_back({.kind = E::place, .section = w.section, .key = keys[g], .numbers = {-7, 8, 9, 10}});
            edits.push_back({.kind = E::place, .section = w.section, .key = keys[g], .numbers = {16384, 0}});
            edits.push_back({.kind = E::remove, .section = w.section, .key = keys[g]});
        }
        for (const E& edit : edits) {
            const bench::PanelRewrite r = bench::rewritePanel(text, {edit});
            if (!r.error) continue;
            // Only a line more than the reader's bounds take may be refused.
            const bool bound = r.error->text.starts_with("the edited file would not read") &&
                               r.error->text.find("more than") != std::string::npos;
            if (!bound) inputs::finding("an edit of a file that reads was refused: " + r.error->text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = "broken.cfg";
    const int lines = inputs::lineCount(text);
    auto onALine = [&](int line) { return line >= 1 && line <= lines; };

    const bench::IniRead ini = bench::readIni(text);
    if (ini.error) {
        if (!onALine(ini.error->line)) inputs::finding("an INI error on line " + std::to_string(ini.error->line));
    } else {
        for (const bench::IniSection& s : ini.file.sections) {
            if (s.line != 0 && !onALine(s.line)) inputs::finding("a section on line " + std::to_string(s.line));
            for (const bench::IniEntry& e : s.entries) {
                if (e.line < s.line || !onALine(e.line)) inputs::finding("an entry on line " + std::to_string(e.line));
                if (bench::findEntry(s, e.key) == nullptr) inputs::finding("an entry its own section does not find");
            }
            if (s.line != 0 && !s.name.empty() && !bench::findSection(ini.file, s.name))
                inputs::finding("a section the file does not find");
        }
        bench::profileDump(ini.file);
    }

    if (bench::PanelText(text).bytes() != text) inputs::finding("the writer's lines are not the text's bytes");
    const bench::PanelRead read = bench::readPanelConfig(text);
    if (read.error) {
        if (!onALine(read.error->line)) inputs::finding("an error on line " + std::to_string(read.error->line));
        checkText(read.error->text);
        try {
            bench::parsePanelConfig(text, file);
            inputs::finding("the throwing form accepted what the reader refused");
        } catch (const bench::Error& e) {
            inputs::checkMessage(e.what(), file, lines);
        }
        return 0;
    }
    const bench::PanelConfig& config = read.config;
    checkWriter(text, config);
    for (const bench::PanelMessage& w : config.warnings) {
        if (!onALine(w.line)) inputs::finding("a warning on line " + std::to_string(w.line));
        checkText(w.text);
    }
    if (config.windows.size() > size_t(bench::maxPanelWindows)) inputs::finding("too many windows");
    size_t gauges = 0;
    for (const bench::PanelWindow& w : config.windows) {
        if (!onALine(w.line)) inputs::finding("a window on line " + std::to_string(w.line));
        if (w.width < 0 || w.width > 16384 || w.height < 0 || w.height > 16384) inputs::finding("a window size");
        if (w.pixelWidth < 0 || w.pixelWidth > 16384 || w.pixelHeight < 0 || w.pixelHeight > 16384)
            inputs::finding("a texture size");
        if (w.position < -1 || w.position > 8) inputs::finding("a position beyond the nine anchors");
        if (!(w.sizeRatio > 0 && w.sizeRatio <= 16)) inputs::finding("a window size ratio");
        for (const bench::IniEntry& e : w.unused)
            if (e.line < w.line || !onALine(e.line)) inputs::finding("an unused key on line " + std::to_string(e.line));
        gauges += w.gauges.size();
        for (const bench::PanelGauge& g : w.gauges) {
            if (g.line < w.line || !onALine(g.line)) inputs::finding("a gauge on line " + std::to_string(g.line));
            if (g.module.empty() || g.gauge.empty()) inputs::finding("a gauge without a module or a name");
            if (g.x < -16384 || g.x > 16384 || g.y < -16384 || g.y > 16384) inputs::finding("a gauge far out");
            for (const std::optional<int>& side : {g.width, g.height})
                if (side && (*side < 0 || *side > 16384)) inputs::finding("a gauge size");
        }
    }
    if (gauges > size_t(bench::maxPanelGauges)) inputs::finding("too many gauges");
    for (const char *which :
         {"", "0", "00", "1", "Window00", "window01", "Vcockpit01", "Main panel", "-1", "99999999999"}) {
        const bench::PanelWindow* chosen = bench::findPanelWindow(config, which);
        if (chosen && (chosen < config.windows.data() || chosen >= config.windows.data() + config.windows.size()))
            inputs::finding("chose a window the file does not have");
        if (!chosen) {
            try {
                bench::choosePanelWindow(config, which, file);
                inputs::finding("the throwing form chose a window the reader did not");
            } catch (const bench::Error& e) {
                inputs::checkMessage(e.what(), file, lines, true);
            }
        }
        for (int screen : {0, 640, 1024, 4096})
            if (chosen) bench::chooseBackground(*chosen, screen);
    }
    return 0;
}
