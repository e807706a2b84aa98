// The game's world tree for the level-progression package: "main_world" with its score, holding
// "worldA_ID" with the game's levels (LevelData::kLevelCount), each with its single score and, from
// level 2 on, a gate that opens when the level before is completed. Start-up builds it once and
// hands it to the package; the ids are the keys of stored progress and must never change.
#pragma once

#include "platform/levels/Level.h"  // the world holds its levels

class VorlixLevelAssets {
  public:
    // The top world, autoreleased: hand it to LevelProgress::initialize before the pool drains.
    static progression::World* createInitialWorld();
    // Gives every level after the first of the world its gate and its score. The number is not
    // used.
    static void addLevelsToWorld(progression::World* world, int unused);
};
