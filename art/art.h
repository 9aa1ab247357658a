// Artwork toolkit: draws each module's bitmaps with Cairo and writes them as
// the palette BMP files that the module's resource script embeds.
//
// A module's art.cpp lists its bitmaps and hands them to art::run:
//
//     const art::Bitmap bitmaps[] = {
//         {.id = 0x1000, .width = 87, .height = 95, .bitsPerPixel = 8, .draw = [](cairo_t*) {},
//          .caption = "see-through base"},
//         ...
//     };
//     int main(int argc, char** argv) { return art::run(argc, argv, bitmaps); }
//
// Invoked as `<tool> <outdir>`, it writes into <outdir>:
//   <ID>.bmp           one per bitmap, ID in upper-case hex of at least four digits (2003.bmp);
//   bitmaps.rc         one line `0x2003 BITMAP "<absolute path of 2003.bmp>"` per bitmap;
//   bitmaps.txt        one line `0x2003 87 95 8` (id, width, height, bits per pixel) per bitmap;
//   contact-sheet.png  every bitmap as it will look, see-through pixels over a grey checker.
// It exits with 1 and a message on standard error when anything is wrong.
//
// Pure black (0, 0, 0) is the simulator's see-through colour. Draw on the
// transparent surface you are given and leave untouched what must stay
// see-through: every pixel whose alpha is 0 after drawing becomes palette
// entry 0, which is black and used by nothing else; every other pixel is
// composited over black and quantised into the remaining entries, none of
// which is black, so even the faintest antialiased edge stays visible. Use
// dark greys such as rgb(20, 20, 20) for "black" paint.
//
// The palette in the file always has every entry the bit depth allows (256
// at 8 bits), those the pixels do not use black, so that readers which take
// the palette's size from the bit depth find the pixels where they are.
//
// Masks (maskBitmap) hold exactly two colours: (1, 1, 1) where at least half
// of the pixel is covered, black elsewhere.
//
// Output is byte-identical from run to run and between machines with the same
// packages: the quantiser's settings are fixed and it runs on one thread, and
// text is rendered from the DejaVu files themselves, not through the system's
// font configuration.
//
// Geometry conventions of the helpers below: pixels of the bitmap, origin top
// left, y downwards. Dial angles are degrees clockwise from straight up (0 is
// 12 o'clock, 90 is 3 o'clock); needles are drawn pointing right (+x), the way
// the simulator expects needle bitmaps.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>
#include <string>
#include <string_view>

