/*
 * Runs the launch sequence and hands over to the splash scene once sound volumes, push and the
 * store are set up. The work is in applicationDidFinishLaunching, which goes from top to bottom
 * through the engine's singletons and keeps just the push plug-in pointer in the object. That
 * pointer stays null when the plug-in cannot be loaded, and launching then goes on without push.
 */
#include "shell/AppDelegate.h"
#include "common/SoundSetting.h"

#include "economy/VorlixSampleAssets.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "levels/VorlixLevelAssets.h"
#include "online/PushHandlers.h"
#include "online/VorlixProfileManager.h"
#include "platform/levels/LevelProgress.h"
#include "platform/push/PluginRegistry.h"
#include "platform/push/PushPlugin.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"
#include "shell/SavedDataCheck.h"
#include "shell/Splash.h"

using engine::Director;

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();

    std::string cookieFile = engine::FileUtils::getInstance()->getWritablePath() + kCookieFile;
    engine::HttpClient::getInstance()->enableCookies(cookieFile.c_str());

    engine::RenderView* view = director->getRenderView();
    if (!view) {
        view = engine::RenderView::create("Kolbaro");
        director->setRenderView(view);
    }
    director->setRenderView(view);
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::EXACT_FIT);
    director->setDisplayStats(false);

    auto* settings = engine::UserDefault::getInstance();
    // A missing key reads as on, and the value is written back so the key exists after the first
    // launch.
    bool soundOn = settings->getBoolForKey("sound", true);
    settings->setBoolForKey("sound", soundOn);
    SoundSetting::applyVolumes(soundOn);

    engine::Config* config = engine::Config::getInstance();
    pushPlugin_ = push::PluginRegistry::getInstance()->loadPushPlugin("OneSignalPush");
    if (pushPlugin_) {
        pushPlugin_->init(config->getString("pushAppId"), config->getString("pushSenderId"),
                          &AppDelegate::HandleReceivedNotification);
        pushPlugin_->sendTag("publisher", config->getString("publisher"));
    } else {
        engine::log("AppDelegate: the push plug-in OneSignalPush is not available");
    }

    VorlixProfileManager::setGameID(config->getString("gameId"));

    // Asked for after setGameID, so the callback finds the game id in place even if it runs at
    // once.
    if (pushPlugin_) pushPlugin_->getIds(&onPushIdsReceived);

    // Has to come before runWithScene, because the title menu uses the store for its first-start
    // gift.
    initializeStorePlugin();

    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(Splash::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->pause();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->resume();
}

void AppDelegate::HandleReceivedNotification(const char* message, const char* additionalData,
                                             bool isActive) {
    // C++ names are case-sensitive: this forwards to the free function and does not recurse.
    handleReceivedNotification(message, additionalData, isActive);
}

void AppDelegate::initializeStorePlugin() {
    store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret"));
    store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{});
    progression::LevelProgress::getInstance()->initialize(VorlixLevelAssets::createInitialWorld());
    // Runs after the store and the level progress are initialized; the title menu later reads the
    // result through lostStores().
    SavedDataCheck::run();
}
