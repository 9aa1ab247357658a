/*
 * Turns an inspected module into PNG pictures: a contact sheet of its bitmaps and, per gauge, the
 * face at rest with its mouse areas outlined. writePictures makes the folder, parses the image
 * once and passes it on with the report; the report supplies lists, sizes and names, while pixels
 * are read from the image through bitmapPicture. Both drawing routines work out the canvas size
 * before creating it, paint from back to front, then hand the surface to save. One log passes
 * through all of this, so a picture that fails adds its line and clears `all` without stopping the
 * next one.
 */
#include "pictures.h"

#include <cairo.h>

#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "at_rest.h"
#include "format.h"
#include "inspect.h"

namespace gau {

namespace {

// A Cairo surface of the picture; pure black, the see-through colour, becomes
// transparent so what lies below shows through.
cairo_surface_t* surfaceOf(const Picture& p)
{
    // The caller owns the returned surface and must destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int32_t y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t c = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
            // ARGB32 holds premultiplied colour, so a transparent pixel must be zero in every
            // channel, not just in alpha. The mask ignores the top byte: 0xFF000000 becomes 0,
            // while 0xFF000001 stays as it is.
            row[x] = (c & 0xFFFFFF) == 0 ? 0 : c;
        }
    }
    // The pixels were written behind Cairo's back; without this call it may go on using what it
    // had cached of the surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// A two-tone board behind see-through pixels. The clip cuts the last cells, so the area need not
// be a multiple of the cell size.
void checker(cairo_t* cr, double x, double y, double w, double h, double cell)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.30, 0.30, 0.32);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.22, 0.22, 0.24);
    for (int j = 0; j * cell < h; ++j) {
        // Even rows start at cell 0 and odd rows at cell 1, in steps of two. With w = 20 and cell
        // = 8, row 0 gets squares at 0 and 16, the latter cut at 20, and row 1 gets one at 8.
        for (int i = (j % 2); i * cell < w; i += 2) cairo_rectangle(cr, x + i * cell, y + j * cell, cell, cell);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// Draws in the current source colour, with y as the baseline rather than the top of the letters.
void text(cairo_t* cr, double x, double y, double size, const std::string& s, bool bold = false)
{
    art::selectFont(cr, bold ? art::Font::sansBold : art::Font::sans, size);
    cairo_move_to(cr, x, y);
    // Cairo expects UTF-8; names from the file are shown in plain ASCII.
    std::string ascii;
    // The replacement goes byte by byte, so a two-byte UTF-8 letter shows as two question marks.
    for (unsigned char c : s) ascii += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    cairo_show_text(cr, ascii.c_str());
}

// The advance, not the inked width, so trailing spaces count. Size and weight must match those of
// the later text() call, or the room reserved will not fit.
double textWidth(cairo_t* cr, double size, const std::string& s, bool bold = false)
{
    art::selectFont(cr, bold ? art::Font::sansBold : art::Font::sans, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// Written beside its place under a name of this process's own, then renamed
// over it: the picture is there whole or not at all.
void save(cairo_surface_t* s, const std::string& path, PicturesWritten& log)
{
    const std::filesystem::path place(path);
    // The temporary name lies in the same folder, so the rename stays within one file system. For
    // m-bitmaps.png and process 42 it is .m-bitmaps.png.42.part.
    const std::filesystem::path part =
        place.parent_path() / ("." + place.filename().string() + "." + std::to_string(::getpid()) + ".part");
    std::string failure;
    // A surface that could not be created carries its error into this call, which makes this the
    // one place where such a failure is noticed and reported.
    const cairo_status_t status = cairo_surface_write_to_png(s, part.c_str());
    if (status != CAIRO_STATUS_SUCCESS) failure = cairo_status_to_string(status);
    std::error_code ec;
    if (failure.empty()) {
        std::filesystem::rename(part, place, ec);
        if (ec) failure = ec.message();
    }
    if (failure.empty()) {
        log.lines.push_back("wrote " + printable(path));
        return;
    }
    // The reason is already in `failure`, so overwriting `ec` here loses nothing; a temporary file
    // that was never created does no harm.
    std::filesystem::remove(part, ec);
    log.lines.push_back("could not write " + printable(path) + ": " + failure);
    log.all = false;
}

void contactSheet(const ModuleReport& report, const PeImage& pe, const std::string& path, PicturesWritten& log)
{
    constexpr double cell = 240, pad = 14, caption = 34, title = 40;
    // Cairo draws at most 32767 pixels a side: a damaged resource tree with
    // thousands of bitmaps gets the first ones and a line saying so.
    constexpr size_t most = 64;
    const size_t shown = std::min(report.bitmaps.size(), most);
    // At least one cell, so a module without bitmaps still gets a sheet with a message, and the
    // column count used as a divisor below is never zero.
    const size_t count = std::max<size_t>(shown, 1);
    const int columns = static_cast<int>(std::min<size_t>(count, 4));
    // Rounded up: 9 bitmaps make 4 columns and (9 + 3) / 4 = 3 rows, a sheet of 1030 x 918. The
    // full 64 make 16 rows and a height of 4662, well inside Cairo's limit.
    const int rows = static_cast<int>((count + columns - 1) / columns);
    const int width = static_cast<int>(columns * (cell + pad) + pad);
    const int height = static_cast<int>(title + rows * (cell + caption + pad) + pad);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    text(cr, pad, 26, 16, std::filesystem::path(report.file).filename().string() + ": " +
                              std::to_string(report.bitmaps.size()) + " bitmaps" +
                              (shown < report.bitmaps.size() ? ", the first " + std::to_string(shown) + " shown" : ""),
         true);
    if (report.bitmaps.empty()) {
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        text(cr, pad, title + 30, 13, "no bitmap resources");
    }
    for (size_t i = 0; i < shown; ++i) {
        const BitmapInfo& b = report.bitmaps[i];
        const double x = pad + (i % columns) * (cell + pad);
        const double y = title + (i / columns) * (cell + caption + pad);
        checker(cr, x, y, cell, cell, 8);
        std::string why;
        std::optional<Picture> picture = bitmapPicture(pe, b.id, why);
        if (picture) {
            cairo_surface_t* s = surfaceOf(*picture);
            // Small bitmaps at their own size (or twice it), large ones fitted.
            double scale = std::min(cell / picture->width, cell / picture->height);
            // Enlargement is by whole factors only, which keeps pixels even under the nearest
            // filter. 100 x 50 could grow 2.4 times and is shown at 2; 150 x 150 could grow 1.6
            // times and stays at 1; 480 x 100 shrinks to 0.5.
            scale = scale >= 2 ? std::floor(std::min(scale, 2.0)) : std::min(scale, 1.0);
            const double w = picture->width * scale, h = picture->height * scale;
            cairo_save(cr);
            cairo_translate(cr, x + (cell - w) / 2, y + (cell - h) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
        } else {
            cairo_set_source_rgb(cr, 1, 0.5, 0.4);
            // Cut short so that a long reason does not run far into the neighbouring cell.
            text(cr, x + 8, y + cell / 2, 11, why.substr(0, 40));
        }
        // The caption uses the report's figures, so it is there even when the pixels could not be
        // read.
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        text(cr, x, y + cell + 15, 13, hex(b.id), true);
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        text(cr, x, y + cell + 30, 11, std::to_string(b.width) + " x " + std::to_string(b.height) + ", " +
                                           std::to_string(b.bitsPerPixel) + " bits per pixel");
    }
    cairo_destroy(cr);
    save(sheet, path, log);
    cairo_surface_destroy(sheet);
}

// Distinct outline colours for the rows, light enough to read on dark faces.
constexpr double palette[][3] = {{1.0, 0.35, 0.25}, {0.25, 0.85, 1.0}, {1.0, 0.85, 0.2}, {0.5, 1.0, 0.4},
                                 {1.0, 0.45, 0.9},  {0.6, 0.6, 1.0},   {1.0, 0.6, 0.2}, {0.3, 1.0, 0.8}};

// hotSpots calls this twice, once to measure and once to draw; both calls need the same background
// size, or the measured width no longer matches the line.
std::string legendLine(const MouseRow& m, size_t row, int32_t bw, int32_t bh)
{
    const std::optional<Overhang> off = overhang(m, {bw, bh});
    return "row " + std::to_string(row) + ": box " + std::to_string(m.x) + ", " + std::to_string(m.y) + ", " +
           std::to_string(m.width) + " x " + std::to_string(m.height) + "; " + respondsWith(m) + "; cursor " +
           std::to_string(m.cursor) + "; flags " + hex(m.mouseFlags) +
           (off ? "; " + describeOverhang(*off, "the background") : "");
}

// The order matters: boxes set the bounds, bounds set the scale, scale and text widths set the
// canvas, and only then can anything be drawn.
void hotSpots(const ModuleReport& report, const Gauge& g, const PeImage& pe, const std::string& path,
              PicturesWritten& log)
{
    std::string why;
    std::optional<Picture> background = g.root ? bitmapPicture(pe, g.backgroundBitmap, why) : std::nullopt;
    // The decoded bitmap's size comes first, then the size the report holds, then 100 as a
    // stand-by so that boxes still have a face to be placed against.
    const int32_t bw = background ? background->width : g.backgroundSize ? g.backgroundSize->x : 100;
    const int32_t bh = background ? background->height : g.backgroundSize ? g.backgroundSize->y : 100;

    // The canvas holds the background and every box, also boxes that lie
    // off the background, where the pointer never reaches them.
    struct Spot {
        size_t row;
        // Points into g.mouseAreas, which is not changed while the spots are in use.
        const MouseRow* area;
    };
    std::vector<Spot> spots;
    int64_t left = 0, top = 0, right = bw, bottom = bh;
    for (size_t i = 0; i < g.mouseAreas.size(); ++i) {
        const MouseRow& m = g.mouseAreas[i];
        // Rows of other kinds get no box but keep their place in the numbering: if row 1 is
        // skipped, the tags read 0 and 2, matching the report.
        if (m.areaKind != 2) continue;
        spots.push_back({i, &m});
        left = std::min<int64_t>(left, m.x);
        top = std::min<int64_t>(top, m.y);
        // Widened to 64 bits before adding, since x + width from a damaged file can overflow 32
        // bits. A negative width counts as zero.
        right = std::max<int64_t>(right, int64_t{m.x} + std::max(m.width, 0));
        bottom = std::max<int64_t>(bottom, int64_t{m.y} + std::max(m.height, 0));
    }
    // Boxes from a damaged file may lie anywhere; keep the picture a sane size.
    constexpr int64_t reach = 2048;
    constexpr int32_t reach32 = 2048;
    left = std::max<int64_t>(left, -reach);
    top = std::max<int64_t>(top, -reach);
    right = std::min<int64_t>(right, reach);
    bottom = std::min<int64_t>(bottom, reach);
    const double extent = static_cast<double>(std::max(right - left, bottom - top));
    // Small gauges are enlarged so that tags and labels find room. The steps keep enlarged
    // pictures to 840 pixels a side: 120 x 4 = 480, 200 x 3 = 600, 420 x 2 = 840.
    const double scale = extent <= 120 ? 4 : extent <= 200 ? 3 : extent <= 420 ? 2 : 1;
    // So may the background's own size, when its header is damaged: it is
    // drawn as far as the boxes are.
    const double faceWidth = std::clamp(bw, 0, reach32) * scale, faceHeight = std::clamp(bh, 0, reach32) * scale;
    constexpr double margin = 16, header = 58, line = 18;
    // Three boxes need 18 x 4.5 = 81 pixels. With none, one more line is added for the message
    // that takes their place.
    const double legend = line * (static_cast<double>(spots.size()) + 1.5) + (spots.empty() ? line : 0);
    const std::string title = "\"" + g.name + "\"  " + std::filesystem::path(report.file).filename().string();
    const std::string caption = "background " + hex(g.backgroundBitmap) + " (" + std::to_string(bw) + " x " +
                                std::to_string(bh) + ") with its icons in state 0, shown " + number(scale) +
                                " times; needles, sprites and text not drawn";
    const std::string source = "mouse areas " + describeAreaSource(g.areaSource);
    double widest = 0;
    {
        // The canvas width depends on the text widths, and measuring needs a context, so a
        // one-pixel surface serves until the canvas exists. The 16 added to legend lines is their
        // indent past the colour square.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t* m = cairo_create(scratch);
        widest = std::max({textWidth(m, 15, title, true), textWidth(m, 11, caption), textWidth(m, 11, source)});
        for (const Spot& spot : spots) widest = std::max(widest, textWidth(m, 11, legendLine(*spot.area, spot.row, bw, bh)) + 16);
        cairo_destroy(m);
        cairo_surface_destroy(scratch);
    }
    const int width = static_cast<int>(std::max((right - left) * scale, widest) + 2 * margin);
    const int height = static_cast<int>((bottom - top) * scale + 2 * margin + header + legend);

    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(canvas);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    text(cr, margin, 22, 15, title, true);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    text(cr, margin, 38, 11, caption);
    text(cr, margin, 52, 11, source);

    // Where the background's corner falls on the canvas. `left` is zero or negative, so boxes
    // reaching out to the left push the face right: left = -10 at scale 4 gives ox = 56, and a box
    // at x = -10 starts at 16, exactly on the margin.
    const double ox = margin - left * scale, oy = header + margin - top * scale;
    checker(cr, ox, oy, faceWidth, faceHeight, 8);
    // The face at rest (at_rest.h), bitmap by bitmap at the picture's scale.
    cairo_save(cr);
    // Bitmaps are cut at the background's edge; the boxes drawn later are not, so an overhang
    // stands out against the bare canvas.
    cairo_rectangle(cr, ox, oy, faceWidth, faceHeight);
    cairo_clip(cr);
    for (const auto& [id, at] : stillBitmaps(g)) {
        std::string unused;
        std::optional<Picture> p = bitmapPicture(pe, id, unused);
        // A bitmap that cannot be read is passed over, leaving the layers beneath it, or the
        // checker, in view.
        if (!p) continue;
        cairo_surface_t* s = surfaceOf(*p);
        cairo_save(cr);
        cairo_translate(cr, ox + std::clamp(at.x, -reach32, reach32) * scale, oy + std::clamp(at.y, -reach32, reach32) * scale);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_set_line_width(cr, 1);
    // The half pixel centres the one-pixel line on whole pixels just outside the face, so it is
    // sharp and covers none of the face.
    cairo_rectangle(cr, ox - 0.5, oy - 0.5, faceWidth + 1, faceHeight + 1);
    cairo_stroke(cr);

    for (size_t k = 0; k < spots.size(); ++k) {
        const MouseRow& m = *spots[k].area;
        // Chosen by position among the drawn boxes, not by row number; the legend loop does the
        // same, which keeps the colours paired. A ninth box repeats the first colour.
        const double* c = palette[k % std::size(palette)];
        const double x = ox + std::clamp<int64_t>(m.x, -reach, reach) * scale;
        const double y = oy + std::clamp<int64_t>(m.y, -reach, reach) * scale;
        const double w = std::clamp(m.width, 0, int32_t{reach}) * scale, h = std::clamp(m.height, 0, int32_t{reach}) * scale;
        cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.18);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        cairo_set_line_width(cr, 2);
        // The line is 2 wide, so insetting it by 1 keeps it inside the box and its outer edge
        // marks the true bounds. Boxes under 2 pixels would give a negative size, hence the floor
        // at zero.
        cairo_rectangle(cr, x + 1, y + 1, std::max(w - 2, 0.0), std::max(h - 2, 0.0));
        cairo_stroke(cr);
        // The label: row number on a tag in the box's corner.
        const std::string tag = std::to_string(spots[k].row);
        const double tw = textWidth(cr, 12, tag, true) + 8;
        // Filled in the row's colour, still set from the outline. The 8 added to the width leaves
        // 4 pixels on either side of the number.
        cairo_rectangle(cr, x + 2, y + 2, tw, 16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        text(cr, x + 6, y + 14.5, 12, tag, true);
        const std::string label = respondsWith(m) + ", cursor " + std::to_string(m.cursor);
        // Drawn only where it fits beside the tag; the legend says the same for smaller boxes. A
        // height of 20 is the 16-pixel strip with 2 pixels above and below.
        if (w > textWidth(cr, 10, label) + tw + 10 && h >= 20) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.65);
            cairo_rectangle(cr, x + tw + 3, y + 2, textWidth(cr, 10, label) + 6, 16);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            text(cr, x + tw + 6, y + 14, 10, label);
        }
    }

    // The first legend baseline, a margin and a line below the picture. Its terms mirror those of
    // `height`, leaving 27 pixels under the last baseline, so change both together.
    double ly = header + 2 * margin + (bottom - top) * scale + line;
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    if (spots.empty()) text(cr, margin, ly, 12, "no child mouse areas: nothing on this gauge responds to the pointer");
    for (size_t k = 0; k < spots.size(); ++k) {
        const MouseRow& m = *spots[k].area;
        const double* c = palette[k % std::size(palette)];
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        cairo_rectangle(cr, margin, ly - 10, 10, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        text(cr, margin + 16, ly, 11, legendLine(m, spots[k].row, bw, bh));
        ly += line;
    }
    cairo_destroy(cr);
    save(canvas, path, log);
    cairo_surface_destroy(canvas);
}

} // namespace

// A dot is kept only after another character, so no result is hidden or climbs out of the folder:
// "../a b" becomes "_._a_b". Different texts can give the same result, which is why writePictures
// counts names.
std::string safeFileName(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || (c == '.' && !out.empty());
        out += plain ? static_cast<char>(c) : '_';
    }
    // With 96 bytes each for module and gauge, the joined name, its ending and the additions made
    // by save stay below the 255 bytes usual for a file name.
    return out.empty() ? "_" : out.substr(0, 96);
}

PicturesWritten writePictures(const ModuleReport& report, Bytes file, const std::string& folder,
                              const std::vector<std::string>& inputs)
{
    PicturesWritten log;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        log.lines.push_back("cannot create " + printable(folder) + ": " + ec.message());
        log.all = false;
        return log;
    }
    // A picture that would land on a file being inspected is not drawn.
    const auto writable = [&](const std::string& path) {
        for (const std::string& input : inputs) {
            std::error_code same;
            // Compares the files themselves rather than their spelling, so links and relative
            // paths are recognised. A picture that does not exist yet may give an error here,
            // which counts as no match.
            if (!std::filesystem::equivalent(path, input, same) || same) continue;
            log.lines.push_back("could not write " + printable(path) + ": it is " + printable(input) +
                                ", which gau-inspect reads");
            log.all = false;
            return false;
        }
        return true;
    };
    // The image keeps a view of `file` rather than a copy, so those bytes must stay alive until
    // the last picture is drawn.
    const PeImage pe = PeImage::parse(file);
    const std::string module = safeFileName(std::filesystem::path(report.file).stem().string());
    const std::string sheet = (std::filesystem::path(folder) / (module + "-bitmaps.png")).string();
    if (writable(sheet)) contactSheet(report, pe, sheet, log);
    std::map<std::string, int> used;
    for (const Gauge& g : report.gauges) {
        std::string name = module + "-" + safeFileName(g.name);
        // The count goes up before it is appended, so a second gauge named A becomes module-A-2
        // instead of replacing the first one's picture.
        if (used[name]++ > 0) name += "-" + std::to_string(used[name]);
        const std::string areas = (std::filesystem::path(folder) / (name + "-areas.png")).string();
        if (writable(areas)) hotSpots(report, g, pe, areas, log);
    }
    return log;
}

} // namespace gau