namespace art {

struct Bitmap {
    uint32_t id      = 0;                // resource identifier, e.g. 0x2003
    int width        = 0;
    int height       = 0;
    int bitsPerPixel = 8;                // 8 (palette of at most 256) or 4 (palette of at most 16)
    int colours      = 0;                // most palette entries the pixels may use, see-through black
                                         // included; 0: as many as bitsPerPixel allows
    std::function<void(cairo_t*)> draw;  // draws on a transparent ARGB32 surface of width x height
    std::string caption;                 // short description for the contact sheet
    bool mask = false;                   // two colours only: (1, 1, 1) where covered, black elsewhere
};

// Draws the bitmaps and writes them into the directory named by argv[1].
// Returns the process exit status.
int run(int argc, char** argv, std::span<const Bitmap> bitmaps);

// A window mask: whatever `draw` paints (in any colour) is where the texture
// shows; coverage is thresholded at 50%.
Bitmap maskBitmap(uint32_t id, int width, int height, int bitsPerPixel, std::function<void(cairo_t*)> draw,
                  std::string caption);

// --- colours -------------------------------------------------------------

// Pixels of the bitmap (see the conventions above).
struct Point {
    double x = 0, y = 0;
};

// Components 0..1, not premultiplied.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

// From 0..255 components.
constexpr Colour rgb(int r, int g, int b, double alpha = 1.0)
{
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
}

// Linear mix: t = 0 gives `from`, 1 gives `to`.
Colour mix(Colour from, Colour to, double t);

void setColour(cairo_t* cr, Colour colour);

// Gradient fills of the current path. `offset` runs 0..1 along the gradient.
struct Stop {
    double offset = 0;
    Colour colour;
};
enum class Path { clear, keep };  // what happens to the current path after filling

// Linear gradient from `from` (offset 0) to `to` (offset 1).
void fillLinear(cairo_t* cr, Point from, Point to, std::initializer_list<Stop> stops, Path after = Path::clear);

// Radial gradient from the circle (c0, r0) (offset 0) to the circle (c1, r1) (offset 1).
void fillRadial(cairo_t* cr, Point c0, double r0, Point c1, double r1, std::initializer_list<Stop> stops,
                Path after = Path::clear);

// Strokes the current path `width` wide with a linear gradient from `from`
// (offset 0) to `to` (offset 1), and clears the path: lit and shaded edges.
void strokeLinear(cairo_t* cr, Point from, Point to, std::initializer_list<Stop> stops, double width);

// Colours several faces share. "Black" paint is a dark grey so that it never
// reads as see-through.
inline constexpr Colour dialBlack    = rgb(22, 22, 24);
inline constexpr Colour markingWhite = rgb(236, 234, 224);
inline constexpr Colour metalLight   = rgb(222, 224, 226);
inline constexpr Colour metalMid     = rgb(150, 152, 156);
inline constexpr Colour metalDark    = rgb(70, 72, 76);

// --- geometry ------------------------------------------------------------

// The point at `radius` from `centre` in the dial direction `angle`.
Point polar(Point centre, double radius, double angle);

// Dial direction of `target` seen from `pivot`: degrees clockwise from
// straight up, in [0, 360). Use it to stand ticks where a needle's scale-table
// point makes the needle point.
double directionFrom(Point pivot, Point target);

// One row of a needle scale table, as the module declares it.
struct ScaleRow {
    Point point;
    double value = 0;
};

// The rows of a needle's own scale table as its module declares it (any
// needle record with `scaleTable` and `scaleRowCount`), so that graduations
// follow the table the gauge turns its needle by.
template <class NeedleRecord>
std::vector<ScaleRow> scaleRowsOf(const NeedleRecord& needle)
{
    std::vector<ScaleRow> rows;
    for (uint32_t i = 0; i < needle.scaleRowCount; ++i) {
        const auto& row = needle.scaleTable[i];
        rows.push_back({{double(row.point.x), double(row.point.y)}, row.value});
    }
    return rows;
}

// Dial direction of `value` on a scale table seen from `pivot`. Consecutive
// rows are joined the shorter way round and the steps add up, so a table may
// sweep a whole turn; between two rows the angle moves in proportion to the
// value. Values beyond the table take the nearest end row's direction, a value
// that is not a number the lowest row's. The angles count from the direction
// of the lowest-valued row, in [0, 360), and are not reduced afterwards, so a
// whole-turn table ends 360 on. Rows may run upwards or downwards in value
// with the same result; an empty table gives 0.
double scaleAngle(Point pivot, std::span<const ScaleRow> rows, double value);

// A needle's scale as its face shows it: the pivot the needle turns about on
// the face and the rows of the needle's own scale table.
struct NeedleScale {
    Point pivot;
    std::vector<ScaleRow> rows;

    // Dial direction of `value` seen from the pivot (see scaleAngle).
    double angle(double value) const;
};

// The scale of a needle record as its module declares it, turning about
// `pivot` on the face.
template <class NeedleRecord>
NeedleScale needleScale(Point pivot, const NeedleRecord& needle)
{
    return {pivot, scaleRowsOf(needle)};
}

// Adds a rounded rectangle to the current path.
void roundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius);

// --- dial helpers --------------------------------------------------------

// A radial tick from `innerRadius` to `outerRadius`, butt ends.
void tick(cairo_t* cr, Point centre, double angle, double innerRadius, double outerRadius, double width,
          Colour colour);

// One tick per angle.
void ticks(cairo_t* cr, Point centre, std::span<const double> angles, double innerRadius, double outerRadius,
           double width, Colour colour);

// Ticks from `fromAngle` to `toAngle` (both included) every `step` degrees;
// `toAngle` may be smaller than `fromAngle` with a negative step.
void ticksEvery(cairo_t* cr, Point centre, double fromAngle, double toAngle, double step, double innerRadius,
                double outerRadius, double width, Colour colour);

// A tick's reach and stroke: from `innerRadius` to `outerRadius`, `width` wide.
struct TickStyle {
    double innerRadius = 0;
    double outerRadius = 0;
    double width       = 1;
};

// Graduations k = first .. last (both included) of a needle's scale: tick k
// stands where the table points for the value k x valuePerTick, seen from
// `pivot`, in `longTick` style where isLong(k) says so and in `shortTick`
// style elsewhere.
void scaleTicks(cairo_t* cr, Point pivot, std::span<const ScaleRow> rows, int first, int last, double valuePerTick,
                const std::function<bool(int k)>& isLong, TickStyle shortTick, TickStyle longTick, Colour colour);

// A stroked arc of the circle of `radius`, clockwise from `fromAngle` to `toAngle`.
void arc(cairo_t* cr, Point centre, double radius, double fromAngle, double toAngle, double width, Colour colour);

// A filled ring sector between two radii, clockwise from `fromAngle` to
// `toAngle` (range bands on engine dials).
void band(cairo_t* cr, Point centre, double innerRadius, double outerRadius, double fromAngle, double toAngle,
          Colour colour);

