// gauge-bench: preview and drive the panel's gauge modules without the
// simulator. Run with --help for the commands.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "bench.h"
#include "panel_config.h"
#include "panel.h"
#include "panel_writer.h"
#include "scenario.h"
#include "variables.h"
#include "words.h"

namespace {

// The raw string is printed exactly as it stands, so its line breaks and columns are the help
// text. The defaults named in it are typed by hand: changing an initial value in Arguments, or a
// fallback such as "panel.png" in panel, means changing the text here too.
const char* const usage = R"(gauge-bench: preview and drive the gauge modules without the simulator.

usage:
  gauge-bench list <Module>                        its gauges, element trees and mouse areas
  gauge-bench variables                            the friendly names of the variables
  gauge-bench render <Module> <gauge> [-o FILE]    one gauge to a PNG file
  gauge-bench panel <panel.cfg | folder>           a panel's windows laid out from its panel configuration
  gauge-bench panel <panel.cfg | folder> --dump    what the bench read of it, as text
  gauge-bench panel <panel.cfg | folder> --rewrite OUT [--set Window00:gauge03=x,y,w,h]...
                                                   the panel file written back, edited
  gauge-bench run <scenario> <Module> <gauge>      a scenario on one gauge: frames, animation, log
  gauge-bench run <scenario> --panel <panel.cfg>   a scenario on a panel window (--window W)
  gauge-bench exercise <Module> [--gauge NAME]     every gauge of a module through its generic scenario

options:
  --set NAME=VALUE    a variable, by friendly name or token, before the first update (repeatable)
  --set SECTION:KEY=VALUE
                      panel --rewrite: an edit of the panel file (repeatable): gaugeNN=x,y[,w[,h]],
                      gaugeNN=delete, gauge=Module!gauge[,x,y[,w[,h]]], size_mm=w[,h], position=N,
                      visible=0|1, background_color=R,G,B, file=BITMAP
  --rewrite OUT       panel: the panel file read and written to OUT, edited by each --set SECTION:KEY
  --in-place          panel --rewrite: OUT may be the panel file read, which it replaces
  --fail KEY          switch a failure key on (repeatable)
  --lights on|off     panel lights
  --scale S           show at S times the size of the bitmaps (panels: the whole panel); default 1
  --size WxH          render: the gauge's displayed size
  --updates N         render, panel: updates before the picture is drawn; default 1
  --window W          panel, run: the window by number, section name or title; panel: default every
                      window (one only: that one), run: default the first
  --screen WxH        panel: the pilot's screen with the visible windows placed, and the backgrounds
                      for that screen width
  --verbose           panel: list the keys of the panel file the bench does not use and the gauges
                      with no area
  --dump              panel: what the bench read of the file, as text (no module is loaded)
  --background R,G,B  colour under see-through pixels; default transparent
  -o, --output FILE   render, panel: the PNG file; default <gauge>.png, panel.png or screen.png;
                      panel with several windows: one sheet of them all
  --out DIR           run, exercise: folder for frame-NNNN.png, animation.png, log.txt; default frames;
                      panel with several windows: folder for one <section>.png each; default windows
  --delay MS          run, exercise: time per frame of the animation; default 100
  --print             exercise: print the scenarios instead of running them
  --gauges DIR        folder of the built modules; default ../gauges beside this program
  --font FILE         monospaced TrueType font for text fields; default Liberation Mono
  --quiet             no progress line
  -h, --help          this text

A scenario has one event per line: set, frame [n], wait n, ramp, press, hold n,
move, release, click, lights, fail; # starts a comment. Points are displayed
pixels of the gauge (or the panel). docs/bench.md shows examples (bench/examples).
)";

// A mistake in the command line rather than in the work. main catches this type ahead of
// std::exception, so it ends the program with 2 where other errors end it with 1.
struct UsageError : bench::Error {
    using bench::Error::Error;
};

// The options of all commands in one record. parse checks the form of a value, not whether the
// command uses the option, so "list M --delay 5" is accepted and the delay has no effect. Only the
// options that write a panel file are tied to a command, in main.
struct Arguments {
    // Entry 0 is the command itself, so the counts handed to expectPositional include it: "list M"
    // is 2.
    std::vector<std::string> positional;
    // Kept in command-line order and applied in that order by prepare, so the last of two settings
    // of one variable is made last.
    std::vector<std::pair<std::string, double>> sets;
    // The order matters: rewrite pairs entry k with entry k of the results to report what was
    // done.
    std::vector<bench::PanelEdit> edits;
    std::string rewrite;
    bool inPlace = false;
    std::vector<uint32_t> failures;
    // -1 means the option was not given, and prepare then leaves the lights alone; otherwise 0 or
    // 1.
    int lights = -1;
    double scale = 1;
    // 0 stands for "not given"; parse refuses a 0 from --size, so the two cannot be confused.
    int width = 0, height = 0;
    // Set together by --screen. A width above 0 is what makes panel draw the whole screen instead
    // of separate windows.
    int screenWidth = 0, screenHeight = 0;
    int updates = 1;
    // An empty string means "not given" for these, except for outDir, which starts with a default
    // and has outGiven beside it.
    std::string window, output, outDir = "frames", panel, gaugeFilter;
    // Kept apart from the colour, since the code must tell a chosen background from the default: a
    // window's own colour gives way to a chosen one alone.
    bool hasBackground = false;
    uint32_t background = bench::clearPixel;
    int delayMs = 100;
    // outGiven records that --out was used, because outDir alone cannot show it: panel writes to
    // "windows" unless the option was given, while run and exercise take "frames" from outDir.
    bool print = false, quiet = false, help = false, verbose = false, outGiven = false, dump = false;
    bench::Options options;
};

