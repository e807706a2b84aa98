// The level linter: reads one level file and its board scene as the game does and lists what is
// wrong with them, each problem one line that names the level. Checks files only; whether the
// expert bot wins a level is asked of the simulator (expertWins); whether two levels share a
// layout is asked of sharedLayouts, which the level tools reuse.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace levellint {

// A level takes minutes to play, not a quarter of an hour: 120 shots at the 1.5 to 4 s a
// person thinks before a shot are 3 to 8 minutes, and the late boards of 100 to 150 bubbles in
// seven colours need that many (the expert alone takes 70 to 100 of them).
constexpr int kMaxShots = 120;
constexpr int kMaxColours = 10;  // colour codes 1 to 10 are ordinary bubbles

// Problems of the level file "json/Level<level>.json" found through the engine's search paths:
// it loads without a log line and carries its own number; its board scene exists and has every
// placeholder it counts and no other; every anchor and electric point is on a bubble; game type,
// timer, colours, fruit codes and shots are in range. Empty when the level is sound.
std::vector<std::string> lintLevel(int level);

// Where the placeholders of a level's board (bubbles and fruits) stand, as the game reads them
// from its board scene, rounded to whole units and sorted; empty when the scene cannot be read
// (lintLevel says why).
std::vector<std::pair<int, int>> layoutOf(int level);

// The levels among the given ones that share one layout: the same placeholder positions, as they
// stand or mirrored across the middle of a board of the given width. One line per pair, naming
// both levels ("levels 8 and 20 share one layout", "... mirrored"); empty when every level has a
// layout of its own. A level whose scene cannot be read is left out.
std::vector<std::string> sharedLayouts(const std::vector<int>& levels, int boardWidth = 1080);

// Plays each level on seeds 1 to seeds with the expert bot of the simulator at binary (assets:
// a folder searched before the game's own, or empty), and lists each level it does not win
// every time, or that could not be played.
std::vector<std::string> expertWins(const std::string& binary, const std::vector<int>& levels,
                                    int seeds, const std::string& assets);

}  // namespace levellint
