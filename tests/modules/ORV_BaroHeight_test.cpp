// The altimeter: its seven callbacks, the state they hand each other through
// one update pass and across a click, and the declarations the simulator
// reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <vector>

#include "declarations.h"
#include "orv_baro_height.h"
#include "recording_services.h"

namespace {

using namespace orv_baro_height;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every load starts here; the tests put the module back between them.
class Altimeter : public ::testing::Test {
protected:
    void SetUp() override { unitsMode = 0, sourceUnit = 0, cardAngle = 0.0; }
    void TearDown() override { SetUp(); }
};

ModuleVar binding(double value) { return {.value = value}; }

// ---- the hands ---------------------------------------------------------------

// unitsMode: 0 metre face, 1 feet face; sourceUnit: 0 simulator in metres, 1 in feet.
struct HandCase {
    double      altitude;
    int32_t     unitsMode, sourceUnit;
    int32_t     onFace;          // the whole units the hands show
    double      shortHand, longHand;
    const char* why;
};

// clang-format off
const HandCase handCases[] = {
    {0,       0, 0,     0,  -90,     -90,     "zero: both hands straight up"},
    {1500,    0, 0,  1500,  -36,      90,     "long hand down on 5, short hand at 1.5"},
    {1500,    1, 1,  1500,  -36,      90,     "feet on the feet face: no conversion either"},
    {-50,     0, 0,   -50,  -91.8,   -108,    "remainder keeps the sign: 18 degrees left of the top"},
    {-1.5,    0, 0,    -1,  -90.036, -90.36,  "-1.5 truncates toward zero to -1, not -2"},
    {999.9,   0, 0,   999,  -54.036, 269.64,  "the fraction is dropped before the remainder"},
    {12000,   0, 0, 12000,  342,     -90,     "a turn and 2 km past the 0; long hand on 0"},
    {1000,    1, 0,  3280,   28.08,   10.8,   "1000 m x 3.28084 = 3280.84 ft, truncated"},
    {-1000,   1, 0, -3280, -208.08, -190.8,   "converted below zero, truncated toward zero"},
    {1000,    0, 1,   304,  -79.056,  19.44,  "1000 ft x 0.3048 = 304.8 m, truncated"},
    {3281,    0, 1,  1000,  -54,     -90,     "3281 ft is 1000.05 m: long hand on 0"},
    {1e6,     1, 0, 3280840, 118020.24, 212.4, "3.28084 itself: 1e6 / 0.3048 would truncate to 3280839"},
};
// clang-format on

// Both hands for every row, from the face and simulator units the row names.
void expectHands(std::span<const HandCase> cases)
{
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.why);
        unitsMode  = c.unitsMode;
        sourceUnit = c.sourceUnit;
        EXPECT_EQ(altitudeOnFace(c.altitude), c.onFace);
        ModuleVar altitude = binding(c.altitude);
        const double shortHand = shortHandValue(&altitude), longHand = longHandValue(&altitude);
        EXPECT_TRUE(std::isfinite(shortHand));
        EXPECT_TRUE(std::isfinite(longHand));
        EXPECT_NEAR(shortHand, c.shortHand, 1e-12 * std::max(100.0, std::abs(c.shortHand)));
        EXPECT_NEAR(longHand, c.longHand, 1e-12 * std::max(100.0, std::abs(c.longHand)));
        EXPECT_TRUE(altitude.value == c.altitude || std::isnan(c.altitude)); // the binding is only read
    }
}

TEST_F(Altimeter, HandsTruncateConvertAndTurn) { expectHands(handCases); }

// An altitude that is not a number reads 0; one beyond the 32-bit range,
// before or after conversion, stands at the range's end instead of being
// undefined. The short hand keeps no remainder, so its angle is large but
// finite.
// clang-format off
const HandCase undefinedCases[] = {
    {nan,   0, 0,           0, -90,                        -90,             "not a number reads 0"},
    {nan,   1, 0,           0, -90,                        -90,             "0 m converts to 0 ft"},
    {inf,   0, 0,  2147483647, 2147483647 * 0.036 - 90,     647 * 0.36 - 90, "+inf stands at the top of the range"},
    {-inf,  0, 0, -2147483647 - 1, -2147483648.0 * 0.036 - 90, -648 * 0.36 - 90, "-inf at the bottom; -648 keeps its sign"},
    {1e12,  0, 0,  2147483647, 2147483647 * 0.036 - 90,     647 * 0.36 - 90, "1e12 m is beyond the range"},
    {1e9,   1, 0,  2147483647, 2147483647 * 0.036 - 90,     647 * 0.36 - 90, "1e9 m fits, 3.28e9 ft does not"},
    {-1e9,  1, 0, -2147483647 - 1, -2147483648.0 * 0.036 - 90, -648 * 0.36 - 90, "-3.28e9 ft saturates below"},
    {-1e12, 0, 1,  -654553015, -654553015 * 0.036 - 90,    -15 * 0.36 - 90, "saturated feet, then x 0.3048"},
};
// clang-format on

