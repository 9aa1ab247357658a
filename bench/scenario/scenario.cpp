// Scenarios: a scenario file read into events, the one player that carries
// them out a captured frame at a time, and a run of it to frames, the
// animation and the log.
#include "scenario.h"

#include <algorithm>
#if !defined(__wasm__)
#include <filesystem>
#endif
#include <optional>

#include "bench.h"
#include "error.h"
#include "variables.h"
#include "words.h"

namespace bench {
namespace {

// Bounds two things: the count a single line may give, and the captured frames of the whole
// scenario, which parseScenario totals line by line.
constexpr int maxCount = 100000;
// Positions may be negative or past the picture, since a move can drag the pointer off the gauge.
// This limit only keeps them within 1048576 pixels either way.
constexpr int maxCoordinate = 1 << 20;

[[noreturn]] void fail(const std::string& file, int line, const std::string& what)
{
    throw Error(escaped(file) + ":" + std::to_string(line) + ": " + what);
}

// The words of one scenario line, with the command in w[0] and its arguments from w[1]. The
// readers below index w without checking its size, so expect must pass first. Each of them refuses
// a bad word by throwing with the file and line.
struct LineReader {
    const std::string& file;
    int line;
    std::vector<std::string_view> w;

    // Counts the arguments without the command word. The subtraction needs at least one word,
    // which holds because parseScenario skips blank lines before it calls this.
    void expect(size_t lo, size_t hi, const char* usage) const
    {
        if (w.size() - 1 < lo || w.size() - 1 > hi) fail(file, line, std::string("usage: ") + usage);
    }
    uint32_t token(size_t k) const
    {
        uint32_t t = 0;
        if (!tokenOf(w[k], t))
            fail(file, line, "unknown variable " + quoted(w[k]) + " (a token number or a friendly name)");
        return t;
    }
    // No range is imposed on the value: the exercise scenario sets nan, inf and 1e300 through
    // here.
    double number(size_t k) const
    {
        double v = 0;
        if (!readDouble(w[k], v)) fail(file, line, quoted(w[k]) + " is not a number");
        return v;
    }
    // Whether a gauge lies at the position is not known while reading; carryOut asks the bench
    // when the event is played.
    int coordinate(size_t k) const
    {
        int v = 0;
        if (!readInt(w[k], v) || v < -maxCoordinate || v > maxCoordinate)
            fail(file, line, quoted(w[k]) + " is not a pixel position");
        return v;
    }
    int count(size_t k) const
    {
        int v = 0;
        if (!readInt(w[k], v) || v < 1 || v > maxCount)
            fail(file, line, quoted(w[k]) + " is not a count from 1 to 100000");
        return v;
    }
    bool onOff(size_t k) const
    {
        if (sameWord(w[k], "on")) return true;
        if (sameWord(w[k], "off")) return false;
        fail(file, line, "expected on or off, not " + quoted(w[k]));
    }
};

// Pads to at least four digits, so 7 gives frame-0007.png, while 12345 gives frame-12345.png.
// writtenByARun has to recognise every name made here.
std::string frameName(int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "frame-%04d.png", n);
    return b;
}

// The files a run writes: frame-NNNN.png, animation.png and log.txt, and
// their temporary names while they are written.
[[maybe_unused]] bool writtenByARun(const std::string& name)
{
    std::string_view n = name;
    // A temporary name is judged by the name it stands for, so frame-0003.png.partial counts as a
    // run's file too.
    if (n.ends_with(".partial")) n.remove_suffix(8);
    if (n == "animation.png" || n == "log.txt") return true;
    // 14 is the length of the shortest frame name: 6 for "frame-", 4 digits and 4 for ".png".
    if (!n.starts_with("frame-") || !n.ends_with(".png") || n.size() < 14) return false;
    // Taking 10 off the length leaves the digits alone: frame-0012.png has 14 characters, so 4 are
    // read from position 6, "0012".
    for (char c : n.substr(6, n.size() - 10))
        if (c < '0' || c > '9') return false;
    return true;
}

// An earlier run's files go before a run, so that the folder never mixes two.
void clearEarlierRun(const std::string& dir)
{
#if defined(__wasm__)
    // The page keeps its frames in memory (RunOptions::onFrame); the wasm32
    // libc++ has no std::filesystem to read a folder with.
    throw Error("cannot write a run's files into " + dir + " here: frames stay in memory");
#else
    // None goes when one of them is a file this run reads.
    std::error_code ec;
    // Collected first and removed afterwards, so that a refusal on a later file comes before
    // anything is deleted, and the folder does not change while it is being walked.
    std::vector<std::filesystem::path> earlier;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !writtenByARun(it->path().filename().string())) continue;
        refuseInput(it->path().string(), "remove");
        earlier.push_back(it->path());
    }
    if (ec) throw Error("cannot read the folder " + dir + ": " + ec.message());
    // remove also returns false, with no error set, when the file is already gone; that stops the
    // run as well.
    for (const std::filesystem::path& path : earlier)
        if (!std::filesystem::remove(path, ec) || ec)
            throw Error("cannot remove " + path.string() + " of an earlier run: " + ec.message());
