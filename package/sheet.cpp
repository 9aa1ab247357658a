// Contact sheets of captioned pictures, drawn with Cairo and the artwork
// toolkit's fonts (the same text on every machine with the same packages).
#include <art.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "error.h"
#include "pictures.h"

namespace pictures {
namespace {

// Sheet distances are in output pixels; the scale option changes the pictures only, not margins,
// gaps or text.
constexpr int margin = 16;
constexpr int gap = 18;           // between pictures, and between a picture and the row below
constexpr int minCellWidth = 170; // captions of narrow pictures wrap to this width
constexpr double captionSize = 12;
constexpr int captionLine = 15;
constexpr double titleSize = 16;
constexpr int titleLine = 28;

// Has to stay opaque: imageOf takes the channels as stored and writes alpha 255 for every pixel.
constexpr art::Colour page = art::rgb(214, 214, 208);
constexpr art::Colour ink = art::rgb(24, 24, 24);
constexpr art::Colour frameColour = art::rgb(110, 110, 106);

// One deleter with an overload per Cairo type, so both smart pointers below can share it.
struct Deleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, Deleter>;
using Context = std::unique_ptr<cairo_t, Deleter>;

Surface newSurface(int width, int height)
{
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through a surface in an error state, not a null pointer, hence the
    // status check. The surface already has its owner here, so the throw releases it.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw bench::Error("cannot make a surface for a contact sheet");
    return s;
}

// The picture as Cairo's premultiplied ARGB32.
Surface surfaceOf(const bench::Image& image)
{
    Surface s = newSurface(image.width, image.height);
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < image.height; ++y) {
        // Rows are found by the stride in bytes, which may exceed width * 4. The size_t product
        // keeps tall pictures from overflowing int.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.at(x, y), a = bench::alphaOf(p);
            // Adding 127 rounds to nearest: c = 200 at a = 128 gives 25727 / 255 = 100. With a =
            // 255 the channel is unchanged, and with a = 0 it is 0.
            const auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | premultiplied(bench::redOf(p)) << 16 | premultiplied(bench::greenOf(p)) << 8 |
                     premultiplied(bench::blueOf(p));
        }
    }
    // Cairo has to be told that the pixels changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s.get());
    return s;
}

// The sheet's pixels; the page is opaque, so no alpha is undone.
bench::Image imageOf(cairo_surface_t* s)
{
    // Finishes any pending drawing before the pixels are read directly.
    cairo_surface_flush(s);
    const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    bench::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            image.at(x, y) = bench::rgba(row[x] >> 16 & 0xFF, row[x] >> 8 & 0xFF, row[x] & 0xFF, 255);
    }
    return image;
}

