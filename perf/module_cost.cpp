// What one update of the whole panel costs the modules: every value callback
// of every gauge once and the version 700 gauge callbacks with request 6,
// with the bindings refreshed from a moving flight before each update.
//
//   gauge-perf-modules count <updates>
//       run under callgrind with --collect-atstart=no: counts only inside the
//       updates, one dump per gauge and one for the whole panel;
//   gauge-perf-modules report <updates> <callgrind dump>...
//       turns those dumps into table rows (instructions per update);
//   gauge-perf-modules time [benchmark options]
//       Google Benchmark: nanoseconds per panel update, and the allocations
//       counted during the timed loops, which must be none.
#include <benchmark/benchmark.h>


#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "callgrind.h"
#include "module_panel.h"
#include "report.h"

#ifndef PERF_GAUGE_DIR
#error "PERF_GAUGE_DIR names the folder of the native modules"
#endif

namespace {

const std::vector<std::string> moduleNames = {PERF_MODULES};

// What the whole panel may cost per update.
constexpr uint64_t panelInstructionTarget = 2000;

// The label of a callgrind dump: the whole panel, one gauge, or the cost of
// the two collection toggles alone.
const std::string panelLabel = "panel";
const std::string togglesLabel = "toggles";
std::string gaugeLabel(const perf::GaugePlan& g) { return "gauge " + g.module + "!" + g.name; }

volatile double sink = 0;

// ---- count -------------------------------------------------------------------

void countSection(const perf::Panel& panel, size_t first, size_t count, long updates, const std::string& label)
{
    CALLGRIND_ZERO_STATS;
    double sum = 0;
    for (long i = 0; i < updates; ++i) {
        perf::selectFrame(static_cast<size_t>(i));
        perf::refreshBindings(panel, first, count);
        CALLGRIND_TOGGLE_COLLECT;
        sum += perf::updateGauges(panel, first, count);
        CALLGRIND_TOGGLE_COLLECT;
    }
    sink = sum;
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

int count(long updates)
{
    const perf::Panel panel = perf::loadPanel(PERF_GAUGE_DIR, moduleNames);
    // Every callback once through before anything counts.
    for (long i = 0; i < 64; ++i) {
        perf::selectFrame(static_cast<size_t>(i));
        perf::refreshBindings(panel, 0, panel.gauges.size());
        sink = perf::updateGauges(panel, 0, panel.gauges.size());
    }
    countSection(panel, 0, 0, updates, togglesLabel);
    countSection(panel, 0, panel.gauges.size(), updates, panelLabel);
    for (size_t g = 0; g < panel.gauges.size(); ++g) countSection(panel, g, 1, updates, gaugeLabel(panel.gauges[g]));
    return 0;
}

// ---- report ------------------------------------------------------------------

// The label and instruction total of one callgrind dump.
bool readDump(const std::string& path, std::string& label, uint64_t& total)
{
    std::ifstream in(path);
    const std::string trigger = "desc: Trigger: Client Request: ";
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(trigger)) label = line.substr(trigger.size());
        if (line.starts_with("totals: ") || line.starts_with("summary: ")) {
            total = std::stoull(line.substr(line.find(' ') + 1));
            found = true;
        }
    }
    return found && !label.empty();
}

// The instructions a dump counts inside each object (executable or shared
// library), callees excluded. Names may be compressed to "(id) name" at
// first use, by an object or a callee's object line, and "(id)" after it; the cost line after a "calls=" line is the
// call's inclusive cost and belongs to the callee.
std::map<std::string, uint64_t> exclusiveByObject(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> objectNames;
    std::map<std::string, uint64_t> costs;
    std::string object;
    bool callCost = false;
    for (std::string line; std::getline(in, line);) {
        const bool callee = line.starts_with("cob=");
        if (callee || line.starts_with("ob=")) {
            const std::string field = line.substr(callee ? 4 : 3);
            const size_t close = field.find(')');
            std::string name = field;
            if (field.starts_with("(") && close != std::string::npos) {
                const std::string id = field.substr(0, close + 1);
                if (close + 2 <= field.size()) objectNames[id] = field.substr(close + 2);
                name = objectNames[id];
            }
            if (!callee) object = name;
        } else if (line.starts_with("calls=")) {
            callCost = true;
        } else if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '+' ||
                                     line[0] == '-' || line[0] == '*')) {
            if (!callCost) costs[object] += std::stoull(line.substr(line.rfind(' ') + 1));
            callCost = false;
        }
    }
    return costs;
}

