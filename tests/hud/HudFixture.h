// A game scene for the HUD tests on a fresh installation: an empty writable directory, the store
// package and the level-progression package initialised as start-up does, the levels of
// tests/fixtures/hud found before the real assets, and a clean director, sound record and string
// tables. Records what the results screens report and what reaches Play Games. Touches go through
// the engine's dispatcher, so buttons answer as they do for a player.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempWritableDir.h"
#include "common/LanguageManager.h"
#include "economy/StoreEngine.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Label.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameEvents.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "online/GPGSManager.h"
#include "platform/levels/LevelProgress.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"

// Fixture levels (tests/fixtures/hud/json).
constexpr int kLostLevel = 931;    // untimed, 2 shots, straight-up shots are lost (level number 5)
constexpr int kTimeUpLevel = 932;  // timed, 2 s, 10 shots (level number 5)
constexpr int kWinLevel = 933;     // one shot straight up wins (level number 1)
constexpr int kTimedLostLevel = 934;  // timed, 100 s, 2 shots (level number 5)
constexpr int kSevenShotLevel = 935;  // untimed, 7 shots, all lost straight up (level number 5)
constexpr int kFruitLevel = 937;      // level 9 as it shipped: two fruits (level number 9)
constexpr int kOwnStarsLevel = 936;   // as 931, with the star targets 400, 900 and 2000

struct ResultsRecord : GameEvents::Listener {
    std::vector<int> coins, stars;
    std::vector<std::pair<std::string, int>> submits;
    void onCoins(int amount) override { coins.push_back(amount); }
    void onStars(int frame) override { stars.push_back(frame); }
    void onSubmit(const std::string& id, int score) override { submits.emplace_back(id, score); }
};

class HudTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
        LevelManager::destroyInstance();
        LanguageManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        dir = std::make_unique<TempWritableDir>();
        ASSERT_FALSE(dir->path().empty());
        auto* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        files->addSearchPath(std::string(KOLBARO_TEST_FIXTURES) + "/hud", true);
        // As start-up's initializeStorePlugin does it.
        ASSERT_TRUE(
            store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret")));
        ASSERT_TRUE(
            store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}));
        progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld());
        GameEvents::setListener(&results);
        GPGSManager::setRequestObserver([this](const GPGSRequest& r) { requests.push_back(r); });
        srand48(11);
        engine::random::seed(11);
    }

    void TearDown() override {
        GameEvents::setListener(nullptr);
        GPGSManager::setRequestObserver(nullptr);
        board = nullptr;
        hud = nullptr;
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        engine::AudioEngine::getInstance()->reset();
        LevelManager::destroyInstance();
        LanguageManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        store::StoreController::shutdown();
        store::StoreCore::reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        dir.reset();
    }

    StoreEngine* ledger() const { return StoreEngine::getInstance(); }
    void give(const std::string& item, int amount) {
        ASSERT_TRUE(ledger()->giveItem(item, amount));
    }

    // Builds and runs the game scene of a level; false when the board or the HUD is missing.
    bool start(int level) {
        engine::Scene* scene = GameScene::createSceneWithLevelData(LevelData::create(level));
        engine::Director::getInstance()->runWithScene(scene);
        board = GameScene::boardOf(scene);
        hud = GameScene::hudOf(scene);
        frames(1);
        return board && hud;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    bool stepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        return done();
    }
    bool stepUntilReady() {
        return stepUntil([this] { return board->isReadyToShoot(); });
    }

    void tap(const engine::Vec2& at) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(0, at);
        events->dispatchTouchEnded(0, at);
    }
    // A touch at the centre of a node, in world space.
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    // Fires straight up and waits until the board is ready again or the game has ended.
    void shootStraightUp() {
        ASSERT_TRUE(stepUntilReady());
        tap(engine::Vec2(540, 1500));
        ASSERT_TRUE(board->isShootingNow());
        stepUntil([this] { return board->isReadyToShoot() || board->isGameEnded(); });
    }
    void playOutShots() {
        while (!board->isGameEnded() && board->getMovesLeft() > 0) shootStraightUp();
        frames(2);
    }

    engine::Node* rootChild(const std::string& name) const {
        return hud->getRootNode()->getChildByName(name);
    }
    std::string labelText(engine::Node* node) const {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label ? label->getString() : "<no label>";
    }
    // The HUD child that a results screen file made: found by one of its own node names.
    engine::Node* screenWith(const std::string& nodeName) const {
        for (engine::Node* child : hud->getChildren())
            if (child != hud->getRootNode() && child->getChildByName(nodeName)) return child;
        return nullptr;
    }
    engine::ActionTimeline* screenTimeline(engine::Node* screen) const {
        return screen ? dynamic_cast<engine::ActionTimeline*>(
                            screen->getActionByTag(GameHUD::kScreenTimelineTag))
                      : nullptr;
    }
    int soundsPlayed(const std::string& file) const {
        int n = 0;
        for (const auto& s : engine::AudioEngine::getInstance()->played())
            if (s.file == file) ++n;
        return n;
    }
    int requestsNamed(const std::string& operation) const {
        int n = 0;
        for (const auto& r : requests) n += r.operation == operation;
        return n;
    }

    std::unique_ptr<TempWritableDir> dir;
    std::vector<std::string> savedPaths;
    BubbleMain* board = nullptr;
    GameHUD* hud = nullptr;
    ResultsRecord results;
    std::vector<GPGSRequest> requests;
};
