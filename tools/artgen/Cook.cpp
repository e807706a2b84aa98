/*
 * Paints one cook figure with cairo and registers the jobs that write it to disk in three moods,
 * along with the skeleton text files naming those pictures. A picture job makes a canvas, and
 * paintCook turns the mood into a pose and layers the figure back to front: shadow, body, spoon,
 * arms, face, hat. That order matters, since later parts hide the raw edges of earlier ones.
 * Coordinates are absolute in the 420 x 600 box, mirrored around x = 210 where a part is
 * symmetric. The helpers pass along only the cairo context, and leave its colour, line width and
 * cap changed.
 */
#include "tools/artgen/Cook.h"

#include <string>

#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"

namespace artgen {

namespace {

const Rgba kInk = hex(0x5a3426);
const Rgba kSkin = hex(0xffd6b3);
const Rgba kHair = hex(0x7a4326);
const Rgba kCoat = hex(0xfdfcf8);
const Rgba kApron = hex(0xe0503a);

// Fills the current path with `fill`, then outlines it in ink.
void inked(cairo_t* cr, double width = 4) {
    // The fill takes whatever source the caller set last, so colour or gradient must come before
    // this call. Preserving the path lets the stroke reuse it; afterwards the path is empty and
    // the source is ink.
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Left and right are sides of the picture, not of the cook. The initialisers in poseFor are
// positional, so the field order here, hand before elbow, must not change without them.
struct Pose {
    double leftHandX, leftHandY, leftElbowX, leftElbowY;
    double rightHandX, rightHandY, rightElbowX, rightElbowY;
    double shoulderY;
};

// Cairo's y grows downwards: Hurray puts both hands at y 214, above shoulders at 350, while Sad
// drops them to 488 and lowers the shoulders to 362.
Pose poseFor(CookMood mood) {
    switch (mood) {
        case CookMood::Wave:
            return {118, 470, 112, 410, 352, 222, 338, 300, 352};
        case CookMood::Hurray:
            return {82, 214, 96, 292, 338, 214, 324, 292, 350};
        case CookMood::Sad:
            return {150, 488, 132, 420, 270, 488, 288, 420, 362};
    }
    return {};
}

// The elbow serves as both control points, so the sleeve bends towards it without reaching it:
// halfway along, the curve is 3/4 elbow plus 1/8 each of shoulder and hand. For the raised arm of
// Wave, with its elbow at (338, 300), that is about (332, 297).
void arm(cairo_t* cr, double sx, double sy, double ex, double ey, double hx, double hy) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, sx, sy);
    cairo_curve_to(cr, ex, ey, ex, ey, hx, hy);
    setColor(cr, kInk);
    // Ink 46 wide under cloth 38 wide leaves a 4 unit outline on each side, the same as the
    // default width of inked. Change the two widths together.
    cairo_set_line_width(cr, 46);
    cairo_stroke_preserve(cr);
    setColor(cr, kCoat);
    cairo_set_line_width(cr, 38);
    cairo_stroke(cr);
    // shade along the sleeve
    cairo_move_to(cr, sx + 6, sy + 6);
    // Shifted by 6 and only 12 wide, the shade stays inside the 38 unit sleeve; its far end
    // disappears under the hand.
    cairo_curve_to(cr, ex + 6, ey + 6, ex + 6, ey + 6, hx + 5, hy + 5);
    setColor(cr, hex(0xd9d4cc, 0.6));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    // cuff and hand
    cairo_arc(cr, hx, hy, 24, 0, 2 * kPi);
    radialSource(cr, hx - 8, hy - 8, 2, hx, hy, 26,
                 {{0, lighten(kSkin, 0.3)}, {1, darken(kSkin, 0.12)}});
    inked(cr);
}

// Works in coordinates with the hand at the origin, so the spoon follows any pose. The negative
// angle leans it to the left: the bowl's centre, 140 above the hand, lands about 35 left and 136
// up.
void spoon(cairo_t* cr, double hx, double hy) {
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, -0.25);
    roundedRect(cr, -6, -120, 12, 130, 6);
    linearSource(cr, -6, 0, 6, 0, {{0, hex(0xc08040)}, {0.4, hex(0xe8b070)}, {1, hex(0xa0622c)}});
    inked(cr, 3);
    ellipsePath(cr, 0, -140, 24, 34);
    radialSource(cr, -6, -148, 2, 0, -140, 34,
                 {{0, hex(0xf0c080)}, {0.7, hex(0xd09050)}, {1, hex(0xa0622c)}});
    inked(cr, 3);
    cairo_restore(cr);
}

