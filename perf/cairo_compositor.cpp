/*
 * Redraws the bench's gauges with Cairo onto one surface that is kept between frames. draw()
 * clears it and passes each gauge to drawGauge, which sets up a transform per layer and paints the
 * layer's bitmap, masked texture or text. Bitmaps are converted on first use and kept in two maps
 * keyed by address, so a bitmap must stay alive and unchanged as long as the compositor uses it.
 * picture() turns the result back into a bench image.
 */
#include "cairo_compositor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "gauge_module.h"

namespace perf {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Paints `surface` with the current transform, its pixel (0, 0) at the
// user-space origin, sampled nearest-neighbour.
void paintNearest(cairo_t* cr, cairo_surface_t* surface)
{
    // The source is fixed under the transform in force now, so callers move and turn the context
    // first. The filter belongs to the pattern just created and has to be set anew each time.
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
}

} // namespace

CairoCompositor::CairoCompositor(bench::Bench& bench) : bench_(bench)
{
    // The size is taken once, here, so the bench needs its gauges and panel size beforehand. An
    // empty panel still gets one pixel.
    target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(bench.panelWidth(), 1),
                                         std::max(bench.panelHeight(), 1));
    cr_ = cairo_create(target_);
    // A context made on a failed surface carries that surface's error, so this one check covers
    // both calls.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("Cairo could not make its picture");
    // Chosen once for all text fields; drawGauge only changes the size.
    cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

CairoCompositor::~CairoCompositor()
{
    for (auto& [bitmap, surface] : surfaces_) cairo_surface_destroy(surface);
    for (auto& [bitmap, surface] : masks_) cairo_surface_destroy(surface);
    cairo_destroy(cr_);
    cairo_surface_destroy(target_);
}

// Premultiplied native-endian ARGB; the bitmap's see-through pixels are
// already transparent, every other one opaque.
cairo_surface_t* CairoCompositor::surfaceOf(const bench::Bitmap& bitmap)
{
    auto found = surfaces_.find(&bitmap);
    if (found != surfaces_.end()) return found->second;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const uint32_t p = bitmap.at(x, y);
            const uint32_t a = bench::alphaOf(p);
            // Truncates where the division is uneven: 201 at alpha 128 gives 25728 / 255 = 100.
            // Opaque pixels keep their exact colour.
            row[x] = a == 0 ? 0
                            : a << 24 | (bench::redOf(p) * a / 255) << 16 | (bench::greenOf(p) * a / 255) << 8 |
                                  bench::blueOf(p) * a / 255;
        }
    }
    cairo_surface_mark_dirty(s);
    surfaces_[&bitmap] = s;
    return s;
}

// Opaque where the window mask has the colour (1, 1, 1), clear elsewhere.
cairo_surface_t* CairoCompositor::maskOf(const bench::Bitmap& bitmap)
{
    auto found = masks_.find(&bitmap);
    if (found != masks_.end()) return found->second;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, bitmap.width, bitmap.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo pads A8 rows, so a row's start must come from the stride, not from the width.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            data[static_cast<ptrdiff_t>(y) * stride + x] = bitmap.at(x, y) == bench::maskShowsPixel ? 255 : 0;
    cairo_surface_mark_dirty(s);
    masks_[&bitmap] = s;
    return s;
}