#endif
}

} // namespace

// Counts captured pictures only. A wait updates the bench without one, so it adds nothing here.
int Scenario::frameCount() const
{
    // In 64 bits: 21475 lines of "frame 100000" pass the int range.
    int64_t frames = 0;
    for (const ScenarioEvent& e : events)
        if (e.kind == ScenarioEvent::Kind::frame || e.kind == ScenarioEvent::Kind::hold ||
            e.kind == ScenarioEvent::Kind::ramp)
            frames += e.count;
    return frames > INT32_MAX ? INT32_MAX : static_cast<int>(frames);
}

// Turns each line that holds a command into one event, in file order, and throws at the first line
// it cannot accept. The event keeps its line number so that errors found while playing can still
// name it.
Scenario parseScenario(std::string_view text, const std::string& file)
{
    Scenario scenario{.file = file, .events = {}};
    int line = 0;
    int64_t frames = 0, updates = 0;
    // The test is <= so that the last line is read without a closing newline. Text that does end
    // in one gives a final empty line, which is skipped.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // A # cuts the line wherever it stands, even inside a word.
        if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        LineReader r{file, line, words(raw)};
        if (r.w.empty()) continue;
        using Kind = ScenarioEvent::Kind;
        ScenarioEvent e{.line = line};
        const std::string_view command = r.w[0];
        if (sameWord(command, "set")) {
            r.expect(2, 2, "set <variable> <value>");
            e.kind = Kind::set;
            e.token = r.token(1);
            e.value = r.number(2);
        } else if (sameWord(command, "lights")) {
            r.expect(1, 1, "lights on|off");
            e.kind = Kind::lights;
            e.on = r.onOff(1);
        } else if (sameWord(command, "fail")) {
            r.expect(2, 2, "fail <failure key> on|off");
            e.kind = Kind::fail;
            if (!readUnsigned(r.w[1], e.failureKey) || e.failureKey == 0)
                fail(file, line, quoted(r.w[1]) + " is not a failure key");
            e.on = r.onOff(2);
        } else if (sameWord(command, "press") || sameWord(command, "move") || sameWord(command, "click")) {
            r.expect(2, 2, "press|move|click <x> <y>");
            e.kind = sameWord(command, "press") ? Kind::press : sameWord(command, "move") ? Kind::move : Kind::click;
            e.x = r.coordinate(1);
            e.y = r.coordinate(2);
        } else if (sameWord(command, "release")) {
            r.expect(0, 0, "release");
            e.kind = Kind::release;
        } else if (sameWord(command, "wait") || sameWord(command, "frame") || sameWord(command, "hold")) {
            // wait and hold must give a count; a bare frame means one.
            r.expect(sameWord(command, "wait") || sameWord(command, "hold") ? 1 : 0, 1, "wait|hold <count>, frame [count]");
            e.kind = sameWord(command, "wait") ? Kind::wait : sameWord(command, "frame") ? Kind::frame : Kind::hold;
            e.count = r.w.size() > 1 ? r.count(1) : 1;
        } else if (sameWord(command, "ramp")) {
            r.expect(4, 4, "ramp <variable> <first value> <last value> <frames>");
            e.kind = Kind::ramp;
            e.token = r.token(1);
            e.value = r.number(2);
            e.last = r.number(3);
            e.count = r.count(4);
        } else {
            fail(file, line, "unknown command " + quoted(command));
        }
        // Totalled as the lines come, so that a long text is refused at the
        // line that passes the limit.
        updates += e.kind == Kind::wait || e.kind == Kind::frame || e.kind == Kind::hold || e.kind == Kind::ramp ? e.count : 0;
        // Waits count as updates but not as frames: "wait 500" then "frame 2" makes 502 updates
        // and 2 frames.
        frames += e.kind == Kind::frame || e.kind == Kind::hold || e.kind == Kind::ramp ? e.count : 0;
        if (frames > maxCount) fail(file, line, "more than 100000 frames");
        if (updates > maxUpdates) fail(file, line, "more than " + std::to_string(maxUpdates) + " updates");
        scenario.events.push_back(e);
    }
    return scenario;
}

