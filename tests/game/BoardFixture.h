// A game scene on a clean director, for one level file of tests/fixtures/board (found before the
// real assets) and the pictures of the build tree. Records what the board reports; steps 1/60 s
// frames; taps in scene space. Resets the engine singletons the board uses before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TempWritableDir.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

// Everything the board reported, in order.
struct BoardRecord : BubbleMain::Observer {
    struct Fall {
        int code;
        float x, y;
    };
    std::vector<int> scores;
    std::vector<int> pops;
    std::vector<Fall> falls;
    std::vector<std::pair<int, int>> loads;  // current, next (0 for none)
    int fires = 0, snaps = 0, lost = 0, resolved = 0;
    engine::Vec2 lastSnap;

    void onLoad(Bubble* current, Bubble* next) override {
        loads.emplace_back(current ? current->getBubbleColor() : 0,
                           next ? next->getBubbleColor() : 0);
    }
    void onFire(Bubble*, const engine::Vec2&, const engine::Vec2&, float) override { ++fires; }
    void onSnap(Bubble* shot) override {
        ++snaps;
        lastSnap = shot->getPosition();
    }
    void onPop(int size) override { pops.push_back(size); }
    void onFall(Bubble* b) override {
        falls.push_back({b->getBubbleColor(), b->getPositionX(), b->getPositionY()});
    }
    void onScore(int points) override { scores.push_back(points); }
    void onLost(Bubble*) override { ++lost; }
    void onResolved() override { ++resolved; }
    int total() const {
        int sum = 0;
        for (int s : scores) sum += s;
        return sum;
    }
};

class BoardTest : public ::testing::Test {
  protected:
    static constexpr float kStraightUpX = 540.f;

    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        dir = std::make_unique<TempWritableDir>();
        auto* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        files->addSearchPath(std::string(KOLBARO_TEST_FIXTURES) + "/board", true);
        progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld());
        srand48(7);
        engine::random::seed(7);
    }

    void TearDown() override {
        if (board) board->setObserver(nullptr);
        board = nullptr;
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        engine::AudioEngine::getInstance()->reset();
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        dir.reset();
    }

    // Builds and runs the game scene of the fixture level; the board is ready when it returns
    // (unless the level cannot be played).
    BubbleMain* start(int level) {
        engine::Scene* scene = GameScene::createSceneWithLevelData(LevelData::create(level));
        engine::Director::getInstance()->runWithScene(scene);
        board = GameScene::boardOf(scene);
        hud = GameScene::hudOf(scene);
        if (board) board->setObserver(&record);
        frames(1);
        return board;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.f / 60.f);
    }
    bool stepUntilReady(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (board->isReadyToShoot()) return true;
            frames(1);
        }
        return board->isReadyToShoot();
    }
    void tap(const engine::Vec2& at) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(0, at);
        events->dispatchTouchEnded(0, at);
    }
    // Taps and steps until the shot is dealt with; false when it was not fired or never ended.
    bool fire(const engine::Vec2& at, int limit = 400) {
        int before = record.resolved;
        tap(at);
        if (!board->isShootingNow()) return false;
        for (int i = 0; i < limit && record.resolved == before; ++i) frames(1);
        return record.resolved > before;
    }
    int soundsPlayed(const std::string& file) const {
        int n = 0;
        for (const auto& s : engine::AudioEngine::getInstance()->played())
            if (s.file == file) ++n;
        return n;
    }
    Bubble* bubbleAt(float x, float y) const {
        for (Bubble* b : board->getBubbles())
            if (b->getPositionX() == x && b->getPositionY() == y) return b;
        return nullptr;
    }

    std::unique_ptr<TempWritableDir> dir;
    std::vector<std::string> savedPaths;
    BubbleMain* board = nullptr;
    GameHUD* hud = nullptr;
    BoardRecord record;
};