// Two levels of save and restore: the outer holds the gauge's place, clip and scale, the inner one
// layer's own transform, source and font size.
void CairoCompositor::drawGauge(const bench::Gauge& gauge)
{
    cairo_t* cr = cr_;
    cairo_save(cr);
    cairo_translate(cr, gauge.placement().x, gauge.placement().y);
    cairo_rectangle(cr, 0, 0, gauge.width(), gauge.height());
    // Clipped in panel pixels, before the scaling, so that a needle or slider reaching past its
    // gauge does not paint over a neighbour.
    cairo_clip(cr);
    // Background pixels from here on: pixel (x, y) covers [x, x + 1) x [y, y + 1).
    cairo_scale(cr, double(gauge.width()) / gauge.bitmapWidth(), double(gauge.height()) / gauge.bitmapHeight());

    for (const bench::Layer& s : gauge.layers()) {
        const ElementHeader* e = s.element;
        cairo_save(cr);
        switch (e->kind) {
        case staticImageKind:
            cairo_translate(cr, e->position.x, e->position.y);
            paintNearest(cr, surfaceOf(*s.bitmap));
            break;
        case iconKind:
            // An icon may have no bitmap to show, and then draws nothing.
            if (s.bitmap) {
                cairo_translate(cr, e->position.x, e->position.y);
                paintNearest(cr, surfaceOf(*s.bitmap));
            }
            break;
        case needleKind:
            // The pivot pixel's centre on the position pixel's centre, turned clockwise.
            cairo_translate(cr, e->position.x + 0.5, e->position.y + 0.5);
            // Transforms apply to the bitmap in reverse order of the calls: pivot to the origin,
            // turn, then move into place. With offset (5, 20) and position (50, 50), the point
            // (5.5, 20.5) lands on (50.5, 50.5) at every angle. Positive angles turn clockwise
            // because y points down.
            cairo_rotate(cr, radians(s.shown[0]));
            cairo_translate(cr, -(e->offset.x + 0.5), -(e->offset.y + 0.5));
            paintNearest(cr, surfaceOf(*s.bitmap));
            break;
        case sliderKind:
            // The two shown values shift the bitmap from its position, in background pixels.
            cairo_translate(cr, e->position.x + s.shown[0], e->position.y + s.shown[1]);
            paintNearest(cr, surfaceOf(*s.bitmap));
            break;
        case spriteKind: {
            const Sprite* sprite = elementAs<Sprite>(s.element);
            const bench::Bitmap& texture = *s.bitmap;
            // The texture's centre pixel on offset + displacement, scaled, turned counter-clockwise.
            cairo_matrix_t m;
            // Built as texture to background, with the last call applied to the texture first. The
            // integer halves pick a whole centre pixel: widths 4 and 5 both give pixel 2, centre
            // 2.5.
            cairo_matrix_init_translate(&m, e->offset.x + s.shown[0] + 0.5, e->offset.y + s.shown[1] + 0.5);
            cairo_matrix_rotate(&m, -radians(s.shown[2]));
            cairo_matrix_scale(&m, sprite->textureScale.x, sprite->textureScale.y);
            cairo_matrix_translate(&m, -(texture.width / 2 + 0.5), -(texture.height / 2 + 0.5));
            // A pattern's matrix leads from user space to the pattern, the opposite of what was
            // built above.
            cairo_matrix_invert(&m);
            cairo_pattern_t* source = cairo_pattern_create_for_surface(surfaceOf(texture));
            cairo_pattern_set_matrix(source, &m);
            cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
            cairo_matrix_t at;
            // Also user space to pattern, hence the minus signs: with position (30, 40), the point
            // (30, 40) reads mask pixel (0, 0).
            cairo_matrix_init_translate(&at, -e->position.x, -e->position.y);
            cairo_pattern_t* mask = cairo_pattern_create_for_surface(maskOf(*s.mask));
            cairo_pattern_set_matrix(mask, &at);
            cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
            cairo_set_source(cr, source);
            // Outside its surface the mask is transparent, so the texture shows only within the
            // window.
            cairo_mask(cr, mask);
            // Gives up only the references held here; the context keeps its own to the source
            // until it is replaced or restored.
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(source);
            break;
        }
        case stringKind: {
            const StringElement* t = elementAs<StringElement>(s.element);
            char text[64] = {};
            // At most 63 characters are copied. copy() adds no terminator; the zeroed buffer
            // provides it.
            s.text.copy(text, sizeof text - 1);
            const uint32_t c = t->textColor; // 0x00BBGGRR
            // Red is in the low byte: 0x000080FF gives red 255, green 128, blue 0.
            cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0);
            cairo_set_font_size(cr, t->textSize.height * 0.85);
            cairo_text_extents_t te;
            cairo_font_extents_t fe;
            cairo_text_extents(cr, text, &te);
            cairo_font_extents(cr, &fe);
            // Centres the text by its advance, and vertically by the font's metrics rather than
            // the ink, so the baseline does not jump as digits change. A height of 20 with ascent
            // 16 and descent 4 puts the baseline at 16.
            cairo_move_to(cr, e->position.x + (t->textSize.width - te.x_advance) / 2,
                          e->position.y + (t->textSize.height + fe.ascent - fe.descent) / 2);
            cairo_show_text(cr, text);
            break;
        }
        default: break;
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void CairoCompositor::draw()
{
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    // Back to normal blending; under CLEAR every layer would erase instead of paint.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    for (const auto& gauge : bench_.gauges()) drawGauge(*gauge);
    // Completes pending drawing, so that it falls within this frame.
    cairo_surface_flush(target_);
}

bench::Image CairoCompositor::picture()
{
    cairo_surface_flush(target_);
    const int w = cairo_image_surface_get_width(target_), h = cairo_image_surface_get_height(target_);
    const unsigned char* data = cairo_image_surface_get_data(target_);
    const int stride = cairo_image_surface_get_stride(target_);
    bench::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            // Undoes the premultiplication, rounding to nearest; alpha 0 is handled apart to avoid
            // dividing by zero. What premultiplying rounded off stays lost: 200 at alpha 128 is
            // stored as 100 and comes back as 199.
            auto channel = [&](int shift) { return a == 0 ? 0u : ((p >> shift & 0xFF) * 255 + a / 2) / a; };
            image.at(x, y) = bench::rgba(channel(16), channel(8), channel(0), a);
        }
    }
    return image;
}

} // namespace perf
