/*
 * Paints the bubble pictures with cairo, one square PNG per bubble code. addBubbleJobs queues a
 * job for each code; when it runs, the job opens a canvas, lets paintBubble choose the painter for
 * the code and saves the result. The painters build a bubble in layers from back to front,
 * commonly a shaded ball, its mark, the gloss and a rim. Sizes are fractions of the radius, so the
 * pictures scale with it. In cairo y grows downward and angles turn clockwise on screen, so a
 * negative y offset means up.
 */
#include "tools/artgen/Bubbles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/artgen/Jobs.h"

namespace artgen {

namespace {

// A new symbol also needs its own case in fillSymbol, which has no default and would draw nothing
// for it.
enum class Symbol { Heart, Drop, Star, Leaf, Moon, Sun, Diamond, Flower, Square, Triangle };

// One row per colour code. The table is read at code - 1, so the order of its rows fixes which
// code gets which look.
struct ColourStyle {
    uint32_t base;
    Symbol symbol;
    bool darkSymbol;  // a dark mark reads better than a light one on this colour
};

// Colour 1 to 3 are the first a level uses, so they differ most in hue and in lightness.
const ColourStyle kColours[kColourCount] = {
    {0xe8372f, Symbol::Heart, false},    // 1 tomato red
    {0x1f6fe0, Symbol::Drop, false},     // 2 blue
    {0xffcf26, Symbol::Star, true},      // 3 yellow
    {0x3fa33a, Symbol::Leaf, false},     // 4 green
    {0x8a3fb8, Symbol::Moon, false},     // 5 purple
    {0xff8a00, Symbol::Sun, false},      // 6 orange
    {0x2cc9d9, Symbol::Diamond, true},   // 7 cyan
    {0xf25f9c, Symbol::Flower, false},   // 8 pink
    {0x8b5a36, Symbol::Square, false},   // 9 cinnamon brown
    {0xe9edf2, Symbol::Triangle, true},  // 10 pearl white
};

// Fills the symbol's shape, centred on the origin, about 2 s across, with the current source.
void fillSymbol(cairo_t* cr, Symbol symbol, double s) {
    // Leaf, Moon and Flower cut holes with DEST_OUT, which erases whatever is on the target
    // already, so call this on a group of its own as paintSymbol does. Line width, join and cap
    // are changed without being put back; popping the group undoes that.
    switch (symbol) {
        case Symbol::Heart:
            heartPath(cr, 0, 0.05 * s, 2.0 * s);
            cairo_fill(cr);
            break;
        case Symbol::Drop:
            cairo_move_to(cr, 0, -1.05 * s);
            cairo_curve_to(cr, 0.2 * s, -0.6 * s, 0.7 * s, -0.15 * s, 0.7 * s, 0.3 * s);
            // The arc from 0 to pi runs through the bottom, from the right side to the left, and
            // the next curve climbs back to the tip.
            cairo_arc(cr, 0, 0.3 * s, 0.7 * s, 0, kPi);
            cairo_curve_to(cr, -0.7 * s, -0.15 * s, -0.2 * s, -0.6 * s, 0, -1.05 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Symbol::Star:
            starPath(cr, 0, 0.05 * s, 1.05 * s, 0.45 * s, 5);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, 0.12 * s);
            // The fill keeps the path so that the stroke can go over the same outline. Its round
            // joins soften the points and add 0.06 s all round.
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
        case Symbol::Leaf:
            cairo_save(cr);
            // A clockwise turn by 45 degrees points the upper tip to the upper right.
            cairo_rotate(cr, kPi / 4);
            cairo_move_to(cr, 0, -1.05 * s);
            cairo_curve_to(cr, 0.85 * s, -0.5 * s, 0.85 * s, 0.5 * s, 0, 1.05 * s);
            cairo_curve_to(cr, -0.85 * s, 0.5 * s, -0.85 * s, -0.5 * s, 0, -1.05 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
            // the vein is cut out of the leaf
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            cairo_set_line_width(cr, 0.13 * s);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, 0, -0.6 * s);
            cairo_line_to(cr, 0, 0.75 * s);
            cairo_stroke(cr);
            // Puts the normal operator back along with the rotation; otherwise later drawing into
            // the group would erase too.
            cairo_restore(cr);
            break;
        case Symbol::Moon:
            cairo_arc(cr, 0, 0, 1.0 * s, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            // The circle that is cut away sits up and to the right and reaches past the moon's
            // edge there, which leaves a crescent that is thickest at the lower left.
            cairo_arc(cr, 0.5 * s, -0.35 * s, 0.82 * s, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case Symbol::Sun:
            cairo_arc(cr, 0, 0, 0.5 * s, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_set_line_width(cr, 0.2 * s);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Eight rays, 45 degrees apart, are collected in one path and stroked together. With
            // its round cap a ray starts at 0.72 - 0.1 = 0.62 s, which leaves a gap to the disc of
            // radius 0.5 s.
            for (int i = 0; i < 8; ++i) {
                double a = i * kPi / 4;
                cairo_move_to(cr, 0.72 * s * std::cos(a), 0.72 * s * std::sin(a));
                cairo_line_to(cr, 1.05 * s * std::cos(a), 1.05 * s * std::sin(a));
            }
            cairo_stroke(cr);
            break;
        case Symbol::Diamond:
            cairo_move_to(cr, 0, -1.1 * s);
            cairo_line_to(cr, 0.75 * s, 0);
            cairo_line_to(cr, 0, 1.1 * s);
            cairo_line_to(cr, -0.75 * s, 0);
            cairo_close_path(cr);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, 0.15 * s);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
        case Symbol::Flower:
            for (int i = 0; i < 5; ++i) {
                double a = -kPi / 2 + i * 2 * kPi / 5;
                // Without a new sub-path cairo would join the petals with straight lines.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0.58 * s * std::cos(a), 0.58 * s * std::sin(a), 0.42 * s, 0, 2 * kPi);
            }
            // Neighbouring petals overlap, their centres being about 0.68 s apart with a radius of
            // 0.42 s. The even-odd rule would leave holes in the overlaps.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            // The petals end 0.16 s from the middle, so a hole of 0.22 s cuts into them and gives
            // a clean round centre.
            cairo_arc(cr, 0, 0, 0.22 * s, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case Symbol::Square:
            roundedRect(cr, -0.8 * s, -0.8 * s, 1.6 * s, 1.6 * s, 0.32 * s);
            cairo_fill(cr);
            break;
        case Symbol::Triangle:
            cairo_move_to(cr, 0, -0.95 * s);
            cairo_line_to(cr, 0.95 * s, 0.7 * s);
            cairo_line_to(cr, -0.95 * s, 0.7 * s);
            cairo_close_path(cr);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, 0.25 * s);
            cairo_fill_preserve(cr);
            cairo_stroke(cr);
            break;
    }
}

// The symbol pressed into the bubble: an edge of contrast, then the mark itself just off it.
void paintSymbol(cairo_t* cr, double cx, double cy, double r, const ColourStyle& style) {
    // The symbol is about 2 s across, so it takes up some 0.8 of the radius, well inside the ball.
    double s = 0.4 * r;
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 0.04 * r);
    // drawn in a group: some symbols cut holes into themselves
    cairo_push_group(cr);
    // The colour is of no matter, since cairo_mask uses just the group's alpha; it has to be
    // opaque so that the mask is at full strength.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    fillSymbol(cr, style.symbol, s);
    // The popped pattern belongs to the caller and is drawn through twice, so it is destroyed at
    // the very end.
    cairo_pattern_t* shape = cairo_pop_group(cr);

    Rgba base = hex(style.base);
    Rgba mark = style.darkSymbol ? darken(base, 0.6) : lighten(base, 0.9);
    Rgba edge = style.darkSymbol ? withAlpha(lighten(base, 0.75), 0.8) : hex(0x000000, 0.32);
    setColor(cr, edge);
    cairo_mask(cr, shape);
    // The shape moves with the translation. A dark mark goes down and leaves its light edge
    // showing above; a light mark goes up and leaves a dark edge below.
    cairo_translate(cr, 0, style.darkSymbol ? 0.035 * r : -0.045 * r);
    setColor(cr, withAlpha(mark, 0.93));
    cairo_mask(cr, shape);
    cairo_restore(cr);
    cairo_pattern_destroy(shape);
}

// Clips can only be narrowed, so the caller must save before this and restore after it. A path
// left over from earlier drawing would become part of the clip, hence the new path first.
void clipToBall(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
}

void paintBall(cairo_t* cr, double cx, double cy, double r, const Rgba& base) {
    // The inner circle lies up and to the left, so the light seems to come from there. The outer
    // one is a little larger than the ball, which puts the darkest stop just outside its edge.
    radialSource(cr, cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, 1.02 * r,
                 {{0.0, lighten(base, 0.55)},
                  {0.45, lighten(base, 0.12)},
                  {0.8, base},
                  {1.0, darken(base, 0.35)}});
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
}

void paintRim(cairo_t* cr, double cx, double cy, double r, const Rgba& base) {
    cairo_set_line_width(cr, 0.045 * r);
    setColor(cr, withAlpha(darken(base, 0.55), 0.7));
    // The stroke covers 0.9525 r to 0.9975 r, so it stays inside the ball.
    cairo_arc(cr, cx, cy, r - 0.025 * r, 0, 2 * kPi);
    cairo_stroke(cr);
}

// The code must be from 1 to kColourCount, which paintBubble checks before calling. The gloss goes
// over the symbol to make it look as if it were under the glass, and the rim comes last to cover
// the edges.
void paintColour(cairo_t* cr, double cx, double cy, double r, int code) {
    const ColourStyle& style = kColours[code - 1];
    Rgba base = hex(style.base);
    paintBall(cr, cx, cy, r, base);
    paintSymbol(cr, cx, cy, r, style);
    paintGloss(cr, cx, cy, r);
    paintRim(cr, cx, cy, r, base);
}

Rgba hue(double h) {
    // h in [0, 1): a bright, slightly warm rainbow
    double r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
    // The raw values go from -2 to 2, and clamping gives the flat stretches between the ramps. For
    // h = 0 they are 2, 0 and -2, which is pure red; for h = 1/3 they are 0, 2 and 0, which is
    // green.
    auto clamp = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    return lighten({clamp(r), clamp(g), clamp(b), 1}, 0.12);
}

void paintRainbow(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    clipToBall(cr, cx, cy, r);
    const int wedges = 72;
    for (int i = 0; i < wedges; ++i) {
        // A step is 5 degrees, but a wedge is 7.5 wide, so the next one paints over its last third
        // and no seams show between them. The quarter turn taken off starts the red at the top.
        double a0 = 2 * kPi * i / wedges - kPi / 2, a1 = 2 * kPi * (i + 1.5) / wedges - kPi / 2;
        setColor(cr, hue(static_cast<double>(i) / wedges));
        cairo_move_to(cr, cx, cy);
        // The wedges reach past the ball, so the clip alone forms the edge.
        cairo_arc(cr, cx, cy, r * 1.1, a0, a1);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // a white heart of light softens the centre
    radialSource(
        cr, cx, cy, 0, cx, cy, 0.75 * r,
        {{0.0, hex(0xffffff, 0.95)}, {0.35, hex(0xffffff, 0.55)}, {1.0, hex(0xffffff, 0)}});
    // cairo_paint fills the whole clip, so this must come before the restore.
    cairo_paint(cr);
    cairo_restore(cr);
    setColor(cr, hex(0xffffff));
    starPath(cr, cx, cy, 0.34 * r, 0.1 * r, 4);
    cairo_fill(cr);
    setColor(cr, hex(0xffffff, 0.85));
    starPath(cr, cx + 0.42 * r, cy + 0.32 * r, 0.14 * r, 0.045 * r, 4);
    cairo_fill(cr);
    paintGloss(cr, cx, cy, r);
    paintRim(cr, cx, cy, r, hex(0x6a4aa8));
}

void paintBomb(cairo_t* cr, double cx, double cy, double r) {
    Rgba body = hex(0x30343f);
    // The body is smaller and set down and to the left, from cx - 0.9 r to cx + 0.7 r, which
    // leaves the upper right free for the fuse.
    double br = 0.8 * r, by = cy + 0.16 * r, bx = cx - 0.1 * r;
    // fuse cap and fuse, behind the ball
    double capX = bx + 0.62 * br, capY = by - 0.62 * br;
    cairo_save(cr);
    cairo_translate(cr, capX, capY);
    cairo_rotate(cr, kPi / 4);
    linearSource(cr, -0.2 * r, 0, 0.2 * r, 0,
                 {{0, hex(0x5b6170)}, {0.5, hex(0xa5acbb)}, {1, hex(0x3b404b)}});
    roundedRect(cr, -0.19 * r, -0.26 * r, 0.38 * r, 0.34 * r, 0.06 * r);
    cairo_fill(cr);
    cairo_restore(cr);
    // The spark around this point has a radius of 0.26 r and so reaches 0.96 r above the centre,
    // just inside the picture.
    double sx = cx + 0.66 * r, sy = cy - 0.7 * r;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.08 * r);
    setColor(cr, hex(0xc9a36a));
    cairo_move_to(cr, capX + 0.12 * r, capY - 0.12 * r);
    cairo_curve_to(cr, capX + 0.2 * r, capY - 0.32 * r, sx - 0.2 * r, sy + 0.05 * r, sx, sy);
    cairo_stroke(cr);
    // The ball is painted after the cap and fuse so that it hides the cap's lower end.
    paintBall(cr, bx, by, br, body);
    // a red band tells the bomb from a dark colour at a glance
    cairo_save(cr);
    clipToBall(cr, bx, by, br);
    cairo_set_line_width(cr, 0.14 * r);
    setColor(cr, hex(0xe53b2f, 0.9));
    // The ellipse is wider than the ball, so the clip cuts off its ends and the band seems to run
    // round the body.
    ellipsePath(cr, bx, by + 0.2 * br, 1.05 * br, 0.45 * br);
    cairo_stroke(cr);
    cairo_restore(cr);
    paintGloss(cr, bx, by, br, 1.2);
    paintRim(cr, bx, by, br, body);
    // spark at the end of the fuse
    radialSource(cr, sx, sy, 0, sx, sy, 0.26 * r,
                 {{0, hex(0xfff6b0, 1)}, {0.4, hex(0xffb020, 0.8)}, {1, hex(0xff6000, 0)}});
    cairo_arc(cr, sx, sy, 0.26 * r, 0, 2 * kPi);
    cairo_fill(cr);
    setColor(cr, hex(0xfffbe0));
    starPath(cr, sx, sy, 0.2 * r, 0.05 * r, 4, kPi / 8);
    cairo_fill(cr);
}

// Adds the outline without painting it, so that the glow and the bolt in paintElectric share one
// shape. It is 2 s high.
void boltPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + 0.15 * s, cy - 1.0 * s);
    cairo_line_to(cr, cx - 0.55 * s, cy + 0.12 * s);
    cairo_line_to(cr, cx - 0.02 * s, cy + 0.12 * s);
    cairo_line_to(cr, cx - 0.2 * s, cy + 1.0 * s);
    cairo_line_to(cr, cx + 0.58 * s, cy - 0.2 * s);
    cairo_line_to(cr, cx + 0.05 * s, cy - 0.2 * s);
    cairo_close_path(cr);
}

void paintElectric(cairo_t* cr, double cx, double cy, double r) {
    Rgba base = hex(0x3a2a9a);
    paintBall(cr, cx, cy, r, base);
    cairo_save(cr);
    clipToBall(cr, cx, cy, r);
    // arcs of charge inside the glass
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.05 * r);
    setColor(cr, hex(0x7ff3ff, 0.55));
    // The arcs begin 120 degrees apart and are 0.9 radians long, so there are gaps between them.
    // The new sub-path keeps them from being joined.
    for (int i = 0; i < 3; ++i) {
        double a = i * 2 * kPi / 3 + 0.4;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 0.78 * r, a, a + 0.9);
    }
    cairo_stroke(cr);
    radialSource(cr, cx, cy, 0.4 * r, cx, cy, r,
                 {{0, hex(0x60e8ff, 0)}, {0.75, hex(0x60e8ff, 0.1)}, {1, hex(0x9ff6ff, 0.55)}});
    cairo_paint(cr);
    cairo_restore(cr);
    // the bolt, with a glow
    softShadow(cr, 0.16 * r, 0, 0, hex(0xfff27a, 0.9), [&](cairo_t* m) {
        // The shape goes into the context passed in, not into cr, so the path has to be built
        // again on cr for the bolt itself.
        boltPath(m, cx, cy, 0.62 * r);
        cairo_fill(m);
    });
    boltPath(cr, cx, cy, 0.62 * r);
    linearSource(cr, cx, cy - 0.6 * r, cx, cy + 0.6 * r,
                 {{0, hex(0xfffbd0)}, {0.5, hex(0xffe23a)}, {1, hex(0xffa800)}});
    // The path is kept for the outline stroked over it below.
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.04 * r);
    setColor(cr, hex(0xb86a00));
    cairo_stroke(cr);
    paintGloss(cr, cx, cy, r, 0.8);
    cairo_set_line_width(cr, 0.05 * r);
    setColor(cr, hex(0x8ff0ff, 0.85));
    // This bright ring takes the place of the dark one from paintRim.
    cairo_arc(cr, cx, cy, r - 0.03 * r, 0, 2 * kPi);
    cairo_stroke(cr);
}

