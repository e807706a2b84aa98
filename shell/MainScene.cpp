/*
 * Builds the title menu and turns touches on its buttons into panel animations, pushed scenes,
 * pop-ups and opened links. init() loads the node tree first, then wires handlers to its children
 * by name, and last starts the idle timeline and a one-shot timer that opens the menu panel.
 * Handlers act on the ENDED phase alone, so code here can trigger one by passing that phase
 * itself. The two panel flags record what is open, and the timeline is moved to match them. Once
 * the menu is on screen, a delayed action starts the profile client.
 */
#include "shell/MainScene.h"

#include "common/LanguageManager.h"
#include "common/LeaderboardPopUp.h"
#include "common/SoundSetting.h"
#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "economy/StoreScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "levels/LevelScene.h"
#include "online/GPGSManager.h"
#include "online/VorlixProfileManager.h"
#include "platform/bridge/JavaBridge.h"
#include "shell/Credits.h"
#include "shell/SavedDataCheck.h"

using engine::Widget;

namespace {

const char* const kSceneFile = "MainScene.csb";
// The notice of a data folder that cannot be written: small, at the foot of the screen.
const char* const kNoticeFont = "DejaVuSans.ttf";
constexpr float kNoticeFontSize = 34.f;
constexpr float kNoticeY = 60.f;
constexpr int kOverallLeaderboard = 61;

}  // namespace

engine::Scene* MainScene::createScene() {
    MainScene* layer = MainScene::create();
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new MainScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* MainScene::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool MainScene::init() {
    if (!VorlixScene::init("MainScene")) return false;

    Util::listenForKeyReleases(
        this, [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); });

    // Comes before the tree is loaded, so the gift does not depend on the scene file being
    // readable.
    giveFirstStartGift();

    // Must be set before any wire() call, which looks up the buttons among this node's children.
    menuNode_ = createGameScene();
    if (!menuNode_) return false;
    addChild(menuNode_);
    showUnsavedNotice();

    wire("startbtn", &MainScene::startCallback);
    wire("settingsbtn", &MainScene::settingsCallback);
    settingsOpen_ = false;
    // The four social buttons share one handler, which tells them apart by tag. A missing button
    // gives null here, and the rest of the menu is still built.
    if (Widget* b = wire("leaderboardbtn", &MainScene::socialCallback)) {
        b->setTag(kLeaderboardTag);
        b->setVisible(LeaderboardPopUp::isShown());
    }
    // The store is open: wins pay coins, and the store is where they buy power-ups.
    wire("storebtn", &MainScene::storeCallback);
    // The button keeps its handler and tag while hidden, so making it visible is enough to put it
    // to use.
    if (Widget* b = wire("facebookbtn", &MainScene::socialCallback)) {
        b->setTag(kFacebookTag);
        b->setVisible(false);
    }
    if (Widget* b = wire("twitterbtn", &MainScene::socialCallback)) {
        b->setTag(kTwitterTag);
        b->setVisible(false);
    }
    if (Widget* b = wire("more_games_button", &MainScene::socialCallback)) {
        b->setTag(kMoreGamesTag);
        b->setVisible(false);
    }
    wire("SOUNDBTN", &MainScene::soundCallback);
    if (Widget* b = wire("SOUNDOFFBTN", &MainScene::soundCallback))
        if (SoundSetting::isSoundOn()) b->setVisible(false);
    wire("INFOBTN", &MainScene::infoCallback);
    wire("menubtn", &MainScene::menuCallback);
    menuOpen_ = false;

    // The tree and the timeline come from the same file. Without a timeline the menu still works:
    // the panel handlers flip their flags and skip the animation.
    menuAnimation_ = engine::ActionTimeline::create(kSceneFile);
    if (menuAnimation_) {
        menuNode_->runAction(menuAnimation_.get());
        menuAnimation_->setCurrentFrame(kIdleStart);
        menuAnimation_->gotoFrameAndPlay(kIdleStart, kIdleEnd, true);
    }

    scheduleOnce([this](float dt) { startUpMenu(dt); }, kStartUpMenuDelay, "startUpMenu");
    return true;
}

// Binds a member function to a button through a lambda that captures this and the method pointer,
// so one helper serves handlers of the same signature. The cast also gives null for a child that
// exists but is not a Widget, and that is logged as a missing button.
Widget* MainScene::wire(const std::string& name, Handler handler) {
    auto* button = dynamic_cast<Widget*>(menuNode_->getChildByName(name));
    if (!button) {
        engine::log("MainScene: %s has no button \"%s\"", kSceneFile, name.c_str());
        return nullptr;
    }
    button->addTouchEventListener(
        [this, handler](engine::Ref* sender, Widget::TouchEventType type) {
            (this->*handler)(sender, type);
        });
    return button;
}

