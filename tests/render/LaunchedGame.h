// The whole game launched as the desktop launches it, for one test: the profile server is a
// closed port on this machine, and the threads and singletons the launch starts are stopped and
// reset when the object goes.
#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Config.h"
#include "online/VorlixProfileManager.h"
#include "platform/levels/LevelProgress.h"
#include "platform/push/PluginRegistry.h"
#include "platform/store/StoreController.h"
#include "shell/AppDelegate.h"

class LaunchedGame {
  public:
    LaunchedGame() {
        engine::Director::getInstance()->reset();
        engine::Config::getInstance()->setOverride("profileBaseUrl", "http://127.0.0.1:9/");
        engine::Config::getInstance()->setOverride("profileTestBaseUrl", "http://127.0.0.1:9/");
    }
    ~LaunchedGame() {
        engine::Director::getInstance()->reset();
        VorlixProfileManager::destroyInstance();
        VorlixProfileManager::setVorlixInitialized(false);
        push::PluginRegistry::getInstance()->reset();
        engine::HttpClient::destroyInstance();
        progression::LevelProgress::destroyInstance();
        store::StoreController::shutdown();
        engine::Config::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
    }
    LaunchedGame(const LaunchedGame&) = delete;
    LaunchedGame& operator=(const LaunchedGame&) = delete;

    bool launch() { return app.applicationDidFinishLaunching(); }
    AppDelegate app;
};
