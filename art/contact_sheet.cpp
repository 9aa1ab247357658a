// Contact sheet: every bitmap as it will show, see-through pixels over a checker.
#include "art.h"
#include "indexed.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace art {
namespace {

constexpr int margin = 12;
constexpr int gap = 16;
// A limit for wrapping, not the sheet's width: a single wider cell still gets a row, and the sheet
// grows to hold it.
constexpr int maxRowWidth = 1400;
constexpr int checkerSquare = 8;
constexpr int smallSide = 160;  // pictures no larger than this are shown at 2:1
constexpr double labelSize = 11;
constexpr double headingSize = 15;
constexpr int labelLine = 15;
constexpr int headingLine = 24;

const Colour page = rgb(205, 205, 200);
const Colour checkerLight = rgb(178, 178, 178);
const Colour checkerDark = rgb(148, 148, 148);
const Colour frameColour = rgb(90, 90, 90);
const Colour ink = rgb(20, 20, 20);

// One deleter serves both pointer types; the overload is chosen by the pointer it is given.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, SurfaceDeleter>;

// layOut and writeContactSheet must both take the scale from here, or pictures would not match
// their cells. A longer side of 160 is shown as 320, one of 161 stays 161.
int scaleOf(const IndexedImage& image) { return std::max(image.width, image.height) <= smallSide ? 2 : 1; }

// The picture as ARGB32: black is see-through, every other entry opaque.
SurfacePtr pictureSurface(const IndexedImage& image)
{
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw Error("cannot make a surface for the contact sheet");
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < image.height; ++y) {
        // Cairo decides the length of a row in memory, so each row is found by the stride and not
        // by the width.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.palette.at(image.pixels[size_t(y) * size_t(image.width) + size_t(x)]);
            // See-through is decided by colour, not by index, so any black entry counts. The other
            // pixels have full alpha, which leaves their components the same in Cairo's
            // premultiplied format.
            row[x] = c == seeThrough ? 0 : 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        }
    }
    // Cairo has to be told that the pixels were changed behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s.get());
    return s;
}

struct Cell {
    int x = 0, y = 0;  // top left of the picture
    int width = 0;     // of the whole cell, labels included
    int height = 0;
};

// Holds one cell per entry in the same order; writeContactSheet pairs them by index.
struct Layout {
    std::vector<Cell> cells;
    std::vector<std::pair<int, std::string>> headings;  // y of the baseline, text
    int width = 0, height = 0;
};

// Places the cells left to right and wraps full rows. An entry whose group differs from the one
// before it starts a new row, so a group that comes back later gets a second heading. Text is
// measured on a separate context because the sheet cannot be created until its size is known.
Layout layOut(cairo_t* measure, std::span<const SheetEntry> entries)
{
    Layout layout;
    int x = margin, y = margin, rowHeight = 0;
    const std::string* group = nullptr;
    for (const SheetEntry& e : entries) {
        const int scale = scaleOf(e.image);
        const int pictureWidth = e.image.width * scale;
        const double labelWidth = std::max(textWidth(measure, e.label, Font::sans, labelSize),
                                           e.note.empty() ? 0.0 : textWidth(measure, e.note, Font::sans, labelSize));
        // Cutting off the fraction and adding 2 leaves room for the whole label: 87.6 becomes 89.
        // An 87x95 picture at 2:1 without a note needs 190 + 4 + 15 = 209 in height.
        Cell cell{.x = 0, .y = 0, .width = std::max(pictureWidth, int(labelWidth) + 2),
                  .height = e.image.height * scale + 4 + labelLine * (e.note.empty() ? 1 : 2)};
        // The null pointer makes the first entry open a group even when its group name is empty.
        if (!group || *group != e.group) {
            if (group)
                y += rowHeight + gap;
            x = margin;
            rowHeight = 0;
            if (!e.group.empty()) {
                layout.headings.emplace_back(y + int(headingSize), e.group);
                y += headingLine;
            }
            group = &e.group;
        } else if (x > margin && x + cell.width > maxRowWidth) {
            // Only a row that already holds a cell wraps, so a cell wider than the limit does not
            // leave an empty row above it.
            x = margin;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        cell.x = x;
        cell.y = y;
        layout.cells.push_back(cell);
        x += cell.width + gap;
        rowHeight = std::max(rowHeight, cell.height);
        layout.width = std::max(layout.width, cell.x + cell.width + margin);
    }
    layout.height = y + rowHeight + margin;
    // Without entries no cell has set a width; this still gives a sheet of 24 x 24.
    layout.width = std::max(layout.width, 2 * margin);
    return layout;
}

// Lays a light ground and adds dark squares in one path, odd rows starting one square further
// right. Squares are cut at the edges: in a width of 20 the one at 16 is 4 wide.
void checker(cairo_t* cr, int x, int y, int width, int height)
{
    setColour(cr, checkerLight);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    setColour(cr, checkerDark);
    for (int cy = 0; cy < height; cy += checkerSquare)
        for (int cx = (cy / checkerSquare) % 2 * checkerSquare; cx < width; cx += 2 * checkerSquare)
            cairo_rectangle(cr, x + cx, y + cy, std::min(checkerSquare, width - cx),
                            std::min(checkerSquare, height - cy));
    cairo_fill(cr);
}

void leftText(cairo_t* cr, double x, double baseline, const std::string& text, Font font, double size)
{
    selectFont(cr, font, size);
    setColour(cr, ink);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
    // Showing text leaves a current point at its end, which would otherwise carry over into the
    // next path.
    cairo_new_path(cr);
}

}  // namespace

