// The fruits and vegetables of the fruit bubbles, drawn on a 92-unit box centred on the origin
// and scaled to the bubble.
#include <cmath>

#include "tools/artgen/Bubbles.h"

namespace artgen {

namespace {

// The painters here build cairo paths around the origin and layer them back to front, in most
// cases a gradient body, its outline, small details and last a soft highlight. paintFruit is the
// way in: it moves and scales the context, empties the path and picks a painter by code. Painters
// leave colour, line width and cap changed and rely on paintFruit's save and restore to undo that;
// those that rotate or clip add a pair of their own. leafShape only leaves a path for its caller
// to fill, which works because cairo_restore does not bring back an earlier path, whereas shine
// and outline use the path up.
void leafShape(cairo_t* cr, double x, double y, double length, double width, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, width, -0.3 * length, width * 0.6, -0.8 * length, 0, -length);
    cairo_curve_to(cr, -width * 0.6, -0.8 * length, -width, -0.3 * length, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Draws a unit circle in a space scaled by rx and ry, so the circle and its fading gradient
// stretch into the same ellipse. The path must be empty on entry, or cairo_arc would join the old
// point to the circle with a line; callers fill or stroke just before. Neither radius may be 0,
// because cairo rejects a scale of 0 and puts the context in an error state.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double angle, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    radialSource(
        cr, 0, 0, 0, 0, 0, 1,
        {{0, hex(0xffffff, alpha)}, {0.6, hex(0xffffff, alpha * 0.5)}, {1, hex(0xffffff, 0)}});
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Strokes the current path and clears it, so callers keep the path with cairo_fill_preserve or
// build it again first. The width is in fruit units: 1.5 becomes 3 pixels when a bubble of radius
// 92 doubles the scale. Half of it falls outside the shape.
void outline(cairo_t* cr, const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void tomato(cairo_t* cr) {
    cairo_move_to(cr, 0, -20);
    // The control points lie above the start at y = -20, so the shoulders rise on both sides of a
    // dent, which the green star then covers.
    cairo_curve_to(cr, 18, -30, 34, -16, 32, 4);
    cairo_curve_to(cr, 31, 24, 16, 31, 0, 31);
    cairo_curve_to(cr, -16, 31, -31, 24, -32, 4);
    cairo_curve_to(cr, -34, -16, -18, -30, 0, -20);
    cairo_close_path(cr);
    // The inner circle sits up and left of the outer one, which moves the bright spot off centre
    // and makes the flat shape look round. The other bodies with a radial gradient use the same
    // trick.
    radialSource(cr, -10, -8, 2, 0, 4, 36,
                 {{0, hex(0xff7a5c)}, {0.55, hex(0xe2321f)}, {1, hex(0x9c1710)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x7a1009, 0.6), 1.5);
    setColor(cr, hex(0x2f8a34));
    starPath(cr, 0, -19, 15, 5, 5, 0.2);
    cairo_fill(cr);
    setColor(cr, hex(0x3f6b25));
    roundedRect(cr, -2, -30, 4, 10, 2);
    cairo_fill(cr);
    shine(cr, -14, -6, 8, 4.5, -0.7, 0.8);
}

void onion(cairo_t* cr) {
    // The outline is needed three times, to fill, to clip and to stroke, and the fill and the clip
    // each use up the path, so it is built anew each time.
    auto bulb = [cr]() {
        cairo_move_to(cr, 0, -32);
        cairo_curve_to(cr, 4, -20, 31, -14, 31, 6);
        cairo_curve_to(cr, 31, 22, 16, 30, 0, 30);
        cairo_curve_to(cr, -16, 30, -31, 22, -31, 6);
        cairo_curve_to(cr, -31, -14, -4, -20, 0, -32);
        cairo_close_path(cr);
    };
    bulb();
    radialSource(cr, -9, -2, 2, 0, 5, 34,
                 {{0, hex(0xf5c27a)}, {0.6, hex(0xc97a32)}, {1, hex(0x8a4a18)}});
    cairo_fill(cr);
    // A clip can only shrink, so it is set inside a save and restore. Left in place, it would cut
    // off the outer half of the outline and the shoot and roots that reach beyond the bulb.
    cairo_save(cr);
    bulb();
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, hex(0x8a4a18, 0.45));
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, 0, -30);
        // The strands share the top point and spread with i: for i = 2 the curve bulges toward x =
        // 28 and 32 and ends at x = 10, while i = 0 gives a straight line down the middle.
        cairo_curve_to(cr, i * 14, -14, i * 16, 16, i * 5, 30);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    bulb();
    outline(cr, hex(0x6e3810, 0.6), 1.5);
    setColor(cr, hex(0x7a9a3a));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 0, -31);
    cairo_curve_to(cr, 2, -38, 6, -40, 9, -42);
    cairo_stroke(cr);
    setColor(cr, hex(0xe9d8b0));
    cairo_set_line_width(cr, 1.4);
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, i * 2, 30);
        // The roots fan out because the lower end moves twice as far as the upper one: for i = 2
        // the line runs from x = 4 to x = 8.
        cairo_line_to(cr, i * 4, 35);
    }
    cairo_stroke(cr);
    shine(cr, -13, 0, 7, 4, -1.1, 0.7);
}

