// The generic scenario of a gauge, derived from its declarations at run time.
#include "bench.h"
#include "scenario.h"
#include "variables.h"
#include "words.h"

namespace bench {
namespace {

// Values that cross the ranges of every gauge of the panel in their
// variables' own units (degrees, rpm, Rankine, pressures, lever travel), and
// the values no gauge should see but every host must survive.
constexpr const char* sweep[] = {"1",    "0.5", "2",     "3",    "4",    "10",    "45",  "90",   "180",
                                 "270",  "360", "520",   "700",  "1000", "2000",  "3000", "8192", "16384",
                                 "30000", "-1",  "-500",  "nan",  "inf",  "-inf",  "1e300", "0"};

std::string variable(uint32_t token)
{
    const std::string name = nameOf(token);
    return name.empty() ? std::to_string(token) : name;
}

} // namespace

std::string exerciseScenario(Gauge& gauge)
{
    std::string s = "# Exercise of " + gauge.label() + ", derived from its declarations.\n";
    s += "frame                       # as installed\n";
    const std::vector<uint32_t> tokens = gauge.tokensRead();
    for (uint32_t token : tokens) {
        s += "# " + variable(token) + " through the sweep\n";
        for (const char* value : sweep) s += "set " + variable(token) + " " + value + "\nframe 2\n";
    }
    // Mid-range values for the clicks, so that the pictures show something.
    for (uint32_t token : tokens) s += "set " + variable(token) + " 2\n";
    const int w = gauge.width(), h = gauge.height();
    for (const AreaInfo& a : gauge.areas()) {
        // The centre of the box in displayed pixels.
        const int cx = int((int64_t(a.x) * 2 + a.width) * w / (2 * int64_t(gauge.bitmapWidth())));
        const int cy = int((int64_t(a.y) * 2 + a.height) * h / (2 * int64_t(gauge.bitmapHeight())));
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) {
            s += "# area row " + std::to_string(a.row) + " lies outside the gauge\n";
            continue;
        }
        const std::string at = std::to_string(cx) + " " + std::to_string(cy);
        s += "# area row " + std::to_string(a.row) + "\n";
        s += "press " + at + "\nframe\n";
        if (a.mouseFlags & 0x00200000) s += "hold 3\n";
        if (a.mouseFlags & 0x00800000) {
            for (int y : {0, h / 4, h / 2, h - 1, h + 20, -20})
                s += "move " + std::to_string(cx) + " " + std::to_string(y) + "\nframe\n";
        }
        s += "release\nframe 2\n";
        s += "click " + at + "\nframe 2\n";
    }
    for (uint32_t key : gauge.failureKeys()) {
        s += "# failure " + std::to_string(key) + "\n";
        s += "fail " + std::to_string(key) + " on\nframe\n";
        for (uint32_t token : tokens) s += "set " + variable(token) + " 3\n";
        s += "frame 2\nfail " + std::to_string(key) + " off\nframe 2\n";
    }
    s += "lights on\nframe 2\nlights off\nframe\n";
    return s;
}

} // namespace bench
