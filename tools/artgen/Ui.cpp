// The pictures of the screens' controls: round icon buttons and blank wide buttons (each with a
// "_pressed" twin), panels, boards, badges, stars, icons and the tutorial's hand. Their names are
// listed in addUiJobs; scene files refer to them under "ui/".
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/Bubbles.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

// An icon fills its shape with the current source, centred on the origin, about 2 s across.
using Icon = std::function<void(cairo_t*, double s)>;

void iconPlay(cairo_t* cr, double s) {
    cairo_move_to(cr, -0.55 * s, -0.85 * s);
    cairo_line_to(cr, 0.85 * s, 0);
    cairo_line_to(cr, -0.55 * s, 0.85 * s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.25 * s);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Builds the outline from 32 points, four to a tooth: two at radius s, then two at 0.72 s for the
// gap. Points are about 0.196 rad apart, so the first tooth runs from -0.2 rad to about 0. To
// change the number of teeth, alter teeth alone; the step follows from it.
void iconGear(cairo_t* cr, double s) {
    const int teeth = 8;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 4; ++i) {
        double a = (i / 4.0) * 2 * kPi / teeth;
        double r = (i % 4 == 0 || i % 4 == 1) ? s : 0.72 * s;
        cairo_line_to(cr, r * std::cos(a - 0.2), r * std::sin(a - 0.2));
    }
    cairo_close_path(cr);
    // Starts the hole as a separate piece. Without this, cairo_arc_negative would join the
    // outline's current point to the circle with a straight line.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.32 * s, 0, -2 * kPi);
    // With the even-odd rule the inner circle is cut out as a hole. The rule stays set on the
    // context, and paintIcon's group drops it again.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

void iconMenu(cairo_t* cr, double s) {
    // Bars are centred at -0.55 s, 0 and 0.55 s; taking off 0.15 s, half the bar height, turns a
    // centre into a top edge. The three are gathered in one path and filled together.
    for (int i = -1; i <= 1; ++i)
        roundedRect(cr, -0.8 * s, i * 0.55 * s - 0.15 * s, 1.6 * s, 0.3 * s, 0.15 * s);
    cairo_fill(cr);
}

void iconClose(cairo_t* cr, double s) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.38 * s);
    cairo_move_to(cr, -0.6 * s, -0.6 * s);
    cairo_line_to(cr, 0.6 * s, 0.6 * s);
    cairo_move_to(cr, 0.6 * s, -0.6 * s);
    cairo_line_to(cr, -0.6 * s, 0.6 * s);
    cairo_stroke(cr);
}

// Draws a block arrow whose tip lies at dir * 0.9 s: dir is 1 for right and -1 for left. The sign
// multiplies the x values alone, so both directions are exact mirror images. The extra parameter
// means it needs a small lambda to serve as an Icon.
void iconArrow(cairo_t* cr, double s, double dir) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.2 * s);
    cairo_move_to(cr, dir * 0.9 * s, 0);
    cairo_line_to(cr, dir * 0.05 * s, -0.8 * s);
    cairo_line_to(cr, dir * 0.05 * s, -0.35 * s);
    cairo_line_to(cr, -dir * 0.8 * s, -0.35 * s);
    cairo_line_to(cr, -dir * 0.8 * s, 0.35 * s);
    cairo_line_to(cr, dir * 0.05 * s, 0.35 * s);
    cairo_line_to(cr, dir * 0.05 * s, 0.8 * s);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// The body shared by the sound-on and sound-off icons, kept in the left part so that waves or a
