/*
 * Turns changes in the game's state into log events by comparing what it sees now with what it saw
 * last. Scene changes and opened addresses arrive through hooks set in the constructor, while the
 * gift and the sound setting are polled by check(). beforeLaunch() has to come before the first
 * check(), or a gift from an earlier run would be logged as new.
 */
#include "hosts/sim/RunWatch.h"

#include "economy/StoreEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/storage/UserDefault.h"
#include "hosts/sim/ScreenName.h"

namespace sim {

RunWatch::RunWatch(EventLog& log) : ResultsReporter(log) {
    auto* director = engine::Director::getInstance();
    director->setSceneChangeObserver([this](engine::Scene* scene) { onSceneChange(scene); });
    engine::Application::setOpenURLHandler([this](const std::string& url) {
        log_.emit("open-url", {{"url", url}});
        return true;
    });
    GameEvents::setListener(this);
}

RunWatch::~RunWatch() {
    // The handlers capture this, so they must go before the object does.
    engine::Director::getInstance()->setSceneChangeObserver(nullptr);
    engine::Application::setOpenURLHandler(nullptr);
    // A listener that someone else has set since is left in place.
    if (GameEvents::getListener() == this) GameEvents::setListener(nullptr);
}

void RunWatch::beforeLaunch() {
    giftGiven_ = StoreEngine::getInstance()->getDecision("isNotFirstTime");
}

void RunWatch::check() {
    if (!giftGiven_ && StoreEngine::getInstance()->getDecision("isNotFirstTime")) {
        giftGiven_ = true;
        StoreEngine* ledger = StoreEngine::getInstance();
        log_.emit("gift", {{"rainbow_bubble", ledger->getItem("rainbow_bubble")},
                           {"bomb_bubble", ledger->getItem("bomb_bubble")}});
    }
    bool on = engine::UserDefault::getInstance()->getBoolForKey("sound", true);
    // The first check only records the setting; without soundKnown_ a saved "off" would be logged
    // as a change.
    if (soundKnown_ && on != soundOn_) log_.emit("sound-setting", {{"on", on}});
    soundKnown_ = true;
    soundOn_ = on;
}

void RunWatch::onSceneChange(engine::Scene* scene) {
    auto* director = engine::Director::getInstance();
    size_t size = director->getSceneStack().size();
    std::string name = screenName(scene);
    // The first scene takes the stack from 0 to 1 and is no push. A pop must be logged before
    // shown_ changes below, because it names the screen being left.
    if (size > stackSize_ && stackSize_ > 0) log_.emit("push", {{"name", name}});
    if (size < stackSize_) log_.emit("pop", {{"name", shown_}});
    stackSize_ = size;
    if (!name.empty() && name != shown_) {
        shown_ = name;
        log_.emit("scene", {{"name", name}});
    }
}

}  // namespace sim
