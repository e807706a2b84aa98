// The level linter's rules run on the level being edited, each problem in words with the board
// points it is about (none for a problem of the fields), so a view can mark the place: numbers in
// range, anchors and electric points on bubbles, bubbles on the grid and hanging from an anchor,
// fruit codes, star targets, descriptions in English and Russian, and no layout shared with
// another level, mirrored or not. Plain functions; nothing is kept between calls.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/LevelData.h"
#include "hosts/editor/LevelDocument.h"

namespace editor {

struct Problem {
    std::string text;
    std::vector<BoardPoint> places;
};

// The placeholder sets of the other levels of a folder, to tell a layout already used.
struct LayoutCatalogue {
    std::map<int, std::set<BoardPoint>> layouts;  // by level number
    // Levels 1 to 60 of the assets folder (missing ones are left out).
    static LayoutCatalogue read(const std::string& root);
};

// A level takes minutes to play, not a quarter of an hour: 120 shots at the 1.5 to 4 s a
// person thinks before a shot are 3 to 8 minutes, and the late boards of 100 to 150 bubbles in
// seven colours need that many (the expert alone takes 70 to 100 of them).
constexpr int kMaxShots = 120;
constexpr int kMaxColours = 10;  // colour codes 1 to 10 are ordinary bubbles
constexpr int kLastLevel = LevelData::kLevelCount;

std::vector<Problem> checkLevel(const LevelDocument& level, const LayoutCatalogue* others);

}  // namespace editor
