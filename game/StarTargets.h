// The three scores at which a level's result earns its first, second and third star: the level
// file's "star_targets", or the old cut-offs of every level (1 star up to 1500, 2 up to 2500, 3
// above) for a file without them. A plain value; a win always earns at least one star.
#pragma once

#include <array>
#include <string>

struct StarTargets {
    static constexpr int kCount = 3;
    // The old cut-offs as targets: any total reaches the first, 1501 the second, 2501 the third.
    static constexpr std::array<int, kCount> kDefaultScores = {0, 1501, 2501};

    std::array<int, kCount> scores = kDefaultScores;

    // Whether the three scores can be targets: 0 or more, each above the one before.
    static bool valid(const std::array<int, kCount>& scores);

    // How many targets a score has reached, 0 to 3 (the HUD's star bar as the score rises).
    int reached(int score) const;
    // Stars of a won game with this total: the targets reached, at least 1.
    int stars(int total) const;
    // The share of the bar a score fills, 0 to 1: each target a third further along (the third
    // fills it), evenly between two targets.
    float fill(int score) const;
    // "0, 1501, 2501", for log lines and tools.
    std::string text() const;

    bool operator==(const StarTargets& other) const { return scores == other.scores; }
};