// --- text ----------------------------------------------------------------

enum class Font {
    sans,
    sansBold,
    sansCondensed,
    sansCondensedBold,
    serif,
    serifBold,
};

// Centred text (UTF-8, Cyrillic welcome): horizontally on its ink, vertically
// on the height of a capital letter, so that strings with and without
// descenders share a baseline. `size` is the em size in pixels.
void caption(cairo_t* cr, Point centre, std::string_view text, Font font, double size, Colour colour);

// A caption turned `rotation` degrees clockwise about its centre.
void turnedCaption(cairo_t* cr, Point centre, double rotation, std::string_view text, Font font, double size,
                   Colour colour);

// An upright numeral centred at `radius` from `centre` in the dial direction `angle`.
void numeral(cairo_t* cr, Point centre, double angle, double radius, std::string_view text, Font font,
             double size, Colour colour);

// An upright numeral centred at `radius` from the scale's pivot where the
// needle points for `value`.
void scaleNumeral(cairo_t* cr, const NeedleScale& scale, double value, double radius, std::string_view text,
                  Font font, double size, Colour colour);

// Width in pixels of the text's ink.
double textWidth(cairo_t* cr, std::string_view text, Font font, double size);

// Selects the font on `cr` with the fixed rendering options (antialias gray,
// no hinting, unhinted metrics), for callers that lay out text themselves.
void selectFont(cairo_t* cr, Font font, double size);

// --- shapes --------------------------------------------------------------

void disc(cairo_t* cr, Point centre, double radius, Colour colour);

// A disc of `fill` with a circle line of `edge` round it, `edgeWidth` wide and
// centred `edgeInset` inside the disc's rim: dial faces, cards and needle
// bosses that must stand out from what lies under them.
void edgedDisc(cairo_t* cr, Point centre, double radius, Colour fill, double edgeInset, double edgeWidth,
               Colour edge);

// A disc lit from the top left: `highlight` at the bright spot fading to `edge`.
void domedDisc(cairo_t* cr, Point centre, double radius, Colour highlight, Colour edge);

// An annulus filled with a radial gradient from `innerColour` at the inner
// radius to `outerColour` at the outer radius.
void ring(cairo_t* cr, Point centre, double innerRadius, double outerRadius, Colour innerColour,
          Colour outerColour);

// A metal bezel: a ring lit from the top left (bright upper-left rim, dark
// lower-right) with a thin dark line at both edges.
void bezel(cairo_t* cr, Point centre, double innerRadius, double outerRadius, Colour light, Colour dark);

// A slotted screw head; the slot runs through the centre in the dial
// direction `slotAngle`.
void screw(cairo_t* cr, Point centre, double radius, double slotAngle);

// A slotted screw of `radius` in each corner of the rectangle from `topLeft`
// to `bottomRight`, the slots in the dial directions `slots` (top left, top
// right, bottom left, bottom right).
void cornerScrews(cairo_t* cr, Point topLeft, Point bottomRight, double radius, std::array<double, 4> slots);

// The case of a round instrument: a dark plate of width x height with rounded
// corners, lit from the top left, and a slotted screw in each corner, 11 px
// in from both edges.
void casePlate(cairo_t* cr, int width, int height);

// An empty dark dial of `dialRadius` about `centre` in a metal bezel reaching
// out to `bezelRadius`.
void bezelledDial(cairo_t* cr, Point centre, double dialRadius, double bezelRadius);

// Fills the current path and strokes its edge.
void fillWithEdge(cairo_t* cr, Colour fill, Colour edge, double edgeWidth);

// Adds to the current path a blade along the row `y`, pointing to +x:
// `halfWidth` either side of the row at `fromX`, `shoulderHalfWidth` at
// `shoulderX`, to its point at `tipX`.
void bladePath(cairo_t* cr, double y, double fromX, double halfWidth, double shoulderX, double shoulderHalfWidth,
               double tipX);

// A needle or hand lying along +x from its pivot, the way needle bitmaps are
// drawn: a blade tapering from `width` at the pivot to `tipWidth` at
// `length`, a tail of `tail` pixels behind the pivot ending `tailWidth` wide,
// a boss of `bossRadius` over the pivot and a cap of `capRadius` on it (0
// draws none).
struct NeedleShape {
    double length     = 40;
    double width      = 4;
    double tipWidth   = 1;
    double tail       = 10;
    double tailWidth  = 5;
    double bossRadius = 5;
    double capRadius  = 2;
    Colour blade      = markingWhite;
    Colour tailColour = dialBlack;
    Colour boss       = dialBlack;
    Colour cap        = metalMid;
};

void needle(cairo_t* cr, Point pivot, const NeedleShape& shape);

}  // namespace art
