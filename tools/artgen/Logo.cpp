// The maker's animated logo for the splash: 49 frames "logo/%04d" (12 a second) in the sprite
// sheet "logo.plist" / "logo.png". A bubble drops in and bounces, pops, the letters jump out of
// it one after another, a shine runs across them and the last frame holds the whole logo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/artgen/Bubbles.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

// Draws every frame of the animation into one grid image and writes a matching JSON index of the
// frame rectangles. paintLogoFrame works out positions, sizes and opacity from the frame number
// alone, so no state passes from one frame to the next. Its phases use fixed frame numbers that
// overlap after the bubble, and they do not stretch if kFrames changes. letterCentres and
// paintLetter choose the font through the same helper, so measured and painted letters agree.
constexpr int kFrames = 49;
constexpr int kFrameW = 400;
constexpr int kFrameH = 240;
constexpr int kColumns = 7;
// Empty pixels to the right of and below each frame, so that smoothed sampling at a frame's edge
// does not pick up its neighbour.
constexpr int kGap = 2;
const char* const kWord = "VORLIX";
constexpr double kLetterSize = 76;
constexpr double kBaseY = 118;  // centre line of the letters

// Runs from 0 at t = 0 to 1 at t = 1, but overshoots to about 1.1 near t = 0.58, which makes a
// letter swell and then settle.
double easeOutBack(double t) {
    const double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
}

void selectLogoFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// Centre x of each letter of the word, so that the word is centred in the frame.
void letterCentres(cairo_t* cr, double* centres) {
    cairo_save(cr);
    selectLogoFont(cr, kLetterSize);
    cairo_text_extents_t whole;
    cairo_text_extents(cr, kWord, &whole);
    double x = kFrameW / 2.0 - whole.x_advance / 2;
    for (int i = 0; kWord[i]; ++i) {
        char letter[2] = {kWord[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter, &e);
        // The centre of the visible ink, not of the advance width, because paintLetter centres the
        // ink on the point it is given.
        centres[i] = x + e.x_bearing + e.width / 2;
        x += e.x_advance;
    }
    cairo_restore(cr);
}

void paintLetter(cairo_t* cr, char c, double cx, double cy, double scale, double shineX) {
    char letter[2] = {c, 0};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    selectLogoFont(cr, kLetterSize);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter, &e);
    cairo_new_path(cr);
    cairo_move_to(cr, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
    cairo_text_path(cr, letter);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, hex(0x1a2a6a));
    // The strokes are centred on the contour and painted widest first. The white one covers the
    // inner part of the blue and the fill covers the inside, leaving 3 units of white and then 4
    // of blue around the letter.
    cairo_set_line_width(cr, 14);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    linearSource(cr, 0, -e.height / 2, 0, e.height / 2,
                 {{0, hex(0x6ad8ff)}, {0.5, hex(0x2f7de8)}, {1, hex(0x6a3ad0)}});
    cairo_fill_preserve(cr);
    // the shine: a slanted light band at shineX (frame coordinates)
    cairo_clip(cr);
    // Converts the band from frame to letter coordinates, so it lines up across letters of
    // different place and scale. With shineX 200, cx 180 and scale 1, local is 20 and the band's
    // top edge runs from 2 to 28.
    double local = (shineX - cx) / scale;
    cairo_move_to(cr, local - 18, -80);
    cairo_line_to(cr, local + 8, -80);
    cairo_line_to(cr, local - 22, 80);
    cairo_line_to(cr, local - 48, 80);
    cairo_close_path(cr);
    setColor(cr, hex(0xffffff, 0.75));
    cairo_fill(cr);
    linearSource(cr, 0, -e.height / 2, 0, 0, {{0, hex(0xffffff, 0.45)}, {1, hex(0xffffff, 0)}});
    cairo_paint(cr);
    cairo_restore(cr);
}