// cross fit on the right. Its last stroke empties the path, so the callers start without a current
// point and their first arc or line isn't tied to the speaker.
void speaker(cairo_t* cr, double s) {
    cairo_move_to(cr, -0.85 * s, -0.3 * s);
    cairo_line_to(cr, -0.45 * s, -0.3 * s);
    cairo_line_to(cr, 0.05 * s, -0.75 * s);
    cairo_line_to(cr, 0.05 * s, 0.75 * s);
    cairo_line_to(cr, -0.45 * s, 0.3 * s);
    cairo_line_to(cr, -0.85 * s, 0.3 * s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.12 * s);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void iconSoundOn(cairo_t* cr, double s) {
    speaker(cr, s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.16 * s);
    // The waves are arcs of 0.8 rad to either side of the x axis, which points right. Stroking
    // after the first arc keeps it from being joined to the second by a straight line. The outer
    // wave reaches 0.1 + 0.8 + 0.08 = 0.98 s, just inside the icon's half width.
    cairo_arc(cr, 0.1 * s, 0, 0.45 * s, -0.8, 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, 0.1 * s, 0, 0.8 * s, -0.8, 0.8);
    cairo_stroke(cr);
}

void iconSoundOff(cairo_t* cr, double s) {
    speaker(cr, s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.17 * s);
    cairo_move_to(cr, 0.35 * s, -0.32 * s);
    cairo_line_to(cr, 0.95 * s, 0.32 * s);
    cairo_move_to(cr, 0.95 * s, -0.32 * s);
    cairo_line_to(cr, 0.35 * s, 0.32 * s);
    cairo_stroke(cr);
}

// Centres the letter by its inked box rather than its advance width, so narrow glyphs don't sit
// off to one side. The font choice and size are undone by the save and restore around the whole
// function.
void iconLetter(cairo_t* cr, double s, const char* letter, bool serif) {
    cairo_save(cr);
    cairo_select_font_face(cr, serif ? "DejaVu Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 2.0 * s);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter, &e);
    // The bearings are the offsets from the text origin to the ink's top left corner. With a width
    // of 20 and an x bearing of 3, the text starts at -13 and the ink covers -10 to 10. The
    // extents must be measured after the font and size are set.
    cairo_move_to(cr, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
    cairo_text_path(cr, letter);
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconTrophy(cairo_t* cr, double s) {
    cairo_move_to(cr, -0.6 * s, -0.8 * s);
    cairo_line_to(cr, 0.6 * s, -0.8 * s);
    cairo_curve_to(cr, 0.6 * s, 0.05 * s, 0.3 * s, 0.25 * s, 0.12 * s, 0.3 * s);
    cairo_line_to(cr, 0.12 * s, 0.55 * s);
    cairo_line_to(cr, 0.45 * s, 0.6 * s);
    cairo_line_to(cr, 0.45 * s, 0.85 * s);
    cairo_line_to(cr, -0.45 * s, 0.85 * s);
    cairo_line_to(cr, -0.45 * s, 0.6 * s);
    cairo_line_to(cr, -0.12 * s, 0.55 * s);
    cairo_line_to(cr, -0.12 * s, 0.3 * s);
    cairo_curve_to(cr, -0.3 * s, 0.25 * s, -0.6 * s, 0.05 * s, -0.6 * s, -0.8 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.14 * s);
    // The left handle runs from the bottom of its circle through the left side to the top. The
    // right one uses cairo_arc_negative to go from bottom to top through the right side; a plain
    // cairo_arc there would draw the half that lies inside the cup.
    cairo_arc(cr, -0.6 * s, -0.4 * s, 0.3 * s, 0.5 * kPi, 1.5 * kPi);
    cairo_stroke(cr);
    cairo_arc_negative(cr, 0.6 * s, -0.4 * s, 0.3 * s, 0.5 * kPi, -0.5 * kPi);
    cairo_stroke(cr);
}

void iconBag(cairo_t* cr, double s) {
    roundedRect(cr, -0.75 * s, -0.35 * s, 1.5 * s, 1.2 * s, 0.2 * s);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.16 * s);
    // Angles grow clockwise on screen because y points down, so pi to 2 pi is the upper half
    // circle. Its ends rest on the bag's top edge at -0.35 s.
    cairo_arc(cr, 0, -0.35 * s, 0.38 * s, kPi, 2 * kPi);
    cairo_stroke(cr);
}

// One closed outline: along the belly, out to the beak at the right, over the head and back down
// the notched wing. The last curve ends on the starting point, so moving either of them alone
// would add a straight closing edge.
void iconBird(cairo_t* cr, double s) {
    cairo_move_to(cr, -0.85 * s, 0.45 * s);
    cairo_curve_to(cr, -0.3 * s, 0.75 * s, 0.55 * s, 0.45 * s, 0.6 * s, -0.35 * s);
    cairo_line_to(cr, 0.9 * s, -0.55 * s);
    cairo_line_to(cr, 0.62 * s, -0.55 * s);
    cairo_curve_to(cr, 0.4 * s, -0.85 * s, -0.05 * s, -0.75 * s, 0.0, -0.3 * s);
    cairo_curve_to(cr, -0.35 * s, -0.3 * s, -0.65 * s, -0.5 * s, -0.8 * s, -0.7 * s);
    cairo_curve_to(cr, -0.85 * s, -0.35 * s, -0.7 * s, -0.1 * s, -0.5 * s, 0.0);
    cairo_curve_to(cr, -0.6 * s, 0.05 * s, -0.7 * s, 0.05 * s, -0.75 * s, 0.02 * s);
    cairo_curve_to(cr, -0.65 * s, 0.25 * s, -0.45 * s, 0.35 * s, -0.3 * s, 0.38 * s);
    cairo_curve_to(cr, -0.45 * s, 0.48 * s, -0.65 * s, 0.5 * s, -0.85 * s, 0.45 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void iconGrid(cairo_t* cr, double s) {
    // The remainder of i by 2 picks the column and i / 2 the row, so i = 2 is the lower left
    // square at (-0.78 s, 0.08 s). Squares of 0.7 s leave a gap of 0.16 s between them.
    for (int i = 0; i < 4; ++i)
        roundedRect(cr, (i % 2 ? 0.08 : -0.78) * s, (i / 2 ? 0.08 : -0.78) * s, 0.7 * s, 0.7 * s,
                    0.16 * s);
    cairo_fill(cr);
}

void iconRetry(cairo_t* cr, double s) {
    cairo_set_line_width(cr, 0.3 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 0, 0, 0.65 * s, -0.6 * kPi, 0.95 * kPi);
    cairo_stroke(cr);
    // The head is placed relative to the point where the ring's arc starts, about (-0.2 s, -0.62
    // s). This angle repeats the first angle of the arc above, so the two must change together.
    double a = -0.6 * kPi, x = 0.65 * s * std::cos(a), y = 0.65 * s * std::sin(a);
    cairo_move_to(cr, x + 0.5 * s, y + 0.05 * s);
    cairo_line_to(cr, x - 0.15 * s, y + 0.45 * s);
    cairo_line_to(cr, x - 0.2 * s, y - 0.4 * s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.1 * s);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// The door is a notch in the outline, not a hole, so no special fill rule is needed. The stroke
// takes 0.06 s from either side of it, which leaves 0.24 s of the 0.36 s opening.
void iconHouse(cairo_t* cr, double s) {
    cairo_move_to(cr, 0, -0.85 * s);
    cairo_line_to(cr, 0.9 * s, 0.0);
    cairo_line_to(cr, 0.6 * s, 0.0);
    cairo_line_to(cr, 0.6 * s, 0.8 * s);
    cairo_line_to(cr, 0.18 * s, 0.8 * s);
    cairo_line_to(cr, 0.18 * s, 0.3 * s);
    cairo_line_to(cr, -0.18 * s, 0.3 * s);
    cairo_line_to(cr, -0.18 * s, 0.8 * s);
    cairo_line_to(cr, -0.6 * s, 0.8 * s);
    cairo_line_to(cr, -0.6 * s, 0.0);
    cairo_line_to(cr, -0.9 * s, 0.0);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.12 * s);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void iconPlus(cairo_t* cr, double s) {
    roundedRect(cr, -0.8 * s, -0.22 * s, 1.6 * s, 0.44 * s, 0.2 * s);
    roundedRect(cr, -0.22 * s, -0.8 * s, 0.44 * s, 1.6 * s, 0.2 * s);
    // The two bars overlap in the middle. The winding rule keeps that crossing filled, where
    // even-odd would leave a square hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

// ---- coins, hearts, stars: coloured pictures in their own right ------------------------------

void paintCoin(cairo_t* cr, double cx, double cy, double r) {
    // Layers go from back to front: rim, face at 0.8 r, star, glint and last the outline, which
    // covers the rim's edge. The outline straddles r, so the coin reaches 1.03 r and the canvas
    // must leave room for that.
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    linearSource(cr, cx, cy - r, cx, cy + r, {{0, hex(0xffe27a)}, {1, hex(0xc98a00)}});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 0.8 * r, 0, 2 * kPi);
    radialSource(cr, cx - 0.3 * r, cy - 0.3 * r, 0.05 * r, cx, cy, 0.8 * r,
                 {{0, hex(0xfff6c0)}, {0.6, hex(0xffcc2a)}, {1, hex(0xe09a00)}});
    cairo_fill(cr);
    setColor(cr, hex(0xb87800, 0.9));
    starPath(cr, cx, cy + 0.03 * r, 0.45 * r, 0.2 * r, 5);
    cairo_fill(cr);
    setColor(cr, hex(0xffffff, 0.7));
    ellipsePath(cr, cx - 0.35 * r, cy - 0.45 * r, 0.22 * r, 0.1 * r);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.06 * r);
    setColor(cr, hex(0x8a5a00));
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_stroke(cr);
}

void paintHeart(cairo_t* cr, double cx, double cy, double size) {
    // The path is kept after the fill so that fill and outline share exactly one shape. The
    // gradient's inner circle is moved up and left to match the glint drawn last.
    heartPath(cr, cx, cy, size);
    radialSource(cr, cx - 0.2 * size, cy - 0.2 * size, 0.02 * size, cx, cy, 0.7 * size,
                 {{0, hex(0xff9a9a)}, {0.5, hex(0xf0323c)}, {1, hex(0xa0101c)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.05 * size);
    setColor(cr, hex(0x7a0a14));
    cairo_stroke(cr);
    setColor(cr, hex(0xffffff, 0.75));
    ellipsePath(cr, cx - 0.22 * size, cy - 0.18 * size, 0.11 * size, 0.07 * size);
    cairo_fill(cr);
}

// Both versions use the same outline, so an empty star can be swapped for a full one without a
// shift. The empty one is filled with half-clear browns and gets no gloss.
void paintStar(cairo_t* cr, double cx, double cy, double r, bool full) {
    starPath(cr, cx, cy + 0.05 * r, r, 0.48 * r, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (full) {
        radialSource(cr, cx - 0.2 * r, cy - 0.3 * r, 0.05 * r, cx, cy, r,
                     {{0, hex(0xfffbd0)}, {0.45, hex(0xffd21a)}, {1, hex(0xe08a00)}});
    } else {
        radialSource(cr, cx, cy, 0.05 * r, cx, cy, r,
                     {{0, hex(0x6a4a3a, 0.55)}, {1, hex(0x3a2418, 0.7)}});
    }
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.09 * r);
    setColor(cr, full ? hex(0x9a5200) : hex(0x2a1810, 0.8));
    cairo_stroke(cr);
    if (full) {
        setColor(cr, hex(0xffffff, 0.6));
        starPath(cr, cx - 0.05 * r, cy - 0.02 * r, 0.5 * r, 0.22 * r, 5);
        // Cairo's path isn't part of the saved state, so the star laid just before is still there
        // to become the clip. The restore is needed to lift that clip.
        cairo_save(cr);
        cairo_clip(cr);
        // Covers the inner star from cy - r down to cy - 0.15 r, which makes the gloss end in a
        // straight edge. For cy = 85 and r = 78 that is y from 7 to 73.3.
        cairo_rectangle(cr, cx - r, cy - r, 2 * r, 0.85 * r);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// ---- buttons ---------------------------------------------------------------------------------

const Rgba kGreen = hex(0x52b83a);
const Rgba kOrange = hex(0xff9a1f);
const Rgba kRed = hex(0xe8453a);
const Rgba kBlue = hex(0x2f8ee0);
const Rgba kPurple = hex(0x8a55c8);
const Rgba kGold = hex(0xffc21a);
// Besides the two wooden buttons, this is the middle tone of the panel frames and of the HUD's
// bar, so changing it recolours those too.
const Rgba kWood = hex(0xa8683a);

// The raised body of a button on `path`; pressed buttons sit lower and darker.
void buttonBody(cairo_t* cr, const std::function<void(cairo_t*, double inset)>& path, double top,
                double bottom, const Rgba& base, bool pressed) {
    // All shades of the body are derived from c, so darkening it here carries through every
    // coloured layer. The body itself isn't moved in this function: the callers shift the path,
    // top and bottom by 3 when pressed, and the shorter shadow drop goes with that.
    Rgba c = pressed ? darken(base, 0.15) : base;
    double drop = pressed ? 3 : 9;
    softShadow(cr, 7, 0, drop, hex(0x2a1206, pressed ? 0.3 : 0.4), [&](cairo_t* m) {
        path(m, 0);
        cairo_fill(m);
    });
    // Fills the full shape dark; the face laid over it is inset by 5, so 5 units of this stay
    // visible as a rim. The path callback is called again for each layer because cairo_fill,
    // cairo_stroke and cairo_clip empty the path.
    path(cr, 0);
    setColor(cr, darken(c, 0.5));
    cairo_fill(cr);
    path(cr, 5);
    linearSource(cr, 0, top, 0, bottom, {{0, lighten(c, 0.45)}, {0.45, c}, {1, darken(c, 0.22)}});
    cairo_fill(cr);
    // a light edge along the top of the bevel
    path(cr, 5);
    cairo_set_line_width(cr, 3);
    linearSource(cr, 0, top, 0, bottom,
                 {{0, hex(0xffffff, 0.6)}, {0.5, hex(0xffffff, 0)}, {1, hex(0x000000, 0.15)}});
    cairo_stroke(cr);
    // gloss over the upper half
    cairo_save(cr);
    // The gloss is clipped to an inset of 10, so it stays clear of the rim and of the bevel line,
    // which covers insets 3.5 to 6.5.
    path(cr, 10);
    cairo_clip(cr);
    // For the play button the body runs from 14 to 254, so the gloss ends at 14 + 240 * 0.48 =
    // 129.2.
    double mid = top + (bottom - top) * 0.48;
    linearSource(cr, 0, top, 0, mid,
                 {{0, hex(0xffffff, pressed ? 0.3 : 0.5)}, {1, hex(0xffffff, 0.05)}});
    // This function knows the body's top and bottom but not its sides. The rectangle is therefore
    // far wider than a button and the clip cuts it to shape.
    cairo_rectangle(cr, -5000, top, 10000, mid - top);
    cairo_fill(cr);
    cairo_restore(cr);
}

// White icon with a soft dark edge below it.
void paintIcon(cairo_t* cr, double cx, double cy, double s, const Icon& icon) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The icon is drawn once into a group and then used twice as a mask, first shifted down for
    // the shadow and then in white. Since the mask takes only the alpha, the icon must be drawn
    // opaque. Any fill rule, line cap or width the icon sets ends with the group.
    cairo_push_group(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    icon(cr, s);
    // The caller of cairo_pop_group owns the pattern, hence the cairo_pattern_destroy after its
    // second use.
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_save(cr);
    // The mask follows the current transform, so this translation moves the shadow. The inner
    // restore puts the white icon back in its place.
    cairo_translate(cr, 0, 0.09 * s);
    setColor(cr, hex(0x2a1206, 0.45));
    cairo_mask(cr, shape);
    cairo_restore(cr);
    setColor(cr, hex(0xffffff));
    cairo_mask(cr, shape);
    cairo_pattern_destroy(shape);
    cairo_restore(cr);
}

// One entry of the round button table. The name is a path below the output directory and must end
// in a four-character extension, because the pressed twin's name is made by inserting before the
// last four characters. The diameter is the body's; the picture is larger. Give either an icon or
// a non-zero bubble code; if both are given, the bubble is drawn.
struct RoundButton {
    std::string name;
    double diameter;
    Rgba colour;
    Icon icon;
    int bubble = 0;  // a bubble picture instead of an icon
};

// Draws one state of a button and returns whether it was saved. Both states get the same canvas
// size and the pressed body sits 3 lower, so swapping the pictures shows a push without moving the
// control. A diameter of 150 gives a canvas of 178 x 184, with the centre at y 89, or 92 when
// pressed.
bool drawRoundButton(const std::string& dir, const RoundButton& b, bool pressed) {
    const double margin = 14;
    int size = static_cast<int>(b.diameter + 2 * margin);
    Canvas canvas(size, size + 6);
    cairo_t* cr = canvas.cr();
    double cx = size / 2.0, cy = size / 2.0 + (pressed ? 3 : 0), r = b.diameter / 2;
    buttonBody(
        cr,
        [&](cairo_t* c, double inset) {
            cairo_new_sub_path(c);
            cairo_arc(c, cx, cy, r - inset, 0, 2 * kPi);
        },
        cy - r, cy + r, b.colour, pressed);
    // The bubble must be tested first: bubble buttons carry an empty Icon, and calling an empty
    // std::function throws.
    if (b.bubble) {
        paintBubble(cr, cx, cy, r * 0.7, b.bubble);
    } else {
        // An icon is about 2 s across, so this fills nearly half the diameter: for r = 75, s is 36
        // and the icon about 72 wide.
        paintIcon(cr, cx, cy, r * 0.48, b.icon);
    }
    std::string name = b.name;
    // Turns "ui/button_play.png" into "ui/button_play_pressed.png". A name shorter than four
    // characters would make the position wrap round and the insert throw.
    if (pressed) name.insert(name.size() - 4, "_pressed");
    return canvas.save(dir, name);
}

// Draws one state of a blank button with a fixed body of 420 x 140 on a 448 x 174 canvas. As with
// the round buttons, the size is equal for both states and the pressed body is 3 lower.
bool drawWideButton(const std::string& dir, const std::string& name, const Rgba& colour,
                    bool pressed) {
    const double w = 420, h = 140, margin = 14;
    Canvas canvas(static_cast<int>(w + 2 * margin), static_cast<int>(h + 2 * margin + 6));
    double x = margin, y = margin + (pressed ? 3 : 0);
    buttonBody(
        canvas.cr(),
        [&](cairo_t* c, double inset) {
            // The radius shrinks along with the inset, so the ends stay full half circles: at an
            // inset of 5 the height is 130 and the radius 65.
            roundedRect(c, x + inset, y + inset, w - 2 * inset, h - 2 * inset, h / 2 - inset);
        },
        y, y + h, colour, pressed);
    std::string file = name;
    if (pressed) file.insert(file.size() - 4, "_pressed");
    return canvas.save(dir, file);
}

// ---- panels ----------------------------------------------------------------------------------

// A parchment card in a wooden frame.
void paintPanel(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The shadow is drawn for the full card size and falls partly outside it, so callers must
    // leave space around the box: drawPanel gives 40, the HUD's menu 20.
    softShadow(cr, 18, 0, 14, hex(0x2a1206, 0.45), [&](cairo_t* m) {
        roundedRect(m, x, y, w, h, radius);
        cairo_fill(m);
    });
    roundedRect(cr, x, y, w, h, radius);
    linearSource(cr, 0, y, 0, y + h, {{0, hex(0xc88650)}, {0.5, kWood}, {1, hex(0x6e3e1e)}});
    cairo_fill(cr);
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, radius - 3);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xffffff, 0.3));
    cairo_stroke(cr);
    const double frame = 22;
    // The parchment's corners are rounder than a parallel inset would make them: a radius of 56
    // becomes 42.8, not 34. The radius passed in must stay above 13.2 or this one would no longer
    // be positive. The same shape is laid three times and must match.
    roundedRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, radius - frame * 0.6);
    // The bright spot sits above the middle, at 0.35 h. For a 900 x 1200 card the outer radius is
    // 840, beyond the corners at 750, so the edges darken without reaching the last stop.
    radialSource(cr, x + w / 2, y + h * 0.35, 10, x + w / 2, y + h / 2, std::max(w, h) * 0.7,
                 {{0, hex(0xfffaf0)}, {0.7, hex(0xfbecd2)}, {1, hex(0xefd4aa)}});
    cairo_fill(cr);
    // inner shadow below the frame's top edge
    cairo_save(cr);
    roundedRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, radius - frame * 0.6);
    cairo_clip(cr);
    // The gradient ends fully clear 30 units below the frame, so cairo_paint can cover the whole
    // clip and leave the rest of the parchment unchanged.
    linearSource(cr, 0, y + frame, 0, y + frame + 30,
                 {{0, hex(0x6e3e1e, 0.35)}, {1, hex(0x6e3e1e, 0)}});
    cairo_paint(cr);
    cairo_restore(cr);
    roundedRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, radius - frame * 0.6);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0x5a3018, 0.8));
    cairo_stroke(cr);
}

// Here w and h are the card's size, not the picture's: a 900 x 1200 card is saved as 980 x 1280.
bool drawPanel(const std::string& dir, const std::string& name, int w, int h) {
    const int margin = 40;
    Canvas canvas(w + 2 * margin, h + 2 * margin);
    paintPanel(canvas.cr(), margin, margin, w, h, 56);
    return canvas.save(dir, name);
}

// See-through blue card (the cook stands on it in the results and the briefing).
bool drawBluePanel(const std::string& dir) {
    const int w = 960, h = 1300, margin = 30;
    Canvas canvas(w + 2 * margin, h + 2 * margin);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, margin, margin, w, h, 60);
    linearSource(cr, 0, margin, 0, margin + h,
                 {{0, hex(0x3a7ad0, 0.82)}, {1, hex(0x16336e, 0.88)}});
    cairo_fill(cr);
    cairo_save(cr);
    roundedRect(cr, margin, margin, w, h, 60);
    cairo_clip(cr);
    // soft light rays from the top
    for (int i = 0; i < 7; ++i) {
        // Rays start every 150 units from x = 90 to 990, the card's right edge, and lean left
        // while widening from 70 to 120. At the bottom they remain 30 apart, so they don't
        // overlap. The clip cuts off what leaves the card.
        double x = margin + 60 + i * 150;
        cairo_move_to(cr, x, margin);
        cairo_line_to(cr, x + 70, margin);
        cairo_line_to(cr, x - 140, margin + h);
        cairo_line_to(cr, x - 260, margin + h);
        cairo_close_path(cr);
    }
    setColor(cr, hex(0xffffff, 0.05));
    cairo_fill(cr);
    cairo_restore(cr);
    // Laid after the restore, so the clip can't trim it. A 6 wide line at an inset of 4 covers 1
    // to 7 units inside the edge.
    roundedRect(cr, margin + 4, margin + 4, w - 8, h - 8, 56);
    cairo_set_line_width(cr, 6);
    setColor(cr, hex(0xbfe0ff, 0.85));
    cairo_stroke(cr);
    return canvas.save(dir, "ui/panel_blue.png");
}