// --set SECTION:KEY=VALUE, a ':' before the '=', edits the panel file; a
// variable's name has none.
bool panelEdit(std::string_view set) { return set.substr(0, set.find('=')).find(':') != std::string_view::npos; }

// Reads the words from left to right; options and positional words may be mixed in any order. A
// repeated single-value option keeps its last value, while --set and --fail collect. Nothing is
// run or opened here, and a bad option throws even when --help came before it.
Arguments parse(int argc, char** argv)
{
    Arguments a;
    // Takes the word after the option and moves i onto it, so that the loop goes on behind the
    // value. The test comes before the increment, which leaves argv[i] naming the option in the
    // message. The value is taken whatever it looks like: "-o --quiet" names a file "--quiet".
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "--set" && i + 1 < argc && panelEdit(argv[i + 1])) {
            // The branch condition looks at the next word before value does, hence its own bounds
            // test. A --set at the very end fails that test and falls to the next branch, where
            // value throws. "Window00:gauge03=0,0,90,90" comes here, while a ':' behind the '='
            // does not count.
            const std::string v = value(i);
            bench::PanelEdit edit;
            // parsePanelEdit hands back what is wrong as text, and an empty text means that edit
            // has been filled in.
            if (const std::string wrong = bench::parsePanelEdit(v, edit); !wrong.empty())
                throw UsageError("--set: " + wrong);
            a.edits.push_back(std::move(edit));
        } else if (arg == "--set") {
            const std::string v = value(i);
            const size_t eq = v.find('=');
            double number = 0;
            uint32_t token = 0;
            // The test for npos has to come first: npos + 1 wraps to 0, and the whole word would
            // be read as the number.
            if (eq == std::string::npos || !bench::readDouble(bench::trimmed(std::string_view(v).substr(eq + 1)), number))
                throw UsageError("--set takes NAME=VALUE, not " + bench::quoted(v));
            const std::string name(bench::trimmed(std::string_view(v).substr(0, eq)));
            // The token is looked up just to refuse an unknown name before any module is loaded.
            // The name is what is kept, and bench.set resolves it again later.
            if (!bench::tokenOf(name, token))
                throw UsageError("unknown variable " + bench::quoted(name) + " (see gauge-bench variables)");
            a.sets.emplace_back(name, number);
        } else if (arg == "--fail") {
            uint32_t key = 0;
            const std::string v = value(i);
            // Key 0 is refused along with anything that does not read as an unsigned number.
            if (!bench::readUnsigned(v, key) || key == 0) throw UsageError("--fail takes a failure key, not " + bench::quoted(v));
            a.failures.push_back(key);
        } else if (arg == "--lights") {
            const std::string v = value(i);
            if (v != "on" && v != "off") throw UsageError("--lights takes on or off");
            a.lights = v == "on";
        } else if (arg == "--scale") {
            const std::string v = value(i);
            // Written as a negated range so that a value that is not a number fails too: every
            // comparison with NaN is false, and the negation makes that an error.
            if (!bench::readDouble(v, a.scale) || !(a.scale > 0 && a.scale <= 16))
                throw UsageError("--scale takes a number above 0 and at most 16, not " + bench::quoted(v));
        } else if (arg == "--size" || arg == "--screen") {
            const std::string v = value(i);
            // The references pick the pair of fields to fill, so that one set of checks serves
            // both options.
            int& width = arg == "--size" ? a.width : a.screenWidth;
            int& height = arg == "--size" ? a.height : a.screenHeight;
            const size_t x = v.find('x');
            // The sides are split at the first 'x': "800x600" gives 800 and 600. Both must be
            // whole numbers from 1 to 16384, and the missing 'x' is tested first because the
            // substr calls rely on its position.
            if (x == std::string::npos || !bench::readInt(std::string_view(v).substr(0, x), width) ||
                !bench::readInt(std::string_view(v).substr(x + 1), height) || width <= 0 || height <= 0 ||
                width > 16384 || height > 16384)
                throw UsageError(arg + " takes WIDTHxHEIGHT, each from 1 to 16384, not " + bench::quoted(v));
            // Two sides within their range can still make 16384 * 16384 = 268435456 pixels, so the
            // area has a limit of its own. It applies to --screen, whose picture is allocated at
            // exactly this size.
            if (arg == "--screen" && int64_t(width) * height > bench::maxPicturePixels)
                throw UsageError("--screen " + bench::quoted(v) + " is more than " + std::to_string(bench::maxPicturePixels) +
                                 " pixels, the most the bench draws in a picture");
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
            // There must be exactly three parts; the count is tested first, as the indexes after
            // it depend on it.
            if (c.size() != 3 || !bench::readInt(c[0], r) || !bench::readInt(c[1], g) || !bench::readInt(c[2], b) ||
                r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                throw UsageError("--background takes R,G,B from 0 to 255");
            a.hasBackground = true;
            a.background = bench::rgba(r, g, b);
        } else if (arg == "-o" || arg == "--output") {
            a.output = value(i);
            // An empty name is refused because the commands read an empty output as "not given"
            // and would quietly use their default file.
            if (a.output.empty()) throw UsageError(arg + " takes a file name, not an empty one");
        } else if (arg == "--out") {
            a.outDir = value(i);
            // The commands build paths as folder + "/" + name, so an empty folder would turn them
            // into paths at the root of the file system.
            if (a.outDir.empty()) throw UsageError("--out takes a folder name, not an empty one");
            a.outGiven = true;
        } else if (arg == "--rewrite") {
            a.rewrite = value(i);
            // An empty name would look like no --rewrite at all, and panel would draw pictures
            // instead of writing a file.
            if (a.rewrite.empty()) throw UsageError("--rewrite takes a file name, not an empty one");
        } else if (arg == "--in-place") {
            a.inPlace = true;
        } else if (arg == "--verbose") {
            a.verbose = true;
        } else if (arg == "--dump") {
            a.dump = true;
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
            // A '-' followed by a digit, such as "-5", and a lone "-" are not taken for options;
            // they pass on as positional words.
            throw UsageError("unknown option " + bench::quoted(arg));
        } else {
            a.positional.push_back(arg);
        }
    }
    return a;
}

