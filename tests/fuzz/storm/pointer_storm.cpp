// The pointer storm: every gauge of one module, linked in with its rules, on
// the bench at several display sizes, with 100,000 random pointer actions
// per gauge: presses inside every area and anywhere else (off the gauge and
// far off it too), holds through updates, drags, releases, with variables
// set to anything the simulator may report (not-a-number and infinities
// among them) and the stand-in aircraft acting on the key events. From time
// to time the gauge is drawn.
//
//   storm_<Module> <bitmap folder> [actions per gauge]
//
// Checked after every action, from the bench's log: a key event sent by an
// area is that area's own; one sent by a callback is one of the module's own
// with a value in range; windows toggled are the module's own; every mouse
// callback returns what it documents and has the effect its rule names; the
// module's state stays in its set. Any exception out of the bench, any
// sanitizer report, is a failure too.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bench.h"
#include "image.h"
#include "module_host.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const double reported[] = {0, 1, -1, 0.5, 2, 3, 4, 10, -10, 29.92, 90, 180, 359.5, 360, 450, 491.67, 600,
                           1000, 2560, 10500, 16383, 16384, -1e9, 1e9, 3e9, 1e300, -1e300, inf, -inf, nan};

// Sizes to show each gauge at: its own, smaller, larger, stretched, tiny.
const bench::Placement placements[] = {
    {.scale = 1.0},  {.scale = 0.5},                 {.scale = 2.0},
    {.scale = 1.37}, {.width = 41, .height = 257}, {.width = 3, .height = 2},
};

uint64_t seed = 0x9E3779B97F4A7C15ull;
uint32_t nextRandom()
{
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<uint32_t>(seed >> 16);
}
int between(int lowest, int highest) { return lowest + int(nextRandom() % uint32_t(highest - lowest + 1)); }

[[noreturn]] void failure(const std::string& what, const std::string& during)
{
    std::fprintf(stderr, "\nstorm: %s\nstorm: during %s\n", what.c_str(), during.c_str());
    std::exit(1);
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        std::fclose(f);
    }
    return bytes;
}

struct Tally {
    long actions = 0, responses = 0, keyEvents = 0, toggles = 0, renders = 0;
    std::map<uint32_t, long> byEvent;
};

