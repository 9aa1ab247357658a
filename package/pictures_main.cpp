// panel-pictures: the package's pictures from frames the bench has drawn
// (gauge-bench run ... --out DIR writes DIR/frame-0001.png, ...).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "error.h"
#include "image.h"
#include "pictures.h"
#include "words.h"

namespace {

// Runs one of four commands that turn the bench's numbered frames into finished picture files.
// main picks the command by the first argument; each command strips its options from its own copy
// of the arguments, checks how many remain, and only then reads and writes files. Key frames come
// from the scenario through keysOf and are matched to files through framePath, so the frames
// directory must come from a run of that same scenario. Errors travel as exceptions to main, which
// turns them into a message and an exit code.
const char* const usage = R"(panel-pictures: the package's pictures from frames the bench has drawn.

usage:
  panel-pictures keys <scenario> <frames> <out dir>
      the scenario's key frames, copied from <frames>/frame-NNNN.png to <out dir>/<name>.png
  panel-pictures animation <frames> <out.png> [--delay MS] [--last MS]
      every frame of <frames> as one animated PNG; default 100 ms a frame, the last one 2000 ms
  panel-pictures sheet <out.png> [--scale S] [--width PX] <title> <scenario> <frames> ...
      the key frames of each scenario with their captions under its title, drawn at S times
      their size (default 1) in rows no wider than PX (default 1400)

  panel-pictures quantise <in.png> <out.png> [--colours N]
      the picture with a palette of at most N colours (default 256), for the documentation

A key frame is named by a line "# key <name>: <caption>" after it in the scenario.
)";

// Marks a mistake in the command line, which main answers with exit code 2 instead of 1.
struct UsageError : bench::Error {
    using bench::Error::Error;
};

// At least four digits: 7 gives "/frame-0007.png" and 12345 gives "/frame-12345.png". The buffer
// has room for any int.
std::string framePath(const std::string& dir, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d.png", n);
    return dir + name;
}

// The view handed on points into bytes, which live only until the return; the key frames hold
// strings of their own, so they stay valid after it.
std::vector<pictures::KeyFrame> keysOf(const std::string& scenario)
{
    const std::vector<uint8_t> bytes = bench::readFile(scenario);
    return pictures::keyFrames(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), scenario);
}

// Takes "--name VALUE" out of the arguments; false when it is not there.
bool option(std::vector<std::string>& args, const char* name, std::string& value)
{
    // Only the first occurrence is taken, wherever it stands, and whatever follows it counts as
    // its value. From "animation f --delay 50 o" remains "animation f o", so the callers can count
    // and index the rest by position. A repeated option stays behind among the positional
    // arguments.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
        value = args[i + 1];
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        return true;
    }
    return false;
}

// args[0] is the command itself, hence 4 for three arguments. Frames are copied file by file,
// replacing older pictures; a missing frame stops the command, and those copied before it remain.
int keys(const std::vector<std::string>& args)
{
    if (args.size() != 4) throw UsageError("usage: panel-pictures keys <scenario> <frames> <out dir>");
    std::filesystem::create_directories(args[3]);
    for (const pictures::KeyFrame& key : keysOf(args[1])) {
        const std::string from = framePath(args[2], key.frame);
        if (!std::filesystem::exists(from)) throw bench::Error(from + " is missing (the key \"" + key.name + "\")");
        std::filesystem::copy_file(from, args[3] + "/" + key.name + ".png", std::filesystem::copy_options::overwrite_existing);
    }
    return 0;
}