void paintFruitBubble(cairo_t* cr, double cx, double cy, double r, int code) {
    // pale glass with the fruit inside, a golden rim marks it as worth more
    radialSource(cr, cx - 0.3 * r, cy - 0.35 * r, 0.05 * r, cx, cy, r,
                 {{0, hex(0xfffdf5)}, {0.7, hex(0xfff1d2)}, {1, hex(0xf2cf8a)}});
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_save(cr);
    // The fruit is clipped at 0.98 r. The golden rim drawn later covers 0.93 r to r and so hides
    // the cut.
    clipToBall(cr, cx, cy, r * 0.98);
    paintFruit(cr, cx, cy + 0.03 * r, r * 0.92, code);
    cairo_restore(cr);
    paintGloss(cr, cx, cy, r, 0.6);
    cairo_set_line_width(cr, 0.07 * r);
    linearSource(cr, cx, cy - r, cx, cy + r,
                 {{0, hex(0xffe9a0)}, {0.5, hex(0xe7a93a)}, {1, hex(0xa86a1a)}});
    cairo_arc(cr, cx, cy, r - 0.035 * r, 0, 2 * kPi);
    cairo_stroke(cr);
}

bool drawBubbleFile(const std::string& dir, int code) {
    Canvas canvas(kBubbleSize, kBubbleSize);
    double c = kBubbleSize / 2.0;
    // The radius stops 0.8 pixels short of the border, which leaves room for the smoothed edge.
    paintBubble(canvas.cr(), c, c, c - 0.8, code);
    return canvas.save(dir, std::to_string(code) + ".png");
}

}  // namespace

