/*
 * Turns level numbers into progress records by walking the tree under "main_world", and hands out
 * the one shared LevelManager. A lookup by number goes through levelRecord, which uses the first
 * inner world, while getNextLevel goes through the inner worlds in order. The present level number
 * is shared state that getLevel and getNextLevel change as they answer; getBestStars calls
 * levelRecord directly so that it does not.
 */
#include "levels/LevelManager.h"

#include <climits>
#include <cmath>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "game/LevelData.h"
#include "platform/levels/LevelProgress.h"

using progression::Level;
using progression::LevelProgress;
using progression::World;

namespace {

std::unique_ptr<LevelManager>& instanceSlot() {
    static std::unique_ptr<LevelManager> instance;
    return instance;
}

World* mainWorld() {
    World* world = LevelProgress::getInstance()->getWorld("main_world");
    if (!world) engine::log("LevelManager: the level progress has no world \"main_world\"");
    return world;
}

// sum + value truncated toward zero, held within int.
int addTruncated(int sum, double value) {
    // The bounds are tested before the cast, since converting a double outside the range of int is
    // undefined. A sum of 10 and a value of 2.7 give 12.
    double total = std::trunc(static_cast<double>(sum) + value);
    if (total >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (total <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(total);
}

}  // namespace

LevelManager* LevelManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new LevelManager());
    return slot.get();
}

// Pointers from an earlier getInstance() dangle after this; the next call makes a new object.
void LevelManager::destroyInstance() {
    instanceSlot().reset();
}

namespace {
Level* levelRecord(int levelNumber) {
    World* top = mainWorld();
    World* levels = top ? top->getInnerWorldAt(0) : nullptr;
    return levels ? levels->getLevelAt(levelNumber - 1) : nullptr;
}
}  // namespace

Level* LevelManager::getLevel(int levelNumber) {
    setPresentLevelID(levelNumber);
    Level* level = levelRecord(levelNumber);
    if (!level) engine::log("LevelManager: there is no level %d", levelNumber);
    return level;
}

int LevelManager::getStars(int total, const StarTargets& targets) {
    return targets.stars(total);
}

int LevelManager::getBestStars(int levelNumber) {
    Level* level = levelRecord(levelNumber);
    progression::Score* score = level ? level->getSingleScore() : nullptr;
    // A missing level also leaves score null, so the first test keeps a null level from being
    // dereferenced by the second.
    if (!score || !level->isCompleted()) return 0;
    const double best = score->getRecord();
    if (best < 0) return 0;
    engine::RefPtr<LevelData> data = LevelData::create(levelNumber);
    return getStars(best >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(best),
                    data->getStarTargets());
}

Level* LevelManager::getNextLevel() {
    World* top = mainWorld();
    if (!top) return nullptr;
    for (int w = 0; w < top->getInnerWorldCount(); ++w) {
        World* world = top->getInnerWorldAt(w);
        if (world->isCompleted()) continue;
        for (int i = 0; i < world->getLevelCount(); ++i) {
            Level* level = world->getLevelAt(i);
            if (level->isCompleted()) continue;
            // Reverses the levelNumber - 1 of levelRecord: index 0 is level 1.
            setPresentLevelID(i + 1);
            return level;
        }
    }
    return nullptr;
}

int LevelManager::getAllScores() {
    World* top = mainWorld();
    if (!top) return 0;
    int sum = 0;
    for (int w = 0; w < top->getInnerWorldCount(); ++w) {
        World* world = top->getInnerWorldAt(w);
        if (world->isCompleted()) continue;
        for (int i = 0; i < world->getLevelCount(); ++i) {
            progression::Score* score = world->getLevelAt(i)->getSingleScore();
            if (!score) continue;
            double best = score->getRecord();
            // A negative record adds nothing, just as it earns no stars in getBestStars.
            if (best >= 0) sum = addTruncated(sum, best);
        }
    }
    return sum;
}