void MainScene::showUnsavedNotice() {
    // An unwritable folder takes precedence over lost data: when both hold, the notice reads
    // "data_not_saved". With neither, key is null and no label is made.
    const char* key = !engine::FileUtils::getInstance()->getUnwritableDataFolder().empty()
                          ? "data_not_saved"
                      : !SavedDataCheck::lostStores().empty() ? "data_lost"
                                                              : nullptr;
    if (!key) return;
    auto* notice = engine::Label::createWithTTF(
        LanguageManager::getInstance()->getStringForKey(key), kNoticeFont, kNoticeFontSize,
        engine::Size(), engine::TextHAlignment::CENTER);
    notice->setPosition(Util::screenSize().width / 2, kNoticeY);
    notice->setColor(engine::Color3B(255, 230, 160));
    // The z-order is 10 - 1 = 9, which keeps the notice below the pop-ups added at 10.
    addChild(notice, kPopUpZ - 1, std::string("data_notice"));
}

void MainScene::giveFirstStartGift() {
    // Runs each time a title menu is built; the key handed to giveOnce is what ties the three
    // rainbow and three bomb bubbles to a single gift.
    StoreEngine::getInstance()->giveOnce("isNotFirstTime",
                                         {{"rainbow_bubble", 3}, {"bomb_bubble", 3}});
}

void MainScene::startUpMenu(float) {
    // Takes the same path as a tap on the menu button. The flag starts false, so with no earlier
    // tap this call opens the panel.
    menuCallback(this, Widget::TouchEventType::ENDED);
}

void MainScene::menuCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Flipped before the null check, so isMenuOpen() stays correct without a timeline.
    menuOpen_ = !menuOpen_;
    if (!menuAnimation_) return;
    if (menuOpen_) {
        // Range 70 to 130 with 40 as the current frame and no looping: the panel starts from its
        // closed frame 40 and plays through to 130.
        menuAnimation_->gotoFrameAndPlay(kMenuLoopStart, kMenuEnd, kMenuClosed, false);
    } else {
        // Closing the menu also closes the settings panel. If the flag stayed true, the next
        // settings tap would count as a close.
        settingsOpen_ = false;
        menuAnimation_->gotoFrameAndPause(kMenuClosed);
    }
}

void MainScene::settingsCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Same scheme as menuCallback with its own frames: opening starts at 135 and ends at 170,
    // closing jumps back to 135 and pauses.
    settingsOpen_ = !settingsOpen_;
    if (!menuAnimation_) return;
    if (settingsOpen_)
        menuAnimation_->gotoFrameAndPlay(kSettingsLoopStart, kSettingsEnd, kSettingsClosed, false);
    else
        menuAnimation_->gotoFrameAndPause(kSettingsClosed);
}

void MainScene::startCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    // Pushed rather than replaced, so this menu stays on the stack and is there again when the
    // level screen is popped.
    engine::Director::getInstance()->pushScene(LevelScene::createScene());
}

void MainScene::storeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    engine::Director::getInstance()->pushScene(StoreScene::createScene());
}

void MainScene::infoCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    if (Credits* credits = Credits::create()) addChild(credits, kPopUpZ);
}

void MainScene::soundCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    const bool on = SoundSetting::toggleSound();
    // The sound-off button shows exactly when sound is off, matching the state init() gave it:
    // toggling to on hides it.
    if (engine::Node* off = menuNode_->getChildByName("SOUNDOFFBTN")) off->setVisible(!on);
}

void MainScene::socialCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    // The tag belongs to Node, not Ref, so the sender has to be cast before the switch can read
    // it.
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    auto* config = engine::Config::getInstance();
    switch (node->getTag()) {
        case kFacebookTag:
            engine::Application::openURL(config->getString("facebookUrl"));
            break;
        case kTwitterTag:
            engine::Application::openURL(config->getString("twitterUrl"));
            break;
        case kLeaderboardTag:
            GPGSManager::BeginUserInitiatedSignIn();
            StoreEngine::getInstance()->showLeaderBoard(
                LanguageManager::getInstance()->getLeaderboardString(kOverallLeaderboard));
            // The score server's overall board, over the menu.
            if (LeaderboardPopUp::isShown())
                if (LeaderboardPopUp* board = LeaderboardPopUp::create(0)) addChild(board, kPopUpZ);
            break;
        case kMoreGamesTag:
            engine::Application::openURL(config->getString("moreGamesUrl"));
            break;
        default:
            break;
    }
}

void MainScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (Util::isBackKey(key)) engine::Director::getInstance()->end();
}

void MainScene::onEnterTransitionDidFinish() {
    VorlixScene::onEnterTransitionDidFinish();
    // The answer, "setUserAgent", reaches the handler that VorlixScene registered.
    bridge::JavaBridge::getInstance()->sendMessage("fetchUserAgent",
                                                   bridge::BridgeValue::dictionary());
    // The delay runs as an action on this layer, which ties the captured this to the layer's own
    // life.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(kProfileClientDelay),
                                  engine::CallFunc::create([this] { startProfileClient(); })}));
}

void MainScene::startProfileClient() {
    // The flag is kept outside this object, so a rebuilt menu, or one that comes on screen again,
    // does not start the client twice.
    if (VorlixProfileManager::isVorlixInitialized()) return;
    VorlixProfileManager::setVorlixInitialized(true);
    VorlixProfileManager::getInstance();
}