void carrot(cairo_t* cr) {
    cairo_save(cr);
    // With y pointing down, a negative angle turns counterclockwise, so the tip at (0, 38) lands
    // near (21, 31) at the lower right and the leaves point to the upper left.
    cairo_rotate(cr, -0.6);
    setColor(cr, hex(0x3d9a3a));
    // The three leaves grow from one point at y = -22 and are painted before the root, whose
    // rounded top reaches up to y = -25 and hides where they meet.
    leafShape(cr, 0, -22, 22, 6, -0.45);
    cairo_fill(cr);
    setColor(cr, hex(0x58b84a));
    leafShape(cr, 0, -22, 26, 6, 0.05);
    cairo_fill(cr);
    setColor(cr, hex(0x3d9a3a));
    leafShape(cr, 0, -22, 21, 6, 0.5);
    cairo_fill(cr);
    cairo_move_to(cr, -13, -22);
    cairo_curve_to(cr, -13, -26, 13, -26, 13, -22);
    cairo_curve_to(cr, 12, 0, 4, 26, 0, 38);
    cairo_curve_to(cr, -4, 26, -12, 0, -13, -22);
    cairo_close_path(cr);
    linearSource(cr, -13, 0, 13, 0,
                 {{0, hex(0xd85c0c)}, {0.35, hex(0xffa23a)}, {1, hex(0xc44f08)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x8a3404, 0.55), 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, hex(0x9a3c06, 0.6));
    // Each entry is the left end x, y and a length; {-12, -12, 5} draws from (-12, -12) to (-7,
    // -11).
    const double ridges[][3] = {{-12, -12, 5}, {3, -4, 8}, {-9, 6, 5}, {4, 14, 5}, {-5, 22, 3}};
    for (const auto& ridge : ridges) {
        cairo_move_to(cr, ridge[0], ridge[1]);
        cairo_line_to(cr, ridge[0] + ridge[2], ridge[1] + 1);
    }
    cairo_stroke(cr);
    shine(cr, -6, -8, 3, 12, 0.05, 0.6);
    cairo_restore(cr);
}

void mushroom(cairo_t* cr) {
    // stem
    cairo_move_to(cr, -11, 0);
    cairo_curve_to(cr, -12, 14, -14, 24, -10, 30);
    cairo_curve_to(cr, -4, 33, 4, 33, 10, 30);
    cairo_curve_to(cr, 14, 24, 12, 14, 11, 0);
    cairo_close_path(cr);
    linearSource(cr, -13, 0, 13, 0, {{0, hex(0xd9c29a)}, {0.4, hex(0xfbf0da)}, {1, hex(0xc7ad82)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x8f7550, 0.6), 1.4);
    // cap
    cairo_move_to(cr, -35, 4);
    cairo_curve_to(cr, -36, -22, -16, -32, 0, -32);
    cairo_curve_to(cr, 16, -32, 36, -22, 35, 4);
    cairo_curve_to(cr, 24, 9, -24, 9, -35, 4);
    cairo_close_path(cr);
    radialSource(cr, -10, -20, 2, 0, -10, 40,
                 {{0, hex(0xd9793a)}, {0.6, hex(0xa9481c)}, {1, hex(0x6e2a0e)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x5a200a, 0.6), 1.5);
    setColor(cr, hex(0xfbeed6, 0.95));
    const double spots[][3] = {
        {-18, -12, 5}, {2, -22, 4.5}, {18, -10, 5.5}, {-4, -6, 3.5}, {26, -2, 3}};
    for (const auto& spot : spots) {
        // Without a new sub-path, cairo_arc would draw a line from the previous spot to this one,
        // and the single fill below would colour the slivers between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, spot[0], spot[1], spot[2], 0, 2 * kPi);
    }
    cairo_fill(cr);
    shine(cr, -16, -20, 8, 4, -0.5, 0.6);
}

void pepper(cairo_t* cr) {
    cairo_move_to(cr, 0, -18);
    cairo_curve_to(cr, 10, -26, 30, -22, 30, -2);
    cairo_curve_to(cr, 30, 18, 22, 32, 12, 32);
    // The two lower lobes reach y = 32 and meet in a notch at y = 27.
    cairo_curve_to(cr, 6, 32, 4, 27, 0, 27);
    cairo_curve_to(cr, -4, 27, -6, 32, -12, 32);
    cairo_curve_to(cr, -22, 32, -30, 18, -30, -2);
    cairo_curve_to(cr, -30, -22, -10, -26, 0, -18);
    cairo_close_path(cr);
    radialSource(cr, -8, -6, 2, 0, 4, 36,
                 {{0, hex(0x7fd35a)}, {0.55, hex(0x3a9a2c)}, {1, hex(0x1c5a16)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x16480f, 0.6), 1.5);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0x1c5a16, 0.45));
    cairo_move_to(cr, -8, -14);
    cairo_curve_to(cr, -12, 0, -10, 18, -6, 28);
    cairo_move_to(cr, 9, -14);
    cairo_curve_to(cr, 12, 0, 10, 18, 6, 28);
    cairo_stroke(cr);
    setColor(cr, hex(0x5e7d2a));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 0, -18);
    cairo_curve_to(cr, 0, -26, 4, -30, 10, -32);
    cairo_stroke(cr);
    shine(cr, -17, -6, 5, 10, 0.2, 0.7);
}

void eggplant(cairo_t* cr) {
    cairo_save(cr);
    // A positive angle turns clockwise, which brings the stalk to the upper right. The highlight
    // is drawn before the restore, so it tilts with the body.
    cairo_rotate(cr, 0.7);
    cairo_move_to(cr, 0, -26);
    cairo_curve_to(cr, 12, -26, 14, -10, 19, 4);
    cairo_curve_to(cr, 24, 18, 16, 34, 0, 34);
    cairo_curve_to(cr, -16, 34, -24, 18, -19, 4);
    cairo_curve_to(cr, -14, -10, -12, -26, 0, -26);
    cairo_close_path(cr);
    radialSource(cr, -7, 4, 2, 0, 8, 34,
                 {{0, hex(0xa25ad0)}, {0.5, hex(0x6a2b98)}, {1, hex(0x32104e)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x260a3c, 0.6), 1.5);
    setColor(cr, hex(0x4f8a2e));
    // The leafy cap arches to y = -27.5, just above the body's top at -26, so it covers that edge;
    // its lower side zigzags between y = -10 and -20.
    cairo_move_to(cr, -12, -20);
    cairo_curve_to(cr, -8, -30, 8, -30, 12, -20);
    cairo_line_to(cr, 8, -12);
    cairo_line_to(cr, 3, -18);
    cairo_line_to(cr, 0, -10);
    cairo_line_to(cr, -3, -18);
    cairo_line_to(cr, -8, -12);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The stalk ends at y = -26, a little inside the cap, and has the same colour, so no seam
    // shows.
    roundedRect(cr, -2.5, -38, 5, 12, 2.5);
    cairo_fill(cr);
    shine(cr, -9, 6, 4, 12, 0.1, 0.75);
    cairo_restore(cr);
}

void lemon(cairo_t* cr) {
    cairo_save(cr);
    cairo_rotate(cr, -0.35);
    cairo_move_to(cr, -34, 2);
    cairo_curve_to(cr, -30, -20, -12, -24, 0, -24);
    cairo_curve_to(cr, 12, -24, 30, -20, 34, 0);
    cairo_line_to(cr, 37, 1);
    cairo_curve_to(cr, 30, 20, 12, 25, 0, 25);
    cairo_curve_to(cr, -12, 25, -30, 20, -34, 4);
    cairo_line_to(cr, -37, 2);
    cairo_close_path(cr);
    radialSource(cr, -10, -8, 2, 0, 0, 38,
                 {{0, hex(0xfff49a)}, {0.55, hex(0xffd92a)}, {1, hex(0xd4a000)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0xa07800, 0.55), 1.5);
    // The fixed seed gives the same pores on every run. Changing the seed, the ranges or the order
    // of the draws changes the picture.
    Random dots(27);
    setColor(cr, hex(0xc99a00, 0.35));
    for (int i = 0; i < 26; ++i) {
        double x = dots.range(-26, 26), y = dots.range(-16, 18);
        // Keeps pores inside an ellipse with half axes 30 and 20, clear of the rim. The point (20,
        // 10) gives 0.69 and stays; the corner (26, 18) gives 1.56 and is dropped, so fewer than
        // 26 may appear.
        if ((x * x) / 900 + (y * y) / 400 > 1) continue;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 0.9, 0, 2 * kPi);
    }
    cairo_fill(cr);
    shine(cr, -12, -10, 10, 4.5, -0.2, 0.75);
    cairo_restore(cr);
    // The leaf comes after the restore, so its position and angle are not turned with the fruit.
    setColor(cr, hex(0x47a33a));
    leafShape(cr, 14, -22, 20, 7, 0.9);
    cairo_fill(cr);
}

void garlic(cairo_t* cr) {
    // Built three times for the same reason as the onion's bulb: filling and clipping both clear
    // the path.
    auto bulb = [cr]() {
        cairo_move_to(cr, 0, -30);
        cairo_curve_to(cr, 6, -22, 33, -12, 32, 8);
        cairo_curve_to(cr, 31, 24, 16, 30, 0, 30);
        cairo_curve_to(cr, -16, 30, -31, 24, -32, 8);
        cairo_curve_to(cr, -33, -12, -6, -22, 0, -30);
        cairo_close_path(cr);
    };
    bulb();
    radialSource(cr, -8, -4, 2, 0, 6, 36,
                 {{0, hex(0xffffff)}, {0.6, hex(0xf2e8dc)}, {1, hex(0xc8b4a2)}});
    cairo_fill(cr);
    cairo_save(cr);
    bulb();
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.8);
    setColor(cr, hex(0xa57f9a, 0.55));
    for (int i = -2; i <= 2; ++i) {
        // Leaving out the middle line gives two creases on each side, which read as cloves. For i
        // = 1 the crease starts at x = 2, bows toward 12 and ends at 6.
        if (i == 0) continue;
        cairo_move_to(cr, i * 2, -26);
        cairo_curve_to(cr, i * 12, -10, i * 12, 16, i * 6, 30);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    bulb();
    outline(cr, hex(0x8c7464, 0.6), 1.5);
    setColor(cr, hex(0xd9c8b6));
    // Reaches from y = -38 to -28, so it overlaps the pointed tip at -30 and hides the outline
    // there.
    roundedRect(cr, -3, -38, 6, 10, 3);
    cairo_fill(cr);
    shine(cr, -13, 2, 6, 10, 0.3, 0.6);
}

void broccoli(cairo_t* cr) {
    cairo_move_to(cr, -8, 0);
    cairo_line_to(cr, -10, 30);
    cairo_curve_to(cr, -4, 33, 4, 33, 10, 30);
    cairo_line_to(cr, 8, 0);
    cairo_close_path(cr);
    linearSource(cr, -10, 0, 10, 0,
                 {{0, hex(0x7eae4a)}, {0.45, hex(0xb8dc7a)}, {1, hex(0x6a9a3a)}});
    cairo_fill(cr);
    // Entries are x, y and radius, in painting order: later florets overlap earlier ones, and all
    // of them cover the top of the stem.
    const double florets[][3] = {{-20, -6, 13}, {20, -6, 13}, {-10, -18, 14},
                                 {11, -18, 14}, {0, -4, 14},  {0, -26, 11}};
    for (const auto& f : florets) {
        // The source is set again for each floret because the gradient must follow its centre. It
        // ends 2 units beyond the floret's radius.
        radialSource(cr, f[0] - 4, f[1] - 5, 1, f[0], f[1], f[2] + 2,
                     {{0, hex(0x5fbf4a)}, {0.6, hex(0x2f8a2c)}, {1, hex(0x1a5a1a)}});
        cairo_arc(cr, f[0], f[1], f[2], 0, 2 * kPi);
        cairo_fill(cr);
    }
    Random bumps(29);
    setColor(cr, hex(0x8ad46a, 0.6));
    for (int i = 0; i < 30; ++i) {
        double a = bumps.range(0, 2 * kPi), d = bumps.range(0, 26);
        // Scatters bumps over an ellipse 26 wide and 18.2 high to each side of (0, -14). Since the
        // distance itself is drawn evenly, they crowd toward the middle.
        double x = d * std::cos(a), y = -14 + 0.7 * d * std::sin(a);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
    }
    cairo_fill(cr);
}

void strawberry(cairo_t* cr) {
    cairo_move_to(cr, 0, 34);
    cairo_curve_to(cr, -16, 26, -32, 6, -30, -10);
    cairo_curve_to(cr, -28, -24, -12, -24, 0, -20);
    cairo_curve_to(cr, 12, -24, 28, -24, 30, -10);
    cairo_curve_to(cr, 32, 6, 16, 26, 0, 34);
    cairo_close_path(cr);
    radialSource(cr, -8, -8, 2, 0, 2, 38,
                 {{0, hex(0xff6a6a)}, {0.55, hex(0xe8232f)}, {1, hex(0x9a0e18)}});
    cairo_fill_preserve(cr);
    outline(cr, hex(0x7a0a12, 0.6), 1.5);
    setColor(cr, hex(0xffe38a));
    for (int row = 0; row < 5; ++row) {
        for (int col = -3; col <= 3; ++col) {
            // Odd rows move by 4.2, about half the column step of 8.5, so the seeds are staggered.
            double x = col * 8.5 + (row % 2) * 4.2, y = -10 + row * 9;
            double halfWidth = 26 - row * 4.5;
            // The allowed half width shrinks with the berry, from 26 in row 0 to 8 in row 4. The
            // top row keeps all seven seeds, while the last keeps only x = 0, because 8.5 is
            // already too far out.
            if (std::fabs(x) > halfWidth) continue;
            ellipsePath(cr, x, y, 1.3, 2.1);
        }
    }
    cairo_fill(cr);
    setColor(cr, hex(0x2f8a34));
    starPath(cr, 0, -20, 17, 6, 6, 0.3);
    cairo_fill(cr);
    setColor(cr, hex(0x3f6b25));
    roundedRect(cr, -2, -32, 4, 11, 2);
    cairo_fill(cr);
    shine(cr, -13, -8, 7, 4, -0.7, 0.7);
}

}  // namespace

// Paints the fruit for codes 21 to 30 centred on (cx, cy); any other code draws nothing and still
// restores the context. The caller's current path is lost, since cairo_save does not keep it.
void paintFruit(cairo_t* cr, double cx, double cy, double r, int code) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Half the box is 46 units, so a point 46 from the origin lands exactly r from the centre.
    // Scaling after the translation keeps cx and cy in the caller's units.
    cairo_scale(cr, r / 46.0, r / 46.0);
    cairo_new_path(cr);
    switch (code) {
        case 21:
            tomato(cr);
            break;
        case 22:
            onion(cr);
            break;
        case 23:
            carrot(cr);
            break;
        case 24:
            mushroom(cr);
            break;
        case 25:
            pepper(cr);
            break;
        case 26:
            eggplant(cr);
            break;
        case 27:
            lemon(cr);
            break;
        case 28:
            garlic(cr);
            break;
        case 29:
            broccoli(cr);
            break;
        case 30:
            strawberry(cr);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

}  // namespace artgen
