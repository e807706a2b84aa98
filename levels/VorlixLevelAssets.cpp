/*
 * Builds the world tree from the top down and chains the levels, so that each one after the first
 * waits for the level before it. The ids are put together from the world's id and the zero-based
 * level index.
 */
#include "levels/VorlixLevelAssets.h"

#include <cstdio>
#include <string>

#include "game/LevelData.h"
#include "platform/levels/Level.h"

using progression::Level;
using progression::Score;
using progression::World;
using progression::WorldCompletionGate;

World* VorlixLevelAssets::createInitialWorld() {
    Score* mainScore = Score::create("mainScore_ID", "Main Score", true);
    World* mainWorld = World::create("main_world");
    mainWorld->addScore(mainScore);

    World* worldA = World::create("worldA_ID");
    worldA->generateLevels(LevelData::kLevelCount);
    // The first level gets its score here because addLevelsToWorld() starts at index 1: there is
    // no earlier level for a gate to name.
    worldA->getLevelAt(0)->addScore(Score::create("Level0_Score_ID", "LevelScore", true));
    addLevelsToWorld(worldA, 0);

    mainWorld->addInnerWorld(worldA);
    return mainWorld;
}

void VorlixLevelAssets::addLevelsToWorld(World* world, int) {
    for (int k = 1; k < world->getLevelCount(); ++k) {
        Level* previous = world->getLevelAt(k - 1);
        Level* current = world->getLevelAt(k);
        // For k = 1 in this world the id is "prevLevelCG_worldA_ID_level_1"; that gate stands on
        // the second level and names the first.
        std::string gateId = "prevLevelCG_" + world->getId() + "_level_" + std::to_string(k);
        auto* gate = WorldCompletionGate::create(gateId, previous->getId());
        std::string scoreId = "Level" + std::to_string(k) + "_Score_ID";
        current->addScore(Score::create(scoreId, "LevelScore", true));
        current->setGate(gate);
    }
}
