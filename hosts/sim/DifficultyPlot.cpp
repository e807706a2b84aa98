/*
 * Draws win-rate curves over level numbers into an in-memory cairo image and writes it as a PNG.
 * plotDifficulty builds one Frame from the first and last level, and axes and curve both place
 * their points through it, so grid and data agree. The cairo context carries the shared state:
 * axes chooses the font face the legend later relies on, and colour, width and dash are set before
 * each call of curve.
 */
#include "hosts/sim/DifficultyPlot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sim {
namespace {

constexpr int kWidth = 1400;
constexpr int kHeight = 840;
constexpr double kLeft = 90, kRight = 40, kTop = 70, kBottom = 150;  // the legend is below

struct Colour {
    double r, g, b;
};
// Series colours in the order series are listed; the share of shots is the same colour, dashed.
const Colour kColours[] = {{0.12, 0.35, 0.75}, {0.90, 0.40, 0.05}, {0.15, 0.60, 0.25},
                           {0.70, 0.15, 0.55}, {0.45, 0.45, 0.45}, {0.85, 0.70, 0.05}};
constexpr size_t kColourCount = sizeof kColours / sizeof kColours[0];
// With more series than this the dashed shares are left out: the win rates stay readable.
constexpr size_t kMostSeriesWithShares = 2;

// How a series is named in the legend: an aim error alone ("1.5") is a casual player's; a
// "@A-B" suffix names its seeds.
std::string legendName(const std::string& series) {
    const size_t at = series.find('@');
    std::string skill = series.substr(0, at);
    char* end = nullptr;
    std::strtod(skill.c_str(), &end);
    // strtod must stop at the terminator, so the whole text is a number; an empty string would
    // stop there too, hence the first test. "1.5@1-100" becomes "casual, aim error 1.5°, seeds
    // 1-100".
    if (!skill.empty() && *end == '\0') skill = "casual, aim error " + skill + "\u00b0";
    if (at == std::string::npos) return skill;
    return skill + ", seeds " + series.substr(at + 1);
}

struct Frame {
    int first, last;
    double x(double level) const {
        // At least 1, so a plot of one level does not divide by zero; that level sits on the left
        // axis. For levels 1 to 11, level 6 gives 90 + 0.5 * 1270 = 725.
        const double span = std::max(1, last - first);
        return kLeft + (level - first) / span * (kWidth - kLeft - kRight);
    }
    // Shares above one (electric hits use no shot) are drawn at the top edge.
    double y(double share) const {
        // Cairo's y grows downwards, hence 1 - share: 0 lands on 690, 0.5 on 380 and 1 on 70.
        return kTop + (1.0 - std::clamp(share, 0.0, 1.0)) * (kHeight - kTop - kBottom);
    }
};

// align is the part of the width that lies left of x: 0 starts at x, 0.5 centres, 1 ends there.
// The width is measured in the current font, so set face and size before calling.
void text(cairo_t* cr, double x, double y, const std::string& s, double align) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    cairo_move_to(cr, x - align * extents.width, y);
    cairo_show_text(cr, s.c_str());
}

void axes(cairo_t* cr, const Frame& f, int seeds) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 16);
    cairo_set_line_width(cr, 1);
    for (int p = 0; p <= 100; p += 10) {
        cairo_set_source_rgb(cr, p % 50 ? 0.92 : 0.80, p % 50 ? 0.92 : 0.80, p % 50 ? 0.92 : 0.80);
        cairo_move_to(cr, kLeft, f.y(p / 100.0));
        cairo_line_to(cr, kWidth - kRight, f.y(p / 100.0));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, kLeft - 10, f.y(p / 100.0) + 6, std::to_string(p) + "%", 1.0);
    }
    // Over a span of more than 20, the first level and the multiples of five get ticks: 3 to 40
    // marks 3, 5, 10 and so on.
    const int step = f.last - f.first > 20 ? 5 : 1;
    for (int level = f.first; level <= f.last; ++level) {
        if (level != f.first && level % step) continue;
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, f.x(level), f.y(0));
        cairo_line_to(cr, f.x(level), f.y(0) + 6);
        cairo_stroke(cr);
        text(cr, f.x(level), f.y(0) + 26, std::to_string(level), 0.5);
    }
    cairo_move_to(cr, kLeft, f.y(0));
    cairo_line_to(cr, kWidth - kRight, f.y(0));
    cairo_move_to(cr, kLeft, f.y(0));
    cairo_line_to(cr, kLeft, f.y(1));
    cairo_stroke(cr);
    cairo_set_font_size(cr, 18);
    text(cr, (kLeft + kWidth - kRight) / 2, kHeight - kBottom + 58, "level", 0.5);
    // The rotation has to end with the restore, or the title below would be turned too.
    cairo_save(cr);
    cairo_translate(cr, 28, (kTop + kHeight - kBottom) / 2);
    cairo_rotate(cr, -1.5707963);
    text(cr, 0, 0, "win rate (solid, dots), share of the shots used (dashed)", 0.5);
    cairo_restore(cr);
    cairo_set_font_size(cr, 22);
    std::string title =
        "Difficulty of levels " + std::to_string(f.first) + " to " + std::to_string(f.last);
    if (seeds > 0) title += ", " + std::to_string(seeds) + " seeds per level and skill";
    text(cr, kWidth / 2.0, 38, title, 0.5);
}

