// The text files that go with the pictures: bitmap-font descriptions, particle systems and the
// particle pictures they use. Their formats are those of engine/sprites/FORMAT.md.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"

namespace artgen {

bool writeTextFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(dir) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

namespace {

struct Font {
    const char* name;
    const char* face;
    int size;
    int r, g, b;
    int outline;
};

// Glyphs are white where a label tints them (the shots label is green, the clock green or red).
const Font kFonts[] = {
    {"loadFont2.fnt", "DejaVuSans-Bold.ttf", 34, 255, 255, 255, 3},       // points over a bubble
    {"pelmarinthfont.fnt", "DejaVuSans-Bold.ttf", 60, 255, 255, 255, 4},  // shots, HUD numbers
    {"fonts/title.fnt", "DejaVuSans-Bold.ttf", 96, 255, 226, 120, 6},     // screen titles
    {"fonts/hud.fnt", "DejaVuSans-Bold.ttf", 48, 255, 255, 255, 3},       // HUD and button labels
    {"fonts/text.fnt", "DejaVuSans.ttf", 40, 92, 52, 24, 0},              // text on light panels
};

bool writeFonts(const std::string& dir) {
    bool ok = true;
    for (const Font& f : kFonts) {
        char json[256];
        std::snprintf(
            json, sizeof json,
            "{\"face\": \"%s\", \"size\": %d, \"color\": [%d, %d, %d], \"outline\": %d}\n", f.face,
            f.size, f.r, f.g, f.b, f.outline);
        ok = writeTextFile(dir, f.name, json) && ok;
    }
    return ok;
}

struct Particles {
    const char* name;
    const char* texture;
    double duration, rate, life, speed, spread, startSize, endSize;
    int start[4], end[4];
};

const Particles kParticles[] = {
    // warm sparkles rising around the shooter
    {"shooting_pad.plist",
     "fx/glow.png",
     -1,
     22,
     0.9,
     70,
     60,
     38,
     6,
     {255, 236, 170, 210},
     {255, 150, 60, 0}},
    // the burst of a bomb or an electric bubble
    {"spark for lightning.plist",
     "fx/spark.png",
     0.35,
     260,
     0.45,
     420,
     360,
     34,
     4,
     {255, 252, 210, 255},
     {110, 220, 255, 0}},
    // stars around the pot of the level to play next
    {"level_open.plist",
     "fx/star.png",
     -1,
     9,
     1.4,
     80,
     360,
     36,
     8,
     {255, 240, 140, 255},
     {255, 170, 50, 0}},
};

bool writeParticles(const std::string& dir) {
    bool ok = true;
    for (const Particles& p : kParticles) {
        char json[512];
        std::snprintf(json, sizeof json,
                      "{\"particles\": true, \"texture\": \"%s\", \"duration\": %g, \"rate\": %g, "
                      "\"life\": %g, \"speed\": %g, \"spread\": %g, \"startSize\": %g, "
                      "\"endSize\": %g, \"startColor\": [%d, %d, %d, %d], "
                      "\"endColor\": [%d, %d, %d, %d]}\n",
                      p.texture, p.duration, p.rate, p.life, p.speed, p.spread, p.startSize,
                      p.endSize, p.start[0], p.start[1], p.start[2], p.start[3], p.end[0], p.end[1],
                      p.end[2], p.end[3]);
        ok = writeTextFile(dir, p.name, json) && ok;
    }
    return ok;
}

// White particle pictures: the systems tint them.
bool drawParticlePictures(const std::string& dir) {
    Canvas glow(64, 64);
    radialSource(glow.cr(), 32, 32, 0, 32, 32, 32,
                 {{0, hex(0xffffff, 1)}, {0.3, hex(0xffffff, 0.7)}, {1, hex(0xffffff, 0)}});
    cairo_paint(glow.cr());

    Canvas spark(32, 32);
    cairo_t* cr = spark.cr();
    radialSource(cr, 16, 16, 0, 16, 16, 16, {{0, hex(0xffffff, 0.9)}, {1, hex(0xffffff, 0)}});
    cairo_paint(cr);
    setColor(cr, hex(0xffffff));
    starPath(cr, 16, 16, 15, 2.5, 4);
    cairo_fill(cr);

    Canvas star(48, 48);
    cr = star.cr();
    radialSource(cr, 24, 24, 0, 24, 24, 24, {{0, hex(0xffffff, 0.6)}, {1, hex(0xffffff, 0)}});
    cairo_paint(cr);
    setColor(cr, hex(0xffffff));
    starPath(cr, 24, 25, 17, 7.5, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);

    return glow.save(dir, "fx/glow.png") && spark.save(dir, "fx/spark.png") &&
           star.save(dir, "fx/star.png");
}

}  // namespace

void addDataJobs(Jobs& jobs) {
    jobs.push_back({"fonts", writeFonts});
    jobs.push_back({"particle systems", writeParticles});
    jobs.push_back({"particle pictures", drawParticlePictures});
}

}  // namespace artgen
