// What a won level pays, in one place: its stars, by the level's star targets (StarTargets), and
// its coins, a share of the total score. The HUD's commit of a win, its completion screen and the
// level map read these; nothing else counts stars or coins of a win.
#pragma once

#include "game/StarTargets.h"

struct WinReward {
    // A win pays 1 / kCoinShareDivisor of its total score in coins, rounded down.
    static constexpr int kCoinShareDivisor = 2;

    // The coins of a win with this total on the level; the last level pays none.
    static int coins(int total, int levelNumber);
    // The stars of a win with this total: the targets reached, at least 1.
    static int stars(int total, const StarTargets& targets) { return targets.stars(total); }
};