// The count must match exactly, so a surplus word is an error as well as a missing one. form is
// the tail of the usage line shown in the message.
void expectPositional(const Arguments& a, size_t count, const char* form)
{
    if (a.positional.size() != count) throw UsageError(std::string("usage: gauge-bench ") + form);
}

// Tells whether a progress line would be seen by a person; runOptions leaves it out when standard
// error goes to a file or a pipe.
bool stderrIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    // 2 is the descriptor of standard error on POSIX systems.
    return isatty(2) != 0;
#endif
}

// Puts the command line's variables, failures and lights on a bench. Callers do this after the
// gauges are added and before the first update or the scenario, so that the first update already
// works with these values.
void prepare(bench::Bench& bench, const Arguments& a)
{
    for (const auto& [name, value] : a.sets) bench.set(name, value);
    for (uint32_t key : a.failures) bench.setFailure(key, true);
    // Comes after the --set values, so --lights wins over a --set of the same token 10.
    if (a.lights >= 0) bench.set(10, a.lights);
}

// The warnings of a panel, one line each, and with --verbose the keys the
// bench does not use.
void report(const bench::Panel& panel, const Arguments& a)
{
    // Warnings go to standard error, which keeps standard output for the results and the --dump
    // text.
    for (const bench::PanelMessage& m : panel.config.warnings)
        std::fprintf(stderr, "gauge-bench: warning: %s\n", bench::formatMessage(m, panel.file).c_str());
    // The reader keeps a limited list of warnings and counts the rest, so the total is the lines
    // above plus this number.
    if (panel.config.warningsNotKept > 0)
        std::fprintf(stderr, "gauge-bench: warning: %s: %d more warnings not shown\n", bench::escaped(panel.file).c_str(),
                     panel.config.warningsNotKept);
    if (!a.verbose) return;
    // Goes through all windows of the file, not just the one picked with --window.
    for (const bench::PanelWindow& w : panel.config.windows) {
        for (const bench::PanelGauge& g : w.gauges) {
            // This test and the one for a missing area are independent: a gauge with both gets two
            // lines, each carrying the line number of its entry.
            if (!g.parameter.empty())
                std::fprintf(stderr, "gauge-bench: %s\n",
                             bench::formatMessage({g.line, "[" + w.section + "] gauge " +
                                                               bench::quoted(g.module + "!" + g.gauge) + " is given " +
                                                               bench::quoted(g.parameter) + ", not used by the bench"},
                                                  panel.file)
                                 .c_str());
            if (!g.hasArea())
                std::fprintf(stderr, "gauge-bench: %s\n",
                             bench::formatMessage({g.line, "[" + w.section + "] gauge " +
                                                               bench::quoted(g.module + "!" + g.gauge) +
                                                               " has no area: drawn as nothing"},
                                                  panel.file)
                                 .c_str());
        }
        // The value is optional, and an entry without one is shown as an empty string.
        for (const bench::IniEntry& e : w.unused)
            std::fprintf(
                stderr, "gauge-bench: %s\n",
                bench::formatMessage({e.line, "[" + w.section + "] " + bench::quoted(e.key) + " = " +
                                                  bench::quoted(e.value.value_or("")) + " is not used by the bench"},
                                     panel.file)
                    .c_str());
    }
}

const bench::PanelWindow& chooseWindow(const bench::Panel& panel, const std::string& which)
{
    return bench::choosePanelWindow(panel.config, which, panel.file);
}

void warn(const std::vector<std::string>& warnings)
{
    for (const std::string& w : warnings) std::fprintf(stderr, "gauge-bench: warning: %s\n", bench::escaped(w).c_str());
}

