// gauge-bench: preview and drive the panel's gauge modules without the
// simulator. Run with --help for the commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "bench.h"
#include "panel_config.h"
#include "scenario.h"
#include "variables.h"
#include "words.h"

namespace {

const char* const usage = R"(gauge-bench: preview and drive the gauge modules without the simulator.

usage:
  gauge-bench list <Module>                        its gauges, element trees and mouse areas
  gauge-bench variables                            the friendly names of the variables
  gauge-bench render <Module> <gauge> [-o FILE]    one gauge to a PNG file
  gauge-bench panel <panel.cfg> [-o FILE]          a panel window laid out from a panel configuration
  gauge-bench run <scenario> <Module> <gauge>      a scenario on one gauge: frames, animation, log
  gauge-bench run <scenario> --panel <panel.cfg>   a scenario on a panel window
  gauge-bench exercise <Module> [--gauge NAME]     every gauge of a module through its generic scenario

options:
  --set NAME=VALUE    a variable, by friendly name or token, before the first update (repeatable)
  --fail KEY          switch a failure key on (repeatable)
  --lights on|off     panel lights
  --scale S           show at S times the size of the bitmaps (panels: the whole panel); default 1
  --size WxH          render: the gauge's displayed size
  --updates N         render, panel: updates before the picture is drawn; default 1
  --window W          panel: the window by number, section name or title; default the first
  --background R,G,B  colour under see-through pixels; default transparent
  -o, --output FILE   render, panel: the PNG file; default <gauge>.png or panel.png
  --out DIR           run, exercise: folder for frame-NNNN.png, animation.png, log.txt; default frames
  --delay MS          run, exercise: time per frame of the animation; default 100
  --print             exercise: print the scenarios instead of running them
  --gauges DIR        folder of the built modules; default ../gauges beside this program
  --font FILE         monospaced TrueType font for text fields; default Liberation Mono
  --quiet             no progress line
  -h, --help          this text

A scenario has one event per line: set, frame [n], wait n, ramp, press, hold n,
move, release, click, lights, fail; # starts a comment. Points are displayed
pixels of the gauge (or the panel). The README shows examples (bench/examples).
)";

struct UsageError : bench::Error {
    using bench::Error::Error;
};

struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, double>> sets;
    std::vector<uint32_t> failures;
    int lights = -1;
    double scale = 1;
    int width = 0, height = 0;
    int updates = 1;
    std::string window, output, outDir = "frames", panel, gaugeFilter;
    bool hasBackground = false;
    uint32_t background = bench::clearPixel;
    int delayMs = 100;
    bool print = false, quiet = false, help = false;
    bench::Options options;
};

Arguments parse(int argc, char** argv)
{
    Arguments a;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "--set") {
            const std::string v = value(i);
            const size_t eq = v.find('=');
            double number = 0;
            uint32_t token = 0;
            if (eq == std::string::npos || !bench::readDouble(bench::trimmed(std::string_view(v).substr(eq + 1)), number))
                throw UsageError("--set takes NAME=VALUE, not \"" + v + "\"");
            const std::string name(bench::trimmed(std::string_view(v).substr(0, eq)));
            if (!bench::tokenOf(name, token))
                throw UsageError("unknown variable \"" + name + "\" (see gauge-bench variables)");
            a.sets.emplace_back(name, number);
        } else if (arg == "--fail") {
            uint32_t key = 0;
            const std::string v = value(i);
            if (!bench::readUnsigned(v, key) || key == 0) throw UsageError("--fail takes a failure key, not \"" + v + "\"");
            a.failures.push_back(key);
        } else if (arg == "--lights") {
            const std::string v = value(i);
            if (v != "on" && v != "off") throw UsageError("--lights takes on or off");
            a.lights = v == "on";
        } else if (arg == "--scale") {
            const std::string v = value(i);
            if (!bench::readDouble(v, a.scale) || !(a.scale > 0 && a.scale <= 16))
                throw UsageError("--scale takes a number above 0 and at most 16, not \"" + v + "\"");
        } else if (arg == "--size") {
            const std::string v = value(i);
            const size_t x = v.find('x');
            if (x == std::string::npos || !bench::readInt(std::string_view(v).substr(0, x), a.width) ||
                !bench::readInt(std::string_view(v).substr(x + 1), a.height) || a.width <= 0 || a.height <= 0 ||
                a.width > 16384 || a.height > 16384)
                throw UsageError("--size takes WIDTHxHEIGHT, not \"" + v + "\"");
        } else if (arg == "--updates") {
            const std::string v = value(i);
            if (!bench::readInt(v, a.updates) || a.updates < 1 || a.updates > 100000)
                throw UsageError("--updates takes a count from 1 to 100000");
        } else if (arg == "--window") {
            a.window = value(i);
        } else if (arg == "--background") {
            const std::string v = value(i);
            const std::vector<std::string_view> c = bench::splitAt(v, ',');
            int r = 0, g = 0, b = 0;
            if (c.size() != 3 || !bench::readInt(c[0], r) || !bench::readInt(c[1], g) || !bench::readInt(c[2], b) ||
                r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                throw UsageError("--background takes R,G,B from 0 to 255");
            a.hasBackground = true;
            a.background = bench::rgba(r, g, b);
        } else if (arg == "-o" || arg == "--output") {
            a.output = value(i);
        } else if (arg == "--out") {
            a.outDir = value(i);
        } else if (arg == "--panel") {
            a.panel = value(i);
        } else if (arg == "--gauge") {
            a.gaugeFilter = value(i);
        } else if (arg == "--delay") {
            const std::string v = value(i);
            if (!bench::readInt(v, a.delayMs) || a.delayMs < 0 || a.delayMs > 65535)
                throw UsageError("--delay takes milliseconds from 0 to 65535");
        } else if (arg == "--print") {
            a.print = true;
        } else if (arg == "--gauges") {
            a.options.gaugeDir = value(i);
        } else if (arg == "--font") {
            a.options.fontPath = value(i);
        } else if (arg == "--quiet") {
            a.quiet = true;
        } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            throw UsageError("unknown option " + arg);
        } else {
            a.positional.push_back(arg);
        }
    }
    return a;
}

