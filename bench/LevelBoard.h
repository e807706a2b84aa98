// A level's board set up headless and waited on until it is ready for its first shot, for the
// benchmarks: the engine, a data folder of its own and the level progress, undone when it goes.
// One at a time per process (the engine's singletons are shared).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "game/BubbleMain.h"
#include "levels/LevelData.h"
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

class LevelBoard {
  public:
    explicit LevelBoard(int level) {
        dir_ = (std::filesystem::temp_directory_path() / "kolbaro-bench-XXXXXX").string();
        if (!mkdtemp(dir_.data())) std::abort();
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld());
        srand48(1);
        engine::random::seed(1);
        auto* director = engine::Director::getInstance();
        director->reset();
        engine::Scene* scene = BubbleMain::createSceneWithLevelData(LevelData::create(level));
        director->runWithScene(scene);
        board = dynamic_cast<BubbleMain*>(scene->getChildByTag(BubbleMain::kBoardTag));
        for (int i = 0; i < 400 && board && !board->isReadyToShoot(); ++i)
            director->mainLoop(1.f / 60.f);
    }
    ~LevelBoard() {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        progression::LevelProgress::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    LevelBoard(const LevelBoard&) = delete;
    LevelBoard& operator=(const LevelBoard&) = delete;

    bool ready() const { return board && board->isReadyToShoot(); }

    BubbleMain* board = nullptr;

  private:
    std::string dir_;
};

}  // namespace bench