// A panel window's gauges on the bench, the whole panel scaled; the window's
// background colour under them (its bitmap and the boxes of gauges the bench
// does not have are left out of a scenario's frames).
void layOut(bench::Bench& bench, const bench::Panel& panel, const Arguments& a, uint32_t& background)
{
    // Reported before the window is chosen, so the warnings about the file are seen even when the
    // choice or a check after it throws.
    report(panel, a);
    const bench::PanelWindow& window = chooseWindow(panel, a.window);
    // This check and the one for a missing area come before layOutWindow puts any gauge on the
    // bench. Here they are errors, since a scenario needs something to press and draw; panel, in
    // contrast, skips a window without area and goes on.
    if (window.gauges.empty())
        throw bench::Error(bench::formatMessage({window.line, "[" + window.section + "] has no gauges"}, panel.file));
    if (window.noArea)
        throw bench::Error(
            bench::formatMessage({window.line, "[" + window.section + "] has no area: nothing to draw"}, panel.file));
    // The same factor on both axes keeps the window's proportions; screen is the place where the
    // two may differ.
    const bench::WindowLayout layout =
        bench::layOutWindow(bench, a.options, panel, window, {.x = a.scale, .y = a.scale});
    warn(layout.warnings);
    // background arrives holding the caller's colour and is replaced only if the window names one
    // and --background was not given.
    if (window.hasBackground && !a.hasBackground) background = window.background;
}

