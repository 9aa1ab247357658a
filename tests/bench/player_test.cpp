// The scenario player, stepped one captured frame at a time as the page
// steps it: the same frames and log as a whole run, each frame's update and
// line, the ramp's values, the updates going through the caller's hook, and
// the checks a run makes (a press on no gauge, a hold without a press). And
// the bench's answer to whether a module is there, which the panel layout
// asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "error.h"
#include "image.h"
#include "scenario.h"

namespace {

// On the carburettor heat switch (87 x 95 at scale 1); token 141 is the
// switch, 390 the engine's speed.
const char* const played = "set carb_heat 0\n"   // 1
                           "wait 3\n"            // 2
                           "frame 2\n"           // 3
                           "click 43 47\n"       // 4
                           "press 43 47\n"       // 5
                           "hold 2\n"            // 6
                           "release\n"           // 7
                           "ramp rpm 100 400 4\n" // 8
                           "wait 5\n";           // 9: after the last frame

TEST(ScenarioPlayer, StepsToTheFramesOfAWholeRun)
{
    const bench::Scenario scenario = bench::parseScenario(played, "played.txt");
    bench::Bench whole({.gaugeDir = GAUGE_DIR});
    whole.add("Intake.Warm", "intake.warm");
    std::vector<bench::Image> runFrames;
    bench::RunOptions options;
    options.onFrame = [&](const bench::Image& f) { runFrames.push_back(f); };
    const bench::RunResult run = bench::runScenario(whole, scenario, options);

    bench::Bench stepped({.gaugeDir = GAUGE_DIR});
    stepped.add("Intake.Warm", "intake.warm");
    bench::ScenarioPlayer player(stepped, scenario);
    EXPECT_EQ(player.total(), 8);
    struct Step {
        uint64_t updates;
        int line;
        double rpm;
    };
    // Three waited updates come before the first frame; the ramp sets its
    // value before its frame's update, the last exactly.
    const std::vector<Step> expected = {{4, 3, 0},   {5, 3, 0},   {6, 6, 0},   {7, 6, 0},
                                        {8, 8, 100}, {9, 8, 200}, {10, 8, 300}, {11, 8, 400}};
    std::vector<bench::Image> stepFrames;
    for (const Step& e : expected) {
        SCOPED_TRACE(stepFrames.size() + 1);
        ASSERT_TRUE(player.step());
        EXPECT_EQ(stepped.updates(), e.updates);
        EXPECT_EQ(player.line(), e.line);
        EXPECT_EQ(player.frames(), int(stepFrames.size()) + 1);
        if (e.line == 8) {
            EXPECT_EQ(stepped.get(390), e.rpm);
        }
        stepFrames.push_back(stepped.render());
    }
    EXPECT_FALSE(player.step()) << "no ninth frame";
    EXPECT_EQ(stepped.updates(), 16u) << "the waits after the last frame are carried out";
    EXPECT_FALSE(player.step()) << "the end stays the end";
    EXPECT_EQ(stepped.updates(), 16u);

    ASSERT_EQ(run.frames, int(stepFrames.size()));
    for (size_t k = 0; k < stepFrames.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(stepFrames[k].pixels, runFrames[k].pixels);
    }
    std::string log;
    for (const bench::LogEntry& e : stepped.log()) log += bench::format(e) + "\n";
    EXPECT_EQ(log, run.log);
    EXPECT_NE(log.find("key event"), std::string::npos) << "the click reached the switch";
}

TEST(ScenarioPlayer, UpdatesGoThroughTheCallersHook)
{
    const bench::Scenario scenario = bench::parseScenario(played, "played.txt");
    bench::Bench b({.gaugeDir = GAUGE_DIR});
    b.add("Intake.Warm", "intake.warm");
    int hooked = 0;
    bench::ScenarioPlayer player(b, scenario, [&] {
        ++hooked;
        b.update();
    });
    while (player.step()) {
    }
    EXPECT_EQ(hooked, 16) << "every waited and captured update";
    EXPECT_EQ(b.updates(), 16u);
}

TEST(ScenarioPlayer, RefusesAtTheLineWhereTheRunWould)
{
    struct Case {
        const char* text;
        int framesBefore; // captured before the refusal
        const char* message;
    };
    const Case cases[] = {
        {"frame\nclick 200 10\nframe\n", 1, "s.txt:2: (200, 10) lies on no gauge (the picture is 87 x 95)"},
        {"frame 2\npress 10 300\n", 2, "s.txt:2: (10, 300) lies on no gauge"},
        {"press 40 40\nrelease\nhold 2\n", 0, "s.txt:3: hold needs the button down (press first)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bench::Scenario scenario = bench::parseScenario(c.text, "s.txt");
        bench::Bench b({.gaugeDir = GAUGE_DIR});
        b.add("Intake.Warm", "intake.warm");
        bench::ScenarioPlayer player(b, scenario);
        int frames = 0;
        try {
            while (player.step()) ++frames;
            ADD_FAILURE() << "played to the end";
        } catch (const bench::Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(frames, c.framesBefore);
    }
}

} // namespace

namespace {

// Whether a module is there, as the panel layout asks before it lays out a
// gauge of it: without an exception for a module that is not there, with
// one for a module that is there and cannot be loaded.
TEST(BenchModules, HasModuleTellsAbsentFromDamaged)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "bench-has-module";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(GAUGE_DIR) + "/Intake.Warm.so", dir / "Intake.Warm.so");
    bench::writeFile((dir / "Damaged.so").string(), std::string("not a library"));
    bench::Bench b({.gaugeDir = dir.string()});
    struct Case {
        const char* module;
        bool there;
        const char* why;
    };
    const Case cases[] = {
        {"Intake.Warm", true, "a module file in the folder"},
        {"Intake.Warm", true, "asked again, once loaded"},
        {"ORV_Tachometer", false, "not in this folder"},
        {"../gauges/Intake.Warm", false, "a name no module file can have"},
        {"", false, "no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(b.hasModule(c.module), c.there);
    }
    EXPECT_THROW(b.hasModule("Damaged"), bench::Error);
    try {
        b.gaugeNames("ORV_Tachometer");
        ADD_FAILURE() << "an absent module has gauge names";
    } catch (const bench::Error& e) {
        EXPECT_EQ(std::string(e.what()), "unknown module ORV_Tachometer: there is no " + (dir / "ORV_Tachometer.so").string());
    }
}

} // namespace
