// Feeds arbitrary text to the bench's scenario reader: it reads the text into
// events within the bounds it documents (counts 1..100000, at most 100000
// captured frames and 10^7 updates, pixel positions within 2^20, every event
// on a line of the text), or refuses it with "<file>:<line>: <what is wrong>".
#include <cstdint>

#include "error.h"
#include "input_checks.h"
#include "scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = "broken.scenario";
    const int lines = inputs::lineCount(text);
    try {
        const bench::Scenario scenario = bench::parseScenario(text, file);
        long frames = 0, updates = 0;
        for (const bench::ScenarioEvent& e : scenario.events) {
            if (e.line < 1 || e.line > lines) inputs::finding("an event on line " + std::to_string(e.line));
            if (e.count < 1 || e.count > 100000) inputs::finding("a count of " + std::to_string(e.count));
            if (e.x < -(1 << 20) || e.x > (1 << 20) || e.y < -(1 << 20) || e.y > (1 << 20))
                inputs::finding("a point far outside any panel");
            using Kind = bench::ScenarioEvent::Kind;
            if (e.kind == Kind::frame || e.kind == Kind::hold || e.kind == Kind::ramp) frames += e.count;
            if (e.kind == Kind::frame || e.kind == Kind::hold || e.kind == Kind::ramp || e.kind == Kind::wait)
                updates += e.count;
        }
        if (frames > 100000 || frames != scenario.frameCount()) inputs::finding("frames counted wrong");
        if (updates > bench::maxUpdates) inputs::finding(std::to_string(updates) + " updates");
    } catch (const bench::Error& e) {
        inputs::checkMessage(e.what(), file, lines);
    }
    return 0;
}