// Measures with whatever font is selected on `cr`, so the caller selects it first. The advance is
// the pen's movement, which counts spaces, unlike the width of the ink.
double advance(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// The caption broken at spaces into lines no wider than `width` (a single
// word wider than that stands alone on its line).
std::vector<std::string> wrapped(cairo_t* cr, const std::string& caption, double width)
{
    // layOut may have left the bold title font selected. The face and size must match those
    // contactSheet draws captions with, or the lines would not fit as measured.
    art::selectFont(cr, art::Font::sans, captionSize);
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < caption.size()) {
        size_t end = caption.find(' ', start);
        if (end == std::string::npos) end = caption.size();
        const std::string word = caption.substr(start, end - start);
        start = end + 1;
        // Leading, trailing and repeated spaces yield empty words and vanish, so a blank caption
        // gives no lines at all.
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // An empty line takes its word whatever the width, which also keeps empty lines out of the
        // result.
        if (!line.empty() && advance(cr, longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct Cell {
    // Points into the caller's groups, which must therefore outlive the layout.
    const SheetPicture* picture = nullptr;
    int x = 0, y = 0;                   // top left of the picture
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<std::string> lines = {};
};

struct Heading {
    std::string text;
    int baseline = 0;
};

struct Layout {
    std::vector<Cell> cells;
    std::vector<Heading> headings;
    int width = 0, height = 0;
};

// Places everything without drawing; `cr` serves only to measure text. x and y run along as a
// cursor: pictures fill a row from the left, a full row moves y down, and every group starts on a
// new row.
Layout layOut(cairo_t* cr, const std::vector<SheetGroup>& groups, const SheetOptions& options)
{
    Layout layout;
    int y = margin;
    for (const SheetGroup& group : groups) {
        if (!group.title.empty()) {
            // Text stands on its baseline, so the title's size is added to its top. A first title
            // at y = 16 has its baseline at 32 and its pictures start at 44.
            layout.headings.push_back({group.title, y + int(titleSize)});
            art::selectFont(cr, art::Font::sansBold, titleSize);
            // Titles are not wrapped; a long one widens the sheet, even beyond maxWidth.
            layout.width = std::max(layout.width, margin + int(std::ceil(advance(cr, group.title))) + margin);
            y += titleLine;
        }
        int x = margin, rowHeight = 0;
        for (const SheetPicture& picture : group.pictures) {
            // Each side is at least one pixel, so a small picture at a small scale does not
            // vanish: 3 pixels at 0.1 round to 0 and become 1.
            Cell cell{.picture = &picture,
                      .pictureWidth = std::max(1, int(std::lround(picture.image.width * options.scale))),
                      .pictureHeight = std::max(1, int(std::lround(picture.image.height * options.scale)))};
            const int cellWidth = std::max(cell.pictureWidth, minCellWidth);
            cell.lines = wrapped(cr, picture.caption, cellWidth);
            // The first picture of a row never wraps, so one wider than maxWidth gets a row of its
            // own and widens the sheet. With maxWidth 400 and cells of 170, x runs 16, 204, 392:
            // the second ends at 374, within 384, and the third starts a new row.
            if (x > margin && x + cellWidth > options.maxWidth - margin) {
                x = margin;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            cell.x = x;
            cell.y = y;
            // The tallest cell sets the row's height. The 6 extra pixels leave 5 below the last
            // caption baseline for descenders.
            rowHeight = std::max(rowHeight, cell.pictureHeight + 6 + captionLine * int(cell.lines.size()));
            x += cellWidth + gap;
            // x already includes the gap after this cell, so it comes off again: one cell of 170
            // gives 204 - 18 + 16 = 202.
            layout.width = std::max(layout.width, x - gap + margin);
            layout.cells.push_back(std::move(cell));
        }
        y += rowHeight + gap;
    }
    // Replaces the gap added after the last group with the bottom margin.
    layout.height = y - gap + margin;
    return layout;
}

} // namespace

// Lays out first, because the sheet's size depends on how the captions wrap, then paints page,
// headings and pictures onto a surface of that size and copies the pixels out.
bench::Image contactSheet(const std::vector<SheetGroup>& groups, const SheetOptions& options)
{
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(options.scale > 0 && options.scale <= 16)) throw bench::Error("a contact sheet's scale lies above 0 and at most 16");
    size_t count = 0;
    for (const SheetGroup& g : groups) count += g.pictures.size();
    if (count == 0) throw bench::Error("a contact sheet needs at least one picture");

    // Measuring text needs a context, and a context needs a surface; one pixel is enough as
    // nothing is drawn on it.
    Surface measureSurface = newSurface(1, 1);
    Context measure(cairo_create(measureSurface.get()));
    const Layout layout = layOut(measure.get(), groups, options);

    Surface sheet = newSurface(layout.width, layout.height);
    Context cr(cairo_create(sheet.get()));
    art::setColour(cr.get(), page);
    cairo_paint(cr.get());
    for (const Heading& h : layout.headings) {
        art::selectFont(cr.get(), art::Font::sansBold, titleSize);
        art::setColour(cr.get(), ink);
        cairo_move_to(cr.get(), margin, h.baseline);
        cairo_show_text(cr.get(), h.text.c_str());
    }
    for (const Cell& cell : layout.cells) {
        const bench::Image& image = cell.picture->image;
        Surface picture = surfaceOf(image);
        cairo_save(cr.get());
        cairo_translate(cr.get(), cell.x, cell.y);
        // The factors come from the rounded cell size, not from options.scale, so the picture
        // fills its frame exactly: 101 pixels at 0.5 become 51, a factor of 51 / 101.
        cairo_scale(cr.get(), double(cell.pictureWidth) / image.width, double(cell.pictureHeight) / image.height);
        cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
        // Whole multiples keep every pixel sharp; other scales are filtered.
        const bool whole = options.scale >= 1 && options.scale == std::floor(options.scale);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
        // Drops the scaling before the frame and caption are drawn, which would otherwise be
        // stretched with the picture.
        cairo_restore(cr.get());
        art::setColour(cr.get(), frameColour);
        cairo_set_line_width(cr.get(), 1);
        // A line one pixel wide centred on half coordinates covers whole pixels, so the frame is
        // crisp and lies just outside the picture.
        cairo_rectangle(cr.get(), cell.x - 0.5, cell.y - 0.5, cell.pictureWidth + 1, cell.pictureHeight + 1);
        cairo_stroke(cr.get());
        art::selectFont(cr.get(), art::Font::sans, captionSize);
        art::setColour(cr.get(), ink);
        for (size_t k = 0; k < cell.lines.size(); ++k) {
            // Baselines lie 16, 31, 46... pixels below the picture, in step with the row height
            // reserved by layOut.
            cairo_move_to(cr.get(), cell.x, cell.y + cell.pictureHeight + 4 + captionLine * int(k + 1) - 3);
            cairo_show_text(cr.get(), cell.lines[k].c_str());
        }
    }
    return imageOf(sheet.get());
}

} // namespace pictures
