// The carburettor heat switch on the bench, as the simulator would run it:
// rendered in both states, clicked, and showing the other picture once the
// stand-in aircraft has toggled token 141.
#include <gtest/gtest.h>

#include "bench.h"

#ifndef GAUGE_DIR
#error "GAUGE_DIR names the folder of the built modules"
#endif

namespace {

// Runs the built module from GAUGE_DIR on a bench and compares whole pictures. stateRender makes
// the reference picture for a heat value and scale on a bench of its own, setting the variable
// before the update that lets the gauge read it. The tests bring another bench to the same state
// by clicking and expect an equal image.
bench::Image stateRender(double carbHeat, double scale = 1)
{
    bench::Bench bench({.gaugeDir = GAUGE_DIR});
    bench::Gauge& gauge = bench.add("Intake.Warm", "intake.warm", {.scale = scale});
    bench.set("carb_heat", carbHeat);
    bench.update();
    return gauge.render();
}

TEST(IntakeWarmOnTheBench, ShowsTheOffAndOnPicturesAndAClickSwitchesBetweenThem)
{
    const bench::Image off = stateRender(0), on = stateRender(1);
    ASSERT_EQ(off.width, 87);
    ASSERT_EQ(off.height, 95);
    EXPECT_NE(off, on);

    bench::Bench bench({.gaugeDir = GAUGE_DIR});
    bench::Gauge& gauge = bench.add("Intake.Warm", "intake.warm");
    bench.update();
    EXPECT_EQ(gauge.render(), off) << "the aircraft starts with the heat off";
    EXPECT_EQ(gauge.cursorAt(60, 47), 5);
    EXPECT_EQ(gauge.helpId(), 0xA00Fu);

    EXPECT_TRUE(gauge.press(62, 47)); // over the lamp
    gauge.release();
    EXPECT_EQ(gauge.render(), off) << "the picture follows token 141, not the click";
    // The press has already sent its key event, but the picture is renewed only by an update, so
    // the order press, update, render matters.
    bench.update();
    EXPECT_EQ(bench.get(141), 1);
    EXPECT_EQ(gauge.render(), on);

    // Bottom-left pixel of the 87 x 95 face: the click area reaches the edges, and a second click
    // toggles back.
    EXPECT_TRUE(gauge.press(0, 94));
    gauge.release();
    bench.update();
    EXPECT_EQ(gauge.render(), off);

    std::vector<std::string> keys;
    for (const bench::LogEntry& e : bench.log())
        if (e.kind == bench::LogEntry::Kind::keyEvent) keys.push_back(bench::format(e));
    const std::vector<std::string> expected = {
        "frame 1  Intake.Warm!intake.warm  key event 0x10023 value 0 (sent by the gauge)",
        "frame 2  Intake.Warm!intake.warm  key event 0x10023 value 0 (sent by the gauge)",
    };
    EXPECT_EQ(keys, expected) << "one event per click, after the first and the second update";
}

TEST(IntakeWarmOnTheBench, ShownLargerItsClickAreaCoversTheWholeLargerFace)
{
    bench::Bench bench({.gaugeDir = GAUGE_DIR});
    bench::Gauge& gauge = bench.add("Intake.Warm", "intake.warm", {.scale = 2});
    EXPECT_EQ(gauge.width(), 174);
    // Last pixel of a 174 x 190 face; x 174 is the first one outside.
    EXPECT_TRUE(gauge.press(173, 189));
    EXPECT_FALSE(gauge.press(174, 100));
    gauge.release();
    bench.update();
    EXPECT_EQ(gauge.render(), stateRender(1, 2));
}

} // namespace