void toque(cairo_t* cr) {
    // Drops any leftover path, which would otherwise be stroked and filled with the puffs.
    cairo_new_path(cr);
    const double puffs[][3] = {
        {150, 112, 50}, {210, 82, 62}, {270, 112, 50}, {178, 130, 46}, {242, 130, 46}};
    for (const auto& p : puffs) {
        // Without a new subpath, cairo_arc would join each circle to the end of the previous one
        // with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0], p[1], p[2], 0, 2 * kPi);
    }
    // The circles overlap and all run the same way, so the winding rule fills their union; the
    // even-odd rule would leave holes in the overlaps.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // outline first, thick, then the white over it, so only the outer edge stays inked
    setColor(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    radialSource(cr, 190, 70, 10, 210, 110, 110,
                 {{0, hex(0xffffff)}, {0.7, hex(0xf4f1ea)}, {1, hex(0xd8d2c6)}});
    cairo_fill(cr);
    // folds
    setColor(cr, hex(0xc9c1b4, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 180, 150);
    cairo_curve_to(cr, 176, 120, 182, 100, 192, 86);
    cairo_move_to(cr, 240, 150);
    cairo_curve_to(cr, 244, 120, 238, 100, 228, 86);
    cairo_stroke(cr);
    // The band comes last to cover the puffs' lower edges, which reach y 176, the feet of the
    // folds at 150 and the top of the hair. Hence the hat has to follow the face.
    roundedRect(cr, 128, 140, 164, 44, 14);
    linearSource(cr, 0, 140, 0, 184, {{0, hex(0xffffff)}, {1, hex(0xe2ddd3)}});
    inked(cr);
}

// Ears go before the head so that its disc hides their inner halves. The loops over side use -1
// for the left and 1 for the right.
void face(cairo_t* cr, CookMood mood) {
    const double cx = 210, cy = 250;
    // ears, head
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, cx + side * 92, cy + 8, 16, 22);
        setColor(cr, darken(kSkin, 0.05));
        inked(cr);
    }
    cairo_arc(cr, cx, cy, 94, 0, 2 * kPi);
    radialSource(cr, cx - 30, cy - 30, 10, cx, cy, 100,
                 {{0, lighten(kSkin, 0.35)}, {0.75, kSkin}, {1, darken(kSkin, 0.12)}});
    inked(cr);
    // hair: side locks and a fringe under the hat band
    cairo_move_to(cr, cx - 92, cy + 10);
    cairo_curve_to(cr, cx - 100, cy - 60, cx - 60, cy - 78, cx, cy - 76);
    cairo_curve_to(cr, cx + 60, cy - 78, cx + 100, cy - 60, cx + 92, cy + 10);
    cairo_curve_to(cr, cx + 78, cy - 20, cx + 60, cy - 36, cx + 30, cy - 40);
    cairo_curve_to(cr, cx + 10, cy - 26, cx - 10, cy - 26, cx - 20, cy - 44);
    cairo_curve_to(cr, cx - 50, cy - 36, cx - 80, cy - 20, cx - 92, cy + 10);
    cairo_close_path(cr);
    linearSource(cr, 0, cy - 80, 0, cy + 10, {{0, lighten(kHair, 0.2)}, {1, darken(kHair, 0.2)}});
    inked(cr, 3.5);
    // cheeks
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, cx + side * 52, cy + 34, 20, 12);
        setColor(cr, hex(0xff7a7a, 0.45));
        cairo_fill(cr);
    }
    // eyes and brows
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * 36, ey = cy + 2;
        if (mood == CookMood::Hurray) {
            cairo_move_to(cr, ex - 14, ey + 4);
            cairo_curve_to(cr, ex - 8, ey - 12, ex + 8, ey - 12, ex + 14, ey + 4);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        } else {
            ellipsePath(cr, ex, ey, 12, 16);
            setColor(cr, hex(0x3a2218));
            cairo_fill(cr);
            setColor(cr, hex(0xffffff));
            // The glints are not mirrored by side, so both eyes seem lit from the same direction.
            cairo_arc(cr, ex - 4, ey - 6, 4.5, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_arc(cr, ex + 4, ey + 5, 2.2, 0, 2 * kPi);
            cairo_fill(cr);
        }
        setColor(cr, darken(kHair, 0.2));
        cairo_set_line_width(cr, 5);
        if (mood == CookMood::Sad) {
            // Multiplying by side puts the raised end next to the nose: the left brow runs from
            // (188, 218) down to (162, 228), the right one mirrors it.
            cairo_move_to(cr, ex - side * 14, ey - 34);
            cairo_line_to(cr, ex + side * 12, ey - 24);
        } else {
            cairo_move_to(cr, ex - 13, ey - 24);
            cairo_curve_to(cr, ex - 6, ey - 32, ex + 6, ey - 32, ex + 13, ey - 24);
        }
        cairo_stroke(cr);
    }
    // nose
    setColor(cr, darken(kSkin, 0.25));
    cairo_set_line_width(cr, 3.5);
    cairo_move_to(cr, cx - 5, cy + 26);
    cairo_curve_to(cr, cx - 2, cy + 31, cx + 2, cy + 31, cx + 5, cy + 26);
    cairo_stroke(cr);
    // mouth
    if (mood == CookMood::Sad) {
        cairo_move_to(cr, cx - 18, cy + 58);
        cairo_curve_to(cr, cx - 8, cy + 46, cx + 8, cy + 46, cx + 18, cy + 58);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    } else {
        // Roughly the real depth of the mouth: the curve reaches 3/4 of its control points'
        // offset, and 30 * 1.3 * 0.75 is about 29.
        double open = mood == CookMood::Hurray ? 30 : 18;
        cairo_move_to(cr, cx - 26, cy + 44);
        cairo_curve_to(cr, cx - 16, cy + 44 + open * 1.3, cx + 16, cy + 44 + open * 1.3, cx + 26,
                       cy + 44);
        cairo_curve_to(cr, cx + 10, cy + 49, cx - 10, cy + 49, cx - 26, cy + 44);
        cairo_close_path(cr);
        setColor(cr, hex(0xa8283a));
        inked(cr, 3.5);
        // A clip can only shrink until the state is restored, so without this pair the nose-to-hat
        // drawing that follows would be cut to the mouth. The tongue is centred on the lower lip
        // and needs the clip to hide its lower half.
        cairo_save(cr);
        cairo_move_to(cr, cx - 26, cy + 44);
        cairo_curve_to(cr, cx - 16, cy + 44 + open * 1.3, cx + 16, cy + 44 + open * 1.3, cx + 26,
                       cy + 44);
        cairo_close_path(cr);
        cairo_clip(cr);
        ellipsePath(cr, cx, cy + 44 + open, 16, 9);
        setColor(cr, hex(0xff7b8a));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void body(cairo_t* cr, const Pose& pose) {
    // Jacket top, buttons and neckerchief hang from this value, 330 for Wave and 340 for Sad,
    // while hem, apron and legs stay put; lower shoulders therefore shorten the torso. The chin,
    // at y 344, overlaps the collar, so no neck is drawn.
    const double top = pose.shoulderY - 22;
    // legs and shoes
    for (int side = -1; side <= 1; side += 2) {
        // The legs start at 500, above the jacket's hem at 522, so that the jacket covers their
        // tops.
        roundedRect(cr, 210 + side * 24 - 16, 500, 32, 76, 12);
        setColor(cr, hex(0x3e3a4a));
        inked(cr);
        ellipsePath(cr, 210 + side * 30, 580, 30, 13);
        linearSource(cr, 0, 568, 0, 592, {{0, hex(0x8a5a3a)}, {1, hex(0x4a2a1a)}});
        inked(cr);
    }
    // jacket
    cairo_move_to(cr, 150, top);
    cairo_curve_to(cr, 118, top + 8, 112, top + 40, 114, top + 80);
    cairo_line_to(cr, 104, 522);
    cairo_curve_to(cr, 160, 534, 260, 534, 316, 522);
    cairo_line_to(cr, 306, top + 80);
    cairo_curve_to(cr, 308, top + 40, 302, top + 8, 270, top);
    cairo_close_path(cr);
    linearSource(cr, 104, 0, 316, 0,
                 {{0, hex(0xd8d2c8)}, {0.25, kCoat}, {0.7, hex(0xf2efe8)}, {1, hex(0xcdc6ba)}});
    inked(cr);
    // apron with a pocket
    cairo_move_to(cr, 150, 410);
    cairo_line_to(cr, 270, 410);
    cairo_line_to(cr, 284, 520);
    cairo_curve_to(cr, 240, 528, 180, 528, 136, 520);
    cairo_close_path(cr);
    linearSource(
        cr, 136, 0, 284, 0,
        {{0, darken(kApron, 0.2)}, {0.35, lighten(kApron, 0.12)}, {1, darken(kApron, 0.25)}});
    inked(cr);
    roundedRect(cr, 180, 440, 60, 40, 8);
    setColor(cr, darken(kApron, 0.12));
    inked(cr, 3);
    setColor(cr, hex(0xffffff, 0.7));
    heartPath(cr, 210, 458, 22);
    cairo_fill(cr);
    // buttons
    for (int row = 0; row < 2; ++row) {
        for (int side = -1; side <= 1; side += 2) {
            // For Wave the rows fall at y 392 and 422. The second lies on the apron, which starts
            // at 410, so the buttons must be drawn after it.
            double x = 210 + side * 22, y = top + 62 + row * 30;
            cairo_arc(cr, x, y, 6, 0, 2 * kPi);
            setColor(cr, hex(0xe9c46a));
            inked(cr, 2.5);
        }
    }
    // neckerchief
    cairo_move_to(cr, 170, top + 4);
    cairo_curve_to(cr, 190, top + 16, 230, top + 16, 250, top + 4);
    cairo_line_to(cr, 210, top + 52);
    cairo_close_path(cr);
    linearSource(cr, 0, top, 0, top + 52, {{0, hex(0xff5a4a)}, {1, hex(0xc0302a)}});
    inked(cr, 3.5);
}

bool drawCookFile(const std::string& dir, const std::string& name, CookMood mood) {
    Canvas canvas(kCookWidth, kCookHeight);
    paintCook(canvas.cr(), mood);
    return canvas.save(dir, name);
}

// The skeleton files name the pictures; an animation may carry its own picture ("image").
bool writeSkeletons(const std::string& dir) {
    // Sizes and picture names are typed out here: keep them in step with kCookWidth, kCookHeight
    // and the file names in addCookJobs.
    const std::string tula =
        "{\"image\": \"cook.png\", \"width\": 420, \"height\": 600,\n"
        " \"animations\": {\"wave\": {\"duration\": 1.2, \"image\": \"cook.png\"},\n"
        "                \"hurray\": {\"duration\": 0.8, \"image\": \"cook_happy.png\"},\n"
        "                \"lost\": {\"duration\": 1.6, \"image\": \"cook_sad.png\"}}}\n";
    const std::string briefing =
        "{\"image\": \"cook.png\", \"width\": 420, \"height\": 600,\n"
        " \"animations\": {\"blink and smile\": {\"duration\": 2.0, \"image\": \"cook.png\"}}}\n";
    const std::string atlas = "\ncook.png\nsize: 420,600\nformat: RGBA8888\n";
    // Writing stops at the first failure; files already written stay, and the job reports false.
    return writeTextFile(dir, "tula.json", tula) && writeTextFile(dir, "tula.atlas", atlas) &&
           writeTextFile(dir, "levelinfotula.json", briefing) &&
           writeTextFile(dir, "levelinfotula.atlas", atlas);
}

}  // namespace