TEST_F(Altimeter, HandsStayDefinedForNanInfinityAndHugeAltitudes) { expectHands(undefinedCases); }

// ---- the face and the unit ---------------------------------------------------

TEST_F(Altimeter, FaceTakesTheSimulatorsUnitAndShowsTheChosenFace)
{
    struct {
        double      unitSetting;
        int32_t     sourceUnit;
        const char* why;
    } cases[] = {
        {2.0, 0, "2 means the simulator reports metres"},
        {0.0, 1, "anything else means feet"},
        {1.0, 1, "anything else means feet"},
        {3.0, 1, "anything else means feet"},
        {-2.0, 1, "only 2 itself"},
        {2.0000001, 1, "only 2 itself"},
        {nan, 1, "not a number is not 2"},
    };
    for (int32_t mode : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.why);
            unitsMode  = mode;
            sourceUnit = 1 - c.sourceUnit;
            ModuleVar unitSetting = binding(c.unitSetting);
            EXPECT_EQ(faceState(&unitSetting), double(mode)); // state 1 shows 0x3003
            EXPECT_EQ(sourceUnit, c.sourceUnit);
            EXPECT_EQ(unitsMode, mode);
        }
    }
}

TEST_F(Altimeter, ClickFlipsTheFaceReturnsZeroAndCallsNothing)
{
    RecordingServices host;
    PointerPosition middle = {.x = 150, .y = 150}, corner = {.x = 100, .y = 100};
    EXPECT_EQ(toggleUnits(&middle, 0x20000000), 0);
    EXPECT_EQ(unitsMode, 1);
    EXPECT_EQ(toggleUnits(&corner, 0), 0);
    EXPECT_EQ(unitsMode, 0);
    EXPECT_EQ(toggleUnits(nullptr, 0xFFFFFFFF), 0); // the arguments are not read
    EXPECT_EQ(unitsMode, 1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(sourceUnit, 0);
    EXPECT_EQ(cardAngle, 0.0);
}

// ---- the card and the marks --------------------------------------------------

TEST_F(Altimeter, CardTurnsThreeDegreesPerMillimetreFrom760)
{
    struct {
        double      inHg, cardAngle;
        const char* why;
    } cases[] = {
        {760 / 25.4, 0, "760 mm stands as drawn, at the index"},
        {30, 6, "30 inHg is 762 mm"},
        {770 / 25.4, 30, "770 mm brings the 770 graduation to the index"},
        {710 / 25.4, -150, "the lowest graduation"},
        {810 / 25.4, 150, "the highest graduation"},
        {0, -2280, "no setting: far beyond the card, the gap at the window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ModuleVar setting = binding(c.inHg);
        EXPECT_NEAR(pressureCardValue(&setting), c.cardAngle, 1e-9);
        EXPECT_NEAR(cardAngle, c.cardAngle, 1e-9);
    }
}

// unitsMode 0 metre face, 1 feet face.
struct MarkCase {
    double      cardAngle;
    int32_t     unitsMode;
    double      innerMark, outerMark;
    const char* why;
};

// clang-format off
const MarkCase markCases[] = {
    {0,        0, -90,                 -90,  "760 mm: both marks at the top"},
    {6,        0, -90.8064,            -98,  "762 mm: 6 x -1.344 = -8.064 truncates to -8"},
    {6,        1, -92.64566929133858,  -116, "feet: -0.8064 / 0.3048; -8 ft becomes -26.2, truncated"},
    {-45,      0, -83.952,             -30,  "745 mm: clockwise, 168 m on both scales"},
    {0.7,      0, -90.09408,           -90,  "a quarter millimetre: -0.94 truncates to 0"},
    {-0.7,     1, -90 + 0.09408 / 0.3048, -90, "the same below 760 on the feet face"},
    {228,      0, -120.6432,           -396, "836 mm: n = -306, no fold on the metre face"},
    {228,      1, -90 - 30.6432 / 0.3048, -93, "feet: -306 becomes -1003, folds back to -3"},
    {-228,     1, -90 + 30.6432 / 0.3048, -87, "feet the other way: 1003 folds to 3"},
    {-744048,  1, -90 + 100000.0512 / 0.3048, 749, "the marks' own constant: 1e6 ft is 3280839, not 3280840"},
};
// clang-format on

TEST_F(Altimeter, MarksFollowTheCardAngleOnEitherFace)
{
    for (const MarkCase& c : markCases) {
        SCOPED_TRACE(c.why);
        cardAngle = c.cardAngle;
        unitsMode = c.unitsMode;
        ModuleVar unused = binding(12345); // neither mark reads its binding
        EXPECT_NEAR(innerMarkValue(&unused), c.innerMark, 1e-10); // close enough to tell 3.28084 apart
        EXPECT_EQ(outerMarkValue(&unused), c.outerMark);
        EXPECT_EQ(cardAngle, c.cardAngle);
    }
}

// A setting that is not a number or beyond every scale leaves the outer
// mark, which truncates, at a defined whole-degree angle.
TEST_F(Altimeter, OuterMarkStaysDefinedForNanAndInfiniteSettings)
{
    struct {
        double      inHg;
        int32_t     unitsMode;
        double      outerMark;
        const char* why;
    } cases[] = {
        {nan, 0, -90, "not a number reads 0"},
        {nan, 1, -90, "not a number reads 0 on the feet face too"},
        {-inf, 0, 647 - 90, "n saturates at the top, 2147483647"},
        {-inf, 1, 647 - 90, "and stays there when converted to feet"},
        {inf, 0, -648 - 90, "n saturates at the bottom; the remainder keeps its sign"},
        {1e9, 1, -648 - 90, "huge setting: the feet conversion saturates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        unitsMode = c.unitsMode;
        ModuleVar setting = binding(c.inHg);
        pressureCardValue(&setting);
        EXPECT_EQ(outerMarkValue(&setting), c.outerMark);
    }
}

// ---- one update pass after another, as the host makes them ------------------

// The host's update: every element in tree order, parent first; its bindings
// refreshed from `variables` (token 0 binds nothing), then its callbacks run.
// Returns what each element shows, in the same order.
std::vector<double> updatePass(const std::map<uint32_t, double>& variables)
{
    auto refresh = [&](ModuleVar& v) {
        if (v.token != 0) v.value = variables.at(v.token);
    };
    std::vector<double> shown;
    for (ElementHeader* e = rootOf(&gauge); e; e = e->children ? e->children[0] : nullptr) {
        switch (e->kind) {
        case spriteKind: {
            Axis& angle = elementAs<Sprite>(e)->axisAngle;
            refresh(angle.source);
            shown.push_back(angle.valueCallback(&angle.source) * angle.scale);
            break;
        }
        case iconKind: {
            Icon* icon = elementAs<Icon>(e);
            refresh(icon->source);
            shown.push_back(icon->valueCallback(&icon->source));
            break;
        }
        case needleKind: {
            Needle* needle = elementAs<Needle>(e);
            refresh(needle->source);
            shown.push_back(needle->valueCallback(&needle->source));
            break;
        }
        default:
            break;
        }
    }
    return shown;
}

void expectShown(const std::vector<double>& shown, const std::vector<double>& expected)
{
    ASSERT_EQ(shown.size(), expected.size());
    const char* names[] = {"card", "face", "inner mark", "outer mark", "short hand", "long hand"};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NEAR(shown[i], expected[i], 1e-9);
    }
}

TEST_F(Altimeter, FaceToggleThenUpdatesCarryTheStateDownTheTree)
{
    // Tokens: 74 altitude, 76 setting in inHg, 335 the simulator's unit (2 metres).
    //                                      card  face  inner     outer  short    long
    expectShown(updatePass({{74, 1000}, {76, 30}, {335, 2}}),
                {6, 0, -90.8064, -98, -54, -90});

    // A click in the middle of the dial: the feet face from the next update.
    PointerPosition middle = {.x = 150, .y = 150};
    EXPECT_EQ(mouseAreas[3].mouseCallback(&middle, 0x20000000), 0);
    expectShown(updatePass({{74, 1000}, {76, 30}, {335, 2}}),
                {6, 1, -92.64566929133858, -116, 28.08, 10.8});

    // In one update the simulator switches to feet and the setting to 745 mm:
    // the face stores the new unit before the hands read it, and the card
    // its new angle before the marks do, so nothing lags one update behind.
    // (With the old unit the hands would convert 3280 ft again, to 10761.)
    expectShown(updatePass({{74, 3280.84}, {76, 745 / 25.4}, {335, 0}}),
                {-45, 1, -90 + 6.048 / 0.3048, -90 + 196, 28.08, 10.8});
    EXPECT_EQ(sourceUnit, 1);

    // Back to the metre face with the simulator still in feet.
    EXPECT_EQ(mouseAreas[3].mouseCallback(&middle, 0x20000000), 0);
    expectShown(updatePass({{74, 3281}, {76, 745 / 25.4}, {335, 0}}),
                {-45, 0, -83.952, -30, -54, -90});
}

// ---- the declarations ----------------------------------------------------------

// The token of the binding that drives an element: the sprite's angle axis,
// the others' source; the case has none.
uint32_t drivingToken(ElementHeader* e)
{
    switch (e->kind) {
    case spriteKind: return elementAs<Sprite>(e)->axisAngle.source.token;
    case iconKind: return elementAs<Icon>(e)->source.token;
    case needleKind: return elementAs<Needle>(e)->source.token;
    default: return 0;
    }
}

TEST(AltimeterDeclarations, TreeInDrawingOrder)
{
    // clang-format off
    const ElementRow rows[] = {
        {&instrumentCase.header, staticImageKind, 0x1000, {0, 0},     {0, 0},     0x1,    failures},
        {&pressureCard.header,   spriteKind,      0x2000, {100, 100}, {150, 150}, 0x83,   failures},
        {&face.header,           iconKind,        0x3000, {0, 0},     {0, 0},     0x4003, nullptr},
        {&innerMark.header,      needleKind,      0x4000, {148, 150}, {0, 7},     0x4003, nullptr},
        {&outerMark.header,      needleKind,      0x5000, {148, 150}, {0, 7},     0x4003, nullptr},
        {&shortHand.header,      needleKind,      0x6000, {149, 150}, {30, 15},   0x4083, failures},
        {&longHand.header,       needleKind,      0x7000, {149, 150}, {55, 10},   0x4083, failures},
    };
    // clang-format on
    expectElementChain(&gauge, rows); // the long hand is the last
    const uint32_t tokens[] = {0, 76, 335, 0, 76, 74, 74}; // the token driving each row's element
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].bitmapId);
        EXPECT_EQ(drivingToken(rows[i].element), tokens[i]);
    }
    EXPECT_EQ(failures[0].failureKey, 3u);
    EXPECT_EQ(failures[0].action, 1u);
    EXPECT_EQ(failures[1].failureKey, 0u); // end row
    EXPECT_EQ(failures[1].action, 7u);
}

