// The full-screen pictures (1080 x 1920): the two kitchen backgrounds of the board, the splash's
// white ground, the poster, the title menu's kitchen and the level map's tablecloth; and the side
// walls and top edge that frame the board.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/Bubbles.h"
#include "tools/artgen/Cook.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Pots.h"

namespace artgen {

namespace {

constexpr int W = 1080;
constexpr int H = 1920;
// The counter's top edge: the pots stand on it, the shooter sits in front of it.
constexpr double kCounterTop = 1770;

void vignette(cairo_t* cr, double strength) {
    radialSource(cr, W / 2.0, H * 0.42, H * 0.3, W / 2.0, H * 0.45, H * 0.75,
                 {{0, hex(0x000000, 0)}, {1, hex(0x2a1206, strength)}});
    cairo_paint(cr);
}

// Wood planks seen from the front, between y0 and y1.
void woodBand(cairo_t* cr, double y0, double y1, const Rgba& wood, uint32_t seed) {
    linearSource(cr, 0, y0, 0, y1, {{0, lighten(wood, 0.12)}, {0.5, wood}, {1, darken(wood, 0.3)}});
    cairo_rectangle(cr, 0, y0, W, y1 - y0);
    cairo_fill(cr);
    Random random(seed);
    cairo_save(cr);
    cairo_rectangle(cr, 0, y0, W, y1 - y0);
    cairo_clip(cr);
    for (int i = 0; i < 70; ++i) {
        double y = random.range(y0, y1), length = random.range(200, 700), x = random.range(-200, W);
        double wave = random.range(-6, 6);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + length / 3, y + wave, x + 2 * length / 3, y - wave, x + length, y);
        setColor(cr, withAlpha(darken(wood, random.range(0.2, 0.5)), random.range(0.15, 0.4)));
        cairo_set_line_width(cr, random.range(1, 3.5));
        cairo_stroke(cr);
    }
    // plank joints
    for (double x = random.range(100, 300); x < W; x += random.range(260, 420)) {
        setColor(cr, withAlpha(darken(wood, 0.55), 0.6));
        cairo_rectangle(cr, x, y0, 3, y1 - y0);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The counter the pots stand on: a lit top edge, then the front.
void counter(cairo_t* cr, const Rgba& wood, const Rgba& top, uint32_t seed) {
    // the counter casts a soft shadow up the wall
    linearSource(cr, 0, kCounterTop - 60, 0, kCounterTop,
                 {{0, hex(0x000000, 0)}, {1, hex(0x2a1206, 0.28)}});
    cairo_rectangle(cr, 0, kCounterTop - 60, W, 60);
    cairo_fill(cr);
    linearSource(cr, 0, kCounterTop, 0, kCounterTop + 44,
                 {{0, lighten(top, 0.25)}, {0.3, top}, {1, darken(top, 0.25)}});
    cairo_rectangle(cr, 0, kCounterTop, W, 44);
    cairo_fill(cr);
    setColor(cr, hex(0xffffff, 0.45));
    cairo_rectangle(cr, 0, kCounterTop, W, 3);
    cairo_fill(cr);
    woodBand(cr, kCounterTop + 44, H, wood, seed);
    linearSource(cr, 0, kCounterTop + 44, 0, kCounterTop + 80,
                 {{0, hex(0x000000, 0.35)}, {1, hex(0x000000, 0)}});
    cairo_rectangle(cr, 0, kCounterTop + 44, W, 36);
    cairo_fill(cr);
}

// Rows of glazed tiles from the top down to the counter.
void tiles(cairo_t* cr, double tileW, double tileH, bool offsetRows, const Rgba& glaze,
           const Rgba& grout, uint32_t seed) {
    setColor(cr, grout);
    cairo_rectangle(cr, 0, 0, W, kCounterTop);
    cairo_fill(cr);
    Random random(seed);
    const double gap = 5;
    for (int row = 0; row * tileH < kCounterTop; ++row) {
        double shift = (offsetRows && row % 2) ? tileW / 2 : 0;
        for (double x = -tileW + shift; x < W; x += tileW) {
            double y = row * tileH;
            Rgba c = mix(glaze, lighten(glaze, 0.3), random.range(0, 0.35));
            roundedRect(cr, x + gap / 2, y + gap / 2, tileW - gap, tileH - gap, 7);
            linearSource(cr, 0, y, 0, y + tileH,
                         {{0, lighten(c, 0.25)}, {0.25, c}, {1, darken(c, 0.08)}});
            cairo_fill(cr);
            // the glaze catches the light along the top edge
            roundedRect(cr, x + gap / 2 + 6, y + gap / 2 + 4, tileW - gap - 12, 5, 2.5);
            setColor(cr, hex(0xffffff, 0.35));
            cairo_fill(cr);
        }
    }
}

void lightFromAbove(cairo_t* cr) {
    radialSource(cr, W / 2.0, -200, 100, W / 2.0, -200, 1500,
                 {{0, hex(0xfff6e0, 0.55)}, {1, hex(0xfff6e0, 0)}});
    cairo_paint(cr);
}

bool drawBackground1(const std::string& dir) {
    Canvas canvas(W, H);
    cairo_t* cr = canvas.cr();
    tiles(cr, 135, 68, true, hex(0xf6dfb8), hex(0xd9b98c), 11);
    lightFromAbove(cr);
    counter(cr, hex(0x9a5b32), hex(0xe6c9a0), 12);
    vignette(cr, 0.35);
    return canvas.save(dir, "background1.png");
}

// A blue-and-white tile in the second kitchen: a four-petal flower.
void patternTile(cairo_t* cr, double x, double y, double size, const Rgba& ink) {
    double c = size / 2;
    cairo_save(cr);
    cairo_translate(cr, x + c, y + c);
    setColor(cr, withAlpha(ink, 0.13));
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * kPi / 2);
        ellipsePath(cr, 0, -size * 0.22, size * 0.1, size * 0.2);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, 0, 0, size * 0.07, 0, 2 * kPi);
    cairo_fill(cr);
    // quarter circles in the corners join into rings across tiles
    cairo_set_line_width(cr, size * 0.04);
    setColor(cr, withAlpha(ink, 0.1));
    for (int i = 0; i < 4; ++i) {
        double sx = (i % 2) ? c : -c, sy = (i / 2) ? c : -c;
        cairo_new_sub_path(cr);
        cairo_arc(cr, sx, sy, size * 0.26, 0, 2 * kPi);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool drawBackground2(const std::string& dir) {
    Canvas canvas(W, H);
    cairo_t* cr = canvas.cr();
    const double size = 108;
    tiles(cr, size, size, false, hex(0xdff0ec), hex(0xa9cfc8), 21);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, W, kCounterTop);
    cairo_clip(cr);
    for (int row = 0; row * size < kCounterTop; ++row)
        for (int col = 0; col * size < W; ++col)
            patternTile(cr, col * size, row * size, size, hex(0x1f6f8b));
    cairo_restore(cr);
    lightFromAbove(cr);
    counter(cr, hex(0x6b4a3a), hex(0xf2f2ee), 22);
    // a striped tea towel hangs over the counter's edge
    cairo_save(cr);
    cairo_translate(cr, 820, kCounterTop + 20);
    cairo_rotate(cr, 0.03);
    softShadow(cr, 16, 6, 10, hex(0x000000, 0.35), [](cairo_t* m) {
        roundedRect(m, 0, 0, 150, 230, 10);
        cairo_fill(m);
    });
    roundedRect(cr, 0, 0, 150, 230, 10);
    setColor(cr, hex(0xfaf7f0));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 0, 40 + i * 60, 150, 16);
        setColor(cr, hex(0xd8433a, 0.9));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    vignette(cr, 0.3);
    return canvas.save(dir, "background2.png");
}

bool drawWhiteGround(const std::string& dir) {
    Canvas canvas(W, H);
    radialSource(canvas.cr(), W / 2.0, H / 2.0, 200, W / 2.0, H / 2.0, H * 0.7,
                 {{0, hex(0xffffff)}, {1, hex(0xf3efe8)}});
    cairo_paint(canvas.cr());
    return canvas.save(dir, "whitebh.png");
}

// The side walls: a steel trim whose middle line is the wall; the picture is centred on the edge
// of the screen, so each wall shows one half.
bool drawWalls(const std::string& dir) {
    Canvas wall(40, H);
    cairo_t* cr = wall.cr();
    linearSource(cr, 0, 0, 40, 0,
                 {{0, hex(0x000000, 0)},
                  {0.22, hex(0x2a1206, 0.35)},
                  {0.3, hex(0x8f98a3)},
                  {0.42, hex(0xe6ebf0)},
                  {0.5, hex(0xaab3bd)},
                  {0.58, hex(0xe6ebf0)},
                  {0.7, hex(0x8f98a3)},
                  {0.78, hex(0x2a1206, 0.35)},
                  {1, hex(0x000000, 0)}});
    cairo_paint(cr);
    Canvas floor(W, 40);
    cr = floor.cr();
    linearSource(cr, 0, 0, 0, 40,
                 {{0, hex(0x000000, 0)},
                  {0.22, hex(0x2a1206, 0.35)},
                  {0.3, hex(0x7a4a2a)},
                  {0.42, hex(0xc58a56)},
                  {0.5, hex(0x9a6238)},
                  {0.58, hex(0xc58a56)},
                  {0.7, hex(0x7a4a2a)},
                  {0.78, hex(0x2a1206, 0.4)},
                  {1, hex(0x000000, 0)}});
    cairo_paint(cr);
    return wall.save(dir, "wall.png") && floor.save(dir, "floor.png");
}

// Bubbles rising out of a pot in a widening cone, as on the poster and the menu.
void bubbleFountain(cairo_t* cr, double x, double y, double top, uint32_t seed, int count) {
    struct Placed {
        double x, y, r;
        int code;
    };
    std::vector<Placed> placed;
    Random random(seed);
    for (int tries = 0; tries < 2000 && static_cast<int>(placed.size()) < count; ++tries) {
        double by = random.range(top, y);
        double height = (y - by) / (y - top);
        double spread = 90 + height * 430;
        double bx = x + random.range(-spread, spread);
        double r = random.range(40, 72) * (1.0 - 0.25 * height);
        bool clear = bx - r > 10 && bx + r < W - 10;
        for (const Placed& p : placed)
            if (std::hypot(p.x - bx, p.y - by) < p.r + r + 6) clear = false;
        if (!clear) continue;
        int code = 1 + static_cast<int>(random.next() % 8);
        if (placed.size() % 6 == 4) code = kFirstFruit + static_cast<int>(random.next() % 10);
        if (placed.size() == 9) code = 11;
        placed.push_back({bx, by, r, code});
    }
    for (const Placed& p : placed) {
        softShadow(cr, 14, 8, 14, hex(0x2a1206, 0.25), [&](cairo_t* m) {
            cairo_arc(m, p.x, p.y, p.r, 0, 2 * kPi);
            cairo_fill(m);
        });
        paintBubble(cr, p.x, p.y, p.r, p.code);
    }
}

void kitchenScene(cairo_t* cr, bool withCook, uint32_t seed) {
    tiles(cr, 135, 68, true, hex(0xf6dfb8), hex(0xd9b98c), seed);
    lightFromAbove(cr);
    // a window of warm light behind the scene
    radialSource(cr, W / 2.0, 700, 50, W / 2.0, 700, 700,
                 {{0, hex(0xfff3c4, 0.85)}, {1, hex(0xfff3c4, 0)}});
    cairo_paint(cr);
    counter(cr, hex(0x9a5b32), hex(0xe6c9a0), seed + 1);
    // steam from the big pot
    Random steam(seed + 3);
    for (int i = 0; i < 14; ++i) {
        double x = W / 2.0 + steam.range(-160, 160), y = 1380 - steam.range(0, 380);
        double r = steam.range(60, 130);
        radialSource(cr, x, y, 0, x, y, r, {{0, hex(0xffffff, 0.35)}, {1, hex(0xffffff, 0)}});
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
    }
    bubbleFountain(cr, W / 2.0, 1320, withCook ? 560 : 420, seed + 4, withCook ? 24 : 28);
    // the big pot on the counter
    cairo_save(cr);
    const double scale = 2.6;
    cairo_translate(cr, W / 2.0 - 114 * scale, kCounterTop + 40 - 170 * scale);
    cairo_scale(cr, scale, scale);
    paintWholePot(cr, 0);
    cairo_restore(cr);
    if (withCook) {
        cairo_save(cr);
        cairo_translate(cr, 700, 1290);
        cairo_scale(cr, 0.95, 0.95);
        paintCook(cr, CookMood::Wave);
        cairo_restore(cr);
    }
    vignette(cr, 0.3);
}

// The game's name in fat, glossy letters.
void paintTitle(cairo_t* cr, double cx, double cy, double size) {
    const std::string name = "Kolbaro";
    TextStyle shadow{size, true, hex(0x3a1a0a, 0.45), hex(0x3a1a0a, 0.45), size * 0.09};
    centeredText(cr, name, cx + size * 0.03, cy + size * 0.07, shadow);
    TextStyle rim{size, true, hex(0x7a2a10), hex(0x7a2a10), size * 0.085};
    centeredText(cr, name, cx, cy, rim);
    // the letters' face, with a warm gradient: drawn through a clip of the text
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, name.c_str(), &e);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, name.c_str());
    linearSource(
        cr, 0, cy - e.height / 2, 0, cy + e.height / 2,
        {{0, hex(0xfff3a0)}, {0.45, hex(0xffc22a)}, {0.55, hex(0xff9a1a)}, {1, hex(0xe0601a)}});
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    linearSource(cr, 0, cy - e.height / 2, 0, cy, {{0, hex(0xffffff, 0.7)}, {1, hex(0xffffff, 0)}});
    cairo_rectangle(cr, cx - e.width, cy - e.height / 2, 2 * e.width, e.height * 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
    TextStyle tag{size * 0.26, true, hex(0xfffaf0), hex(0x7a2a10), size * 0.035};
    centeredText(cr, "BUBBLE KITCHEN", cx, cy + size * 0.72, tag);
}