// The save and restore pair gives the caller back its transform, colour, line settings and fill
// rule, whatever the helpers changed.
void paintCook(cairo_t* cr, CookMood mood) {
    cairo_save(cr);
    Pose pose = poseFor(mood);
    ellipsePath(cr, 210, 588, 120, 14);
    radialSource(cr, 210, 588, 0, 210, 588, 120, {{0, hex(0x000000, 0.3)}, {1, hex(0x000000, 0)}});
    cairo_fill(cr);
    body(cr, pose);
    // Drawn before the arm so that the hand covers the handle and seems to grip it.
    if (mood == CookMood::Wave) spoon(cr, pose.leftHandX, pose.leftHandY);
    // The arms start 64 either side of the centre line, over the jacket, which is why the body
    // comes first.
    arm(cr, 146, pose.shoulderY, pose.leftElbowX, pose.leftElbowY, pose.leftHandX, pose.leftHandY);
    arm(cr, 274, pose.shoulderY, pose.rightElbowX, pose.rightElbowY, pose.rightHandX,
        pose.rightHandY);
    face(cr, mood);
    toque(cr);
    cairo_restore(cr);
}

// Only queues the work: nothing is painted until a job is called with the output directory. Each
// returns whether its files were written, and none depends on another having run.
void addCookJobs(Jobs& jobs) {
    jobs.push_back({"cook", [](const std::string& dir) {
                        return drawCookFile(dir, "cook.png", CookMood::Wave);
                    }});
    jobs.push_back({"cook happy", [](const std::string& dir) {
                        return drawCookFile(dir, "cook_happy.png", CookMood::Hurray);
                    }});
    jobs.push_back({"cook sad", [](const std::string& dir) {
                        return drawCookFile(dir, "cook_sad.png", CookMood::Sad);
                    }});
    jobs.push_back({"skeleton files", writeSkeletons});
}

}  // namespace artgen