// Makes a gauge or section name usable as a file name: letters, digits, '.', '-' and '_' stay and
// any other byte becomes '_', so "Oil/Temp 2" gives "Oil_Temp_2". It works on bytes, so a UTF-8
// character of two bytes becomes two underscores.
std::string fileSafe(std::string name)
{
    for (char& c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
            c = '_';
    return name;
}

// Missing parent folders are created too, and a folder that exists already is no error. The
// error_code form is used so that a failure can be reported with the folder's name.
void makeFolder(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw bench::Error("cannot create the folder " + dir + ": " + ec.message());
}

// Gathers what runScenario needs. outDir and background are parameters rather than read from the
// arguments, because exercise uses a folder per gauge and a panel window may bring its own colour.
bench::RunOptions runOptions(const Arguments& a, const std::string& outDir, uint32_t background)
{
    bench::RunOptions o{.outDir = outDir, .delayMs = a.delayMs, .background = background, .progress = {}};
    // An empty progress function means no progress line, as with --quiet or when standard error is
    // not a terminal.
    if (!a.quiet && stderrIsTerminal()) {
        // "\r" returns to the start of the line, so each count overwrites the one before; the
        // newline comes with the last frame, so that later output starts on a line of its own.
        o.progress = [](int done, int total) {
            std::fprintf(stderr, "\rframe %d of %d", done, total);
            if (done == total) std::fprintf(stderr, "\n");
        };
    }
    return o;
}

// Every gauge of the module is installed on the one bench and described straight away. No update
// runs, so the listing shows the gauges as installed.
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

// Prints the table of names alone; no bench is made and no module is needed.
int variables(const Arguments& a)
{
    expectPositional(a, 1, "variables");
    for (const bench::VariableName& v : bench::variableNames())
        std::printf("%-22s %4u  %s\n", v.name, v.token, v.meaning);
    return 0;
}

// The order is fixed: the gauge is added, the command line's values are set, the updates run and
// then the picture is drawn. Drawing shows the state after the last update, and parse guarantees
// at least one.
int render(const Arguments& a)
{
    expectPositional(a, 3, "render <Module> <gauge> [-o FILE]");
    bench::Bench bench(a.options);
    bench::Gauge& gauge = bench.add(a.positional[1], a.positional[2],
                                    {.width = a.width, .height = a.height, .scale = a.scale});
    prepare(bench, a);
    for (int k = 0; k < a.updates; ++k) bench.update();
    const std::string out = a.output.empty() ? fileSafe(gauge.name()) + ".png" : a.output;
    // Draws the bench's panel, not the gauge alone, which lets the background colour go under it.
    // The gauge is the only one there, and no panel size is set, so the picture is the smallest
    // that holds it.
    bench::savePng(bench.render(a.background), out);
    std::printf("%s: %s at %d x %d\n", out.c_str(), gauge.label().c_str(), gauge.width(), gauge.height());
    return 0;
}

// What drawWindows hands on for each window. The picture belongs to the record, while window
// points into the panel's configuration and is good as long as that panel lives.
struct DrawnWindow {
    const bench::PanelWindow* window;
    bench::Image picture;
    size_t gauges, boxes;
};

// Every window of the list measured before anything is drawn: each within
// the bench's picture limits (measureWindow names the one that is not), the
// pixels drawn in all within maxDrawnArea.
std::vector<bench::WindowMeasure> measureWindows(const bench::Panel& panel,
                                                 const std::vector<const bench::PanelWindow*>& windows,
                                                 const Arguments& a, const std::vector<bench::WindowScale>& scales)
{
    // One entry per window, in the order of the list.
    std::vector<bench::WindowMeasure> measures;
    int64_t area = 0;
    for (size_t k = 0; k < windows.size(); ++k) {
        measures.push_back(bench::measureWindow(a.options, panel, *windows[k], scales[k]));
        // The running total is 64 bits wide and is tested after each window, so the loop stops at
        // the first one that takes the sum over the limit.
        area += measures.back().area;
        if (area > bench::maxDrawnArea)
            throw bench::Error(bench::escaped(panel.file) + ": the windows would draw more than the bench's limit of " +
                               std::to_string(bench::maxDrawnArea) + " pixels at this scale");
    }
    return measures;
}

// The windows of the list drawn after the updates one after the other, each
// on a bench of its own that goes once the picture is handed on: one
// window's gauges and picture are held at a time.
void drawWindows(const bench::Panel& panel, const std::vector<const bench::PanelWindow*>& windows, const Arguments& a,
                 const std::vector<bench::WindowScale>& scales, const std::function<void(DrawnWindow&&)>& take)
{
    // windows and scales are parallel lists. take is called once per window in list order, which
    // lets callers keep a running index or position between calls.
    for (size_t k = 0; k < windows.size(); ++k) {
        // A fresh bench for each window also means that each starts from the same variables:
        // prepare sets them anew and the updates of one window do not reach the next.
        bench::Bench bench(a.options);
        const bench::WindowLayout layout = bench::layOutWindow(bench, a.options, panel, *windows[k], scales[k]);
        warn(layout.warnings);
        prepare(bench, a);
        for (int u = 0; u < a.updates; ++u) bench.update();
        // The picture is complete before the bench is destroyed at the end of the loop body, so
        // take may keep it.
        take({windows[k], bench::drawWindow(bench, layout, a.options), bench.gauges().size(), layout.boxes.size()});
    }
}

// Gives text such as "3 gauge(s) and 1 box(es) on 640 x 480"; the boxes are left out when there
// are none.
std::string counted(const DrawnWindow& d)
{
    std::string text = std::to_string(d.gauges) + " gauge(s)";
    if (d.boxes) text += " and " + std::to_string(d.boxes) + " box(es)";
    return text + " on " + std::to_string(d.picture.width) + " x " + std::to_string(d.picture.height);
}

// Pastes a picture onto another at (x, y), see-through pixels leaving what
// is under them.
void paste(bench::Image& onto, const bench::Image& picture, int x0, int y0)
{
    // Clips on all four sides: with y0 = -10 the copy starts at row 10 of the picture, which lands
    // on row 0 of the target, and it ends at whichever edge comes first. There is no blending: a
    // pixel with any alpha above 0 replaces the one below, alpha included.
    for (int y = std::max(0, -y0); y < picture.height && y0 + y < onto.height; ++y)
        for (int x = std::max(0, -x0); x < picture.width && x0 + x < onto.width; ++x)
            if (const uint32_t p = picture.at(x, y); bench::alphaOf(p) != 0) onto.at(x0 + x, y0 + y) = p;
}

// Draws the visible windows where they stand on the pilot's screen. Positions and scales come from
// placeOnScreen, so --scale and --window play no part here.
int screen(const bench::Panel& panel, const Arguments& a)
{
    std::vector<const bench::PanelWindow*> windows;
    std::vector<bench::WindowScale> scales;
    std::vector<bench::ScreenPlace> places;
    // Splits each placed window into three lists that share an index, since measureWindows and
    // drawWindows take the windows and their scales separately.
    for (const bench::ScreenWindow& s : bench::placeOnScreen(a.options, panel, a.screenWidth, a.screenHeight)) {
        windows.push_back(s.window);
        places.push_back(s.place);
        scales.push_back(s.scale);
    }
    // Called for its checks alone: a window beyond the limits throws here, before the screen
    // picture is allocated or a gauge is loaded.
    measureWindows(panel, windows, a, scales);
    bench::Image picture(a.screenWidth, a.screenHeight, a.hasBackground ? a.background : bench::rgba(96, 122, 148));
    size_t k = 0;
    // Windows are pasted in the order placeOnScreen gave, so a later one covers an earlier one
    // where they overlap. k follows the calls and finds the place belonging to the window.
    drawWindows(panel, windows, a, scales, [&](DrawnWindow&& d) {
        paste(picture, d.picture, places[k].x, places[k].y);
        std::printf("[%s] at (%d, %d): %s\n", d.window->section.c_str(), places[k].x, places[k].y, counted(d).c_str());
        ++k;
    });
    const std::string out = a.output.empty() ? "screen.png" : a.output;
    bench::savePng(picture, out);
    std::printf("%s: %zu visible window(s) on a %d x %d screen\n", out.c_str(), windows.size(), a.screenWidth,
                a.screenHeight);
    return 0;
}

// The modules come from --gauges, else from the panel's own folder when it
// holds any of them, else from beside the bench. Modules from the panel's
// folder are code that runs in the bench: each such file is named.
Arguments withModulesOf(const bench::Panel& panel, Arguments a)
{
    // A folder given with --gauges always wins. The arguments are taken by value, so the caller's
    // own copy stays unchanged.
    if (!a.options.gaugeDir.empty() || !bench::holdsModules(panel)) return a;
    // A panel file named without a folder lies in the current one. It has to be written as ".",
    // because an empty gaugeDir means that no folder was chosen.
    a.options.gaugeDir = panel.files->folder().empty() ? "." : panel.files->folder();
    // Modules already looked at. The insert comes first in the condition, so a module used by ten
    // gauges is looked for once and named at most once.
    std::set<std::string> named;
    for (const bench::PanelWindow& w : panel.config.windows)
        for (const bench::PanelGauge& g : w.gauges)
            if (named.insert(g.module).second && bench::moduleFileThere(a.options, g.module))
                std::fprintf(stderr, "gauge-bench: the panel's folder holds %s: loaded, its code runs in the bench\n",
                             bench::escaped(a.options.gaugeDir + "/" + g.module + bench::moduleSuffix).c_str());
    return a;
}

// What an edit did, for the line the command prints for it.
const char* doneWord(bench::PanelEdit::Kind kind)
{
    switch (kind) {
    case bench::PanelEdit::place: return "placed";
    case bench::PanelEdit::add: return "added";
    case bench::PanelEdit::remove: return "deleted";
    default: return "set";
    }
}

// The panel file through the reader and the writer, with the edits; nothing
// is written unless the file reads and the edited file reads to the layout
// the edits ask for. The output goes under a temporary name renamed into
// place; the panel file itself only with --in-place, keeping its permissions.
int rewrite(const Arguments& a)
{
    namespace fs = std::filesystem;
    expectPositional(a, 2, "panel <panel.cfg | aircraft panel folder> --rewrite OUT [--set SECTION:KEY=VALUE]...");
    const bench::Panel panel = bench::openPanel(a.positional[1]);
    report(panel, a);
    std::error_code ec;
    // The error_code form gives false for a path that does not exist, so a new output file passes.
    if (fs::is_directory(a.rewrite, ec)) throw bench::Error(a.rewrite + " is a folder, not a file to write");
    // Compares the files themselves, not their names, so another spelling of the path or a link to
    // the panel file is recognised too. exists goes first because equivalent needs files that are
    // there.
    const bool same = fs::exists(a.rewrite, ec) && fs::equivalent(a.rewrite, panel.file, ec);
    if (same && !a.inPlace)
        throw UsageError("--rewrite " + a.rewrite + " is the panel file read; add --in-place to replace it");
    // The edits are made on the file's own bytes, not on the parsed configuration, so the raw
    // contents are read here in addition to what openPanel did.
    const std::vector<uint8_t> bytes = panel.files->read(panel.file);
    const bench::PanelRewrite r =
        bench::rewritePanel(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), a.edits);
    // Thrown before anything is written: a refused edit leaves the output file as it was.
    if (r.error) throw bench::Error(bench::formatMessage(*r.error, panel.file));
    // Read before the write, because the new file is renamed over the old one and brings its own
    // permissions. perms::unknown marks that there is nothing to restore.
    const fs::perms kept = same ? fs::status(panel.file, ec).permissions() : fs::perms::unknown;
    // Has its place between the last read of the panel file and the write that replaces it; the
    // contents and permissions needed have been taken by now.
    if (same) bench::releaseInput(panel.file);
    bench::writeFile(a.rewrite, r.bytes);
    if (same && kept != fs::perms::unknown) fs::permissions(a.rewrite, kept, ec);
    // Result k belongs to edit k: the section and the kind come from the edit, the key and the
    // line from the result.
    for (size_t k = 0; k < r.done.size(); ++k) {
        // A line above 0 gives "out.cfg:12: [Window00] gauge03 placed"; without one the number and
        // its colon are dropped, giving "out.cfg: [Window00] gauge03 deleted".
        const std::string where = r.done[k].line > 0 ? std::to_string(r.done[k].line) + ":" : "";
        std::printf("%s:%s [%s] %s %s\n", a.rewrite.c_str(), where.c_str(),
                    std::string(bench::trimmed(a.edits[k].section)).c_str(), r.done[k].key.c_str(),
                    doneWord(a.edits[k].kind));
    }
    // The temporary string behind c_str() lives until the printf call has finished, so the pointer
    // is good for as long as it is used.
    std::printf("%s: %zu byte(s), %s\n", a.rewrite.c_str(), r.bytes.size(),
                a.edits.empty() ? "written back as read" : (std::to_string(a.edits.size()) + " edit(s)").c_str());
    return 0;
}

