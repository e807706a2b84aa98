// Drawing helpers shared by every picture of the art generator: colours, an owned cairo canvas
// that saves itself as PNG, paths (rounded boxes, stars, hearts), gradients, blurred shadows and
// outlined text. Nothing here is random; the same calls always give the same pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace artgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB to a colour.
Rgba hex(uint32_t rgb, double alpha = 1.0);
Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba lighten(const Rgba& c, double t);
Rgba darken(const Rgba& c, double t);
Rgba withAlpha(const Rgba& c, double alpha);

// An ARGB picture with its drawing context. Coordinates are pixels, y down.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture to dir/name, creating folders on the way. False (with a message on
    // standard error) when the file cannot be written.
    bool save(const std::string& dir, const std::string& name) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Paths and sources. Each function begins a new sub-path; none fills or strokes.
void setColor(cairo_t* cr, const Rgba& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0.0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

using Stops = std::initializer_list<std::pair<double, Rgba>>;
// Sets the context's source to a new gradient (the context keeps it alive).
void linearSource(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops);
void radialSource(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                  Stops stops);

// Paints what `shape` fills, blurred by `radius` pixels and moved by (dx, dy) device pixels, in
// colour c. `shape` draws onto a separate context with the same transform; only its alpha counts,
// and only the area it inks is blurred.
void softShadow(cairo_t* cr, double radius, double dx, double dy, const Rgba& c,
                const std::function<void(cairo_t*)>& shape);

// Blurs an A8 or ARGB32 surface in place with three box passes (close to a Gaussian).
void blurSurface(cairo_surface_t* surface, int radius);

// Text in DejaVu Sans; (x, y) is the centre of the text's ink box.
struct TextStyle {
    double size = 40;
    bool bold = true;
    Rgba fill = hex(0xffffff);
    Rgba outline = hex(0x000000, 0.0);
    double outlineWidth = 0;
    bool serif = false;
};
void centeredText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& s);
// The width of the text's ink box in the style's size.
double textWidth(cairo_t* cr, const std::string& text, const TextStyle& s);

// A small deterministic generator for scattered details (speckles, spray), the same on every
// machine: the standard distributions differ between library versions.
class Random {
  public:
    explicit Random(uint32_t seed) : state_((seed * 2654435761u) ^ 0x9e3779b9u) {
        if (state_ == 0) state_ = 1;
    }
    uint32_t next();
    // In [0, 1).
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

  private:
    uint32_t state_;
};

constexpr double kPi = 3.14159265358979323846;

}  // namespace artgen