// Pads to four digits but does not cut longer identifiers: 0x3 gives 0003 and 0x12345 gives 12345.
std::string hexId(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", unsigned(id));
    return text;
}

std::string describe(uint32_t id, const IndexedImage& image)
{
    return "0x" + hexId(id) + "  " + std::to_string(image.width) + "x" + std::to_string(image.height) + "  " +
           std::to_string(image.bitsPerPixel) + " bpp";
}

void writeContactSheet(const std::filesystem::path& path, std::span<const SheetEntry> entries)
{
    // This one-pixel surface exists only so that there is a context to measure text with.
    SurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    ContextPtr measure(createContext(scratch.get()));
    const Layout layout = layOut(measure.get(), entries);

    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height));
    ContextPtr cr(createContext(sheet.get()));
    setColour(cr.get(), page);
    cairo_paint(cr.get());
    for (const auto& [baseline, text] : layout.headings)
        leftText(cr.get(), margin, baseline, text, Font::sansBold, headingSize);

    for (size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry& e = entries[i];
        const Cell& c = layout.cells[i];
        const int scale = scaleOf(e.image);
        const int w = e.image.width * scale, h = e.image.height * scale;
        setColour(cr.get(), frameColour);
        // A filled rectangle one pixel larger on every side; the checker then covers all but a
        // one-pixel frame.
        cairo_rectangle(cr.get(), c.x - 1, c.y - 1, w + 2, h + 2);
        cairo_fill(cr.get());
        checker(cr.get(), c.x, c.y, w, h);

        SurfacePtr picture = pictureSurface(e.image);
        // The shift, scale and source set below apply to this picture only; the labels need plain
        // sheet coordinates.
        cairo_save(cr.get());
        cairo_translate(cr.get(), c.x, c.y);
        cairo_scale(cr.get(), scale, scale);
        cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
        // Keeps enlarged pixels as sharp squares instead of blending them. The filter belongs to
        // the source pattern, so it must be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
        cairo_paint(cr.get());
        cairo_restore(cr.get());

        // Must agree with the cell height in layOut. A picture ending at y = 202 has its label's
        // baseline at 217 and its note's at 232.
        const double below = c.y + h + 4 + labelSize;
        leftText(cr.get(), c.x, below, e.label, Font::sans, labelSize);
        if (!e.note.empty())
            leftText(cr.get(), c.x, below + labelLine, e.note, Font::sans, labelSize);
    }
    cairo_surface_flush(sheet.get());
    const std::string file = path.string();
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw Error("cannot write " + file);
}

}  // namespace art