// The first mode that applies ends the command: --rewrite, then --dump, then --screen, and last
// the windows as pictures. Those go to one file for a single window, to a sheet when -o is given,
// and otherwise to one file each in a folder.
int panel(const Arguments& given)
{
    // Goes first and with the arguments as given, since rewriting needs no gauge modules and so no
    // folder for them.
    if (!given.rewrite.empty()) return rewrite(given);
    expectPositional(given, 2, "panel <panel.cfg | aircraft panel folder> [-o FILE]");
    const bench::Panel panel = bench::openPanel(given.positional[1]);
    const Arguments a = withModulesOf(panel, given);
    if (a.dump) {
        std::fputs(bench::dumpPanel(panel, a.options, a.screenWidth).c_str(), stdout);
        return 0;
    }
    report(panel, a);
    if (panel.config.windows.empty()) {
        std::puts("no window to draw");
        return 0;
    }
    // Taken before a window is chosen, as the screen view decides for itself which windows to
    // show.
    if (a.screenWidth > 0) return screen(panel, a);
    std::vector<const bench::PanelWindow*> chosen, windows;
    // A file with just one window goes through chooseWindow as well, with an empty name if none
    // was given. The lists hold pointers into panel, which outlives them.
    if (!a.window.empty() || panel.config.windows.size() == 1) chosen.push_back(&chooseWindow(panel, a.window));
    else
        for (const bench::PanelWindow& w : panel.config.windows) chosen.push_back(&w);
    // A window with no area hosts its gauges (logic gauges, mostly) and draws nothing.
    for (const bench::PanelWindow* w : chosen) {
        if (!w->noArea) windows.push_back(w);
        else std::printf("[%s]: %zu gauge line(s), no area: nothing drawn\n", w->section.c_str(), w->gauges.size());
    }
    // Not an error: each window left out has had its line printed above.
    if (windows.empty()) return 0;
    // Counts the windows chosen, not those with an area. With two chosen and one of them skipped,
    // the other still goes to a sheet or a folder, so the form of the output does not depend on
    // which windows have an area.
    const bool single = chosen.size() == 1;
    // --scale applies to all windows alike here, but the helpers index one scale per window.
    const std::vector<bench::WindowScale> scales(windows.size(), {.x = a.scale, .y = a.scale});
    // Done before any folder is created or window drawn, so a panel that is too large leaves no
    // partial output. The sizes are used again to lay out the sheet.
    const std::vector<bench::WindowMeasure> measures = measureWindows(panel, windows, a, scales);
    // With --background, the picture is laid over that colour and see-through pixels show it;
    // without, the window's picture is passed on with its transparency.
    auto background = [&](const DrawnWindow& d) {
        bench::Image picture(d.picture.width, d.picture.height, a.background);
        if (a.hasBackground) paste(picture, d.picture, 0, 0);
        return a.hasBackground ? picture : d.picture;
    };
    if (single) {
        const std::string out = a.output.empty() ? "panel.png" : a.output;
        drawWindows(panel, windows, a, scales, [&](DrawnWindow&& d) {
            bench::savePng(background(d), out);
            std::printf("%s: %s\n", out.c_str(), counted(d).c_str());
        });
        return 0;
    }
    // -o is tested before --out, so with both given the result is the sheet.
    if (!a.output.empty()) {
        // One sheet: the windows side by side, tops aligned, within the
        // bench's picture limits before any window is drawn.
        constexpr int gap = 16;
        // Starts with the left gap, and each window adds its width and a gap: windows 300 and 200
        // wide make 16 + 316 + 216 = 548. The height is that of the tallest, with a gap above and
        // below added later. 64 bits keep the sum exact until the limits are tested.
        int64_t width = gap, height = 0;
        for (const bench::WindowMeasure& m : measures) {
            width += m.width + gap;
            height = std::max<int64_t>(height, m.height);
        }
        if (width > bench::maxPictureSide || width * (height + 2 * gap) > bench::maxPicturePixels)
            throw bench::Error(bench::escaped(panel.file) + ": a sheet of every window would be " + std::to_string(width) +
                               " x " + std::to_string(height + 2 * gap) + " pixels, more than the bench draws in a picture (" +
                               std::to_string(bench::maxPictureSide) + " a side, " +
                               std::to_string(bench::maxPicturePixels) + " pixels); draw them one by one with --out");
        // The conversions to int lose nothing, since the limits above have been passed.
        bench::Image sheet(int(width), int(height) + 2 * gap, a.hasBackground ? a.background : bench::rgba(28, 28, 30));
        // The left edge of the next window. With widths of 300 and 200 the windows land at 16 and
        // 332, which matches the sheet's width only as long as each picture is as wide as it was
        // measured.
        int x = gap;
        drawWindows(panel, windows, a, scales, [&](DrawnWindow&& d) {
            paste(sheet, d.picture, x, gap);
            std::printf("[%s] at (%d, %d): %s\n", d.window->section.c_str(), x, gap, counted(d).c_str());
            x += d.picture.width + gap;
        });
        bench::savePng(sheet, a.output);
        std::printf("%s: %zu window(s) on %d x %d\n", a.output.c_str(), windows.size(), sheet.width, sheet.height);
        return 0;
    }
    // outDir holds "frames" when --out was not given, so the default for windows has to be chosen
    // here.
    const std::string dir = a.outGiven ? a.outDir : "windows";
    makeFolder(dir);
    drawWindows(panel, windows, a, scales, [&](DrawnWindow&& d) {
        const std::string out = dir + "/" + fileSafe(d.window->section) + ".png";
        bench::savePng(background(d), out);
        std::printf("%s: %s\n", out.c_str(), counted(d).c_str());
    });
    return 0;
}

