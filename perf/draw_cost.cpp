// The bench's frame rate beside a plain Cairo compositor: one frame is the
// flight's next values set, one bench update, and the picture drawn anew,
// by the bench's renderer or by Cairo from the same layers. Each gauge alone
// and the whole panel, at 1x and 2x, one thread.
//
//   gauge-perf-draw [--panel <panel.cfg>] [--panel-only] [--no-target]
//                   [--seconds <s>] [--save <folder>] [--count <n>]
//
// --panel    the panel to lay out (its first window); without it every gauge
//            of every module side by side
// --panel-only  only the whole panel, not each gauge alone
// --no-target   the panel's rows without the target (a panel other than
//               the sample panel)
// --seconds  how long each case is timed (default 1), in five turns per
//            renderer, the best turn kept
// --save     writes the panel's pictures, bench and Cairo, at 1x and 2x
// --count n  instead of timing: n frames of the whole panel at 1x by each
//            renderer, for callgrind (--collect-atstart=no) to count; one
//            dump each, labelled "bench" and "cairo"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "cairo_compositor.h"
#include "callgrind.h"
#include "flight.h"
#include "panel_config.h"
#include "report.h"

#ifndef PERF_GAUGE_DIR
#error "PERF_GAUGE_DIR names the folder of the native modules"
#endif

namespace {

const std::vector<std::string> moduleNames = {PERF_MODULES};

bench::Options benchOptions()
{
    bench::Options options;
    options.gaugeDir = PERF_GAUGE_DIR;
    return options;
}

// What the bench must reach for the whole panel at 1x.
constexpr double timesCairoTarget = 3;
constexpr double framesPerSecondTarget = 1000;

struct Layout {
    int width = 0, height = 0; // 0: the smallest that holds the gauges
    std::vector<bench::PanelGauge> gauges;
};

// Every gauge of every module in one row, each at its bitmap size.
Layout sideBySide()
{
    Layout layout;
    bench::Bench probe(benchOptions());
    int x = 0;
    for (const std::string& module : moduleNames) {
        for (const std::string& name : probe.gaugeNames(module)) {
            bench::Gauge& g = probe.add(module, name, {.x = x});
            layout.gauges.push_back({.module = module, .gauge = name, .x = x});
            x += g.width();
        }
    }
    return layout;
}

Layout fromPanelConfig(const std::string& path)
{
    const std::vector<uint8_t> bytes = bench::readFile(path);
    const bench::PanelConfig config =
        bench::parsePanelConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    const bench::PanelWindow& window = bench::choosePanelWindow(config, "", path);
    return {.width = window.width, .height = window.height, .gauges = window.gauges};
}

// The flight's values, computed once: frame by frame, token by token.
struct FlightTable {
    std::vector<uint32_t> tokens;
    std::vector<double> values;
    FlightTable()
    {
        const auto t = perf::flightTokens();
        tokens.assign(t.begin(), t.end());
        for (size_t f = 0; f < perf::flightFrames; ++f)
            for (uint32_t token : tokens) values.push_back(perf::flightValue(token, f));
    }
    void fly(bench::Bench& bench, size_t frame) const
    {
        const double* v = values.data() + frame % perf::flightFrames * tokens.size();
        for (size_t i = 0; i < tokens.size(); ++i) bench.set(tokens[i], v[i]);
    }
};
const FlightTable& flight()
{
    static const FlightTable table;
    return table;
}

// A bench holding some gauges of a layout, every place and size times `scale`.
std::unique_ptr<bench::Bench> benchFor(const Layout& layout, const std::vector<bench::PanelGauge>& gauges, int scale)
{
    auto b = std::make_unique<bench::Bench>(benchOptions());
    for (const bench::PanelGauge& g : gauges)
        b->add(g.module, g.gauge,
               {.x = g.x * scale, .y = g.y * scale, .width = g.width.value_or(0) * scale,
                .height = g.height.value_or(0) * scale,
                .scale = static_cast<double>(scale)});
    if (gauges.size() > 1 && layout.width > 0 && layout.height > 0)
        b->setPanelSize(layout.width * scale, layout.height * scale);
    return b;
}

// Frames per second of `frame`, called with the frame number, over about
// `seconds`.
template <class Frame>
double framesPerSecond(double seconds, size_t& n, Frame&& frame)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    size_t counted = 0;
    double elapsed = 0;
    do {
        for (int k = 0; k < 8; ++k) frame(n++);
        counted += 8;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    } while (elapsed < seconds);
    return static_cast<double>(counted) / elapsed;
}

struct Rates {
    double bench = 0, cairo = 0;
};

// The two renderers take turns, a fifth of the time each turn, and each keeps
// its best turn: a busy machine slows single turns, not the figure.
constexpr int turns = 5;

