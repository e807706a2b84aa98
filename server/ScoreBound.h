// The most points a level's board can give, read from the game's level files and board scene
// files with the board's rule numbers: every bubble the level holds or shoots, popped in one
// group or fallen at the dearest fall, plus the end bonus. A score above it cannot be played.
#pragma once

#include <string>
#include <vector>

namespace server {

class ScoreBound {
  public:
    static constexpr int kLevels = 60;
    // Reads assets/json/Level1..60.json and their board files under assetsDir; false with a
    // message when one cannot be read (the bounds of the levels read stay).
    bool load(const std::string& assetsDir, std::string* error);
    // The bound of level 1 to 60; 0 for another number or a level not read.
    long long levelBound(int level) const;
    // The sum of the level bounds: the most an overall score can be.
    long long overallBound() const;
    // The bound of a board of `bubbles` bubbles played with `shots` shots.
    static long long boundFor(long long bubbles, long long shots);

  private:
    std::vector<long long> bounds_ = std::vector<long long>(kLevels + 1, 0);
};

}  // namespace server
