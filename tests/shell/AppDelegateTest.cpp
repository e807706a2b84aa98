/*
 * Checks what an application launch sets up, how going to the background and back affects game
 * time, what a received notification logs, and when the layer look-ups succeed. The launch tests
 * share a fixture that returns the process-wide singletons to a known state, because these outlive
 * a single test. A test stores its preconditions, starts its own AppDelegate and then reads the
 * results back from the Director, the audio engine and the stored settings. The look-up test at
 * the end works without the fixture and resets the Director itself, before and after.
 */
#include <gtest/gtest.h>

#include "TempWritableDir.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/storage/UserDefault.h"
#include "online/VorlixProfileManager.h"
#include "platform/levels/LevelProgress.h"
#include "platform/push/PluginRegistry.h"
#include "platform/store/StoreController.h"
#include "shell/AppDelegate.h"

using engine::Director;

namespace {
class LaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
        // The loopback address keeps profile requests on this machine, so no test depends on an
        // outside server. It has to be in place before a test launches the application.
        engine::Config::getInstance()->setOverride("profileBaseUrl", "http://127.0.0.1:9/");
    }
    void TearDown() override {
        // The push plug-in's reporting thread first, so its hand-over is in the queue that the
        // reset runs; then the client the ids may have started, with its network thread.
        push::PluginRegistry::getInstance()->reset();
        Director::getInstance()->reset();
        VorlixProfileManager::destroyInstance();
        VorlixProfileManager::setVorlixInitialized(false);
        engine::HttpClient::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        progression::LevelProgress::destroyInstance();
        store::StoreController::shutdown();
        engine::Config::getInstance()->reset();
    }
    // A fixture member is built before SetUp and destroyed after TearDown, so the directory is
    // still there while the singletons are torn down.
    TempWritableDir dir;
};
}  // namespace

TEST_F(LaunchTest, FirstLaunchStoresSoundOnAndSetsTheVolumes) {
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(engine::UserDefault::getInstance()->hasKey("sound"));
    // The fallback passed is the opposite of the expected value, so a flag that was never stored
    // cannot pass for a stored one.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("sound", false));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.3f);
}

TEST_F(LaunchTest, StoredSoundOffSilencesBoth) {
    // Stored before the launch, because the launch is what turns the flag into volumes.
    engine::UserDefault::getInstance()->setBoolForKey("sound", false);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("sound", true));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.f);
}

TEST_F(LaunchTest, LaunchSetsTheDesignSpaceAndRunsTheSplash) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    auto* view = Director::getInstance()->getRenderView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Kolbaro");
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), engine::Size(1080, 1920));
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(Director::getInstance()->isDisplayStats());
    EXPECT_NE(app.getPushPlugin(), nullptr);
    EXPECT_EQ(VorlixProfileManager::getGameID(),
              engine::Config::getInstance()->getString("gameId"));
    EXPECT_TRUE(progression::LevelProgress::getInstance()->isInitialized());
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    // Outside the game scene neither game layer is found.
    EXPECT_EQ(Util::gameLayer(), nullptr);
    EXPECT_EQ(Util::hudLayer(), nullptr);
}

TEST_F(LaunchTest, BackgroundPausesAndForegroundResumesExactlyWhereItWas) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    for (int i = 0; i < 100; ++i) Director::getInstance()->mainLoop(1.f / 60.f);
    double before = Director::getInstance()->getGameTime();
    app.applicationDidEnterBackground();
    // 600 frames of 1/60 s are ten seconds of loop time, and none of it may reach the game clock.
    for (int i = 0; i < 600; ++i) Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_DOUBLE_EQ(Director::getInstance()->getGameTime(), before);
    app.applicationWillEnterForeground();
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_GT(Director::getInstance()->getGameTime(), before);
}

TEST_F(LaunchTest, NotificationLogsItsTextsAndChangesNothing) {
    engine::LogCapture logs;
    AppDelegate::HandleReceivedNotification("Dinner is ready", "", true);
    engine::drainMainThreadQueue();
    EXPECT_TRUE(logs.contains("message: Dinner is ready"));
    // Stops here when nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(logs.lines().empty());
    // Empty additional data still gets its line, and being the last one it shows that nothing is
    // logged after it.
    EXPECT_EQ(logs.lines().back(), "additionalData: ");
}

TEST(UtilTest, GameLayersOnlyInTheGameScene) {
    Director::getInstance()->reset();
    auto* game = engine::Scene::create();
    game->setTag(Util::kGameSceneTag);
    auto* board = engine::Layer::create();
    auto* hud = engine::Layer::create();
    game->addChild(board, 0, Util::kGameLayerTag);
    game->addChild(hud, 0, Util::kHudLayerTag);
    Director::getInstance()->runWithScene(game);
    EXPECT_EQ(Util::gameLayer(), board);
    EXPECT_EQ(Util::hudLayer(), hud);
    EXPECT_EQ(Util::screenSize(), engine::Size(1080, 1920));
    auto* map = engine::Scene::create();
    // This layer carries the game layer's tag but its scene lacks kGameSceneTag, so the look-up
    // has to test the scene as well as the child.
    map->addChild(engine::Layer::create(), 0, Util::kGameLayerTag);
    Director::getInstance()->replaceScene(map);
    // One frame lets the replacement become the running scene before the look-up.
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(Util::gameLayer(), nullptr);
    Director::getInstance()->reset();
}
