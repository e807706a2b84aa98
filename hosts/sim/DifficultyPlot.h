// Draws the difficulty curve of a report as a PNG with cairo: the win rate of each skill and its
// share of the allowed shots used, against the level number. Reads the figures; owns nothing.
#pragma once

#include <string>
#include <vector>

#include "hosts/sim/DifficultyReport.h"

namespace sim {

// seeds: per level and series, for the title (0: the series differ, the title says none). False
// (with a message on standard error) when the file cannot be written.
bool plotDifficulty(const std::vector<LevelFigures>& levels, const std::vector<std::string>& skills,
                    int seeds, const std::string& file);

}  // namespace sim