void expectPositional(const Arguments& a, size_t count, const char* form)
{
    if (a.positional.size() != count) throw UsageError(std::string("usage: gauge-bench ") + form);
}

bool stderrIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(2) != 0;
#endif
}

void prepare(bench::Bench& bench, const Arguments& a)
{
    for (const auto& [name, value] : a.sets) bench.set(name, value);
    for (uint32_t key : a.failures) bench.setFailure(key, true);
    if (a.lights >= 0) bench.set(10, a.lights);
}

// A panel window's gauges on the bench, the whole panel scaled.
void layOut(bench::Bench& bench, const std::string& file, const Arguments& a, uint32_t& background)
{
    const std::vector<uint8_t> bytes = bench::readFile(file);
    const bench::PanelConfig config =
        bench::parsePanelConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    const bench::PanelWindow& window = bench::choosePanelWindow(config, a.window, file);
    if (window.gauges.empty()) throw bench::Error(file + ":" + std::to_string(window.line) + ": [" + window.section + "] has no gauges");
    for (const bench::PanelGauge& g : window.gauges) {
        bench::Placement p{.x = int(g.x * a.scale + (g.x < 0 ? -0.5 : 0.5)), .y = int(g.y * a.scale + (g.y < 0 ? -0.5 : 0.5)),
                           .width = g.width > 0 ? int(g.width * a.scale + 0.5) : 0,
                           .height = g.height > 0 ? int(g.height * a.scale + 0.5) : 0, .scale = a.scale};
        try {
            bench.add(g.module, g.gauge, p);
        } catch (const bench::Error& e) {
            throw bench::Error(file + ":" + std::to_string(g.line) + ": " + e.what());
        }
    }
    if (window.width > 0) bench.setPanelSize(int(window.width * a.scale + 0.5), int(window.height * a.scale + 0.5));
    if (window.hasBackground && !a.hasBackground) background = window.background;
}