// A ribbon banner for titles ("Level 7", the results' words).
bool drawRibbon(const std::string& dir) {
    const double w = 860, h = 200;
    Canvas canvas(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = canvas.cr();
    Rgba red = hex(0xd8382e);
    // The tails come first so that the band hides their inner ends. For the left side x is 10, the
    // notch 50 and inner 150, while the band starts at 90; side mirrors this for the right.
    for (int side = -1; side <= 1; side += 2) {
        double x = side < 0 ? 10 : w - 10, inner = side < 0 ? 150 : w - 150;
        cairo_move_to(cr, inner, 70);
        cairo_line_to(cr, x, 70);
        cairo_line_to(cr, x - side * 40, 115);
        cairo_line_to(cr, x, 160);
        cairo_line_to(cr, inner, 160);
        cairo_close_path(cr);
        setColor(cr, darken(red, 0.3));
        cairo_fill(cr);
        // The darker triangle is the fold behind the band. Its upper point, at (90, 130) on the
        // left, is the band's lower corner, so it must move when the band does.
        cairo_move_to(cr, inner, 160);
        cairo_line_to(cr, inner + side * 60, 130);
        cairo_line_to(cr, inner + side * 60, 160);
        cairo_close_path(cr);
        setColor(cr, darken(red, 0.55));
        cairo_fill(cr);
    }
    // The band's outline is written out twice, here for the shadow and below for the ribbon
    // itself. Change both together.
    softShadow(cr, 10, 0, 8, hex(0x2a1206, 0.35), [&](cairo_t* m) {
        cairo_move_to(m, 90, 30);
        cairo_curve_to(m, 300, 10, w - 300, 10, w - 90, 30);
        cairo_line_to(m, w - 90, 130);
        cairo_curve_to(m, w - 300, 110, 300, 110, 90, 130);
        cairo_close_path(m);
        cairo_fill(m);
    });
    cairo_move_to(cr, 90, 30);
    cairo_curve_to(cr, 300, 10, w - 300, 10, w - 90, 30);
    cairo_line_to(cr, w - 90, 130);
    cairo_curve_to(cr, w - 300, 110, 300, 110, 90, 130);
    cairo_close_path(cr);
    // The gradient starts at 15 because that is the arch's highest point: the curve's middle lies
    // at (30 + 3 * 10 + 3 * 10 + 30) / 8.
    linearSource(cr, 0, 15, 0, 130, {{0, lighten(red, 0.3)}, {0.5, red}, {1, darken(red, 0.25)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, darken(red, 0.5));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xffe0a0, 0.8));
    const double dash[] = {12, 8};
    // The dash pattern stays set on the context, so the solid outline has to be stroked before it.
    // The two stitch lines are separate pieces of one path and share the final stroke.
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 100, 42);
    cairo_curve_to(cr, 300, 24, w - 300, 24, w - 100, 42);
    cairo_move_to(cr, 100, 118);
    cairo_curve_to(cr, 300, 100, w - 300, 100, w - 100, 118);
    cairo_stroke(cr);
    return canvas.save(dir, "ui/ribbon.png");
}

