/*
 * Checks level files and their board scenes and describes what it finds as lines of text.
 * lintLevel runs a Linter over one level: it loads the file, checks its numbers, then reads the
 * scene, gathers the bubble positions and compares the listed points with them. sharedLayouts
 * reduces each scene to sorted integer cells through layoutOf and compares the levels pair by
 * pair. expertWins loads no level itself but runs the simulator as a child process and parses its
 * output. Files are found through the engine's current search paths, which the caller sets
 * beforehand.
 */
#include "LevelLint.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/SceneReader.h"
#include "game/LevelData.h"

namespace levellint {
namespace {

using engine::Vec2;

constexpr int kFirstFruit = 21;  // fruit pictures exist for codes 21 to 25
constexpr int kLastFruit = 25;

std::string point(const Vec2& p) {
    char text[64];
    snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

// Made for one level and one run: problems_ and bubbles_ are only ever added to, so a second run
// would repeat the findings of the first.
class Linter {
  public:
    explicit Linter(int level) : level_(level) {}

    std::vector<std::string> run() {
        {
            // The inner block ends the capture before the checks begin. Any line logged while
            // loading counts as a problem, even where the loader fell back on a default.
            engine::LogCapture log;
            data_ = LevelData::create(level_);
            for (const std::string& line : log.lines()) problem("loading logs \"" + line + "\"");
        }
        // An unreadable file has id 0 by default, so it is reported here as well, and the checks
        // go on over the defaults.
        if (data_->getLevelID() != level_)
            problem("its \"level_id\" is " + std::to_string(data_->getLevelID()));
        checkNumbers();
        // checkPoints searches the positions that checkPlaceholders collects, so the order is
        // fixed. Without a scene both are skipped, as every point would seem to be on no bubble.
        if (readScene()) {
            checkPlaceholders();
            checkPoints();
        }
        // Empties the whole shared pool, not just this level's objects; a caller that still needs
        // a pooled object must hold its own reference.
        engine::AutoreleasePool::getInstance()->clear();
        return problems_;
    }

  private:
    void problem(const std::string& what) {
        problems_.push_back("level " + std::to_string(level_) + ": " + what);
    }

    void checkNumbers() {
        const int type = data_->getGameType();
        if (type < 1 || type > 3) problem("game type " + std::to_string(type) + " is not 1 to 3");
        if (data_->isTimed() != (data_->getTimer() > 0))
            problem("a timer of " + std::to_string(data_->getTimer()) + " s on game type " +
                    std::to_string(type) + " (only type 3 runs a clock, and it needs one)");
        const int colours = data_->getNoOfColors();
        if (colours < 1 || colours > kMaxColours)
            problem(std::to_string(colours) + " colours, not 1 to " + std::to_string(kMaxColours));
        const int shots = data_->getMoves();
        // Fewer than two shots load no shooter bubble at all.
        if (shots < 2 || shots > kMaxShots)
            problem(std::to_string(shots) + " shots, not 2 to " + std::to_string(kMaxShots));
        if (data_->getBubbleSize() < 1) problem("no bubbles");
        if (data_->getDescription().empty()) problem("no description");
    }

    bool readScene() {
        const std::string file = data_->getFileName();
        if (file.empty() || !engine::FileUtils::getInstance()->isFileExist(file)) {
            problem("its board scene \"" + file + "\" does not exist");
            return false;
        }
        engine::LogCapture log;
        engine::Node* root = engine::SceneReader::createNode(file);
        mainNode_ = root ? root->getChildByName("main_node") : nullptr;
        for (const std::string& line : log.lines())
            problem("its board scene \"" + file + "\" logs \"" + line + "\"");
        if (!mainNode_) {
            problem("its board scene \"" + file + "\" has no \"main_node\"");
            return false;
        }
        // mainNode_ is a plain pointer into this tree, so the root is held for as long as the
        // linter lives.
        root_ = root;
        return true;
    }

    // Where the board puts each placeholder: bubbles at their position rounded up, fruits as they
    // are; a missing one is a problem.
    void checkPlaceholders() {
        std::set<std::string> counted;
        // Names count from 1: the format "bubble_%d" with a count of 3 looks for bubble_1 to
        // bubble_3. Each name is noted before the lookup, and a missing node is reported without
        // ending the loop.
        auto place = [&](const char* format, int count, bool rounded, std::vector<Vec2>& into) {
            for (int i = 1; i <= count; ++i) {
                char name[32];
                snprintf(name, sizeof name, format, i);
                counted.insert(name);
                engine::Node* node = mainNode_->getChildByName(name);
                if (!node) {
                    problem(std::string("its board scene has no placeholder \"") + name + "\"");
                    continue;
                }
                const Vec2 p = node->getPosition();
                // A bubble at x 117.2 is stored as 118, so an anchor must be listed with 118 to
                // match it.
                into.push_back(rounded ? Vec2(std::ceil(p.x), std::ceil(p.y)) : p);
            }
        };
        place("bubble_%d", data_->getBubbleSize(), true, bubbles_);
        // With the fruit flag off no fruit name is noted, so a fruit_1 left in the scene is
        // reported below as uncounted.
        if (data_->getContainsFruit()) place("fruit_%d", data_->getFruitSize(), false, fruits_);
        for (engine::Node* child : mainNode_->getChildren())
            if (!counted.count(child->getName()))
                problem("its board scene holds \"" + child->getName() +
                        "\", which the level does not count");
    }

    bool onBubble(const Vec2& p) const {
        for (const Vec2& b : bubbles_)
            if (b == p) return true;
        return false;
    }

    // The base list has two meanings: on a fruit level the x of entry i is the picture code of
    // fruit i + 1; otherwise each entry is the position of an anchor bubble.
    void checkPoints() {
        if (data_->getContainsFruit()) {
            if (data_->getFruitSize() < 1) problem("a fruit level without fruit");
            if (data_->getBaseSize() < data_->getFruitSize())
                problem("its base list gives " + std::to_string(data_->getBaseSize()) +
                        " fruit codes for " + std::to_string(data_->getFruitSize()) + " fruits");
            // With 3 fruits and 2 codes only entries 0 and 1 are looked at, the shortage being
            // reported above; codes beyond the last fruit are ignored.
            for (int i = 0; i < std::min(data_->getBaseSize(), data_->getFruitSize()); ++i) {
                const int code = static_cast<int>(data_->getBaseVec(i).x);
                if (code < kFirstFruit || code > kLastFruit)
                    problem("fruit " + std::to_string(i + 1) + " has code " + std::to_string(code) +
                            ", not " + std::to_string(kFirstFruit) + " to " +
                            std::to_string(kLastFruit));
            }
        } else {
            if (data_->getBaseSize() < 1) problem("no anchors: nothing holds the board up");
            for (int i = 0; i < data_->getBaseSize(); ++i)
                if (!onBubble(data_->getBaseVec(i)))
                    problem("anchor " + std::to_string(i + 1) + " " + point(data_->getBaseVec(i)) +
                            " is on no bubble");
        }
        if (data_->getContainsElectric() != (data_->getElectricSize() > 0))
            problem(data_->getContainsElectric() ? "an electric level without electric points"
                                                 : "electric points on a level without electric "
                                                   "bubbles");
        for (int i = 0; i < data_->getElectricSize(); ++i)
            if (!onBubble(data_->getElectricVec(i)))
                problem("electric point " + std::to_string(i + 1) + " " +
                        point(data_->getElectricVec(i)) + " is on no bubble");
    }

    int level_;
    engine::RefPtr<LevelData> data_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* mainNode_ = nullptr;
    std::vector<Vec2> bubbles_, fruits_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> lintLevel(int level) {
    return Linter(level).run();
}

std::vector<std::pair<int, int>> layoutOf(int level) {
    std::vector<std::pair<int, int>> cells;
    engine::LogCapture quiet;  // lintLevel reports what is wrong with the files
    engine::RefPtr<LevelData> data = LevelData::create(level);
    const std::string file = data->getFileName();
    if (file.empty() || !engine::FileUtils::getInstance()->isFileExist(file)) return cells;
    engine::RefPtr<engine::Node> root = engine::SceneReader::createNode(file);
    engine::Node* main = root ? root->getChildByName("main_node") : nullptr;
    if (!main) return cells;
    for (engine::Node* child : main->getChildren()) {
        const std::string& name = child->getName();
        if (name.rfind("bubble_", 0) != 0 && name.rfind("fruit_", 0) != 0) continue;
        const Vec2 p = child->getPosition();
        // Rounds to the nearest unit, unlike the rounding up in checkPlaceholders: x 117.2 becomes
        // 117 here and 118 there.
        cells.emplace_back(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
    // Sorting removes the order of the nodes in the scene, so equal layouts compare equal as
    // vectors.
    std::sort(cells.begin(), cells.end());
    return cells;
}

std::vector<std::string> sharedLayouts(const std::vector<int>& levels, int boardWidth) {
    struct Layout {
        int level;
        std::vector<std::pair<int, int>> cells, mirrored;
    };
    std::vector<Layout> layouts;
    for (int level : levels) {
        Layout layout{level, layoutOf(level), {}};
        // Two unreadable levels would otherwise both be empty and count as sharing a layout.
        if (layout.cells.empty()) continue;
        // With a width of 1080 a cell at x 118 mirrors to 962. The flip reverses the order of x,
        // so the list has to be sorted again before it can be compared.
        for (const auto& [x, y] : layout.cells) layout.mirrored.emplace_back(boardWidth - x, y);
        std::sort(layout.mirrored.begin(), layout.mirrored.end());
        layouts.push_back(std::move(layout));
    }
    engine::AutoreleasePool::getInstance()->clear();
    std::vector<std::string> shared;
    for (size_t i = 0; i < layouts.size(); ++i) {
        for (size_t j = i + 1; j < layouts.size(); ++j) {
            const bool same = layouts[i].cells == layouts[j].cells;
            // One comparison covers both directions, since mirroring twice gives the first layout
            // back. A symmetric layout that is equal as it stands is reported without "mirrored".
            if (!same && layouts[i].cells != layouts[j].mirrored) continue;
            shared.push_back("levels " + std::to_string(layouts[i].level) + " and " +
                             std::to_string(layouts[j].level) + " share one layout" +
                             (same ? "" : ", mirrored"));
        }
    }
    return shared;
}

std::vector<std::string> expertWins(const std::string& binary, const std::vector<int>& levels,
                                    int seeds, const std::string& assets) {
    std::vector<std::string> problems;
    std::string list;
    for (int level : levels) list += (list.empty() ? "" : ",") + std::to_string(level);
    std::string command = binary + " difficulty --skill expert --quiet --seeds " +
                          std::to_string(seeds) + " --levels " + list;
    if (!assets.empty()) command += " --assets " + assets;
    FILE* out = popen((command + " 2>/dev/null").c_str(), "r");
    if (!out) return {"cannot run " + command};
    std::set<int> reported;
    char buffer[1 << 14];
    // One JSON object is expected per line. The buffer takes a line of up to 16383 characters
    // whole; lines that do not parse or lack the expert's results are passed over.
    while (fgets(buffer, sizeof buffer, out)) {
        rapidjson::Document line;
        line.Parse(buffer);
        if (line.HasParseError() || !line.IsObject() || !line.HasMember("level") ||
            !line.HasMember("skills") || !line["skills"].HasMember("expert"))
            continue;
        const int level = line["level"].GetInt();
        const auto& expert = line["skills"]["expert"];
        const int wins = expert["wins"].GetInt();
        const int failed = expert["failed"].GetInt();
        // Noted before the results are judged, so a level with failed games is not also listed as
        // absent below.
        reported.insert(level);
        if (failed > 0)
            problems.push_back("level " + std::to_string(level) + ": " + std::to_string(failed) +
                               " of " + std::to_string(seeds) + " games could not be played");
        else if (wins < seeds)
            problems.push_back("level " + std::to_string(level) + ": the expert bot won " +
                               std::to_string(wins) + " of " + std::to_string(seeds) + " games");
    }
    // pclose waits for the simulator and returns a wait status, not the bare exit code: exit code
    // 1 shows as 256 on Linux.
    const int status = pclose(out);
    if (status != 0) problems.push_back(command + " ended with status " + std::to_string(status));
    for (int level : levels)
        if (!reported.count(level))
            problems.push_back("level " + std::to_string(level) + ": not in the report of " +
                               command);
    return problems;
}

}  // namespace levellint