ScenarioPlayer::ScenarioPlayer(Bench& bench, const Scenario& scenario, std::function<void()> update)
    : bench_(bench), scenario_(scenario), update_(std::move(update)), total_(scenario.frameCount())
{
}

// A function given to the constructor replaces the bench's own update rather than adding to it.
// Waits and captured frames both go through here.
void ScenarioPlayer::update()
{
    if (update_) update_();
    else bench_.update();
}

// Carries out the events that yield no picture; step() handles the others itself.
void ScenarioPlayer::carryOut(const ScenarioEvent& e)
{
    // Guards press and click only. A move may leave every gauge, as a drag past the edge does.
    auto onGauge = [&] {
        if (!bench_.gaugeAt(e.x, e.y))
            fail(scenario_.file, e.line,
                 "(" + std::to_string(e.x) + ", " + std::to_string(e.y) + ") lies on no gauge (the picture is " +
                     std::to_string(bench_.panelWidth()) + " x " + std::to_string(bench_.panelHeight()) + ")");
    };
    using Kind = ScenarioEvent::Kind;
    switch (e.kind) {
    case Kind::set: bench_.set(e.token, e.value); break;
    case Kind::lights: bench_.set(10, e.on ? 1.0 : 0.0); break;
    case Kind::fail: bench_.setFailure(e.failureKey, e.on); break;
    case Kind::press:
        onGauge();
        bench_.press(e.x, e.y);
        pointerDown_ = true;
        break;
    // Press and release follow each other with no update between. A click while the button is held
    // also ends that press, so a later hold is refused.
    case Kind::click:
        onGauge();
        bench_.press(e.x, e.y);
        bench_.release();
        pointerDown_ = false;
        break;
    case Kind::move: bench_.move(e.x, e.y); break;
    case Kind::release:
        bench_.release();
        pointerDown_ = false;
        break;
    case Kind::wait:
        for (int k = 0; k < e.count; ++k) update();
        break;
    case Kind::frame:
    case Kind::hold:
    case Kind::ramp: break; // captured frame by frame in step()
    }
}

