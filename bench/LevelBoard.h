// A level's board set up headless and waited on until it is ready for its first shot, for the
// benchmarks: the engine, a data folder of its own and the level progress, undone when it goes.
// One at a time per process (the engine's singletons are shared).
#pragma once

#include <cstdlib>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileUtils.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameScene.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

namespace bench {

constexpr int kLevels = 60;

// The level whose board holds the most bubbles (fruits included).
inline int worstLevel() {
    int worst = 1, most = -1;
    for (int level = 1; level <= kLevels; ++level) {
        engine::RefPtr<LevelData> data(LevelData::create(level));
        const int bubbles = data->getBubbleSize() + data->getFruitSize();
        if (bubbles > most) {
            most = bubbles;
            worst = level;
        }
    }
    return worst;
}

// A new game of the level on a reset engine, both random generators seeded, stepped until it
// accepts a shot (400 frames at most); null when the scene holds no board.
inline BubbleMain* startLevel(int level, long seed) {
    srand48(seed);
    engine::random::seed(seed);
    auto* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* scene = GameScene::createSceneWithLevelData(LevelData::create(level));
    director->runWithScene(scene);
    auto* board = GameScene::boardOf(scene);
    for (int i = 0; i < 400 && board && !board->isReadyToShoot(); ++i)
        director->mainLoop(1.f / 60.f);
    return board;
}

// What a benchmark's board undoes when it goes: the engine's scenes and the level progress.
inline void endLevels() {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance()->clear();
    progression::LevelProgress::destroyInstance();
}

// A fresh data folder for a benchmark, removed with everything in it when it goes.
inline std::unique_ptr<engine::DataFolder> benchFolder() {
    auto folder = engine::DataFolder::makeTemporary("kolbaro-bench");
    if (!folder) std::abort();
    return folder;
}

class LevelBoard {
  public:
    explicit LevelBoard(int level) : dir_(benchFolder()) {
        engine::FileUtils::getInstance()->setWritablePath(dir_->path());
        progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld());
        board = startLevel(level, 1);
    }
    ~LevelBoard() { endLevels(); }
    LevelBoard(const LevelBoard&) = delete;
    LevelBoard& operator=(const LevelBoard&) = delete;

    bool ready() const { return board && board->isReadyToShoot(); }

    BubbleMain* board = nullptr;

  private:
    std::unique_ptr<engine::DataFolder> dir_;
};

}  // namespace bench
