// Text: the DejaVu faces loaded from their files through FreeType, so that
// no font configuration of the machine changes a glyph.
#include "art.h"
#include "indexed.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <numbers>
#include <string>

#ifndef ART_FONT_DIR
// The build can define another directory. It needs no trailing slash; fontFace adds one.
#define ART_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace art {
namespace {

// Each face's file and the Debian package that holds it.
struct FontFile {
    const char* name;
    // Only used in the error message, to tell the user what to install.
    const char* package;
};

// Indexed by the value of Font, so the order must follow the enumerators. The assertion below
// catches a missing entry but not two swapped ones.
constexpr std::array fontFiles = {
    FontFile{"DejaVuSans.ttf", "fonts-dejavu-core"},
    FontFile{"DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    FontFile{"DejaVuSansCondensed.ttf", "fonts-dejavu-extra"},
    FontFile{"DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"},
    FontFile{"DejaVuSerif.ttf", "fonts-dejavu-core"},
    FontFile{"DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
};
static_assert(fontFiles.size() == size_t(Font::serifBold) + 1);

// Faces live as long as the process: a tool draws a few bitmaps and exits.
cairo_font_face_t* fontFace(Font font)
{
    // FreeType and the faces are set up on first use and then reused. The cairo face keeps using
    // the FT_Face behind it, which therefore stays open.
    static FT_Library library = nullptr;
    static std::array<cairo_font_face_t*, fontFiles.size()> faces{};
    const size_t i = size_t(font);
    if (i >= faces.size())
        throw Error("unknown font");
    if (faces[i])
        return faces[i];
    if (!library && FT_Init_FreeType(&library) != 0)
        throw Error("cannot start FreeType");
    const std::string path = std::string(ART_FONT_DIR) + "/" + fontFiles[i].name;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        throw Error("cannot load font " + path + " (package " + fontFiles[i].package + ")");
    // No hinting and no embedded bitmaps: glyphs come from the plain outlines at every size.
    faces[i] = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (cairo_font_face_status(faces[i]) != CAIRO_STATUS_SUCCESS)
        throw Error("cannot use font " + path);
    return faces[i];
}

// x and y lead from the text origin to the top left of the ink, so y is negative for ink above the
// baseline; capHeight is positive.
struct Ink {
    double x, y, width, height, capHeight;
};

// Leaves the font selected, and caption depends on that when it shows the text.
Ink measure(cairo_t* cr, std::string_view text, Font font, double size)
{
    selectFont(cr, font, size);
    // A string_view need not end in a zero byte, which cairo's text calls require.
    const std::string s(text);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, s.c_str(), &ink);
    cairo_text_extents_t capital;
    // The height of a capital is taken from "H" and not from the text, so every caption of one
    // font and size gets the same baseline.
    cairo_text_extents(cr, "H", &capital);
    return {ink.x_bearing, ink.y_bearing, ink.width, ink.height, -capital.y_bearing};
}

}  // namespace

void selectFont(cairo_t* cr, Font font, double size)
{
    cairo_set_font_face(cr, fontFace(font));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Keeps glyph advances fractional; rounding them to whole pixels would shift the spacing.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void caption(cairo_t* cr, Point centre, std::string_view text, Font font, double size, Colour colour)
{
    const Ink ink = measure(cr, text, font, size);
    const std::string s(text);
    // Centres the ink, not the advance: with bearing 1, width 10 and centre 50 the text starts at
    // 44 and its ink spans 45 to 55. Vertically the capital height is centred, so descenders do
    // not lift the text.
    cairo_move_to(cr, centre.x - ink.x - ink.width / 2, centre.y + ink.capHeight / 2);
    setColour(cr, colour);
    cairo_show_text(cr, s.c_str());
    // Showing text leaves a current point after the last glyph, from which a later arc would draw
    // a line.
    cairo_new_path(cr);
}

void turnedCaption(cairo_t* cr, Point centre, double rotation, std::string_view text, Font font, double size,
                   Colour colour)
{
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, rotation * std::numbers::pi / 180.0);
    // The centre is now the origin, so the text turns about its own middle, clockwise for positive
    // angles.
    caption(cr, {0, 0}, text, font, size, colour);
    cairo_restore(cr);
}

// The text stays upright wherever it stands on the dial; only its centre follows the angle.
void numeral(cairo_t* cr, Point centre, double angle, double radius, std::string_view text, Font font,
             double size, Colour colour)
{
    caption(cr, polar(centre, radius, angle), text, font, size, colour);
}

void scaleNumeral(cairo_t* cr, const NeedleScale& scale, double value, double radius, std::string_view text,
                  Font font, double size, Colour colour)
{
    numeral(cr, scale.pivot, scale.angle(value), radius, text, font, size, colour);
}

// The width of the ink, without side bearings. It also changes the context's font.
double textWidth(cairo_t* cr, std::string_view text, Font font, double size)
{
    return measure(cr, text, font, size).width;
}

// The caller owns the context. A font is selected at once, so that drawing code which shows text
// directly still gets a DejaVu face.
cairo_t* createContext(cairo_surface_t* surface)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    selectFont(cr, Font::sans, 10);
    return cr;
}

}  // namespace art