bool drawBoards(const std::string& dir) {
    bool ok = true;
    // the alert's board and the HUD's value boxes: dark glass with a light rim
    struct Box {
        const char* name;
        int w, h;
        Rgba top, bottom;
    };
    const Box boxes[] = {
        {"ui/alert_board.png", 720, 240, hex(0x4a2a18, 0.92), hex(0x2a160c, 0.92)},
        {"ui/hud_box.png", 300, 100, hex(0x3a2010, 0.7), hex(0x1a0c06, 0.75)},
        {"ui/label_box.png", 280, 90, hex(0x3a2010, 0.7), hex(0x1a0c06, 0.75)},
        // the HUD's star bar: its track, and the fill the score draws across it
        {"ui/bar_track.png", 240, 22, hex(0x1a0c06, 0.8), hex(0x3a2010, 0.8)},
        {"ui/bar_fill.png", 240, 22, hex(0xffe070), hex(0xe09a10)},
    };
    for (const Box& b : boxes) {
        Canvas canvas(b.w, b.h);
        cairo_t* cr = canvas.cr();
        roundedRect(cr, 3, 3, b.w - 6, b.h - 6, b.h * 0.3);
        linearSource(cr, 0, 0, 0, b.h, {{0, b.top}, {1, b.bottom}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColor(cr, hex(0xffdca0, 0.6));
        cairo_stroke(cr);
        ok = canvas.save(dir, b.name) && ok;
    }
    // the HUD's bar across the top of the board
    Canvas bar(1080, 150);
    cairo_t* cr = bar.cr();
    linearSource(cr, 0, 0, 0, 150,
                 {{0, hex(0xb87444)}, {0.6, kWood}, {0.9, hex(0x6e3e1e)}, {1, hex(0x3a1a0a, 0)}});
    cairo_rectangle(cr, 0, 0, 1080, 150);
    cairo_fill(cr);
    setColor(cr, hex(0xffffff, 0.25));
    cairo_rectangle(cr, 0, 130, 1080, 3);
    cairo_fill(cr);
    ok = bar.save(dir, "ui/hud_bar.png") && ok;
    // the HUD's drop-down menu panel
    Canvas menu(360, 600);
    paintPanel(menu.cr(), 20, 20, 320, 560, 40);
    ok = menu.save(dir, "ui/menu_panel.png") && ok;
    // dark see-through cover behind pop-ups; scene files scale it to the screen
    Canvas dim(32, 32);
    setColor(dim.cr(), hex(0x120804, 0.62));
    cairo_paint(dim.cr());
    ok = dim.save(dir, "ui/dim.png") && ok;
    return ok;
}

bool drawBadgesAndIcons(const std::string& dir) {
    bool ok = true;
    Canvas badge(64, 64);
    cairo_t* cr = badge.cr();
    // The white disc shows as a ring 4 wide around the red one. No number is drawn, so the middle
    // is left free.
    cairo_arc(cr, 32, 32, 29, 0, 2 * kPi);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_arc(cr, 32, 32, 25, 0, 2 * kPi);
    linearSource(cr, 0, 7, 0, 57, {{0, hex(0xff6a5a)}, {1, hex(0xc0201a)}});
    cairo_fill(cr);
    ok = badge.save(dir, "ui/badge.png") && ok;

    Canvas coin(100, 100);
    paintCoin(coin.cr(), 50, 50, 44);
    ok = coin.save(dir, "ui/icon_coin.png") && ok;
    Canvas heart(100, 100);
    paintHeart(heart.cr(), 50, 48, 84);
    ok = heart.save(dir, "ui/icon_heart.png") && ok;

    Canvas clock(100, 100);
    // Until here cr pointed to the badge's context. It must be set anew or the clock would be
    // drawn on the badge.
    cr = clock.cr();
    cairo_arc(cr, 50, 52, 42, 0, 2 * kPi);
    linearSource(cr, 0, 10, 0, 94, {{0, hex(0x6ad0ff)}, {1, hex(0x1f6fe0)}});
    cairo_fill(cr);
    cairo_arc(cr, 50, 52, 33, 0, 2 * kPi);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    setColor(cr, hex(0x1a2a4a));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both hands start at the face's centre (50, 52) and share one stroke: the long one points
    // straight up, the short one to the lower right. The knob is drawn last and overlaps the rim,
    // whose top is at y 10.
    cairo_move_to(cr, 50, 52);
    cairo_line_to(cr, 50, 30);
    cairo_move_to(cr, 50, 52);
    cairo_line_to(cr, 66, 60);
    cairo_stroke(cr);
    roundedRect(cr, 40, 2, 20, 10, 4);
    setColor(cr, hex(0x1f6fe0));
    cairo_fill(cr);
    ok = clock.save(dir, "ui/icon_clock.png") && ok;

    for (int full = 0; full <= 1; ++full) {
        Canvas star(170, 170);
        paintStar(star.cr(), 85, 85, 78, full == 1);
        ok = star.save(dir, full ? "ui/star_full.png" : "ui/star_empty.png") && ok;
    }

    for (int active = 0; active <= 1; ++active) {
        Canvas dot(28, 28);
        cairo_arc(dot.cr(), 14, 14, 11, 0, 2 * kPi);
        setColor(dot.cr(), active ? hex(0xffc21a) : hex(0xffffff, 0.5));
        cairo_fill_preserve(dot.cr());
        cairo_set_line_width(dot.cr(), 2.5);
        setColor(dot.cr(), hex(0x5a3018, 0.8));
        cairo_stroke(dot.cr());
        ok = dot.save(dir, active ? "ui/page_dot_active.png" : "ui/page_dot.png") && ok;
    }

    Canvas aim(28, 28);
    // The dot needs no path: the gradient is clear from its outer radius on, so painting the whole
    // canvas leaves a round spot with a soft edge.
    radialSource(aim.cr(), 12, 12, 1, 14, 14, 12,
                 {{0, hex(0xffffff)}, {0.7, hex(0xfff2c0)}, {1, hex(0xffc060, 0.0)}});
    cairo_paint(aim.cr());
    ok = aim.save(dir, "ui/aim_dot.png") && ok;
    return ok;
}

// Piles for the coin and life pop-ups and the store's power-up pictures.
bool drawStorePictures(const std::string& dir) {
    bool ok = true;
    Canvas coins(320, 260);
    // Entries are x, y and radius, painted in order. The bottom row comes first, so the coins
    // above overlap it; reordering the entries changes which coin lies in front.
    const double pile[][3] = {{90, 190, 52},  {160, 200, 56}, {230, 190, 52},
                              {125, 140, 50}, {195, 140, 50}, {160, 90, 52}};
    for (const auto& c : pile) paintCoin(coins.cr(), c[0], c[1], c[2]);
    ok = coins.save(dir, "ui/coin_pack.png") && ok;

    Canvas hearts(320, 260);
    paintHeart(hearts.cr(), 100, 150, 140);
    paintHeart(hearts.cr(), 220, 150, 140);
    paintHeart(hearts.cr(), 160, 110, 170);
    ok = hearts.save(dir, "ui/heart_pack.png") && ok;

    // These are the bubble codes that the rainbow and bomb buttons use in roundButtons. The file
    // name is chosen by comparing with 11, so a further code would overwrite the bomb's picture
    // unless it gets a name of its own.
    for (int code : {11, 12}) {
        Canvas item(300, 300);
        cairo_t* cr = item.cr();
        radialSource(cr, 150, 150, 40, 150, 150, 148,
                     {{0, hex(0xfff2b0, 0.9)}, {1, hex(0xfff2b0, 0)}});
        cairo_paint(cr);
        for (int i = 0; i < 12; ++i) {
            double a = i * kPi / 6;
            // Moving to the centre first is deliberate: cairo_arc then draws a line from there to
            // its start, which makes a wedge. The twelve wedges are 30 degrees apart and about 13
            // wide.
            cairo_move_to(cr, 150, 150);
            cairo_arc(cr, 150, 150, 148, a, a + kPi / 14);
            cairo_close_path(cr);
        }
        setColor(cr, hex(0xffffff, 0.25));
        cairo_fill(cr);
        paintBubble(cr, 150, 150, 95, code);
        ok = item.save(dir, code == 11 ? "ui/store_rainbow.png" : "ui/store_bomb.png") && ok;
    }

    // the sunburst behind the results
    Canvas rays(900, 900);
    cairo_t* cr = rays.cr();
    for (int i = 0; i < 18; ++i) {
        double a = i * kPi / 9;
        cairo_move_to(cr, 450, 450);
        cairo_arc(cr, 450, 450, 450, a, a + kPi / 18);
        cairo_close_path(cr);
    }
    // The 18 wedges, 10 degrees wide with gaps of 10, become the clip. One gradient painted
    // through them makes all the rays fade alike and reach full transparency at their ends.
    cairo_clip(cr);
    radialSource(cr, 450, 450, 30, 450, 450, 450,
                 {{0, hex(0xfff4c0, 0.9)}, {0.6, hex(0xffd060, 0.45)}, {1, hex(0xffc040, 0)}});
    cairo_paint(cr);
    ok = rays.save(dir, "ui/glow_rays.png") && ok;
    return ok;
}

// A pointing hand for the tutorial, fingertip at the top centre.
bool drawTutorialHand(const std::string& dir) {
    Canvas canvas(180, 230);
    cairo_t* cr = canvas.cr();
    const Rgba skin = hex(0xffd6b3), ink = hex(0x5a3426);
    // Only lays the path; the caller fills or strokes it. The pieces overlap, so fills need the
    // winding rule to keep the overlaps solid.
    auto hand = [](cairo_t* c) {
        roundedRect(c, 74, 8, 34, 110, 17);    // index finger
        roundedRect(c, 40, 90, 110, 100, 36);  // palm and folded fingers
        roundedRect(c, 14, 104, 50, 30, 15);   // thumb
    };
    softShadow(cr, 10, 6, 10, hex(0x000000, 0.35), [&](cairo_t* m) {
        hand(m);
        cairo_set_fill_rule(m, CAIRO_FILL_RULE_WINDING);
        cairo_fill(m);
    });
    hand(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    linearSource(cr, 20, 0, 160, 0, {{0, lighten(skin, 0.2)}, {1, darken(skin, 0.12)}});
    cairo_fill(cr);
    // outline each piece, then knuckle lines
    hand(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, ink);
    cairo_stroke(cr);
    // Stroking the pieces left the palm's top edge running across the finger. This patch covers
    // it; being 2 units smaller than the finger on every side, it just spares the finger's own 4
    // wide outline.
    roundedRect(cr, 76, 10, 30, 106, 15);
    linearSource(cr, 76, 0, 106, 0, {{0, lighten(skin, 0.25)}, {1, darken(skin, 0.08)}});
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, withAlpha(ink, 0.6));
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 112, 118 + i * 22);
        cairo_line_to(cr, 146, 118 + i * 22);
    }
    cairo_stroke(cr);
    // The cuff starts at y 180 and the palm ends at 190, so it has to come after the hand to hide
    // the palm's lower edge.
    roundedRect(cr, 40, 180, 110, 40, 10);
    linearSource(cr, 0, 180, 0, 220, {{0, hex(0xffffff)}, {1, hex(0xd8d2c6)}});
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return canvas.save(dir, "ui/tutorial_hand.png");
}