int run(const Arguments& given)
{
    // With --panel the gauges come from the window, so module and gauge names are then surplus and
    // refused.
    if (given.panel.empty())
        expectPositional(given, 4, "run <scenario> <Module> <gauge> | run <scenario> --panel <panel.cfg>");
    else expectPositional(given, 2, "run <scenario> --panel <panel.cfg>");
    const std::string& file = given.positional[1];
    const std::vector<uint8_t> bytes = bench::readFile(file);
    // The scenario is read and parsed before any module is loaded, so a mistake in it shows up at
    // once. The file name is passed along for the messages.
    const bench::Scenario scenario =
        bench::parseScenario(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    std::optional<bench::Panel> panel;
    if (!given.panel.empty()) panel = bench::openPanel(given.panel);
    // Panel modules may be searched for in the panel's folder; for a single gauge the arguments
    // stay as given.
    const Arguments a = panel ? withModulesOf(*panel, given) : given;
    bench::Bench bench(a.options);
    // A copy that can change, because layOut may replace it with the window's own colour.
    uint32_t background = a.background;
    if (!panel)
        bench.add(a.positional[2], a.positional[3], {.width = a.width, .height = a.height, .scale = a.scale});
    else
        layOut(bench, *panel, a, background);
    prepare(bench, a);
    // Created once the gauges are installed and the variables set, so a failure up to here leaves
    // no empty folder behind.
    makeFolder(a.outDir);
    const bench::RunResult result = bench::runScenario(bench, scenario, runOptions(a, a.outDir, background));
    std::printf("%s: %d frame(s), animation.png, log.txt (%zu line(s))\n", a.outDir.c_str(), result.frames,
                bench.log().size());
    return 0;
}

// For each gauge a scenario is generated from the gauge itself and then run on a new bench. Names
// are taken first, so an unknown --gauge is refused before any scenario is made.
int exercise(const Arguments& a)
{
    expectPositional(a, 2, "exercise <Module> [--gauge NAME]");
    const std::string& module = a.positional[1];
    std::vector<std::string> names;
    {
        // The block ends this bench before the others are made; the names are copies and do not
        // depend on it.
        bench::Bench probe(a.options);
        names = probe.gaugeNames(module);
    }
    if (!a.gaugeFilter.empty()) {
        if (std::find(names.begin(), names.end(), a.gaugeFilter) == names.end())
            throw bench::Error("module " + module + " has no gauge " + bench::quoted(a.gaugeFilter));
        names = {a.gaugeFilter};
    }
    for (const std::string& name : names) {
        std::string text;
        {
            // The scenario comes from a gauge that has had one update, so that
            // the variables its callbacks look up are known.
            bench::Bench probe(a.options);
            // Given the same size and scale as the gauge of the real run, because the points in a
            // scenario are displayed pixels and must fall on the same areas there. The options
            // --set, --fail and --lights are not applied to this probe.
            bench::Gauge& gauge = probe.add(module, name, {.width = a.width, .height = a.height, .scale = a.scale});
            probe.update();
            text = bench::exerciseScenario(gauge);
        }
        // A folder per gauge keeps the frames apart: with the default folder, "intake.warm" goes
        // to "frames/intake.warm".
        const std::string dir = a.outDir + "/" + fileSafe(name);
        if (a.print) {
            // Printed through "%s" so that a percent sign in the text is not read as a format.
            std::printf("%s", text.c_str());
            continue;
        }
        makeFolder(dir);
        // Saved before it is parsed, so the path in an error message from the parser leads to a
        // file that can be opened.
        bench::writeFile(dir + "/scenario.txt", text);
        const bench::Scenario scenario = bench::parseScenario(text, dir + "/scenario.txt");
        // A new bench, so that the update made for the probe does not count in the run.
        bench::Bench bench(a.options);
        bench.add(module, name, {.width = a.width, .height = a.height, .scale = a.scale});
        prepare(bench, a);
        const bench::RunResult result = bench::runScenario(bench, scenario, runOptions(a, dir, a.background));
        std::printf("%s: %d frame(s), animation.png, log.txt\n", dir.c_str(), result.frames);
    }
    return 0;
}

} // namespace