std::string fileSafe(std::string name)
{
    for (char& c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
            c = '_';
    return name;
}

void makeFolder(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw bench::Error("cannot create the folder " + dir + ": " + ec.message());
}

bench::RunOptions runOptions(const Arguments& a, const std::string& outDir, uint32_t background)
{
    bench::RunOptions o{.outDir = outDir, .delayMs = a.delayMs, .background = background, .progress = {}};
    if (!a.quiet && stderrIsTerminal()) {
        o.progress = [](int done, int total) {
            std::fprintf(stderr, "\rframe %d of %d", done, total);
            if (done == total) std::fprintf(stderr, "\n");
        };
    }
    return o;
}

int list(const Arguments& a)
{
    expectPositional(a, 2, "list <Module>");
    bench::Bench bench(a.options);
    const std::string& module = a.positional[1];
    const std::vector<std::string> names = bench.gaugeNames(module);
    std::printf("module %s: %zu gauge(s)\n", module.c_str(), names.size());
    for (const std::string& name : names) std::printf("\n%s", bench.add(module, name).describe().c_str());
    return 0;
}

int variables(const Arguments& a)
{
    expectPositional(a, 1, "variables");
    for (const bench::VariableName& v : bench::variableNames())
        std::printf("%-22s %4u  %s\n", v.name, v.token, v.meaning);
    return 0;
}

int render(const Arguments& a)
{
    expectPositional(a, 3, "render <Module> <gauge> [-o FILE]");
    bench::Bench bench(a.options);
    bench::Gauge& gauge = bench.add(a.positional[1], a.positional[2],
                                    {.width = a.width, .height = a.height, .scale = a.scale});
    prepare(bench, a);
    for (int k = 0; k < a.updates; ++k) bench.update();
    const std::string out = a.output.empty() ? fileSafe(gauge.name()) + ".png" : a.output;
    bench::savePng(bench.render(a.background), out);
    std::printf("%s: %s at %d x %d\n", out.c_str(), gauge.label().c_str(), gauge.width(), gauge.height());
    return 0;
}

int panel(const Arguments& a)
{
    expectPositional(a, 2, "panel <panel.cfg> [-o FILE]");
    bench::Bench bench(a.options);
    uint32_t background = a.background;
    layOut(bench, a.positional[1], a, background);
    prepare(bench, a);
    for (int k = 0; k < a.updates; ++k) bench.update();
    const std::string out = a.output.empty() ? "panel.png" : a.output;
    bench::savePng(bench.render(background), out);
    std::printf("%s: %zu gauge(s) on %d x %d\n", out.c_str(), bench.gauges().size(), bench.panelWidth(),
                bench.panelHeight());
    return 0;
}

int run(const Arguments& a)
{
    if (a.panel.empty()) expectPositional(a, 4, "run <scenario> <Module> <gauge> | run <scenario> --panel <panel.cfg>");
    else expectPositional(a, 2, "run <scenario> --panel <panel.cfg>");
    const std::string& file = a.positional[1];
    const std::vector<uint8_t> bytes = bench::readFile(file);
    const bench::Scenario scenario =
        bench::parseScenario(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    bench::Bench bench(a.options);
    uint32_t background = a.background;
    if (a.panel.empty())
        bench.add(a.positional[2], a.positional[3], {.width = a.width, .height = a.height, .scale = a.scale});
    else
        layOut(bench, a.panel, a, background);
    prepare(bench, a);
    makeFolder(a.outDir);
    const bench::RunResult result = bench::runScenario(bench, scenario, runOptions(a, a.outDir, background));
    std::printf("%s: %d frame(s), animation.png, log.txt (%zu line(s))\n", a.outDir.c_str(), result.frames,
                bench.log().size());
    return 0;
}

int exercise(const Arguments& a)
{
    expectPositional(a, 2, "exercise <Module> [--gauge NAME]");
    const std::string& module = a.positional[1];
    std::vector<std::string> names;
    {
        bench::Bench probe(a.options);
        names = probe.gaugeNames(module);
    }
    if (!a.gaugeFilter.empty()) {
        if (std::find(names.begin(), names.end(), a.gaugeFilter) == names.end())
            throw bench::Error("module " + module + " has no gauge \"" + a.gaugeFilter + "\"");
        names = {a.gaugeFilter};
    }
    for (const std::string& name : names) {
        std::string text;
        {
            // The scenario comes from a gauge that has had one update, so that
            // the variables its callbacks look up are known.
            bench::Bench probe(a.options);
            bench::Gauge& gauge = probe.add(module, name, {.width = a.width, .height = a.height, .scale = a.scale});
            probe.update();
            text = bench::exerciseScenario(gauge);
        }
        const std::string dir = a.outDir + "/" + fileSafe(name);
        if (a.print) {
            std::printf("%s", text.c_str());
            continue;
        }
        makeFolder(dir);
        bench::writeFile(dir + "/scenario.txt", text);
        const bench::Scenario scenario = bench::parseScenario(text, dir + "/scenario.txt");
        bench::Bench bench(a.options);
        bench.add(module, name, {.width = a.width, .height = a.height, .scale = a.scale});
        prepare(bench, a);
        const bench::RunResult result = bench::runScenario(bench, scenario, runOptions(a, dir, a.background));
        std::printf("%s: %d frame(s), animation.png, log.txt\n", dir.c_str(), result.frames);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Arguments a = parse(argc, argv);
        if (a.help || a.positional.empty()) {
            std::fputs(usage, a.help ? stdout : stderr);
            return a.help ? 0 : 2;
        }
        const std::string& command = a.positional[0];
        if (command == "list") return list(a);
        if (command == "variables") return variables(a);
        if (command == "render") return render(a);
        if (command == "panel") return panel(a);
        if (command == "run") return run(a);
        if (command == "exercise") return exercise(a);
        throw UsageError("unknown command \"" + command + "\" (see gauge-bench --help)");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "gauge-bench: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gauge-bench: %s\n", e.what());
        return 1;
    }
}