// The swap arrow of the shooter: two arrows chasing each other round the shots count.
bool drawRotateArrow(const std::string& dir) {
    const int size = 130;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0, r = 46;
    // Draws both arrows in whatever source the context has, so the shadow, the dark edge and the
    // bright face share one shape. The width also sets the outline of the heads, so a wider pass
    // grows the heads as well.
    auto arrows = [&](cairo_t* m, double width) {
        for (int i = 0; i < 2; ++i) {
            // For i = 0 the arc runs from 0.35 to about 2.59 rad, and the second starts half a
            // turn later. The 0.9 rad left free, about 41 units along the circle, hold the head,
            // whose tip goes 22 beyond the arc's end.
            double a0 = i * kPi + 0.35, a1 = a0 + kPi - 0.9;
            cairo_new_sub_path(m);
            cairo_arc(m, c, c, r, a0, a1);
            cairo_set_line_width(m, width);
            cairo_set_line_cap(m, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(m);
            double hx = c + r * std::cos(a1), hy = c + r * std::sin(a1);
            double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
            double nx = std::cos(a1), ny = std::sin(a1);
            // The head is built on the arc's end from the travel direction t and the outward
            // direction n: the tip lies ahead, the two base corners 17 to either side and 4 back,
            // so the base overlaps the line.
            cairo_move_to(m, hx + tx * 22, hy + ty * 22);
            cairo_line_to(m, hx + nx * 17 - tx * 4, hy + ny * 17 - ty * 4);
            cairo_line_to(m, hx - nx * 17 - tx * 4, hy - ny * 17 - ty * 4);
            cairo_close_path(m);
            cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(m, width * 0.4);
            cairo_fill_preserve(m);
            cairo_stroke(m);
        }
    };
    softShadow(cr, 6, 0, 4, hex(0x2a1206, 0.45), [&](cairo_t* m) { arrows(m, 16); });
    setColor(cr, hex(0x7a3a10));
    arrows(cr, 17);
    linearSource(cr, 0, c - r, 0, c + r, {{0, hex(0xfff2a0)}, {1, hex(0xffa21a)}});
    // The bright pass is 10 wide over the dark one of 17, which leaves 3.5 of dark edge on either
    // side of the arcs.
    arrows(cr, 10);
    // Unlike the other pictures made here, this one is saved directly in dir and not under "ui/".
    return canvas.save(dir, "rotate.png");
}

// The table behind the round button jobs: file, diameter, colour, icon and, for the last two, a
// bubble code with no icon. Icons that take extra arguments are wrapped in lambdas, which also
// shrink the letters a little. A new entry here is enough to get both the normal and the pressed
// picture.
std::vector<RoundButton> roundButtons() {
    return {
        {"ui/button_play.png", 240, kGreen, iconPlay},
        {"ui/button_settings.png", 150, kBlue, iconGear},
        {"ui/button_menu.png", 130, kOrange, iconMenu},
        {"ui/button_close.png", 110, kRed, iconClose},
        {"ui/button_back.png", 130, kOrange, [](cairo_t* c, double s) { iconArrow(c, s, -1); }},
        {"ui/button_next.png", 180, kGreen, [](cairo_t* c, double s) { iconArrow(c, s, 1); }},
        {"ui/button_sound_on.png", 150, kBlue, iconSoundOn},
        {"ui/button_sound_off.png", 150, hex(0x8a96a8), iconSoundOff},
        {"ui/button_info.png", 150, kBlue,
         [](cairo_t* c, double s) { iconLetter(c, s * 0.85, "i", true); }},
        {"ui/button_leaderboard.png", 150, kPurple, iconTrophy},
        {"ui/button_store.png", 150, kOrange, iconBag},
        {"ui/button_facebook.png", 130, hex(0x3b5ba8),
         [](cairo_t* c, double s) { iconLetter(c, s * 0.9, "f", false); }},
        {"ui/button_twitter.png", 130, hex(0x1da1f2), iconBird},
        {"ui/button_more_games.png", 130, kGreen, iconGrid},
        {"ui/button_retry.png", 180, kOrange, iconRetry},
        {"ui/button_home.png", 150, kBlue, iconHouse},
        {"ui/button_plus.png", 80, kGreen, iconPlus},
        {"ui/button_coins.png", 130, kGold,
         [](cairo_t* c, double s) { iconLetter(c, s * 0.8, "$", false); }},
        {"ui/button_rainbow.png", 150, kWood, nullptr, 11},
        {"ui/button_bomb.png", 150, kWood, nullptr, 12},
    };
}

}  // namespace

