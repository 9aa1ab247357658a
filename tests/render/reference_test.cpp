// Reference pictures: every gauge in one or two telling states, drawn by the
// bench at its bitmaps' own size and compared pixel for pixel with
// reference/<name>.png. After a deliberate change to artwork, declarations
// or the bench, run with UPDATE_REFERENCE=1 to rewrite them, and look at
// every rewritten picture before committing it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "picture.h"

namespace {

// The value goes to the bench as it stands, so a row converts to the variable's own unit first.
// The climb rows set 1280 for 5 m/s, which is 256 to the m/s, so -1300.48 is -5.08 m/s, or 1000
// ft/min down.
struct Setting {
    const char* variable;
    double value;
};

// A point pressed and released `times` times over. The compass row's {90, 250, 45} makes 45
// separate clicks and its {30, 12} one, since an omitted count is 1.
struct Click {
    int x, y;
    int times = 1;
};

// One picture and the state that leads to it. The name is both the reference file's name and the
// test's suffix, so it has to be unique and hold only letters, digits and underscores, as
// GoogleTest demands of parameter names.
struct Reference {
    const char* name;
    const char* module;
    const char* gauge;
    // Applied in this order, ahead of the clicks; an empty list leaves the bench's own starting
    // values, as in the starter_off row.
    std::vector<Setting> settings;
    std::vector<Click> clicks; // before the updates
    // Rounds of bench.update() between the last click and the drawing; every row here uses one.
    int updates;
    const char* why; // what the picture must show
};

// clang-format off
const Reference references[] = {
    {"airspeed_185kmh", "ORV_Q7_Velocity", "ORV_Q7_Velocity", {{"airspeed", 100}}, {}, 1,
     "100 knots on the km/h face: the needle between 17 and 20, a little past the right"},
    {"airspeed_100kn", "ORV_Q7_Velocity", "ORV_Q7_Velocity", {{"airspeed", 100}}, {{75, 75}}, 1,
     "the knots face, the needle on its 100"},
    {"altimeter_1500m_762mm", "ORV_BaroHeight", "ORV_BaroHeight", {{"altitude", 1500}, {"altimeter_setting", 30.0}}, {}, 1,
     "long hand on 5, short hand at 1.5, 762 at the window's index, both marks just anticlockwise of the top"},
    {"altimeter_3280ft", "ORV_BaroHeight", "ORV_BaroHeight", {{"altitude", 1000}}, {{150, 150}}, 1,
     "the feet face: 1000 m as 3280 ft, long hand on 2.8, short hand just past 3"},
    {"climb_5ms", "ORV_ClimbRate", "ORV_ClimbRate", {{"vertical_speed", 1280}}, {}, 1,
     "5 m/s climb: the needle at the top, on 5"},
    {"climb_1000ftmin_descent", "ORV_ClimbRate", "ORV_ClimbRate", {{"vertical_speed", -1300.48}}, {{75, 75}}, 1,
     "the ft/min face, 1000 ft/min down: about 3 degrees past its lower 10"},
    {"compass_course45", "ORV_HeadingCard", "Compass_ZP-4", {{"heading", 45}}, {{90, 250, 45}, {30, 12}}, 1,
     "day look, heading and course 45: card and ring turned together, N under the ring's V, the plate open on \" 45\""},
    {"compass_night_heading90", "ORV_HeadingCard", "Compass_ZP-4", {{"heading", 90}, {"panel_lights", 1}}, {}, 1,
     "night look, heading 90: E under the index, the ring's N at the top, the plate closed"},
    {"indicator_day_heading5", "ORV_HeadingCard", "ZP-4_Indicator", {{"heading", 5}}, {}, 1,
     "day: heading 5 with course 0, the white bar 50 pixels left of the centre mark"},
    {"indicator_night_heading352", "ORV_HeadingCard", "ZP-4_Indicator", {{"heading", 352}, {"panel_lights", 1}}, {}, 1,
     "night: heading 352, the green bar 80 pixels right, the night overlay over the body"},
    {"tachometer_2350", "ORV_Tachometer", "ORV_Tachometer", {{"rpm", 2350}}, {}, 1,
     "the short needle just short of 2 (2350), the long one between 2 and 4 (350)"},
    {"coolant_60c", "ORV_RadiatorDial", "ORV_RadiatorDial", {{"radiator_temperature", 333.15 / 0.555861}}, {}, 1,
     "60 C: the needle on the 6 at the top of the arc"},
    {"three_in_one_middles", "ORV_MotorTriple", "ORV_MotorTriple",
     {{"oil_temperature", 335.65 / 0.555861}, {"oil_pressure", 7.5 / 0.0004882}, {"fuel_pressure", 0.4 / 0.0004882}}, {}, 1,
     "62.5 C straight up between 50 and 75, oil pressure 7.5 to the left, fuel 0.4 to the right on 4"},
    {"starter_off", "ORV_AirCrank", "ORV_AirCrank", {}, {}, 1,
     "0.0: the knob turned 52 degrees clockwise, its axis at (110, 120)"},
    {"starter_engaged", "ORV_AirCrank", "ORV_AirCrank", {{"starter", 1}}, {}, 1,
     "1.0: turned 132 degrees anticlockwise, its axis at (17, 10)"},
    {"throttle_half_second_full", "ORV_Q7_PowerLever", "ORV_Q7Throttle", {{"throttle", 8192}, {"second_lever", 16384}}, {}, 1,
     "the throttle knob half way up its guide, the second knob at the top of its shorter guide"},
    {"magneto_both", "ORV_IgnitionSwitch", "ORV_IgnitionSwitch", {{"magneto1", 1}, {"magneto2", 1}}, {}, 1,
     "both magnetos on: the lever at 1+2, down and right"},
    {"carb_heat_off", "Intake.Warm", "intake.warm", {}, {}, 1,
     "lever down, lamp dark"},
    {"carb_heat_on", "Intake.Warm", "intake.warm", {{"carb_heat", 1}}, {}, 1,
     "lever up, lamp lit"},
};
// clang-format on

void PrintTo(const Reference& r, std::ostream* os) { *os << r.name; }

class ReferencePicture : public testing::TestWithParam<Reference> {};

// Variables, clicks and updates are played in that order on a bench of the test's own, so a
// variable set for one row is not carried over on the bench to the next.
TEST_P(ReferencePicture, MatchesPixelForPixel)
{
    const Reference& r = GetParam();
    // Adds the row's description to every failure below, so a mismatch says what the picture ought
    // to show.
    SCOPED_TRACE(r.why);
    bench::Bench bench(render::benchOptions());
    bench::Gauge& gauge = bench.add(r.module, r.gauge);
    for (const Setting& s : r.settings) bench.set(s.variable, s.value);
    // The variables are already set when a click arrives. The two airspeed rows both set 100 and
    // differ only in the click at (75, 75), which is what turns the km/h picture into the knots
    // one.
    for (const Click& c : r.clicks) {
        for (int k = 0; k < c.times; ++k) {
            gauge.press(c.x, c.y);
            gauge.release();
        }
    }
    for (int k = 0; k < r.updates; ++k) bench.update();
    render::expectReference(gauge.render(), r.name);
}

// The lambda names each test after its row, so one picture can be run alone by filtering on, say,
// EveryGauge/ReferencePicture.MatchesPixelForPixel/coolant_60c.
INSTANTIATE_TEST_SUITE_P(EveryGauge, ReferencePicture, testing::ValuesIn(references),
                         [](const testing::TestParamInfo<Reference>& info) { return std::string(info.param.name); });

} // namespace
