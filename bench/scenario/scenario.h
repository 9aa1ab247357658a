// Scenarios: a timeline of variable values, panel lights, failures and
// pointer actions, one event per line, run against a bench.
//
//     # carburettor heat, off then clicked on     (# starts a comment)
//     set carb_heat 0         set a variable, by friendly name or token
//     frame                   one update, captured as a frame ("frame 5": five)
//     click 40 40             press and release at a point
//     press 75 75             the button goes down at a point ...
//     hold 4                  ... four updates with it held, each captured
//     move 12 60              the pointer moves (a drag while the button is down)
//     release                 the button comes up
//     wait 3                  three updates, not captured
//     ramp rpm 0 3000 20      twenty captured updates, the value stepping evenly
//     lights on               panel lights (token 10) on or off
//     fail 6 on               a failure key on or off
//
// Points are displayed pixels of the gauge, or of the panel when a panel is
// run; a press or click must fall on a gauge, a move may go anywhere.
// Values read nan, inf and -inf too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class Bench;
class Gauge;
struct Image;

struct ScenarioEvent {
    enum class Kind { set, lights, fail, press, move, release, click, wait, frame, hold, ramp };
    Kind kind = Kind::frame;
    int line = 0;
    uint32_t token = 0;    // set, ramp
    double value = 0;      // set; ramp: first value
    double last = 0;       // ramp: last value
    int count = 1;         // wait, frame, hold, ramp
    int x = 0, y = 0;      // press, move, click
    bool on = false;       // lights, fail
    uint32_t failureKey = 0;
};

struct Scenario {
    std::string file;
    std::vector<ScenarioEvent> events;
    int frameCount() const; // captured frames
};

// What a scenario may ask for: at most 100000 captured frames and 10^7
// updates in all (read refuses past either), and at most 10^10 pixels drawn
// in all (frames times the picture's pixels; the run refuses beforehand).
constexpr int64_t maxUpdates = 10000000;
constexpr int64_t maxDrawnPixels = 10000000000;

// Throws Error "<fileName>:<line>: <what is wrong>".
Scenario parseScenario(std::string_view text, const std::string& fileName);

struct RunOptions {
    std::string outDir;            // frame-0001.png ..., animation.png, log.txt
    int delayMs = 100;             // per frame of the animation
    uint32_t background = 0;       // RGBA under the gauges
    std::function<void(int done, int total)> progress;
    // Each captured frame as it is drawn, for a caller that keeps frames in
    // memory; with no outDir nothing is written.
    std::function<void(const Image& frame)> onFrame = {};
};

struct RunResult {
    int frames = 0;
    std::string log; // the formatted log, as written to log.txt
};

// Plays a scenario on a bench one captured frame at a time: step() carries
// out the events up to the next captured frame, that frame's update
// included, and says whether there was one (false at the end, once the
// events after the last frame are carried out). `update` stands in for
// bench.update() where one update must reach more than the bench (the page
// updates every window it shows). Throws Error "<file>:<line>: ..." for a
// press or click that falls on no gauge and a hold without a press.
class ScenarioPlayer {
public:
    ScenarioPlayer(Bench& bench, const Scenario& scenario, std::function<void()> update = {});
    bool step();
    int frames() const { return frames_; } // captured so far
    int total() const { return total_; }
    int line() const { return line_; } // of the event that made the last frame

private:
    void update();
    void carryOut(const ScenarioEvent& event);

    Bench& bench_;
    const Scenario& scenario_;
    std::function<void()> update_;
    size_t at_ = 0;       // the event to carry out next
    int done_ = 0;        // of its frames
    int frames_ = 0, total_ = 0, line_ = 0;
    bool pointerDown_ = false;
};

// Runs the scenario on the bench's gauges. Throws Error "<file>: ..." for a
// run past the limits above, "<file>:<line>: ..." for a point that falls on
// no gauge or a hold without a press. Into a folder: an earlier run's files
// (frame-NNNN.png, animation.png, log.txt) are removed first; each frame is
// written as it is made and the animation as it grows, the animation and the
// log put in place when the run is complete; a failed run says which of its
// frames it left.
RunResult runScenario(Bench& bench, const Scenario& scenario, const RunOptions& options);

// A scenario that exercises a gauge from its own declarations, for gauges
// written later without changing the bench: every variable it reads (bound
// to its elements or asked for through lookupVariable during the updates it
// has had) swept through a fixed list of values, NaN and infinities among
// them; a press at the centre of every child mouse area that lies on the
// gauge, held where the area repeats and dragged across the gauge where it
// follows a drag; every failure key its elements name switched on and off.
std::string exerciseScenario(Gauge& gauge);

} // namespace bench