void paintLogoFrame(cairo_t* cr, int f) {
    const double cx = kFrameW / 2.0;
    // 0 to 11: the bubble drops in and bounces twice
    if (f < 14) {
        double y, squash = 1.0;
        if (f < 6) {
            double t = f / 6.0;
            // The square makes the fall speed up: y is -40 in frame 0 and about 70 in frame 5.
            y = -40 + (kBaseY + 40) * t * t;
        } else if (f < 7) {
            y = kBaseY + 8;
            squash = 0.78;
        } else if (f < 11) {
            double t = (f - 7) / 4.0;
            // Half a sine wave lifts the bubble from the base line to 46 above it in frame 9.
            y = kBaseY - 46 * std::sin(kPi * t);
        } else {
            y = kBaseY;
            squash = f == 11 ? 0.9 : 1.0 + 0.08 * (f - 11);  // swells before it pops
        }
        double r = 52;
        cairo_save(cr);
        // Moves the centre down by the height lost, so the bubble's underside stays at y + r while
        // it flattens.
        cairo_translate(cr, cx, y + r * (1 - squash));
        // Widens the bubble as it flattens: a squash of 0.78 gives a width of about 1.13.
        cairo_scale(cr, 1.0 / std::sqrt(squash), squash);
        paintBubble(cr, 0, 0, r, 2);
        cairo_restore(cr);
        return;
    }
    // 14 to 19: the pop — a ring and sparkles fly apart
    if (f < 20) {
        // Runs from 1/6 in frame 14 to 1 in frame 19, where the ring has faded to nothing and
        // small, faint sparkles remain.
        double t = (f - 13) / 6.0;
        cairo_set_line_width(cr, 8 * (1 - t));
        setColor(cr, hex(0x6ad8ff, 1 - t));
        cairo_arc(cr, cx, kBaseY, 50 + 110 * t, 0, 2 * kPi);
        cairo_stroke(cr);
        for (int i = 0; i < 10; ++i) {
            double a = i * 2 * kPi / 10 + 0.3;
            double d = 40 + 150 * t;
            setColor(cr, i % 2 ? hex(0xffd23a, 1 - t * 0.8) : hex(0xff6ab0, 1 - t * 0.8));
            starPath(cr, cx + d * std::cos(a), kBaseY + 0.6 * d * std::sin(a), 12 * (1 - t) + 3,
                     4 * (1 - t) + 1, 4, t);
            cairo_fill(cr);
        }
    }
    // 15 onward: the letters jump out, two frames apart
    double centres[8] = {};
    letterCentres(cr, centres);
    double shineX = -200;
    // Sweeps from x = 20 to 420 in steps of 40, starting after the last letter has settled in
    // frame 30. Otherwise the band waits at -200, off the frame.
    if (f >= 32 && f <= 42) shineX = 20 + (f - 32) * 40.0;
    for (int i = 0; kWord[i]; ++i) {
        int start = 15 + 2 * i;
        if (f < start) continue;
        double t = std::min(1.0, (f - start) / 5.0);
        // The easing starts at 0, which cairo_scale rejects and paintLetter divides by, so the
        // scale has a floor.
        double scale = std::max(0.05, easeOutBack(t));
        double rise = (1 - t) * 30;
        // Letters start at 40 percent of their distance from the middle and 30 pixels low, then
        // spread to their places.
        paintLetter(cr, kWord[i], cx + (centres[i] - cx) * (0.4 + 0.6 * t), kBaseY + rise, scale,
                    shineX);
    }
    // 38 onward: the line below fades in
    if (f >= 38) {
        double a = std::min(1.0, (f - 38) / 6.0);
        TextStyle tag{30, true, hex(0xff7a2a, a), hex(0xffffff, a), 3};
        centeredText(cr, "G A M E S", cx, 196, tag);
        setColor(cr, hex(0x2f7de8, a));
        roundedRect(cr, cx - 150, 192, 60, 6, 3);
        roundedRect(cr, cx + 90, 192, 60, 6, 3);
        cairo_fill(cr);
    }
}

bool drawLogoSheet(const std::string& dir) {
    const int cellW = kFrameW + kGap, cellH = kFrameH + kGap;
    // Rounds up so that a partly filled last row still gets space; 49 frames in 7 columns make 7
    // rows.
    const int rows = (kFrames + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * cellW, rows * cellH);
    std::string json = "{\n  \"texture\": \"logo.png\",\n  \"frames\": {\n";
    for (int f = 0; f < kFrames; ++f) {
        int x = (f % kColumns) * cellW, y = (f / kColumns) * cellH;
        cairo_save(sheet.cr());
        cairo_rectangle(sheet.cr(), x, y, kFrameW, kFrameH);
        // Clips in sheet coordinates before moving the origin. Without it, the bubble entering
        // from above the frame would paint into the cell over it.
        cairo_clip(sheet.cr());
        cairo_translate(sheet.cr(), x, y);
        paintLogoFrame(sheet.cr(), f);
        cairo_restore(sheet.cr());
        char entry[128];
        std::snprintf(entry, sizeof entry,
                      "    \"logo/%04d\": {\"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d}%s\n", f, x,
                      y, kFrameW, kFrameH, f + 1 < kFrames ? "," : "");
        json += entry;
    }
    json += "  }\n}\n";
    // The index is written only if the image was saved.
    return sheet.save(dir, "logo.png") && writeTextFile(dir, "logo.plist", json);
}

}  // namespace

void addLogoJobs(Jobs& jobs) {
    jobs.push_back({"logo frames", drawLogoSheet});
}

}  // namespace artgen
