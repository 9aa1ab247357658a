// The bench's byte interfaces, which let the same core serve files (the
// command line) and memory (the page): a font handed over as bytes, and a
// scenario run to frames kept in memory.
#include <gtest/gtest.h>

#include <filesystem>

#include "bench.h"
#include "error.h"
#include "scenario.h"
#include "text.h"

#ifndef GAUGE_DIR
#error "GAUGE_DIR names the folder of the built modules"
#endif
#ifndef BENCH_DATA
#error "BENCH_DATA names the folder of the bench's test data"
#endif

namespace {

// An empty name asks findFont to search for itself. The result is empty when it finds nothing, and
// the caller has to check that.
std::string fontFile()
{
    std::string tried;
    return bench::findFont("", tried);
}

// The compass with its readout plate moved aside (a click on the plate, area
// row 3) and the course stepped up shows the course as text.
bench::Image compassReadout(bench::Options options)
{
    // The options arrive by value, so the folder is filled in here without touching the caller's
    // copy.
    options.gaugeDir = GAUGE_DIR;
    bench::Bench bench(options);
    bench::Gauge& compass = bench.add("ORV_HeadingCard", "Compass_ZP-4");
    bench.update();
    // Takes the middle of the area with the given row in displayed pixels. If no area has that
    // row, x and y keep their earlier values.
    auto centre = [&](int row, int& x, int& y) {
        for (const bench::AreaInfo& a : compass.areas())
            if (a.row == row) x = a.x + a.width / 2, y = a.y + a.height / 2;
    };
    int x = 0, y = 0;
    centre(3, x, y);
    compass.press(x, y);
    compass.release();
    centre(1, x, y); // the course knob's raising half, held
    compass.press(x, y);
    // The button stays down through these six updates; the update after the release runs the gauge
    // once more before the picture is taken.
    for (int k = 0; k < 6; ++k) bench.update();
    compass.release();
    bench.update();
    return compass.render();
}

TEST(BenchBytes, AFontHandedOverAsBytesDrawsAsTheFontFile)
{
    const std::string file = fontFile();
    ASSERT_FALSE(file.empty()) << "Liberation Mono (fonts-liberation) is needed";
    const bench::Image fromFile = compassReadout({.fontPath = file});
    const bench::Image fromBytes = compassReadout({.font = bench::Font::fromBytes(bench::readFile(file), "given.ttf")});
    // Whole pictures are compared, which would also hold if no text were drawn. The second font
    // below rules that out by having to give a different picture, where it is installed.
    EXPECT_EQ(fromBytes, fromFile);
    const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"; // fonts-dejavu-core
    if (std::filesystem::exists(other)) {
        EXPECT_NE(compassReadout({.fontPath = other}), fromFile) << "the readout is drawn in the font given";
    }
}

TEST(BenchBytes, BytesThatAreNoFontAreRefusedByTheGivenName)
{
    // The cases are no bytes at all, a TrueType version number with nothing behind it, and 64
    // bytes that form no font header.
    const std::vector<std::vector<uint8_t>> cases = {{}, {0, 1, 0, 0}, std::vector<uint8_t>(64, 0xFF)};
    for (const std::vector<uint8_t>& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        try {
            bench::Font::fromBytes(bytes, "page.ttf");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here, and the test framework reports it as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const bench::Error& e) {
            EXPECT_NE(std::string(e.what()).find("page.ttf"), std::string::npos) << e.what();
        }
    }
}

TEST(BenchBytes, AScenarioRunsToFramesInMemoryTheSameAsToFiles)
{
    const std::vector<uint8_t> text = bench::readFile(BENCH_DATA "/carb_heat.txt");
    // The view points into text, which is not zero-terminated, so the length has to go with it.
    const bench::Scenario scenario =
        bench::parseScenario(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), "carb_heat.txt");
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "bench-bytes-frames";
    // Frames left by an earlier run that stopped at an ASSERT would otherwise lie among the new
    // ones.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    bench::Bench written({.gaugeDir = GAUGE_DIR});
    written.add("Intake.Warm", "intake.warm", {.scale = 2});
    bench::RunOptions toFiles;
    toFiles.outDir = dir.string();
    const bench::RunResult onDisk = bench::runScenario(written, scenario, toFiles);

    // A second bench, set up exactly like the first, so that the scenario does not start from the
    // state the first run left behind.
    bench::Bench kept({.gaugeDir = GAUGE_DIR});
    kept.add("Intake.Warm", "intake.warm", {.scale = 2});
    std::vector<bench::Image> frames;
    bench::RunOptions toMemory;
    // The frame is passed by reference, so it is copied into the vector to be compared after the
    // run.
    toMemory.onFrame = [&](const bench::Image& f) { frames.push_back(f); };
    const bench::RunResult inMemory = bench::runScenario(kept, scenario, toMemory);

    ASSERT_EQ(inMemory.frames, onDisk.frames);
    // These two counts have to agree before the loop, which pairs frames[k] with the file numbered
    // k + 1.
    ASSERT_EQ(int(frames.size()), onDisk.frames);
    EXPECT_EQ(inMemory.log, onDisk.log);
    for (size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k + 1);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04zu.png", k + 1);
        // The frame is encoded again and compared byte for byte with the file: frames[0] with
        // frame-0001.png. This relies on equal pictures encoding to equal bytes.
        EXPECT_EQ(bench::encodePng(frames[k]), bench::readFile((dir / name).string()));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