int report(long updates, const std::vector<std::string>& dumps)
{
    std::map<std::string, uint64_t> totals;
    uint64_t inModules = 0;
    for (const std::string& path : dumps) {
        std::string label;
        uint64_t total = 0;
        if (!readDump(path, label, total)) continue;
        totals[label] = total;
        if (label == panelLabel)
            for (const auto& [object, cost] : exclusiveByObject(path))
                if (object.ends_with(".so") && object.starts_with(PERF_GAUGE_DIR)) inModules += cost;
    }
    if (!totals.contains(panelLabel) || !totals.contains(togglesLabel)) {
        std::cerr << "report: no panel dump among the files given\n";
        return 1;
    }
    const double toggles = static_cast<double>(totals[togglesLabel]);
    auto perUpdate = [&](uint64_t total) {
        return static_cast<uint64_t>((static_cast<double>(total) - toggles) / static_cast<double>(updates) + 0.5);
    };

    const perf::Panel panel = perf::loadPanel(PERF_GAUGE_DIR, moduleNames);
    uint64_t sumOfGauges = 0;
    for (const perf::GaugePlan& g : panel.gauges) {
        const uint64_t n = perUpdate(totals[gaugeLabel(g)]);
        sumOfGauges += n;
        perf::print({.what     = "  " + g.module + "!" + g.name,
                     .measured = perf::grouped(n) + " instr",
                     .reference = std::to_string(g.callCount) + " callbacks" + (g.gaugeCallback ? " + gauge callback" : "")});
    }
    const uint64_t whole = perUpdate(totals[panelLabel]);
    const uint64_t own = static_cast<uint64_t>(static_cast<double>(inModules) / static_cast<double>(updates) + 0.5);
    perf::print({.what      = "modules' own code, whole panel per update (callgrind)",
                 .measured  = perf::grouped(own) + " instr",
                 .reference = "inside the " + std::to_string(moduleNames.size()) + " module libraries",
                 .target    = "< " + perf::grouped(panelInstructionTarget) + " instr",
                 .verdict   = perf::verdict(own < panelInstructionTarget)});
    perf::print({.what      = "  with the host's calls into them and its lookups",
                 .measured  = perf::grouped(whole) + " instr",
                 .reference = "gauge by gauge " + perf::grouped(sumOfGauges),
                 .target    = "< " + perf::grouped(panelInstructionTarget) + " instr",
                 .verdict   = perf::verdict(whole < panelInstructionTarget)});
    return 0;
}

// ---- time --------------------------------------------------------------------

const perf::Panel* timedPanel = nullptr;
uint64_t allocationsInLoops = 0;
uint64_t timedUpdates = 0;

// The host's part alone: choosing the frame and refreshing the bindings.
void refreshOnly(benchmark::State& state)
{
    const perf::Panel& panel = *timedPanel;
    size_t frame = 0;
    perf::allocations::start();
    for (auto _ : state) {
        perf::selectFrame(frame++);
        perf::refreshBindings(panel, 0, panel.gauges.size());
        benchmark::ClobberMemory();
    }
    allocationsInLoops += perf::allocations::stop();
}

// The host's part and then every callback of the panel once.
void panelUpdate(benchmark::State& state)
{
    const perf::Panel& panel = *timedPanel;
    size_t frame = 0;
    double sum = 0;
    perf::allocations::start();
    for (auto _ : state) {
        perf::selectFrame(frame++);
        perf::refreshBindings(panel, 0, panel.gauges.size());
        sum += perf::updateGauges(panel, 0, panel.gauges.size());
    }
    allocationsInLoops += perf::allocations::stop();
    timedUpdates += static_cast<uint64_t>(state.iterations());
    benchmark::DoNotOptimize(sum);
}

// Keeps the median of each benchmark's repetitions, and shows Google
// Benchmark's own report on the error stream.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            nanoseconds[run.run_name.function_name] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int time(int argc, char** argv)
{
    const perf::Panel panel = perf::loadPanel(PERF_GAUGE_DIR, moduleNames);
    timedPanel = &panel;
    benchmark::RegisterBenchmark("refreshOnly", refreshOnly)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("panelUpdate", panelUpdate)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const double update = collector.nanoseconds["panelUpdate"];
    const double refresh = collector.nanoseconds["refreshOnly"];
    perf::print({.what      = "modules, whole panel per update (Google Benchmark)",
                 .measured  = perf::fixed(update - refresh, 1) + " ns",
                 .reference = perf::fixed(update, 1) + " ns with the host's refresh of " +
                              std::to_string(panel.feeds.size()) + " bindings"});
    perf::print({.what      = "allocations during the timed updates",
                 .measured  = std::to_string(allocationsInLoops),
                 .reference = "in " + perf::grouped(timedUpdates) + " panel updates",
                 .target    = "0",
                 .verdict   = perf::verdict(allocationsInLoops == 0)});
    return allocationsInLoops == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "count" && argc == 3) return count(std::atol(argv[2]));
        if (mode == "report" && argc >= 4) return report(std::atol(argv[2]), {argv + 3, argv + argc});
        if (mode == "time") return time(argc - 1, argv + 1);
    } catch (const std::exception& e) {
        std::cerr << "gauge-perf-modules: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: gauge-perf-modules count <updates> | report <updates> <dump>... | time [options]\n";
    return 2;
}
