// The driver every module's art tool runs: draw, quantise, write.
#include "art.h"
#include "indexed.h"

#include <cstdio>
#include <memory>
#include <set>

namespace art {
namespace {

constexpr int maxSide = 16384;

// A path as a resource-script string: backslashes doubled, quotes doubled.
std::string rcString(const std::string& path)
{
    // A backslash starts an escape in such a string, so a\b is written as a\\b. Line breaks are
    // refused because each entry of bitmaps.rc takes one line.
    std::string out = "\"";
    for (const char c : path) {
        if (c == '\n' || c == '\r')
            throw Error("path cannot be written into a resource script: " + path);
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\"\"";
        else
            out += c;
    }
    return out + "\"";
}

// Runs on each bitmap before any is drawn, and names the bitmap in its message.
void check(const Bitmap& b)
{
    const std::string name = "bitmap 0x" + hexId(b.id);
    if (b.width <= 0 || b.height <= 0 || b.width > maxSide || b.height > maxSide)
        throw Error(name + ": size " + std::to_string(b.width) + "x" + std::to_string(b.height) + " is out of range");
    if (b.bitsPerPixel != 4 && b.bitsPerPixel != 8)
        throw Error(name + ": bits per pixel must be 4 or 8, not " + std::to_string(b.bitsPerPixel));
    // 0 stands for the full palette. Otherwise 4 bits allow 2 to 16 colours and 8 bits 2 to 256.
    // The depth has to be checked first, as the shift depends on it.
    if (b.colours != 0 && (b.colours < 2 || b.colours > 1 << b.bitsPerPixel))
        throw Error(name + ": " + std::to_string(b.colours) + " colours do not fit " +
                    std::to_string(b.bitsPerPixel) + " bits per pixel");
}

IndexedImage render(const Bitmap& b)
{
    // Declared before the context so that it is destroyed after it.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw Error("bitmap 0x" + hexId(b.id) + ": cannot make a drawing surface");
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(createContext(surface.get()), cairo_destroy);
    // Without a draw function the surface stays fully transparent, and every pixel ends up at
    // index 0.
    if (b.draw)
        b.draw(cr.get());
    // A cairo context keeps its first error and ignores later drawing, so one check here covers
    // everything the draw function did.
    if (const cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
        throw Error("bitmap 0x" + hexId(b.id) + ": drawing failed: " + cairo_status_to_string(status));
    // A mask looks only at alpha; its `colours` setting has no effect.
    return b.mask ? thresholdMask(surface.get(), b.bitsPerPixel) : quantise(surface.get(), b.bitsPerPixel, b.colours);
}

void writeAll(const std::filesystem::path& outdir, std::span<const Bitmap> bitmaps)
{
    // A list left by an earlier run must not vouch for this one if it fails.
    std::filesystem::remove(outdir / "bitmaps.txt");
    if (bitmaps.empty())
        throw Error("no bitmaps to draw");
    // The whole table is checked before anything is drawn. Ids must be unique because they name
    // the files: a repeated one would overwrite an earlier bitmap.
    std::set<uint32_t> ids;
    for (const Bitmap& b : bitmaps) {
        check(b);
        if (!ids.insert(b.id).second)
            throw Error("bitmap 0x" + hexId(b.id) + " is listed twice");
    }
    std::filesystem::create_directories(outdir);
    // Absolute, so the paths in bitmaps.rc hold whatever directory the resource compiler is
    // started from.
    const std::filesystem::path dir = std::filesystem::absolute(outdir).lexically_normal();

    std::string rc, list;
    std::vector<SheetEntry> sheet;
    for (const Bitmap& b : bitmaps) {
        IndexedImage image = render(b);
        const std::filesystem::path file = dir / (hexId(b.id) + ".bmp");
        writeFile(file, encodeBmp(image));
        rc += "0x" + hexId(b.id) + " BITMAP " + rcString(file.string()) + "\n";
        // Id, width, height and depth, for example "0x2003 87 95 8".
        list += "0x" + hexId(b.id) + " " + std::to_string(b.width) + " " + std::to_string(b.height) + " " +
                std::to_string(b.bitsPerPixel) + "\n";
        // Moves the image away, so encoding must come before it. describe may still read it here,
        // because the members of a braced list are evaluated in order.
        sheet.push_back({.group = "", .label = describe(b.id, image), .note = b.caption, .image = std::move(image)});
    }
    writeContactSheet(dir / "contact-sheet.png", sheet);
    writeFile(dir / "bitmaps.rc", rc);
    // Last: the build takes this file as the sign that the rest is complete.
    writeFile(dir / "bitmaps.txt", list);
}

}  // namespace

// The mask flag makes render threshold the alpha instead of quantising colours.
Bitmap maskBitmap(uint32_t id, int width, int height, int bitsPerPixel, std::function<void(cairo_t*)> draw,
                  std::string caption)
{
    return {.id = id, .width = width, .height = height, .bitsPerPixel = bitsPerPixel, .draw = std::move(draw),
            .caption = std::move(caption), .mask = true};
}

// Returns 0 on success, 1 when the work failed and 2 for wrong usage, which includes an empty
// directory name. File system errors are reported like our own, since both derive from
// std::exception.
int run(int argc, char** argv, std::span<const Bitmap> bitmaps)
{
    const char* tool = argc > 0 && argv[0] ? argv[0] : "art";
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s <output directory>\n", tool);
        return 2;
    }
    try {
        writeAll(argv[1], bitmaps);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return 1;
    }
    return 0;
}

}  // namespace art
