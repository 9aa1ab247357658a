#include "panel_config.h"

#include "error.h"
#include "image.h"
#include "words.h"

namespace bench {
namespace {

constexpr int maxSide = 16384;

[[noreturn]] void fail(const std::string& file, int line, const std::string& what)
{
    throw Error(file + ":" + std::to_string(line) + ": " + what);
}

// "Window" followed by digits, any case.
bool windowNumber(std::string_view name, int& number)
{
    return name.size() > 6 && sameWord(name.substr(0, 6), "window") && readInt(name.substr(6), number) && number >= 0;
}

bool startsWithWord(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && sameWord(s.substr(0, prefix.size()), prefix);
}

void readGauge(PanelWindow& window, std::string_view value, const std::string& file, int line)
{
    const std::vector<std::string_view> fields = splitAt(value, ',');
    const size_t bang = fields[0].find('!');
    if (bang == std::string_view::npos)
        fail(file, line, "a gauge is named as module!gauge, not \"" + std::string(fields[0]) + "\"");
    PanelGauge g;
    g.module = std::string(trimmed(fields[0].substr(0, bang)));
    g.gauge = std::string(trimmed(fields[0].substr(bang + 1)));
    g.line = line;
    if (g.module.empty() || g.gauge.empty()) fail(file, line, "a gauge line needs both a module and a gauge name");
    if (fields.size() < 3 || fields.size() > 5)
        fail(file, line, "a gauge line is module!gauge, x, y and optionally width and height");
    int* targets[] = {&g.x, &g.y, &g.width, &g.height};
    const char* names[] = {"x", "y", "width", "height"};
    for (size_t k = 1; k < fields.size(); ++k) {
        if (!readInt(fields[k], *targets[k - 1]))
            fail(file, line, std::string(names[k - 1]) + " \"" + std::string(fields[k]) + "\" is not a whole number");
    }
    if (g.x < -maxSide || g.x > maxSide || g.y < -maxSide || g.y > maxSide)
        fail(file, line, "the gauge's position lies too far out");
    if (fields.size() > 3 && (g.width <= 0 || g.width > maxSide))
        fail(file, line, "width must lie between 1 and 16384");
    if (fields.size() > 4 && (g.height <= 0 || g.height > maxSide))
        fail(file, line, "height must lie between 1 and 16384");
    window.gauges.push_back(g);
}

void readPair(std::string_view value, int& a, int& b, const std::string& file, int line, const char* what)
{
    const std::vector<std::string_view> fields = splitAt(value, ',');
    if (fields.size() != 2 || !readInt(fields[0], a) || !readInt(fields[1], b) || a <= 0 || b <= 0 || a > maxSide ||
        b > maxSide)
        fail(file, line, std::string(what) + " is two whole numbers from 1 to 16384, width,height");
}

} // namespace

PanelConfig parsePanelConfig(std::string_view text, const std::string& file)
{
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    PanelConfig config;
    enum class Section { other, titles, window } section = Section::other;
    std::vector<std::pair<std::string, std::string>> titles;
    int line = 0;
    for (size_t start = 0; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        const int number = line + 1;
        if (const size_t comment = raw.find("//"); comment != std::string_view::npos) raw = raw.substr(0, comment);
        raw = trimmed(raw);
        if (raw.empty() || raw[0] == ';') continue;
        if (raw[0] == '[') {
            if (raw.back() != ']') fail(file, number, "a section name ends in ']'");
            const std::string_view name = trimmed(raw.substr(1, raw.size() - 2));
            int n = 0;
            if (sameWord(name, "window titles")) {
                section = Section::titles;
            } else if (windowNumber(name, n)) {
                section = Section::window;
                config.windows.push_back({.section = std::string(name), .line = number});
            } else {
                section = Section::other;
            }
            continue;
        }
        const size_t equals = raw.find('=');
        if (equals == std::string_view::npos) fail(file, number, "expected key=value, not \"" + std::string(raw) + "\"");
        const std::string_view key = trimmed(raw.substr(0, equals)), value = trimmed(raw.substr(equals + 1));
        if (section == Section::titles) {
            titles.emplace_back(std::string(key), std::string(value));
        } else if (section == Section::window) {
            PanelWindow& window = config.windows.back();
            int n = 0;
            if (startsWithWord(key, "gauge") && readInt(key.substr(5), n)) {
                readGauge(window, value, file, number);
            } else if (sameWord(key, "size_mm")) {
                readPair(value, window.width, window.height, file, number, "size_mm");
            } else if (sameWord(key, "background_color")) {
                const std::vector<std::string_view> c = splitAt(value, ',');
                int r = 0, g = 0, b = 0;
                if (c.size() != 3 || !readInt(c[0], r) || !readInt(c[1], g) || !readInt(c[2], b) || r < 0 || r > 255 ||
                    g < 0 || g > 255 || b < 0 || b > 255)
                    fail(file, number, "background_color is three numbers from 0 to 255, r,g,b");
                window.hasBackground = true;
                window.background = rgba(r, g, b);
            }
        } else if (startsWithWord(key, "gauge")) {
            int n = 0;
            if (readInt(key.substr(5), n)) fail(file, number, "a gauge line outside a [WindowNN] section");
        }
    }
    for (const auto& [key, value] : titles)
        for (PanelWindow& w : config.windows)
            if (sameWord(key, w.section)) w.title = value;
    return config;
}

const PanelWindow& choosePanelWindow(const PanelConfig& config, std::string_view which, const std::string& file)
{
    if (config.windows.empty()) throw Error(file + ": no [WindowNN] section");
    if (which.empty()) return config.windows[0];
    int n = 0;
    for (const PanelWindow& w : config.windows) {
        int own = 0;
        if (sameWord(w.section, which) || sameWord(w.title, which) ||
            (readInt(which, n) && windowNumber(w.section, own) && own == n))
            return w;
    }
    throw Error(file + ": no window \"" + std::string(which) + "\"");
}

} // namespace bench
