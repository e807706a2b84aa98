/*
 * Paints cooking pots, a ten-frame water splash and a sheet of level map pots, and registers each
 * as a job that writes its pictures into a given folder. A pot comes in two layers on shared shape
 * constants: paintBack draws the inner wall, soup and far rim, paintFront the handles, body and
 * near rim. Where both go onto one context, the back must come first. Pot pictures save the layers
 * separately, while the map pots add a burner, flames, lid and steam around them.
 */
#include "tools/artgen/Pots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/Jobs.h"

namespace artgen {

namespace {

// Selects the branch taken in decorate; None leaves the body plain, as on the empty map pot.
enum class Decoration { None, Dots, Rivets, Band, Stripes };

// Walls, rims and handles are all shades of body made with lighten and darken, so one colour sets
// the whole look of a pot.
struct PotStyle {
    Rgba body;
    Rgba soup;
    Decoration decoration;
    Rgba trim;  // colour of the decoration and of the rim's inner line
};

// The order matters: drawPotPictures numbers these from 1, paintWholePot from 0, and the map pot
// borrows the first. If kPotCount grew without a new row, the added pots would be plain black.
const PotStyle kPots[kPotCount] = {
    {hex(0xc8703e), hex(0xe0452a), Decoration::Band, hex(0x8a4322)},     // copper, tomato soup
    {hex(0xd63a35), hex(0x8cc04a), Decoration::Dots, hex(0xfff4e6)},     // red enamel, pea soup
    {hex(0xa9b4c0), hex(0xf0b83a), Decoration::Rivets, hex(0x6b7581)},   // steel, golden broth
    {hex(0x2a9d8f), hex(0xff9a2e), Decoration::Band, hex(0xf6e7c8)},     // teal, pumpkin
    {hex(0xf3e6c8), hex(0xb8304a), Decoration::Stripes, hex(0x3d6fb6)},  // cream, beetroot
};

// The pot's shape in the 240 x 180 box.
constexpr double kLeft = 5, kRight = 222, kRimY = 27, kRimRy = 15, kBottom = 168;
// The centre is 113.5 and the half width 108.5. Centre things on kCentreX, not on the middle of
// the 240 wide box.
constexpr double kCentreX = (kLeft + kRight) / 2, kRimRx = (kRight - kLeft) / 2;

// Adds the outline to the current path without clearing it, so call it with an empty path; fill,
// stroke and clip each leave one. The caller decides which of those to do.
void bodyPath(cairo_t* cr) {
    cairo_move_to(cr, kLeft, kRimY);
    cairo_line_to(cr, kLeft + 3, kBottom - 30);
    cairo_curve_to(cr, kLeft + 6, kBottom - 4, kLeft + 30, kBottom, kCentreX, kBottom);
    cairo_curve_to(cr, kRight - 30, kBottom, kRight - 6, kBottom - 4, kRight - 3, kBottom - 30);
    cairo_line_to(cr, kRight, kRimY);
    // back along the near half of the rim
    cairo_save(cr);
    cairo_translate(cr, kCentreX, kRimY);
    cairo_scale(cr, kRimRx, kRimRy);
    // With y down, 0 to pi is the lower half of the ellipse. It runs from the right rim end to the
    // left, dipping to y = 42, which leaves the opening above it free for the back layer.
    cairo_arc(cr, 0, 0, 1, 0, kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
}

// Light and shade of a cylinder seen from the front.
void cylinderSource(cairo_t* cr, const Rgba& c) {
    // The brightest stop, 0.3, falls at x = 70, so the light seems to come from the left.
    linearSource(cr, kLeft, 0, kRight, 0,
                 {{0.0, darken(c, 0.45)},
                  {0.18, lighten(c, 0.15)},
                  {0.3, lighten(c, 0.45)},
                  {0.42, lighten(c, 0.1)},
                  {0.75, darken(c, 0.1)},
                  {1.0, darken(c, 0.5)}});
}

// An ear handle rising above the rim at one side; kept inside the picture.
void handle(cairo_t* cr, double x, double dir, const Rgba& c) {
    // dir is 1 for the left handle and -1 for the right, and the curve ends 34 pixels toward the
    // middle. A wide dark stroke under a thin light one makes the bar look round.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    setColor(cr, darken(c, 0.45));
    cairo_move_to(cr, x, 40);
    cairo_curve_to(cr, x - dir * 4, 14, x + dir * 30, 6, x + dir * 34, 26);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3.5);
    setColor(cr, lighten(c, 0.3));
    cairo_move_to(cr, x, 38);
    cairo_curve_to(cr, x - dir * 3, 15, x + dir * 29, 8, x + dir * 33, 25);
    cairo_stroke(cr);
}

void decorate(cairo_t* cr, const PotStyle& style) {
    cairo_save(cr);
    bodyPath(cr);
    // Clipping to the body lets bands and rows run across the full picture width. The restore at
    // the end lifts the clip.
    cairo_clip(cr);
    switch (style.decoration) {
        case Decoration::None:
            break;
        case Decoration::Band:
            setColor(cr, withAlpha(style.trim, 0.85));
            cairo_rectangle(cr, 0, 92, kPotWidth, 16);
            cairo_fill(cr);
            setColor(cr, hex(0xffffff, 0.25));
            cairo_rectangle(cr, 0, 92, kPotWidth, 3);
            cairo_fill(cr);
            break;
        case Decoration::Dots:
            setColor(cr, withAlpha(style.trim, 0.9));
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 9; ++col) {
                    // Odd rows shift by half the spacing of 25. Their last dot is at x = 230.5,
                    // beyond the body, where 1 - t * t is negative; the floor of 0.05 keeps the
                    // square root valid.
                    double x = 18 + col * 25 + (row % 2) * 12.5, y = 60 + row * 27;
                    // dots shrink toward the sides, as on a round pot
                    double t = std::fabs(x - kCentreX) / kRimRx;
                    ellipsePath(cr, x, y, 5.5 * std::sqrt(std::max(0.05, 1 - t * t)), 5.5);
                }
            }
            // Each ellipse is a sub-path of its own, so one fill paints all the dots.
            cairo_fill(cr);
            break;
        case Decoration::Rivets:
            // The seam and rivets are shaded from the body colour, not from trim.
            setColor(cr, darken(style.body, 0.35));
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, 0, 64);
            cairo_line_to(cr, kPotWidth, 64);
            cairo_stroke(cr);
            for (int i = 0; i < 8; ++i) {
                double x = 22 + i * 26;
                // The inner circle sits one pixel up and to the left, which places the glint
                // there. The gradient's radius of 4 exceeds the drawn 3.5, so the disc never runs
                // past its last stop.
                radialSource(cr, x - 1, 71, 0, x, 72, 4,
                             {{0, hex(0xffffff)}, {1, darken(style.body, 0.3)}});
                cairo_arc(cr, x, 72, 3.5, 0, 2 * kPi);
                cairo_fill(cr);
            }
            break;
        case Decoration::Stripes:
            for (int i = 0; i < 2; ++i) {
                setColor(cr, withAlpha(style.trim, 0.9));
                cairo_rectangle(cr, 0, 70 + i * 30, kPotWidth, 9);
                cairo_fill(cr);
            }
            setColor(cr, withAlpha(style.trim, 0.9));
            for (int i = 0; i < 7; ++i) {
                // The stars span y = 83 to 95, between the stripes at 70 to 79 and 100 to 109.
                starPath(cr, 28 + i * 29, 89, 6, 2.5, 4);
                cairo_fill(cr);
            }
            break;
    }
    cairo_restore(cr);
}