bool drawPoster(const std::string& dir) {
    Canvas canvas(W, H);
    kitchenScene(canvas.cr(), true, 31);
    paintTitle(canvas.cr(), W / 2.0, 300, 210);
    return canvas.save(dir, "poster.png");
}

bool drawMenuBackground(const std::string& dir) {
    Canvas canvas(W, H);
    kitchenScene(canvas.cr(), false, 41);
    return canvas.save(dir, "ui/menu_background.png");
}

bool drawTitle(const std::string& dir) {
    Canvas canvas(960, 420);
    paintTitle(canvas.cr(), 480, 170, 200);
    return canvas.save(dir, "ui/title.png");
}

// The level map's ground: a gingham tablecloth that repeats seamlessly from top to bottom, so
// the map's scroll view can stack as many copies as it is tall.
bool drawMapBackground(const std::string& dir) {
    Canvas canvas(W, H);
    cairo_t* cr = canvas.cr();
    setColor(cr, hex(0xfff8ec));
    cairo_paint(cr);
    const double check = 80;  // 1920 is a whole number of checks
    setColor(cr, hex(0xd9473a, 0.3));
    for (double x = 0; x < W; x += 2 * check) {
        cairo_rectangle(cr, x, 0, check, H);
    }
    cairo_fill(cr);
    for (double y = 0; y < H; y += 2 * check) {
        cairo_rectangle(cr, 0, y, W, check);
    }
    setColor(cr, hex(0xd9473a, 0.3));
    cairo_fill(cr);
    // woven threads
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0xffffff, 0.12));
    for (double x = 0; x < W; x += 6) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, H);
    }
    cairo_stroke(cr);
    // light in the middle, darker toward the sides only, so the tiles still join
    linearSource(cr, 0, 0, W, 0,
                 {{0, hex(0x3a1a0a, 0.3)},
                  {0.2, hex(0x3a1a0a, 0)},
                  {0.8, hex(0x3a1a0a, 0)},
                  {1, hex(0x3a1a0a, 0.3)}});
    cairo_paint(cr);
    return canvas.save(dir, "map/background.png");
}

}  // namespace

void addKitchenJobs(Jobs& jobs) {
    // largest first: they set how long the whole run takes
    jobs.push_back({"poster", drawPoster});
    jobs.push_back({"menu background", drawMenuBackground});
    jobs.push_back({"background 2", drawBackground2});
    jobs.push_back({"background 1", drawBackground1});
    jobs.push_back({"map background", drawMapBackground});
    jobs.push_back({"white ground", drawWhiteGround});
    jobs.push_back({"walls", drawWalls});
    jobs.push_back({"title", drawTitle});
}

}  // namespace artgen
