// A fresh installation for one screen test: an empty writable directory, the store package and
// the level world handed over as start-up does it, a stopped director, recorded sounds, and the
// Play Games requests collected. Helpers step frames of 1/60 s and touch or key the screens as a
// player would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TempWritableDir.h"
#include "common/LanguageManager.h"
#include "economy/StoreEngine.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Widget.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "online/GPGSManager.h"
#include "online/UserProfile.h"
#include "online/VorlixProfileManager.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/levels/LevelProgress.h"
#include "platform/levels/Score.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"
#include "shell/MainScene.h"

// Keeps what the game sends to the Java side.
class RecordingJavaSide : public bridge::JavaSide {
  public:
    explicit RecordingJavaSide(std::vector<std::string>* sent) : sent_(sent) {}
    void receiveFromNative(const std::string& envelope) override { sent_->push_back(envelope); }

  private:
    std::vector<std::string>* sent_;
};

class ScreensFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
        engine::Application::clearOpenedURLs();
        // The profile server client talks to a closed port on this machine.
        engine::Config::getInstance()->setOverride("profileBaseUrl", "http://127.0.0.1:9/");
        engine::Config::getInstance()->setOverride("profileTestBaseUrl", "http://127.0.0.1:9/");
        forgetOnlineServices();
        bridge::JavaBridge::getInstance()->setJavaSide(std::make_unique<RecordingJavaSide>(&sent));
        LanguageManager::destroyInstance();
        searchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        ASSERT_TRUE(
            store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret")));
        ASSERT_TRUE(
            store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}));
        startLevelProgress();
        GPGSManager::setRequestObserver(
            [this](const GPGSRequest& request) { requests.push_back(request); });
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        forgetOnlineServices();
        GPGSManager::setRequestObserver(nullptr);
        store::StoreController::shutdown();
        store::StoreCore::reset();
        progression::LevelProgress::destroyInstance();
        LevelManager::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        LanguageManager::destroyInstance();
        engine::Config::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // The profile client and its answers in flight, the profile and the bridge's handlers.
    static void forgetOnlineServices() {
        VorlixProfileManager::destroyInstance();
        engine::HttpClient::destroyInstance();
        engine::drainMainThreadQueue();
        UserProfile::destroyInstance();
        bridge::JavaBridge::getInstance()->reset();
    }

    // The names of the messages sent to the Java side so far.
    std::vector<std::string> sentNames() const {
        std::vector<std::string> names;
        for (const std::string& envelope : sent) {
            std::string name;
            std::shared_ptr<const bridge::BridgeValue> params;
            if (bridge::JavaBridge::decodeEnvelope(envelope, name, params)) names.push_back(name);
        }
        return names;
    }

    static void startLevelProgress() {
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        ASSERT_TRUE(progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld()));
    }

    // No level played yet: the progress file removed and the level world handed over again.
    void forgetLevelProgress() {
        director()->reset();
        progression::LevelProgress::destroyInstance();
        std::remove(dir.file(progression::LevelProgress::fileName()).c_str());
        startLevelProgress();
    }

    // What the next start of the process finds: settings, balances and level progress reopened.
    static void restart() {
        engine::Director::getInstance()->reset();
        engine::UserDefault::destroyInstance();
        ASSERT_TRUE(store::StoreController::restart());
        startLevelProgress();
    }

    // Completes levels 1 to count, in order, each with the given best score.
    static void completeLevels(int count, double score = 0) {
        for (int level = 1; level <= count; ++level) {
            progression::Level* record = LevelManager::getInstance()->getLevel(level);
            ASSERT_NE(record, nullptr);
            ASSERT_TRUE(record->start()) << "level " << level;
            record->getSingleScore()->setTempScore(score);
            ASSERT_TRUE(record->end(true));
        }
    }

    // Files of tests/fixtures/screens/<folder> are found before the game's own.
    static void useFixtureFolder(const std::string& folder) {
        engine::FileUtils::getInstance()->addSearchPath(
            std::string(KOLBARO_TEST_FIXTURES) + "/screens/" + folder, true);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(1.f / 60.f);
    }
    static void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    // The screen layer of the running scene (its first child), as T; null otherwise.
    template <typename T>
    static T* screen() {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }

    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    static void tapAt(const engine::Vec2& point) {
        static int id = 100;
        auto* dispatcher = director()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(++id, point);
        dispatcher->dispatchTouchEnded(id, point);
    }

    // Taps the centre of the widget; fails the test when it would not take the touch.
    static void tap(engine::Node* node) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->acceptsTouchAt(centreOf(widget))) << widget->getName();
        tapAt(centreOf(widget));
    }

    // The first node of that name in the running scene.
    static engine::Node* find(const std::string& name) {
        return engine::SceneReader::findNodeByName(director()->getRunningScene(), name);
    }

    static void key(engine::KeyCode code) {
        director()->getEventDispatcher()->dispatchKey(code, true);
        director()->getEventDispatcher()->dispatchKey(code, false);
    }

    static int balance(const char* item) { return StoreEngine::getInstance()->getItem(item); }

    // Sounds played since the last reset of the audio engine, by file.
    static int played(const std::string& file) {
        int count = 0;
        for (const auto& sound : engine::AudioEngine::getInstance()->played())
            if (sound.file == file) ++count;
        return count;
    }

    TempWritableDir dir;
    std::vector<GPGSRequest> requests;
    std::vector<std::string> sent;  // envelopes to the Java side

  private:
    std::vector<std::string> searchPaths_;
};