// One gauge at one size: `actions` random pointer actions.
void storm(const std::string& bitmapDir, GaugeHeader* header, const bench::Placement& placement, long actions,
           Tally& tally)
{
    const fuzz::Rules& rules = fuzz::moduleRules();
    bench::Bench bench;
    bench.addModule(MODULE_NAME, &Linkage, ImportTable, [&](uint32_t id, std::vector<uint8_t>& bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "/%04X.bmp", id);
        bytes = readBytes(bitmapDir + name);
        return !bytes.empty();
    });
    bench::Gauge& gauge = bench.add(MODULE_NAME, header->name, placement);
    const int W = gauge.width(), H = gauge.height(), bw = gauge.bitmapWidth(), bh = gauge.bitmapHeight();
    const std::vector<bench::AreaInfo> areas = gauge.areas();
    // The list the bench reads the areas from (the header's in version 700,
    // the one install handed over in version 610), by row.
    const MouseArea* list = gauge.areaList();
    char sizeText[64];
    std::snprintf(sizeText, sizeof sizeText, "%d x %d", W, H);
    const std::string where = std::string(MODULE_NAME) + "!" + header->name + " at " + sizeText;

    bool down = false;
    std::vector<uint32_t> tokens = gauge.tokensRead();
    size_t logSeen = 0;
    for (long n = 0; n < actions; ++n) {
        for (const fuzz::ClickRow& row : rules.clicks) row.before();
        std::string action;
        const int choice = between(0, 99);
        if (choice < 30) {
            // Press: in an area (scaled to the display), or anywhere.
            int x, y;
            if (!areas.empty() && between(0, 1) == 0) {
                const bench::AreaInfo& a = areas[nextRandom() % areas.size()];
                x = int(int64_t(a.x + between(0, std::max(a.width - 1, 0))) * W / std::max(bw, 1));
                y = int(int64_t(a.y + between(0, std::max(a.height - 1, 0))) * H / std::max(bh, 1));
            } else if (between(0, 3) != 0) {
                x = between(-W, 2 * W);
                y = between(-H, 2 * H);
            } else {
                x = between(-(1 << 20), 1 << 20);
                y = between(-(1 << 20), 1 << 20);
            }
            action = "press at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            gauge.press(x, y);
            down = true;
        } else if (choice < 50) {
            const int x = between(-W, 2 * W), y = between(-H, 2 * H);
            action = "move to (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            gauge.move(x, y);
        } else if (choice < 62) {
            action = "release";
            gauge.release();
            down = false;
        } else if (choice < 92) {
            action = down ? "update with the button held" : "update";
            bench.update();
            if (tokens.empty()) tokens = gauge.tokensRead();
        } else if (choice < 97) {
            const uint32_t token = tokens.empty() ? 10 : tokens[nextRandom() % tokens.size()];
            const double value = reported[nextRandom() % std::size(reported)];
            action = "token " + std::to_string(token) + " set to " + fuzz::describe(value);
            bench.set(token, value);
        } else if (choice < 99) {
            action = "lights";
            bench.set(10, between(0, 1));
        } else {
            action = "drawing";
            const bench::Image picture = gauge.render();
            if (picture.width != W || picture.height != H) failure("the picture is not the gauge's size", where);
            ++tally.renders;
        }
        ++tally.actions;

        // What the action made the gauge do.
        const std::vector<bench::LogEntry>& log = bench.log();
        std::vector<fuzz::SentKeyEvent> sentByCallback;
        const fuzz::ClickRow* called = nullptr;
        for (; logSeen < log.size(); ++logSeen) {
            const bench::LogEntry& e = log[logSeen];
            const std::string during = where + ", " + action;
            switch (e.kind) {
            case bench::LogEntry::Kind::keyEvent: {
                ++tally.keyEvents;
                ++tally.byEvent[e.code];
                if (!e.fromCallback) {
                    bool own = false;
                    for (const bench::AreaInfo& a : areas) own = own || a.keyEvent == e.code;
                    if (!own || e.value != 0) {
                        failure("an area sent key event " + std::to_string(e.code) + " it does not declare", during);
                    }
                    break;
                }
                bool known = false;
                for (const fuzz::KeyEventRow& k : rules.keyEvents) {
                    known = known || (k.event == e.code && e.value >= k.lowest && e.value <= k.highest);
                }
                if (!known) {
                    failure("a callback sent key event " + std::to_string(e.code) + " with value " +
                                std::to_string(e.value) + ", not one of the module's own",
                            during);
                }
                sentByCallback.push_back({e.code, static_cast<uint32_t>(e.value)});
                break;
            }
            case bench::LogEntry::Kind::windowToggle: {
                ++tally.toggles;
                bool known = false;
                for (uint32_t w : rules.windows) known = known || w == e.code;
                if (!known) failure("panel window " + std::to_string(e.code) + " toggled", during);
                break;
            }
            case bench::LogEntry::Kind::callbackResult: {
                ++tally.responses;
                const MouseCallback callback = list ? list[e.code].mouseCallback : nullptr;
                for (const fuzz::ClickRow& r : rules.clicks) {
                    if (r.callback == callback) called = &r;
                }
                if (!called) failure("a mouse callback without a rule answered", during);
                const int64_t expected = called->returnsWindowToggle ? 1 : called->result; // the bench's toggle gives 1
                if (e.value != expected) {
                    failure("a mouse callback returned " + std::to_string(e.value) + ", documented " +
                                std::to_string(expected),
                            during);
                }
                break;
            }
            default: break;
            }
        }
        if (called) {
            // The position the bench handed over: where its pointer now is.
            const bench::PointerState p = bench.pointer();
            const std::string effect = called->after(PointerPosition{p.x, p.y}, sentByCallback);
            if (!effect.empty()) failure(effect, where + ", " + action);
        } else if (!sentByCallback.empty()) {
            failure("key events sent with no callback called", where + ", " + action);
        }
        const std::string problem = rules.state();
        if (!problem.empty()) failure("module state: " + problem, where + ", " + action);
        if (logSeen > 4096) {
            bench.clearLog();
            logSeen = 0;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: storm_<Module> <bitmap folder> [actions per gauge]\n");
        return 2;
    }
    const long actions = argc == 3 ? std::atol(argv[2]) : 100000;
    const auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < 3 && Linkage.gauges[g]; ++g) {
        GaugeHeader* header = Linkage.gauges[g];
        Tally tally;
        const long sizes = long(std::size(placements));
        try {
            for (long k = 0; k < sizes; ++k) {
                const long share = actions / sizes + (k < actions % sizes ? 1 : 0);
                storm(argv[1], header, placements[k], share, tally);
            }
        } catch (const std::exception& e) {
            failure(std::string("the bench threw: ") + e.what(), std::string(MODULE_NAME) + "!" + header->name);
        }
        std::printf("%s!%s: %ld actions at %zu sizes, %ld callback responses, %ld key events", MODULE_NAME,
                    header->name, tally.actions, std::size(placements), tally.responses, tally.keyEvents);
        for (const auto& [event, count] : tally.byEvent) std::printf(" (0x%X: %ld)", event, count);
        std::printf(", %ld window toggles, %ld pictures\n", tally.toggles, tally.renders);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: no fault in %.1f s\n", MODULE_NAME, seconds);
    return 0;
}
