/*
 * Checks one level against a fixed list of rules and gathers every breach as text with the board
 * points concerned. checkLevel() builds a Checker for a single pass; its check methods append to
 * one shared problem list, so their order is the order of the result. Fruit levels and anchor
 * levels take different branches, because they hang from different things. The layout comparison
 * needs a LayoutCatalogue, read beforehand from the folder, and is left out when the caller passes
 * null.
 */
#include "hosts/editor/EditorChecks.h"

#include <algorithm>
#include <cstdio>

#include "hosts/editor/LevelFiles.h"

namespace editor {
namespace {

constexpr int kMaxPoints = 10;            // LevelData's capacity of each point list
// 129.25 in board units. checkHanging() compares squares, which spares it a square root for each
// pair.
constexpr double kLinkReach = 2.75 * 47;  // the board links bubbles this close

std::string at(const BoardPoint& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

class Checker {
  public:
    // Only a reference to the level and a pointer to the catalogue are kept, so both must outlive
    // the checker.
    Checker(const LevelDocument& level, const LayoutCatalogue* others)
        : level_(level), others_(others) {}

    // Meant for one call per checker: the list is not cleared first, so a second call would append
    // the same problems again.
    std::vector<Problem> run() {
        checkFields();
        checkPlaceholders();
        if (level_.isFruitLevel())
            checkFruits();
        else
            checkAnchors();
        checkElectrics();
        checkHanging();
        checkLayout();
        return problems_;
    }

  private:
    void problem(const std::string& text, std::vector<BoardPoint> places = {}) {
        problems_.push_back({text, std::move(places)});
    }

    void checkFields() {
        const LevelDocument& l = level_;
        if (l.levelId < 1 || l.levelId > kLastLevel)
            problem("level " + std::to_string(l.levelId) + " is not 1 to " +
                    std::to_string(kLastLevel) + ": the level map never opens it");
        if (l.gameType < 1 || l.gameType > 3)
            problem("game type " + std::to_string(l.gameType) + " is not 1 to 3");
        // The two conditions must agree: type 3 with 60 s passes and type 1 with 0 s passes, but
        // type 3 with 0 s or type 1 with 30 s is a problem.
        if ((l.gameType == 3) != (l.timer > 0))
            problem("a timer of " + std::to_string(l.timer) + " s on game type " +
                    std::to_string(l.gameType) + " (only type 3 runs a clock, and it needs one)");
        if (l.colours < 1 || l.colours > kMaxColours)
            problem(std::to_string(l.colours) + " colours, not 1 to " +
                    std::to_string(kMaxColours));
        // Fewer than two shots load no shooter bubble at all.
        if (l.shots < 2 || l.shots > kMaxShots)
            problem(std::to_string(l.shots) + " shots, not 2 to " + std::to_string(kMaxShots));
        if (l.description.empty()) problem("no description");
        // The chain reports at most one problem here. Its last test looks for the bytes D0 and D1,
        // which begin the UTF-8 form of the Russian letters.
        if (l.descriptionRu.empty())
            problem("no description in Russian");
        else if (l.descriptionRu == l.description)
            problem("the Russian description is the English one");
        else if (l.descriptionRu.find('\xD0') == std::string::npos &&
                 l.descriptionRu.find('\xD1') == std::string::npos)
            problem("the Russian description has no Russian letter");
        if (l.fileName.empty()) problem("no board scene file name");
        // No targets at all is accepted. Otherwise 0, 500, 900 passes, while 500, 500, 900 fails
        // because each score must be strictly higher than the last.
        if (!l.starTargets.empty()) {
            bool sound = l.starTargets.size() == 3 && l.starTargets[0] >= 0;
            for (size_t i = 1; sound && i < l.starTargets.size(); ++i)
                sound = l.starTargets[i] > l.starTargets[i - 1];
            if (!sound) problem("star targets want three scores from 0, each above the one before");
        }
    }

    void checkPlaceholders() {
        if (level_.bubbles.empty()) problem("no bubbles");
        std::set<BoardPoint> seen;
        for (const BoardPoint& p : level_.placeholders()) {
            if (!grid::cellAt(p, nullptr))
                problem("the placeholder at " + at(p) + " is off the grid: shots snap to its cells",
                        {p});
            // insert() returns false in second for a point already seen, so three placeholders on
            // one point give two problems.
            if (!seen.insert(p).second) problem("two placeholders at " + at(p), {p});
        }
    }

    // Matches exact coordinates, and only among the bubbles: a point one unit beside a bubble's
    // centre counts as off it.
    bool onBubble(const BoardPoint& p) const {
        return std::find(level_.bubbles.begin(), level_.bubbles.end(), p) != level_.bubbles.end();
    }

    void checkAnchors() {
        const auto& anchors = level_.anchors;
        if (anchors.empty()) problem("no anchors: nothing holds the board up");
        // The iterator arithmetic is valid only because the size was tested first. With 12 anchors
        // the marked places are the 11th and 12th.
        if (anchors.size() > kMaxPoints)
            problem(count(anchors.size(), "anchor", "anchors") + ": the game reads the first " +
                        std::to_string(kMaxPoints),
                    {anchors.begin() + kMaxPoints, anchors.end()});
        for (size_t i = 0; i < anchors.size(); ++i)
            if (!onBubble(anchors[i]))
                problem(
                    "anchor " + std::to_string(i + 1) + " " + at(anchors[i]) + " is on no bubble",
                    {anchors[i]});
    }

    void checkFruits() {
        const auto& fruits = level_.fruits;
        if (fruits.size() > kMaxPoints)
            problem(count(fruits.size(), "fruit", "fruits") +
                    ": the base list holds the codes of at most " + std::to_string(kMaxPoints));
        // Problem texts count from 1, while the index counts from 0.
        for (size_t i = 0; i < fruits.size(); ++i)
            if (fruits[i].code < LevelDocument::kFirstFruit ||
                fruits[i].code > LevelDocument::kLastFruit)
                problem("fruit " + std::to_string(i + 1) + " has code " +
                            std::to_string(fruits[i].code) + ", not " +
                            std::to_string(LevelDocument::kFirstFruit) + " to " +
                            std::to_string(LevelDocument::kLastFruit),
                        {fruits[i].at});
        // Leftover anchors do not stop the level from working as a fruit level, so they are
        // reported with their places and not checked any further.
        if (!level_.anchors.empty())
            problem("a fruit level hangs from its first fruit: the anchors on bubbles are not read",
                    level_.anchors);
    }

    // Unlike anchors, electric points are optional, so an empty list is no problem.
    void checkElectrics() {
        const auto& points = level_.electrics;
        if (points.size() > kMaxPoints)
            problem(count(points.size(), "electric bubble", "electric bubbles") +
                        ": the game reads the first " + std::to_string(kMaxPoints),
                    {points.begin() + kMaxPoints, points.end()});
        for (size_t i = 0; i < points.size(); ++i)
            if (!onBubble(points[i]))
                problem("electric point " + std::to_string(i + 1) + " " + at(points[i]) +
                            " is on no bubble",
                        {points[i]});
    }

    // Bubbles that no chain of links joins to an anchor fall at the first drop of the game.
    void checkHanging() {
        // A flood fill: it starts from the anchors, spreads to every placeholder within reach of
        // one already held, and whatever is never reached is loose.
        const std::vector<BoardPoint> all = level_.placeholders();
        std::vector<bool> held(all.size(), false);
        std::vector<size_t> todo;
        for (size_t i = 0; i < all.size(); ++i)
            if (level_.isAnchor(all[i]) && !held[i]) {
                // A point is marked when it is pushed, not when it is popped, so it enters the
                // list once at most and the loop must end.
                held[i] = true;
                todo.push_back(i);
            }
        if (todo.empty()) return;  // said already: nothing holds the board up
        while (!todo.empty()) {
            const BoardPoint p = all[todo.back()];
            todo.pop_back();
            for (size_t j = 0; j < all.size(); ++j) {
                const double dx = all[j].x - p.x, dy = all[j].y - p.y;
                // The limit squared is 16705.5625. Bubbles 100 across and 80 down from each other
                // give 16400 and are linked; 130 across alone gives 16900 and is not.
                if (!held[j] && dx * dx + dy * dy <= kLinkReach * kLinkReach) {
                    held[j] = true;
                    todo.push_back(j);
                }
            }
        }
        std::vector<BoardPoint> loose;
        for (size_t i = 0; i < all.size(); ++i)
            if (!held[i]) loose.push_back(all[i]);
        // All loose bubbles go into one problem, with the first named in the text and the full
        // list as its places.
        if (!loose.empty())
            problem(count(loose.size(), "bubble hangs", "bubbles hang") +
                        " from no anchor: they fall at the first drop, from " + at(loose.front()),
                    loose);
    }

    void checkLayout() {
        if (!others_) return;
        const std::vector<BoardPoint> all = level_.placeholders();
        if (all.empty()) return;
        // Sets make the comparison independent of the order of the points and of duplicates. Only
        // positions count, so the same shape in other colours is still the same layout.
        const std::set<BoardPoint> mine(all.begin(), all.end());
        std::set<BoardPoint> mirrored;
        for (const BoardPoint& p : all) mirrored.insert({grid::kFieldWidth - p.x, p.y});
        for (const auto& [number, layout] : others_->layouts) {
            // The catalogue may hold the stored version of this very level, which would otherwise
            // match itself.
            if (number == level_.levelId) continue;
            if (layout == mine)
                problem("the same layout as level " + std::to_string(number));
            else if (layout == mirrored)
                problem("the layout of level " + std::to_string(number) + " mirrored");
        }
    }

    const LevelDocument& level_;
    const LayoutCatalogue* others_;
    std::vector<Problem> problems_;
};

}  // namespace

LayoutCatalogue LayoutCatalogue::read(const std::string& root) {
    LayoutCatalogue catalogue;
    for (int level = 1; level <= kLastLevel; ++level) {
        LevelFiles files(root);
        LevelDocument doc;
        // A level that cannot be opened gets no entry, and its notes are not asked for, so gaps in
        // the numbering are harmless to checkLayout().
        if (!files.open(level, &doc, nullptr)) continue;
        const std::vector<BoardPoint> all = doc.placeholders();
        catalogue.layouts[level] = std::set<BoardPoint>(all.begin(), all.end());
    }
    return catalogue;
}

std::vector<Problem> checkLevel(const LevelDocument& level, const LayoutCatalogue* others) {
    return Checker(level, others).run();
}

}  // namespace editor