TEST(AltimeterDeclarations, NeedlesTakeTheirValueAsTheAngle)
{
    // No table and no turn limit: the value is the angle itself.
    expectNeedles({
        {&innerMark, 0, innerMarkValue, {84, 7}, nullptr, 0, 0},
        {&outerMark, 76, outerMarkValue, {127, 7}, nullptr, 0, 0},
        {&shortHand, 74, shortHandValue, {100, 15}, nullptr, 0, 0},
        {&longHand, 74, longHandValue, {170, 10}, nullptr, 0, 0},
    });
    EXPECT_EQ(face.valueCallback, faceState);
    EXPECT_EQ(face.stateCount, 2u);
}

TEST(AltimeterDeclarations, CardIsASpriteTurnedBySetting)
{
    const Sprite& s = pressureCard;
    for (const Axis* still : {&s.axisX, &s.axisY}) {
        EXPECT_EQ(still->source.token, 0u);
        EXPECT_EQ(still->valueCallback, nullptr);
        EXPECT_EQ(still->scale, 0.0);
    }
    EXPECT_EQ(s.axisAngle.source.token, 76u);
    EXPECT_EQ(s.axisAngle.valueCallback, pressureCardValue);
    EXPECT_EQ(s.axisAngle.scale, 1.0);
    EXPECT_EQ(s.textureScale.x, 1.0f);
    EXPECT_EQ(s.textureScale.y, 1.0f);
    EXPECT_EQ(s.textureExtra, 150u);
    EXPECT_EQ(s.axisXCallback700, nullptr);
    EXPECT_EQ(s.axisYCallback700, nullptr);
    EXPECT_EQ(s.axisAngleCallback700, nullptr);
}

TEST(AltimeterDeclarations, MouseAreasAsDeclared)
{
    expectMouseAreas(mouseAreas, {
        {1, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {2, {100, 285, 50, 80}, 2, 0, 0x20200000, 0x1015C, nullptr}, // left half of the knob
        {2, {150, 285, 50, 80}, 1, 0, 0x20200000, 0x1015B, nullptr}, // right half
        {2, {100, 100, 100, 100}, 1, 0, 0x20000000, 0, toggleUnits},  // the middle of the dial
        {3, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
        {0, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr},
    });
}

TEST(AltimeterDeclarations, HeaderAndLinkage)
{
    expectHeader(gauge, {.version = 610, .name = "ORV_BaroHeight", .defaultSize = 100, .root = &instrumentCase.header});
    expectLinkage(Linkage, {&gauge});
}

TEST(AltimeterDeclarations, InstallRegistersTheAreasWithTheInstalledSize)
{
    expectInstallAndKill610(gauge, instrumentCase, mouseAreas, {300, 365}, 7);
}

} // namespace