// A level without this skill is skipped, and the line runs straight between its neighbours. Points
// join in list order.
void curve(cairo_t* cr, const Frame& f, const std::vector<LevelFigures>& levels,
           const std::string& skill, bool share) {
    bool first = true;
    for (const LevelFigures& level : levels) {
        auto it = level.skills.find(skill);
        if (it == level.skills.end()) continue;
        const double value = share ? it->second.shotShare : it->second.winRate();
        if (first)
            cairo_move_to(cr, f.x(level.level), f.y(value));
        else
            cairo_line_to(cr, f.x(level.level), f.y(value));
        first = false;
    }
    cairo_stroke(cr);
    if (share) return;
    for (const LevelFigures& level : levels) {
        auto it = level.skills.find(skill);
        if (it == level.skills.end()) continue;
        // Filling each circle on its own clears the path; otherwise cairo would join it to the
        // next arc with a line.
        cairo_arc(cr, f.x(level.level), f.y(it->second.winRate()), 4, 0, 6.2831853);
        cairo_fill(cr);
    }
}

}  // namespace

// The levels must be in ascending order, since the two ends of the list give the axis its range.
// An empty list returns false with no message.
bool plotDifficulty(const std::vector<LevelFigures>& levels, const std::vector<std::string>& skills,
                    int seeds, const std::string& file) {
    if (levels.empty()) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const Frame f{levels.front().level, levels.back().level};
    axes(cr, f, seeds);

    const double dash[] = {8, 6};
    const bool shares = skills.size() <= kMostSeriesWithShares;
    for (size_t k = 0; k < skills.size(); ++k) {
        const Colour c = kColours[k % kColourCount];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, 3);
        // Clears the dash left set by the share curve of the series before.
        cairo_set_dash(cr, nullptr, 0, 0);
        curve(cr, f, levels, skills[k], false);
        if (!shares) continue;
        cairo_set_line_width(cr, 2);
        cairo_set_dash(cr, dash, 2, 0);
        curve(cr, f, levels, skills[k], true);
    }

    // The legend, in rows under the level axis, clear of every curve: each series' win rate,
    // then (when drawn) the dashed share of one entry per series.
    struct Entry {
        Colour colour;
        bool dashed;
        std::string label;
    };
    std::vector<Entry> entries;
    for (size_t k = 0; k < skills.size(); ++k)
        entries.push_back({kColours[k % kColourCount], false, legendName(skills[k])});
    if (shares)
        for (size_t k = 0; k < skills.size(); ++k)
            entries.push_back({kColours[k % kColourCount], true,
                               legendName(skills[k]) + ": share of shots used"});
    cairo_set_font_size(cr, 17);
    const double entryW = 440;
    // 1310 / 440 is cut down to 2 entries a row, so two series with shares take two rows: win
    // rates above, shares below.
    const size_t perRow = static_cast<size_t>((kWidth - kLeft) / entryW);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t row = i / perRow, column = i % perRow;
        const size_t inRow = std::min(perRow, entries.size() - row * perRow);
        // Each row is centred by its own count: a full one has entries at x 260 and 700, a lone
        // last entry is at 480.
        const double x = (kWidth - entryW * inRow) / 2 + entryW * column;
        const double y = kHeight - 60 + 30 * row;
        const Entry& e = entries[i];
        cairo_set_source_rgb(cr, e.colour.r, e.colour.g, e.colour.b);
        cairo_set_line_width(cr, e.dashed ? 2 : 3);
        cairo_set_dash(cr, dash, e.dashed ? 2 : 0, 0);
        cairo_move_to(cr, x, y - 6);
        cairo_line_to(cr, x + 50, y - 6);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, x + 62, y, e.label, 0);
    }
    cairo_destroy(cr);
    // Cairo reports a failed creation through the object's status, not a null pointer, so a
    // surface that could not be made also shows up here.
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    // The text's font caches go with the plot: the simulator draws one plot per run.
    cairo_debug_reset_static_data();
    // Cairo's caches hold fontconfig objects, so they have to be dropped first, and that reset in
    // turn needs the context and surface destroyed already.
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "kolbaro-sim difficulty: cannot write the plot %s: %s\n", file.c_str(),
                cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace sim