// Appends the jobs without drawing anything yet. A job is a label and a function that takes the
// output directory and returns whether its pictures were saved. Where one job makes several
// pictures, as with "boards", the label names the group and isn't a file.
void addUiJobs(Jobs& jobs) {
    for (const RoundButton& b : roundButtons()) {
        // The entry is captured by value because the table is a temporary that is gone once the
        // loop ends, while the job runs later.
        jobs.push_back({b.name, [b](const std::string& dir) {
                            // The pressed twin is tried only if the normal picture was saved; a
                            // failure of either fails the job.
                            return drawRoundButton(dir, b, false) && drawRoundButton(dir, b, true);
                        }});
    }
    const std::pair<const char*, Rgba> wide[] = {{"ui/button_green.png", kGreen},
                                                 {"ui/button_orange.png", kOrange},
                                                 {"ui/button_red.png", kRed},
                                                 {"ui/button_blue.png", kBlue}};
    for (const auto& [name, colour] : wide) {
        // Copies into plain variables because C++17 lambdas can't capture structured bindings. The
        // job then owns its name and colour and doesn't depend on the local array.
        std::string file = name;
        Rgba c = colour;
        jobs.push_back({file, [file, c](const std::string& dir) {
                            return drawWideButton(dir, file, c, false) &&
                                   drawWideButton(dir, file, c, true);
                        }});
    }
    jobs.push_back({"ui/panel.png", [](const std::string& dir) {
                        return drawPanel(dir, "ui/panel.png", 900, 1200);
                    }});
    jobs.push_back({"ui/panel_small.png", [](const std::string& dir) {
                        return drawPanel(dir, "ui/panel_small.png", 800, 560);
                    }});
    // These functions already take the directory and return a bool, so they are stored as they
    // are, without a lambda.
    jobs.push_back({"ui/panel_blue.png", drawBluePanel});
    jobs.push_back({"ui/ribbon.png", drawRibbon});
    jobs.push_back({"boards", drawBoards});
    jobs.push_back({"badges and icons", drawBadgesAndIcons});
    jobs.push_back({"store pictures", drawStorePictures});
    jobs.push_back({"tutorial hand", drawTutorialHand});
    jobs.push_back({"rotate.png", drawRotateArrow});
}

}  // namespace artgen