// Carries out events up to and including one captured update, then returns true for the caller to
// take the picture. at_ and done_ keep the place between calls. Events after the last frame, such
// as a closing release, are carried out only by the call that returns false, so call until then.
bool ScenarioPlayer::step()
{
    using Kind = ScenarioEvent::Kind;
    // Each continue below runs this increment, which moves to the next event and resets done_ for
    // it.
    for (; at_ < scenario_.events.size(); ++at_, done_ = 0) {
        const ScenarioEvent& e = scenario_.events[at_];
        if (e.kind != Kind::frame && e.kind != Kind::hold && e.kind != Kind::ramp) {
            carryOut(e);
            continue;
        }
        // For "frame 3" three calls return true, leaving done_ at 1, 2 and 3; the fourth finds 3
        // and goes on to the next event.
        if (done_ == e.count) continue;
        if (e.kind == Kind::hold && done_ == 0 && !pointerDown_)
            fail(scenario_.file, e.line, "hold needs the button down (press first)");
        if (e.kind == Kind::ramp) {
            const int k = done_;
            // "ramp v 0 10 5" has t at 0, 0.25, 0.5, 0.75 and 1, so v takes 0, 2.5, 5, 7.5 and 10.
            // A ramp of one frame would divide by zero here and goes straight to the last value.
            const double t = e.count == 1 ? 1.0 : double(k) / (e.count - 1);
            // The final frame takes e.last itself, so rounding cannot miss it. The value is set
            // before the update so that this frame's picture shows it.
            bench_.set(e.token, k == e.count - 1 ? e.last : e.value + (e.last - e.value) * t);
        }
        update();
        ++done_;
        ++frames_;
        line_ = e.line;
        return true;
    }
    return false;
}

// Plays the scenario to its end, handing each picture to onFrame and, when outDir is given, to
// files there. The log is returned either way.
RunResult runScenario(Bench& bench, const Scenario& scenario, const RunOptions& options)
{
    const int total = scenario.frameCount();
    // A bench without a panel counts as 1 x 1. The 64-bit sizes matter for the product below:
    // 100000 frames of 1000 x 1000 are 10^11 pixels, past the int range.
    const int64_t width = std::max(bench.panelWidth(), 1), height = std::max(bench.panelHeight(), 1);
    checkPictureSize(width, height, scenario.file + ": the picture");
    if (total * width * height > maxDrawnPixels)
        throw Error(scenario.file + ": " + std::to_string(total) + " frames of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels are more than " + std::to_string(maxDrawnPixels) +
                    " pixels drawn in all, the most a run draws");
    // Comes after the size checks, so a scenario refused there leaves the earlier run's files in
    // place.
    const bool writing = !options.outDir.empty();
    if (writing) clearEarlierRun(options.outDir);

    // The frames and the animation go to their files as they are made.
    std::optional<FileWriter> animation;
    // Told the number of frames before the first is made, so frameCount() must agree with how
    // often step() returns true.
    AnimationEncoder encoder(uint32_t(total), options.delayMs);
    // Without frames no animation is opened. Inside the loop it is there whenever files are
    // written, as a captured frame means total is above 0.
    if (writing && total > 0) animation.emplace(options.outDir + "/animation.png");
    int frames = 0; // drawn and handed on
    ScenarioPlayer player(bench, scenario);
    try {
        while (player.step()) {
            const Image picture = bench.render(options.background);
            ++frames;
            if (options.onFrame) options.onFrame(picture);
            if (writing) {
                // Encoded once and used twice, for the frame's own file and for the animation.
                const std::vector<uint8_t> png = encodePng(picture);
                writeFile(options.outDir + "/" + frameName(frames), png);
                animation->write(encoder.add(png));
            }
            if (options.progress) options.progress(frames, total);
        }
    } catch (const Error& e) {
        // With no folder there are no partial results to describe, so the error goes on unchanged.
        if (!writing) throw;
        throw Error(std::string(e.what()) + " (" + options.outDir + " holds " +
                    (frames == 0 ? std::string("nothing of this run") : frames == 1 ? "its frame-0001.png" : "its frame-0001.png to " + frameName(frames)) +
                    ", no animation.png or log.txt)");
    }
    RunResult result;
    result.frames = frames;
    for (const LogEntry& entry : bench.log()) result.log += format(entry) + "\n";
    if (writing) {
        writeFile(options.outDir + "/log.txt", result.log);
        // Committed last, after every frame and the log are written; an error in the loop never
        // gets here.
        if (animation) animation->commit();
    }
    return result;
}

} // namespace bench