// Codes outside the colour table, the special bubbles and fruits among them, get a neutral grey.
Rgba bubbleColour(int code) {
    if (code < 1 || code > kColourCount) return hex(0x888888);
    return hex(kColours[code - 1].base);
}

// A strength above 1 deepens the shade and the bounced light, but the highlights are held at their
// value for 1. The bomb's 1.2 raises the darkest shade from 0.38 to about 0.46.
void paintGloss(cairo_t* cr, double cx, double cy, double r, double strength) {
    cairo_save(cr);
    clipToBall(cr, cx, cy, r);
    // shade toward the lower right rim
    radialSource(cr, cx - 0.3 * r, cy - 0.35 * r, 0.45 * r, cx - 0.1 * r, cy - 0.1 * r, 1.25 * r,
                 {{0, hex(0x000000, 0)},
                  {0.7, hex(0x000000, 0.12 * strength)},
                  {1, hex(0x000000, 0.38 * strength)}});
    cairo_paint(cr);
    // light bouncing back in along the bottom
    cairo_save(cr);
    cairo_translate(cr, cx + 0.08 * r, cy + 0.82 * r);
    // Squashing the y axis turns the round gradient into a flat ellipse along the bottom.
    cairo_scale(cr, 1.0, 0.45);
    radialSource(cr, 0, 0, 0, 0, 0, 0.75 * r,
                 {{0, hex(0xffffff, 0.32 * strength)}, {1, hex(0xffffff, 0)}});
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_restore(cr);
    // the window highlight
    cairo_save(cr);
    // The highlight needs no clip: its centre is about 0.58 r from the middle and its radius 0.38
    // r, so it ends inside the ball.
    cairo_translate(cr, cx - 0.36 * r, cy - 0.46 * r);
    cairo_rotate(cr, -kPi / 5);
    cairo_scale(cr, 1.0, 0.58);
    radialSource(cr, 0, 0, 0, 0, 0, 0.38 * r,
                 {{0, hex(0xffffff, 0.95 * std::min(1.0, strength))},
                  {0.55, hex(0xffffff, 0.55 * std::min(1.0, strength))},
                  {1, hex(0xffffff, 0)}});
    cairo_arc(cr, 0, 0, 0.38 * r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, hex(0xffffff, 0.85 * std::min(1.0, strength)));
    cairo_arc(cr, cx + 0.5 * r, cy - 0.42 * r, 0.07 * r, 0, 2 * kPi);
    cairo_fill(cr);
}

