/*
 * Implements colour arithmetic, a PNG-backed canvas and drawing helpers that work on a cairo
 * context passed in by the caller. Paths and sources gather in that context until the caller fills
 * or strokes, so a source set here stays in force after the call. softShadow joins several parts:
 * it records a shape, renders it as an alpha mask, has blurSurface smooth the mask with boxPass,
 * and paints the result in one colour.
 */
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace artgen {

// Each byte is divided by 255, so 0x80 becomes about 0.502. Bits above the lower 24 are ignored,
// and alpha is passed on unchanged.
Rgba hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// t = 0 gives a and t = 1 gives b. t is not clamped, so values outside that range extrapolate, and
// alpha is mixed along with the colour.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The white end takes c's own alpha, so mixing leaves transparency as it was.
Rgba lighten(const Rgba& c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Rgba darken(const Rgba& c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Rgba withAlpha(const Rgba& c, double alpha) {
    return {c.r, c.g, c.b, alpha};
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // surface_ is declared before cr_ in the class, so it is already built when cairo_create uses
    // it. Keep that order.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::save(const std::string& dir, const std::string& name) const {
    // name may itself hold a folder, as in "map/levelpot.png", which is why the parent of the
    // joined path is created below.
    std::filesystem::path path = std::filesystem::path(dir) / name;
    std::error_code ec;
    // The error code overload does not throw. A folder that could not be made shows up as a failed
    // write below.
    std::filesystem::create_directories(path.parent_path(), ec);
    cairo_surface_flush(surface_);
    cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // A radius above half the shorter side would make the corner arcs overlap: a box 10 high asked
    // for radius 8 gets 5.
    radius = std::min(radius, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    // cairo_arc draws a line from the current point to the start of the arc, so the four corners,
    // taken clockwise from the top right, also produce the straight sides.
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first outer tip straight up, since y points down.
        // With 5 points there are 10 corners, 36 degrees apart.
        double angle = rotation - kPi / 2 + i * kPi / points;
        double radius = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double size) {
    // size is the heart's width; the point sits at cy + 0.5 size.
    double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s);
    // Two curves climb the left side to the notch at cy - 0.45 s, and the next two mirror them
    // down the right. Change both halves together to keep the heart symmetric.
    cairo_curve_to(cr, cx - 0.2 * s, cy + 0.75 * s, cx - 1.0 * s, cy + 0.25 * s, cx - 1.0 * s,
                   cy - 0.25 * s);
    cairo_curve_to(cr, cx - 1.0 * s, cy - 0.8 * s, cx - 0.25 * s, cy - 0.95 * s, cx, cy - 0.45 * s);
    cairo_curve_to(cr, cx + 0.25 * s, cy - 0.95 * s, cx + 1.0 * s, cy - 0.8 * s, cx + 1.0 * s,
                   cy - 0.25 * s);
    cairo_curve_to(cr, cx + 1.0 * s, cy + 0.25 * s, cx + 0.2 * s, cy + 0.75 * s, cx, cy + s);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale cannot be inverted and would put the context into an error state. Here no path
    // is added at all.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The path is kept when the transform is restored, so a later stroke has an even width instead
    // of one stretched by rx and ry.
    cairo_restore(cr);
}

static void addStops(cairo_pattern_t* p, Stops stops) {
    for (const auto& [offset, c] : stops)
        cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

void linearSource(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    // The context takes its own reference, so the destroy below drops just ours. The gradient is
    // fixed to the transform in force here; later transforms do not move it.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void radialSource(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                  Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// One box pass over `count` values spaced `step` apart in src, written packed into dst.
static void boxPass(const uint8_t* src, int step, uint8_t* dst, int count, int radius) {
    // The sum slides along instead of being rebuilt, so the cost does not grow with radius.
    // Positions past an end reuse the end value. With radius 1, the values 0 0 90 0 0 become 0 30
    // 30 30 0. dst must not overlap src, because values leaving the window are read after their
    // place in dst is written.
    int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += src[std::clamp(i, 0, count - 1) * step];
    for (int i = 0; i < count; ++i) {
        dst[i] = static_cast<uint8_t>(sum / window);
        int out = std::clamp(i - radius, 0, count - 1);
        int in = std::clamp(i + radius + 1, 0, count - 1);
        sum += src[in * step] - src[out * step];
    }
}

void blurSurface(cairo_surface_t* surface, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Bytes are averaged channel by channel. That suits ARGB32 because cairo stores colour
    // premultiplied by alpha, so transparent pixels add no colour of their own.
    int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
    uint8_t* data = cairo_image_surface_get_data(surface);
    int r = std::max(1, radius / 2);  // three passes of r spread about as far as one of 2 r
    std::vector<uint8_t> line(std::max(w, h));
    for (int c = 0; c < channels; ++c) {
        for (int pass = 0; pass < 3; ++pass) {
            for (int y = 0; y < h; ++y) {
                uint8_t* row = data + y * stride + c;
                boxPass(row, channels, line.data(), w, r);
                for (int x = 0; x < w; ++x) row[x * channels] = line[x];
            }
            for (int x = 0; x < w; ++x) {
                uint8_t* col = data + x * channels + c;
                boxPass(col, stride, line.data(), h, r);
                for (int y = 0; y < h; ++y) col[y * stride] = line[y];
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

void softShadow(cairo_t* cr, double radius, double dx, double dy, const Rgba& c,
                const std::function<void(cairo_t*)>& shape) {
    cairo_surface_t* record = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* m = cairo_create(record);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // With the same transform, the recorded ink lies at the device pixels where the shape would
    // appear on cr.
    cairo_set_matrix(m, &matrix);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    shape(m);
    cairo_destroy(m);
    double x0, y0, w, h;
    cairo_recording_surface_ink_extents(record, &x0, &y0, &w, &h);
    if (w > 0 && h > 0) {
        // Room for the blur to spread: for radius 6 the box radius is 3, three passes reach 9
        // pixels, and the pad is 14.
        int pad = static_cast<int>(2 * radius) + 2;
        int ix = static_cast<int>(std::floor(x0)) - pad,
            iy = static_cast<int>(std::floor(y0)) - pad;
        // The extra pixel covers the fraction lost by floor: ink from 10.7 to 15.7 is 5 wide but
        // touches 6 pixels.
        int iw = static_cast<int>(std::ceil(w)) + 2 * pad + 1;
        int ih = static_cast<int>(std::ceil(h)) + 2 * pad + 1;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, iw, ih);
        cairo_t* mc = cairo_create(mask);
        cairo_set_source_surface(mc, record, -ix, -iy);
        cairo_paint(mc);
        cairo_destroy(mc);
        // The fraction of radius is dropped, and below 1 the mask stays sharp.
        blurSurface(mask, static_cast<int>(radius));
        cairo_save(cr);
        // The mask is already in device pixels, so the caller's transform must not be applied a
        // second time.
        cairo_identity_matrix(cr);
        setColor(cr, c);
        cairo_mask_surface(cr, mask, ix + dx, iy + dy);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }
    cairo_surface_destroy(record);
}

static void selectFace(cairo_t* cr, const TextStyle& s) {
    cairo_select_font_face(cr, s.serif ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           s.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, s.size);
}

double textWidth(cairo_t* cr, const std::string& text, const TextStyle& s) {
    cairo_save(cr);
    selectFace(cr, s);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    return e.width;
}

void centeredText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& s) {
    cairo_save(cr);
    selectFace(cr, s);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_new_path(cr);
    // The bearings lead from the text origin to the ink box. With width 60, x_bearing 2 and x =
    // 100, the origin is 68 and the ink runs from 70 to 130.
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (s.outlineWidth > 0) {
        setColor(cr, s.outline);
        // The stroke is centred on the edge and the fill then covers its inner half, so doubling
        // leaves outlineWidth showing outside an opaque fill.
        cairo_set_line_width(cr, s.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, s.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Zero would map to itself for ever. The constructor excludes it, and no step turns a nonzero
// state into zero.
uint32_t Random::next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

}  // namespace artgen