// Ends with 0 on success, 1 when the work fails and 2 for a mistake in the command line, which
// scripts can tell apart.
int main(int argc, char** argv)
{
#if defined(SIGXFSZ)
    // A write past the file size limit (ulimit -f) fails as any other write
    // does, instead of ending the program with its temporary file left.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        const Arguments a = parse(argc, argv);
        // Help asked for goes to standard output and is a success, whatever command stands beside
        // it. A missing command prints the same text to standard error and counts as a usage
        // mistake.
        if (a.help || a.positional.empty()) {
            std::fputs(usage, a.help ? stdout : stderr);
            return a.help ? 0 : 2;
        }
        const std::string& command = a.positional[0];
        // Options that edit a panel file need both the panel command and --rewrite. parse accepts
        // them anywhere, so without this test "panel p.cfg --in-place" would draw pictures and
        // drop the request unnoticed.
        if ((!a.edits.empty() || a.inPlace || !a.rewrite.empty()) && (command != "panel" || a.rewrite.empty()))
            throw UsageError("--rewrite, --in-place and --set SECTION:KEY=VALUE write a panel file: "
                             "panel <panel.cfg> --rewrite OUT");
        if (command == "list") return list(a);
        if (command == "variables") return variables(a);
        if (command == "render") return render(a);
        if (command == "panel") return panel(a);
        if (command == "run") return run(a);
        if (command == "exercise") return exercise(a);
        throw UsageError("unknown command " + bench::quoted(command) + " (see gauge-bench --help)");
    } catch (const UsageError& e) {
        // Names in a message are escaped where it is made; what a library
        // or the system adds (a module loader's reason) is escaped here.
        std::fprintf(stderr, "gauge-bench: %s\n", bench::escaped(e.what()).c_str());
        return 2;
    } catch (const std::exception& e) {
        // Reached by errors that are not UsageError, from the bench or the standard library.
        std::fprintf(stderr, "gauge-bench: %s\n", bench::escaped(e.what()).c_str());
        return 1;
    }
}