// phase affects nothing but the seed of the bubbles. Later layers cover earlier ones, so the rim
// comes last to hide the edge of the wall.
void paintBack(cairo_t* cr, const PotStyle& style, double phase) {
    // inside wall, darker toward the back
    ellipsePath(cr, kCentreX, kRimY, kRimRx - 2, kRimRy - 1);
    linearSource(cr, 0, kRimY - kRimRy, 0, kRimY + kRimRy,
                 {{0, darken(style.body, 0.7)}, {1, darken(style.body, 0.35)}});
    cairo_fill(cr);
    // the soup, with a few bubbles rising in it
    ellipsePath(cr, kCentreX, kRimY + 4, kRimRx - 9, kRimRy - 5);
    radialSource(cr, kCentreX - 30, kRimY, 2, kCentreX, kRimY + 4, kRimRx,
                 {{0, lighten(style.soup, 0.35)}, {0.6, style.soup}, {1, darken(style.soup, 0.3)}});
    cairo_fill(cr);
    // The same soup and phase always give the same bubbles. Pot 2 has red 140 / 255, so its seed
    // is 549 + 14 = 563. In the cooking animation the frame is the phase, so the bubbles change
    // place from frame to frame.
    Random bubbles(static_cast<uint32_t>(style.soup.r * 1000 + phase * 7));
    for (int i = 0; i < 7; ++i) {
        double x = kCentreX + bubbles.range(-80, 80), y = kRimY + 4 + bubbles.range(-5, 5);
        // Each bubble takes three numbers in the order x, y, size. Another draw inside the loop
        // would move all the bubbles after it.
        double rr = bubbles.range(2, 5);
        setColor(cr, withAlpha(lighten(style.soup, 0.5), 0.8));
        cairo_arc(cr, x, y, rr, 0, 2 * kPi);
        cairo_fill(cr);
        setColor(cr, hex(0xffffff, 0.8));
        cairo_arc(cr, x - rr * 0.35, y - rr * 0.35, rr * 0.3, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // far half of the rim
    cairo_save(cr);
    cairo_translate(cr, kCentreX, kRimY);
    cairo_scale(cr, kRimRx, kRimRy);
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    cairo_set_line_width(cr, 6);
    setColor(cr, darken(style.body, 0.15));
    cairo_stroke(cr);
}

void paintFront(cairo_t* cr, const PotStyle& style) {
    // contact shadow under the pot
    ellipsePath(cr, kCentreX, kBottom + 4, kRimRx - 10, 7);
    // The gradient reaches a little past the ellipse, so at its left and right ends the shadow has
    // faded to about 0.03 and shows no edge there.
    radialSource(cr, kCentreX, kBottom + 4, 0, kCentreX, kBottom + 4, kRimRx,
                 {{0, hex(0x000000, 0.35)}, {1, hex(0x000000, 0)}});
    cairo_fill(cr);
    // The handles go before the body, which then covers their lower ends at y = 40.
    handle(cr, kLeft + 7, 1, style.body);
    handle(cr, kRight - 7, -1, style.body);
    bodyPath(cr);
    cylinderSource(cr, style.body);
    cairo_fill(cr);
    decorate(cr, style);
    // shade toward the bottom so the pot sits on the stove
    cairo_save(cr);
    // decorate has dropped its own clip, so the body is clipped again for the shading and the
    // reflection.
    bodyPath(cr);
    cairo_clip(cr);
    linearSource(cr, 0, kRimY, 0, kBottom,
                 {{0, hex(0x000000, 0)}, {0.6, hex(0x000000, 0.05)}, {1, hex(0x000000, 0.35)}});
    cairo_paint(cr);
    // a soft window reflection
    cairo_translate(cr, 56, 92);
    cairo_scale(cr, 14, 56);
    // Circle and gradient share the stretched space, so the glow fades to nothing exactly at the
    // edge of a 28 by 112 ellipse.
    radialSource(cr, 0, 0, 0, 0, 0, 1, {{0, hex(0xffffff, 0.35)}, {1, hex(0xffffff, 0)}});
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    // This also ends the clip; otherwise the outer half of the outline below would be cut off.
    cairo_restore(cr);
    bodyPath(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, darken(style.body, 0.6));
    cairo_stroke(cr);
    // near half of the rim: a rolled lip
    cairo_save(cr);
    cairo_translate(cr, kCentreX, kRimY);
    cairo_scale(cr, kRimRx, kRimRy);
    cairo_arc(cr, 0, 0, 1, 0, kPi);
    cairo_restore(cr);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, lighten(style.body, 0.3));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, kCentreX, kRimY + 2);
    cairo_scale(cr, kRimRx, kRimRy);
    // Starting and stopping 0.15 radians short keeps the glint away from the ends of the lip.
    cairo_arc(cr, 0, 0, 1, 0.15, kPi - 0.15);
    cairo_restore(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_stroke(cr);
}

// n runs from 1 to kPotCount, as addPotJobs passes it; other values would index outside kPots. Pot
// 1 gives pot1_1.png for the front and pot1_2.png for the back.
bool drawPotPictures(const std::string& dir, int n) {
    const PotStyle& style = kPots[n - 1];
    Canvas front(kPotWidth, kPotHeight), back(kPotWidth, kPotHeight);
    paintFront(front.cr(), style);
    paintBack(back.cr(), style, n);
    char name[32];
    std::snprintf(name, sizeof name, "pot%d_1.png", n);
    bool ok = front.save(dir, name);
    std::snprintf(name, sizeof name, "pot%d_2.png", n);
    // save stands before ok so that the back is still written when the front failed.
    return back.save(dir, name) && ok;
}

// One splash frame, t = 0 to 9; the last is empty, since the sprite keeps it in view.
constexpr int kSplashSize = 160;

// t alone decides the picture, so frames can be painted in any order. Frame 9 leaves the canvas
// transparent.
void paintSplash(cairo_t* cr, int t) {
    if (t >= 9) return;
    const double base = 128, cx = kSplashSize / 2.0;
    Rgba water = hex(0xe6f7ff);
    Rgba deep = hex(0x6cc0f0);
    // Full strength up to frame 4, then 0.8, 0.6, 0.4 and 0.2 for frames 5 to 8.
    double fade = t < 5 ? 1.0 : 1.0 - (t - 4) / 5.0;
    // the crown shoots up to frame 2 and sinks back
    double crown = t <= 2 ? (t + 1) / 3.0 : std::max(0.0, 1.0 - (t - 2) / 4.0);
    // The crown's height goes 1/3, 2/3, 1, 0.75, 0.5, 0.25 and is 0 from frame 6 on, when just the
    // ring and droplets remain.
    if (crown > 0) {
        const int spikes = 11;
        double half = 46 + 4 * t;
        cairo_move_to(cr, cx - half, base);
        for (int i = 0; i <= spikes; ++i) {
            double x = cx - half + 2 * half * i / spikes;
            double edge = std::sin(kPi * i / spikes);
            // The sine makes the middle highest, and odd points reach 0.6 of their height, which
            // gives the zigzag. At frame 2 the ends rise 20, point 5 about 46 and point 6 about
            // 77, all below the 80 where the gradient starts.
            double top = base - crown * (20 + 58 * edge) * (i % 2 == 0 ? 1.0 : 0.6);
            double lean = (x - cx) * 0.12 * crown;
            cairo_line_to(cr, x + lean, top);
        }
        cairo_line_to(cr, cx + half, base);
        cairo_curve_to(cr, cx + 30, base + 12, cx - 30, base + 12, cx - half, base);
        cairo_close_path(cr);
        linearSource(cr, 0, base - 80, 0, base + 8,
                     {{0, withAlpha(hex(0xffffff), 0.95 * fade)},
                      {0.5, withAlpha(water, 0.9 * fade)},
                      {1, withAlpha(deep, 0.75 * fade)}});
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 7);
        // The path is kept so that a stroke in the same gradient can round off the spikes.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // the ring on the surface widens
    ellipsePath(cr, cx, base + 3, 44 + t * 3.5, 9 + t * 0.8);
    // At frame 8 the ring is 72 from the centre to each side, plus 2 for the line, and so still
    // fits within the 80 available.
    cairo_set_line_width(cr, 4);
    setColor(cr, withAlpha(water, 0.8 * fade));
    cairo_stroke(cr);
    // droplets thrown up from the crown, falling back
    Random spray(1234);
    for (int i = 0; i < 16; ++i) {
        // The fixed seed gives each droplet the same speed and size in every frame, so time alone
        // moves it. The numbers are drawn before the skip below, which keeps the later droplets in
        // step.
        double vx = spray.range(-150, 150), vy = spray.range(380, 560), size = spray.range(4, 9);
        double time = (t + 0.6) * 0.07;
        // Throw height minus gravity, with y down. At speed 470 a droplet peaks after 0.31, near
        // frame 4, about 104 above base.
        double x = cx + vx * time, y = base - 30 - vy * time + 0.5 * 1500 * time * time;
        // Skips droplets that have fallen back into the water or whose centre comes within 8
        // pixels of the sides or top. The fastest ones leave at the top and return later.
        if (y > base + 6 || x < 8 || x > kSplashSize - 8 || y < 8) continue;
        double rr = size * (1.0 - 0.05 * t);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 1.3);
        radialSource(cr, -rr * 0.3, -rr * 0.3, 0, 0, 0, rr,
                     {{0, hex(0xffffff, fade)},
                      {0.6, withAlpha(water, 0.95 * fade)},
                      {1, withAlpha(deep, 0.85 * fade)}});
        cairo_arc(cr, 0, 0, rr, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

bool drawSplashFrames(const std::string& dir) {
    bool ok = true;
    for (int t = 0; t < 10; ++t) {
        Canvas canvas(kSplashSize, kSplashSize);
        paintSplash(canvas.cr(), t);
        char name[32];
        std::snprintf(name, sizeof name, "splash%04d.png", t);
        // Saving comes before ok so that one failed frame does not stop the rest.
        ok = canvas.save(dir, name) && ok;
    }
    return ok;
}

// ---- level map pots: a pot on a burner, 200 x 200, drawn whole -------------------------------

constexpr int kMapPot = 200;

// Full adds soup and steam to what Empty shows; Cooking adds flames and a moving lid as well.
enum class MapPotState { Empty, Full, Cooking };

// A puff of steam, white with a cool grey rim so it shows on light ground too.
void steamPuff(cairo_t* cr, double x, double y, double r, double alpha) {
    // The gradient ends transparent at the circle's own radius, so a puff has no hard edge.
    radialSource(cr, x, y, 0, x, y, r,
                 {{0, hex(0xffffff, alpha)},
                  {0.55, hex(0xf4f7fa, alpha * 0.8)},
                  {0.8, hex(0x9aa8b4, alpha * 0.35)},
                  {1, hex(0x9aa8b4, 0)}});
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
}

// Layers go from back to front: burner, flames, pot, lid, steam. frame moves the flames, bubbles,
// lid and steam of the cooking pot; the still pots are drawn with 0.
void paintMapPot(cairo_t* cr, MapPotState state, int frame) {
    PotStyle style = kPots[0];
    if (state == MapPotState::Empty)
        style = {hex(0xb9b2aa), hex(0x000000), Decoration::None, hex(0x6b6560)};
    // the burner ring below the pot
    ellipsePath(cr, 100, 176, 78, 16);
    radialSource(cr, 100, 176, 10, 100, 176, 80,
                 {{0, hex(0x3b3330)}, {0.8, hex(0x2a2321)}, {1, hex(0x2a2321, 0)}});
    cairo_fill(cr);
    if (state == MapPotState::Cooking) {
        // blue flames flicker with the frame
        for (int i = 0; i < 9; ++i) {
            double x = 42 + i * 14.5;
            // The height swings between 5 and 15, and the step of 1.7 per flame keeps neighbours
            // out of time with each other. The tips end up behind the pot, which is painted later.
            double h = 10 + 5 * std::sin(frame * 1.3 + i * 1.7);
            cairo_move_to(cr, x - 5, 178);
            cairo_curve_to(cr, x - 5, 172, x, 170 - h, x, 170 - h);
            cairo_curve_to(cr, x, 170 - h, x + 5, 172, x + 5, 178);
            cairo_close_path(cr);
            linearSource(
                cr, 0, 178, 0, 160,
                {{0, hex(0x2f6dff, 0.95)}, {0.6, hex(0x6fc2ff, 0.9)}, {1, hex(0xffffff, 0.2)}});
            cairo_fill(cr);
        }
    }
    cairo_save(cr);
    // the pot box is 240 x 180; fit it at 0.78 over the burner
    cairo_translate(cr, 100 - 0.78 * kCentreX, 40);
    // The pot's centre line lands on x = 100 and its bottom, 168, on 40 + 0.78 * 168 = 171, just
    // above the burner's centre at 176.
    cairo_scale(cr, 0.78, 0.78);
    if (state != MapPotState::Empty) {
        paintBack(cr, style, frame);
    } else {
        // The empty pot gets a flat dark opening in place of paintBack, so its soup colour is
        // never used.
        ellipsePath(cr, kCentreX, kRimY, kRimRx - 2, kRimRy - 1);
        setColor(cr, hex(0x4a4440));
        cairo_fill(cr);
    }
    paintFront(cr, style);
    if (state == MapPotState::Cooking) {
        // the lid rattles on the boiling pot
        double lift = (frame % 2 == 0) ? 0 : 6 + 2 * (frame % 3);
        // Over frames 0 to 4 the lift is 0, 8, 0, 6, 0, measured in the pot's scaled units.
        double tilt = 0.05 * std::sin(frame * 2.1);
        cairo_save(cr);
        // Moving the origin to the lid's centre makes it tilt about its own middle.
        cairo_translate(cr, kCentreX, kRimY - 4 - lift);
        cairo_rotate(cr, tilt);
        ellipsePath(cr, 0, 0, kRimRx + 4, kRimRy + 3);
        linearSource(cr, -kRimRx, 0, kRimRx, 0,
                     {{0, hex(0x7a7f88)}, {0.35, hex(0xe8edf2)}, {1, hex(0x6a6f78)}});
        cairo_fill(cr);
        cairo_move_to(cr, -kRimRx + 10, 0);
        // The dome peaks at three quarters of the control height, 19.5, so the knob centred at -22
        // overlaps its top.
        cairo_curve_to(cr, -50, -26, 50, -26, kRimRx - 10, 0);
        cairo_close_path(cr);
        linearSource(cr, -kRimRx, 0, kRimRx, 0,
                     {{0, hex(0x8a9099)}, {0.35, hex(0xf4f7fa)}, {1, hex(0x737982)}});
        cairo_fill(cr);
        ellipsePath(cr, 0, -22, 14, 7);
        setColor(cr, hex(0x3b2f2a));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    if (state == MapPotState::Full || state == MapPotState::Cooking) {
        // steam rises in puffs; in the animation they drift with the frame
        for (int i = 0; i < 4; ++i) {
            // Five frames make one full turn of the steam, so the puffs join up when the animation
            // repeats.
            double phase = (state == MapPotState::Cooking) ? frame / 5.0 : 0.3;
            // The four puffs are a quarter turn apart, and k runs from 0, fresh and strong, toward
            // 1, high, wide and faded. Puff 3 in frame 2 has 0.75 + 0.4, which wraps to 0.15.
            double k = std::fmod(i / 4.0 + phase, 1.0);
            double x = 70 + i * 20 + 8 * std::sin((k + i) * 5);
            double y = 36 - k * 34;
            steamPuff(cr, x, y, 10 + k * 12, 0.75 * (1 - k));
        }
    }
}

// "pelmarinth.plist": the map's full pot and the five frames of the pot that is cooking now,
// plus the empty pot. One row of 200 x 200 frames.
bool drawMapSheet(const std::string& dir) {
    struct Frame {
        std::string name;
        MapPotState state;
        int frame;
    };
    // The position in this list decides the cell on the sheet; the names are the keys written to
    // the description.
    std::vector<Frame> frames = {{"levelselectpotfull.png", MapPotState::Full, 0},
                                 {"levelselectpotempty.png", MapPotState::Empty, 0}};
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cookingpot/%04d", i);
        frames.push_back({name, MapPotState::Cooking, i});
    }
    const int columns = 4, gap = 2, cell = kMapPot + gap;
    // Rounds up: 7 frames in 4 columns need 2 rows, so the sheet is 808 x 404.
    int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    Canvas sheet(columns * cell, rows * cell);
    // The description is JSON text, although its file name ends in .plist.
    std::string json = "{\n  \"texture\": \"pelmarinth.png\",\n  \"frames\": {\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        int x = static_cast<int>(i % columns) * cell, y = static_cast<int>(i / columns) * cell;
        cairo_save(sheet.cr());
        cairo_rectangle(sheet.cr(), x, y, kMapPot, kMapPot);
        // The clip keeps each picture out of its neighbours' cells. The restore at the end of each
        // round is needed, or clips and shifts would add up.
        cairo_clip(sheet.cr());
        cairo_translate(sheet.cr(), x, y);
        paintMapPot(sheet.cr(), frames[i].state, frames[i].frame);
        cairo_restore(sheet.cr());
        char entry[160];
        // JSON allows no comma after the last entry. A name too long for the buffer would be cut
        // short, so keep names brief.
        std::snprintf(
            entry, sizeof entry, "    \"%s\": {\"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d}%s\n",
            frames[i].name.c_str(), x, y, kMapPot, kMapPot, i + 1 < frames.size() ? "," : "");
        json += entry;
    }
    json += "  }\n}\n";
    // The scene file shows the empty pot before the sheet is loaded, so it is also a file.
    Canvas empty(kMapPot, kMapPot);
    paintMapPot(empty.cr(), MapPotState::Empty, 0);
    // The chain stops at the first failure, so a failed sheet also leaves the description and the
    // single picture unwritten.
    return sheet.save(dir, "pelmarinth.png") && writeTextFile(dir, "pelmarinth.plist", json) &&
           empty.save(dir, "map/levelpot.png");
}

}  // namespace

void paintWholePot(cairo_t* cr, int style) {
    // Any integer picks a valid style: the remainder of a negative number is negative, so the
    // count is added and the remainder taken again. With 5 styles, -1 gives 4.
    const PotStyle& s = kPots[(style % kPotCount + kPotCount) % kPotCount];
    paintBack(cr, s, style);
    paintFront(cr, s);
}

// Nothing is drawn here. Each pot job holds its own copy of n, since the loop variable is gone by
// the time a job runs after this returns.
void addPotJobs(Jobs& jobs) {
    for (int n = 1; n <= kPotCount; ++n)
        jobs.push_back({"pot " + std::to_string(n),
                        [n](const std::string& dir) { return drawPotPictures(dir, n); }});
    jobs.push_back({"splash frames", drawSplashFrames});
    jobs.push_back({"level map pots", drawMapSheet});
}

}  // namespace artgen