int animation(std::vector<std::string> args)
{
    int delay = 100, last = 2000;
    std::string value;
    // Without the option the first test fails, the rest is skipped and the default stays. With it,
    // readInt fills delay before the range is tested.
    if (option(args, "--delay", value) && (!bench::readInt(value, delay) || delay < 0 || delay > 65535))
        throw UsageError("--delay takes milliseconds from 0 to 65535");
    if (option(args, "--last", value) && (!bench::readInt(value, last) || last < 0 || last > 65535))
        throw UsageError("--last takes milliseconds from 0 to 65535");
    if (args.size() != 3) throw UsageError("usage: panel-pictures animation <frames> <out.png> [--delay MS] [--last MS]");
    std::vector<bench::Image> frames;
    // Frames are taken from 1 up to the first gap: with 1, 2 and 4 present, two are read. All of
    // them are held in memory, since the encoder compares neighbours.
    for (int n = 1; std::filesystem::exists(framePath(args[1], n)); ++n) frames.push_back(pictures::readPng(framePath(args[1], n)));
    if (frames.empty()) throw bench::Error("no " + framePath(args[1], 1));
    bench::writeFile(args[2], pictures::encodeAnimation(frames, delay, last));
    std::printf("%s: %zu frame(s)\n", args[2].c_str(), frames.size());
    return 0;
}

int sheet(std::vector<std::string> args)
{
    pictures::SheetOptions options;
    std::string value;
    // Written as "not within the range" so that a value that is not a number is refused too, as
    // both comparisons are false for it.
    if (option(args, "--scale", value) && (!bench::readDouble(value, options.scale) || !(options.scale > 0 && options.scale <= 16)))
        throw UsageError("--scale takes a number above 0 and at most 16");
    if (option(args, "--width", value) && (!bench::readInt(value, options.maxWidth) || options.maxWidth < 1 || options.maxWidth > 16384))
        throw UsageError("--width takes pixels from 1 to 16384");
    // After the command and the output come groups of three, so 5, 8, 11 and so on are valid
    // counts. Options have to be taken out before this test.
    if (args.size() < 5 || (args.size() - 2) % 3 != 0)
        throw UsageError("usage: panel-pictures sheet <out.png> [--scale S] [--width PX] <title> <scenario> <frames> ...");
    std::vector<pictures::SheetGroup> groups;
    // i stands on a title, i + 1 on its scenario and i + 2 on its frames directory. Groups keep
    // the order of the command line, and pictures that of the key lines.
    for (size_t i = 2; i < args.size(); i += 3) {
        pictures::SheetGroup group{.title = args[i], .pictures = {}};
        for (const pictures::KeyFrame& key : keysOf(args[i + 1]))
            group.pictures.push_back({key.caption, pictures::readPng(framePath(args[i + 2], key.frame))});
        groups.push_back(std::move(group));
    }
    bench::writeFile(args[1], pictures::encodePng(pictures::contactSheet(groups, options)));
    return 0;
}

int quantise(std::vector<std::string> args)
{
    int colours = 256;
    std::string value;
    // The encoder has the same limits; testing them here makes a bad number a usage error with
    // exit code 2, before the input is read.
    if (option(args, "--colours", value) && (!bench::readInt(value, colours) || colours < 2 || colours > 256))
        throw UsageError("--colours takes a number from 2 to 256");
    if (args.size() != 3) throw UsageError("usage: panel-pictures quantise <in.png> <out.png> [--colours N]");
    bench::writeFile(args[2], pictures::encodePalettePng(pictures::readPng(args[1]), colours));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // Help that was asked for goes to stdout with code 0; a call without arguments prints the
        // same text to stderr and returns 2, so a script notices it.
        if (args.empty() || args[0] == "-h" || args[0] == "--help") {
            std::fputs(usage, args.empty() ? stderr : stdout);
            return args.empty() ? 2 : 0;
        }
        // Each command gets the whole list, its own name still at index 0, which is why their
        // counts and indices start one higher.
        if (args[0] == "keys") return keys(args);
        if (args[0] == "animation") return animation(args);
        if (args[0] == "sheet") return sheet(args);
        if (args[0] == "quantise") return quantise(args);
        throw UsageError("unknown command \"" + args[0] + "\" (see panel-pictures --help)");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "panel-pictures: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "panel-pictures: %s\n", e.what());
        return 1;
    }
}
