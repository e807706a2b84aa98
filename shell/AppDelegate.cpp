#include "shell/AppDelegate.h"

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
#include "platform/levels/LevelProgress.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"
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
    bool soundOn = settings->getBoolForKey("sound", true);
    settings->setBoolForKey("sound", soundOn);
    auto* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(soundOn ? kEffectsVolumeOn : 0.f);
    audio->setBackgroundMusicVolume(soundOn ? kMusicVolumeOn : 0.f);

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
                                             bool /*isActive*/) {
    engine::log("AppDelegate::HandleReceivedNotification");
    engine::log("message: %s", message ? message : "");
    engine::log("additionalData: %s", additionalData ? additionalData : "");
}

void AppDelegate::initializeStorePlugin() {
    store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret"));
    store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{});
    progression::LevelProgress::getInstance()->initialize(VorlixLevelAssets::createInitialWorld());
}