Rates measure(bench::Bench& b, double seconds, bench::Image* benchPicture = nullptr, bench::Image* cairoPicture = nullptr)
{
    bench::Image picture(std::max(b.panelWidth(), 1), std::max(b.panelHeight(), 1));
    perf::CairoCompositor cairo(b);
    auto byBench = [&](size_t n) {
        flight().fly(b, n);
        b.update();
        picture.fill(bench::clearPixel);
        for (const auto& g : b.gauges()) g->drawOnto(picture);
    };
    auto byCairo = [&](size_t n) {
        flight().fly(b, n);
        b.update();
        cairo.draw();
    };
    for (size_t n = 0; n < 16; ++n) byBench(n), byCairo(n); // bitmaps converted, caches warm
    Rates r;
    size_t benchFrame = 16, cairoFrame = 16;
    for (int turn = 0; turn < turns; ++turn) {
        r.bench = std::max(r.bench, framesPerSecond(seconds / turns, benchFrame, byBench));
        r.cairo = std::max(r.cairo, framesPerSecond(seconds / turns, cairoFrame, byCairo));
    }
    if (benchPicture && cairoPicture) {
        // One more frame, the same for both, for a person to compare.
        flight().fly(b, perf::flightFrames / 3);
        b.update();
        picture.fill(bench::clearPixel);
        for (const auto& g : b.gauges()) g->drawOnto(picture);
        cairo.draw();
        *benchPicture = picture;
        *cairoPicture = cairo.picture();
    }
    return r;
}

// n frames by each renderer, each counted by callgrind on its own.
int count(const Layout& layout, int frames)
{
    auto b = benchFor(layout, layout.gauges, 1);
    bench::Image picture(std::max(b->panelWidth(), 1), std::max(b->panelHeight(), 1));
    perf::CairoCompositor cairo(*b);
    for (size_t n = 0; n < 16; ++n) { // bitmaps converted, caches warm
        flight().fly(*b, n);
        b->update();
        for (const auto& g : b->gauges()) g->drawOnto(picture);
        cairo.draw();
    }
    for (const char* renderer : {"bench", "cairo"}) {
        const bool byBench = renderer[0] == 'b';
        CALLGRIND_ZERO_STATS;
        for (int n = 0; n < frames; ++n) {
            flight().fly(*b, static_cast<size_t>(n));
            CALLGRIND_TOGGLE_COLLECT;
            b->update();
            if (byBench) {
                picture.fill(bench::clearPixel);
                for (const auto& g : b->gauges()) g->drawOnto(picture);
            } else {
                cairo.draw();
            }
            CALLGRIND_TOGGLE_COLLECT;
        }
        CALLGRIND_DUMP_STATS_AT(renderer);
    }
    return 0;
}

std::string rate(double fps) { return perf::grouped(static_cast<uint64_t>(fps + 0.5)) + " fps"; }
std::string beside(const Rates& r) { return "Cairo " + rate(r.cairo) + ", " + perf::fixed(r.bench / r.cairo, 2) + "x"; }

struct RunOptions {
    std::string panel, save;
    double seconds = 1;
    bool panelOnly = false, target = true;
};

int run(const RunOptions& o)
{
    const double seconds = o.seconds;
    const std::string& saveDir = o.save;
    const Layout layout = o.panel.empty() ? sideBySide() : fromPanelConfig(o.panel);
    for (int scale : {1, 2}) {
        for (const bench::PanelGauge& g : layout.gauges) {
            if (o.panelOnly) break;
            bench::PanelGauge alone = g;
            alone.x = alone.y = 0;
            auto b = benchFor(layout, {alone}, scale);
            const Rates r = measure(*b, seconds);
            perf::print({.what = "  " + g.module + "!" + g.gauge + " " + std::to_string(scale) + "x",
                         .measured = rate(r.bench), .reference = beside(r)});
        }
        auto b = benchFor(layout, layout.gauges, scale);
        bench::Image benchPicture, cairoPicture;
        const Rates r = measure(*b, seconds, &benchPicture, &cairoPicture);
        const std::string name = o.panel.empty() ? "every gauge side by side" : o.panel;
        const std::string what = name + " " + std::to_string(scale) + "x (" + std::to_string(b->panelWidth()) +
                                 " x " + std::to_string(b->panelHeight()) + ", " +
                                 std::to_string(layout.gauges.size()) + " gauges)";
        if (scale == 1 && o.target) {
            const bool met = r.bench >= timesCairoTarget * r.cairo && r.bench >= framesPerSecondTarget;
            perf::print({.what = what, .measured = rate(r.bench), .reference = beside(r),
                         .target = ">= " + perf::fixed(timesCairoTarget, 0) + "x Cairo, >= " +
                                   rate(framesPerSecondTarget),
                         .verdict = perf::verdict(met)});
        } else {
            perf::print({.what = what, .measured = rate(r.bench), .reference = beside(r)});
        }
        if (!saveDir.empty()) {
            const std::string stem = saveDir + "/panel-" + std::to_string(scale) + "x-";
            bench::savePng(benchPicture, stem + "bench.png");
            bench::savePng(cairoPicture, stem + "cairo.png");
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    RunOptions options;
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--panel" && i + 1 < argc) {
            options.panel = argv[++i];
        } else if (a == "--panel-only") {
            options.panelOnly = true;
        } else if (a == "--no-target") {
            options.target = false;
        } else if (a == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (a == "--save" && i + 1 < argc) {
            options.save = argv[++i];
        } else if (a == "--count" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: gauge-perf-draw [--panel <panel.cfg>] [--panel-only] [--no-target] [--seconds <s>]"
                         " [--save <folder>] [--count <n>]\n";
            return 2;
        }
    }
    try {
        if (frames > 0) return count(options.panel.empty() ? sideBySide() : fromPanelConfig(options.panel), frames);
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "gauge-perf-draw: " << e.what() << "\n";
        return 1;
    }
}