void paintBubble(cairo_t* cr, double cx, double cy, double r, int code) {
    // The painters leave line width, cap and colour changed; this pair keeps that from the caller.
    // A code that matches no branch draws nothing.
    cairo_save(cr);
    if (code >= 1 && code <= kColourCount) {
        paintColour(cr, cx, cy, r, code);
    } else if (code == 11) {
        paintRainbow(cr, cx, cy, r);
    } else if (code == 12) {
        paintBomb(cr, cx, cy, r);
    } else if (code == 13) {
        paintElectric(cr, cx, cy, r);
    } else if (code >= kFirstFruit && code <= kLastFruit) {
        paintFruitBubble(cr, cx, cy, r, code);
    }
    cairo_restore(cr);
}

void addBubbleJobs(Jobs& jobs) {
    auto add = [&jobs](int code) {
        // The job runs after add has returned, so its lambda keeps its own copy of the code.
        jobs.push_back({"bubble " + std::to_string(code),
                        [code](const std::string& dir) { return drawBubbleFile(dir, code); }});
    };
    // The ten colours and the three special bubbles, 11 to 13, have codes in one run; the fruits
    // have a range of their own.
    for (int code = 1; code <= 13; ++code) add(code);
    for (int code = kFirstFruit; code <= kLastFruit; ++code) add(code);
}

}  // namespace artgen
