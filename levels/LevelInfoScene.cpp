/*
 * Runs the briefing before a level: it fills a loaded scene file with the level's texts and the
 * player's stock, and leads on to the game, the store or the level map. Init loads the nodes, then
 * the level data, then binds buttons and fills in texts, each step using the one before. The
 * choice of power-up, chosen_, ties the rest together: a button press sets it, showPowerUps draws
 * it and drops it when the stock is gone, and playCallback arms it in the new game.
 */
#include "levels/LevelInfoScene.h"

#include <cstdio>

#include "common/LanguageManager.h"
#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "economy/StoreScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Label.h"
#include "game/BubbleMain.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "levels/LevelScene.h"

using engine::Widget;

namespace {

const char* const kSceneFile = "levelinfo.csb";

}  // namespace

engine::Scene* LevelInfoScene::createScene(int level) {
    LevelInfoScene* layer = createWithLevel(level);
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

LevelInfoScene* LevelInfoScene::createWithLevel(int level) {
    auto* layer = new LevelInfoScene();
    // Until autorelease the layer belongs to this function, so a failed init has to delete it
    // here.
    if (!layer->initWithLevel(level)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* LevelInfoScene::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

std::string LevelInfoScene::titleFor(int level) {
    // The format comes from the string table: it holds one "%d" and nothing else to format.
    std::string format = LanguageManager::getInstance()->getStringForKey("level_title");
    const size_t at = format.find("%d");
    // A text without "%d" must not reach the replace below, which would throw on a position of
    // npos. A second percent sign after it also brings in the fallback.
    if (at == std::string::npos || format.find('%', at + 2) != std::string::npos)
        format = "Level %d";
    // The position is searched again because the fallback may have changed the text: in "Level %d"
    // it is 6, and level 12 gives "Level 12".
    return format.replace(format.find("%d"), 2, std::to_string(level));
}

// Types other than 1 and 2 all get the timed text.
const char* LevelInfoScene::descriptionKeyForGameType(int gameType) {
    switch (gameType) {
        case 1:
            return "top_description";
        case 2:
            return "fruit_description";
        default:
            return "timed_description";
    }
}

// Fails only when the base layer or the scene file does; a missing button or label is logged and
// the rest still comes up. The level is set first because the data, the record and the title are
// all fetched through getLevel.
bool LevelInfoScene::initWithLevel(int level) {
    setLevel(level);
    if (!Layer::init()) return false;
    Util::listenForKeyReleases(
        this, [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); });

    root_ = createGameScene();
    if (!root_) return false;
    addChild(root_);

    levelData_ = LevelData::create(getLevel());
    levelRecord_ = LevelManager::getInstance()->getLevel(getLevel());

    bind("playbtn", &LevelInfoScene::playCallback);
    if (Widget* b = bind("leaderboard_button", &LevelInfoScene::showLeaderboard))
        b->setVisible(false);
    bind("exitbtn", &LevelInfoScene::close);
    // Both power-up buttons are shown: they open the store, where coins buy power-ups.
    if (Widget* b = bind("multicoloredbtn", &LevelInfoScene::powerUpCallback))
        b->setTag(static_cast<int>(PowerUp::Rainbow));
    // The tag is how powerUpCallback tells the two buttons apart, so it must be the PowerUp value
    // listed in kPowerUpButtons.
    if (Widget* b = bind("explosionbtn", &LevelInfoScene::powerUpCallback))
        b->setTag(static_cast<int>(PowerUp::Bomb));
    hide("storemulticoloredbubble");
    hide("storemulticoloredbubble_Copy");
    // Hidden only for now: showPowerUps below shows it again if an item is in stock.
    hide("selecttext");

    showTexts();
    showPowerUps();
    addCook();

    if (engine::ActionTimeline* timeline = engine::ActionTimeline::create(kSceneFile)) {
        root_->runAction(timeline);
        timeline->gotoFrameAndPlay(0, timeline->getDuration(), false);
    }
    return true;
}

// Connects a button of the scene file to a member function. The handler receives every touch
// phase, which is why each one returns early unless the type is ENDED. Null comes back for a
// missing button, so test the result before using it.
Widget* LevelInfoScene::bind(const char* name, Handler handler) {
    auto* button = dynamic_cast<Widget*>(engine::SceneReader::findNodeByName(root_, name));
    if (!button) {
        engine::log("LevelInfoScene: %s has no button \"%s\"", kSceneFile, name);
        return nullptr;
    }
    button->addTouchEventListener(
        [this, handler](engine::Ref* sender, Widget::TouchEventType type) {
            (this->*handler)(sender, type);
        });
    return button;
}

void LevelInfoScene::hide(const char* name) {
    if (engine::Node* node = engine::SceneReader::findNodeByName(root_, name))
        node->setVisible(false);
    else
        engine::log("LevelInfoScene: %s has no node \"%s\"", kSceneFile, name);
}

void LevelInfoScene::showTexts() {
    // Hands back the label so that the two descriptions can be fitted to their boxes after the
    // text is set; null when the file has no such label.
    auto setText = [this](const char* name, const std::string& text) -> engine::Label* {
        auto* label =
            dynamic_cast<engine::Label*>(engine::SceneReader::findNodeByName(root_, name));
        if (!label) {
            engine::log("LevelInfoScene: %s has no label \"%s\"", kSceneFile, name);
            return nullptr;
        }
        label->setString(text);
        return label;
    };
    setText("level1txt", titleFor(getLevel()));
    // The three star targets of the level, each under its star.
    const StarTargets& targets = levelData_->getStarTargets();
    // Node names count from 1 and the array from 0: scores[0] goes to "target1".
    for (int i = 0; i < StarTargets::kCount; ++i)
        setText(("target" + std::to_string(i + 1)).c_str(), std::to_string(targets.scores[i]));
    Util::fitText(setText("description_label", levelData_->getDescriptionIn(
                                                   engine::Application::getCurrentLanguageCode())),
                  engine::TextVAlignment::CENTER, "LevelInfoScene");
    Util::fitText(setText("description", LanguageManager::getInstance()->getStringForKey(
                                             descriptionKeyForGameType(levelData_->getGameType()))),
                  engine::TextVAlignment::TOP, "LevelInfoScene");
}

void LevelInfoScene::addCook() {
    engine::Node* panel = engine::SceneReader::findNodeByName(root_, "blue transparent bg");
    // The cook becomes a sibling of this placeholder, not its child, so the placeholder's position
    // can be copied as it is; under the placeholder the offset would count twice.
    engine::Node* place = panel ? panel->getChildByName("tula_node") : nullptr;
    if (!place) {
        engine::log("LevelInfoScene: %s has no node \"blue transparent bg\"/\"tula_node\"",
                    kSceneFile);
        return;
    }
    auto* cook = engine::SkeletonAnimation::createWithJsonFile("levelinfotula.json",
                                                               "levelinfotula.atlas", 1.0f);
    if (!cook) return;
    cook->setName("tula");
    cook->setAnimation(0, "blink and smile", false);
    // Plays at 40 percent speed, so 2 seconds of animation take 5.
    cook->setTimeScale(0.4f);
    cook->setPosition(place->getPosition());
    cook->setScale(1.2f, 1.8f);
    panel->addChild(cook);
}

namespace {
// Joins a button's node name, the power-up it stands for and the store item that is its stock. The
// names must match the ones bound in initWithLevel.
struct PowerUpButton {
    const char* name;
    PowerUp power;
    const char* item;
};
const PowerUpButton kPowerUpButtons[] = {{"multicoloredbtn", PowerUp::Rainbow, "rainbow_bubble"},
                                         {"explosionbtn", PowerUp::Bomb, "bomb_bubble"}};
constexpr int kChosenPulseTag = 57;
constexpr float kChosenScale = 1.15f;
}  // namespace

// The store is pushed over this scene, so coming back enters it again, and the stock may have
// changed meanwhile.
void LevelInfoScene::onEnter() {
    Layer::onEnter();
    showPowerUps();
}

// Redraws both buttons from the store's stock and chosen_. It can be called any number of times,
// since each run first undoes the pulse and scale of the last.
void LevelInfoScene::showPowerUps() {
    for (const PowerUpButton& p : kPowerUpButtons) {
        engine::Node* button = engine::SceneReader::findNodeByName(root_, p.name);
        if (!button) continue;
        const int owned = StoreEngine::getInstance()->getItem(p.item);
        // A choice whose last item is gone is dropped before the button is drawn, so playCallback
        // does not try to arm it.
        if (chosen_ == p.power && owned <= 0) chosen_ = PowerUp::None;
        if (auto* amount = dynamic_cast<engine::Label*>(button->getChildByName("amount")))
            amount->setString(std::to_string(owned > 0 ? owned : 0));
        for (const char* badge : {"amount", "blank"})
            if (engine::Node* node = button->getChildByName(badge)) node->setVisible(owned > 0);
        const bool chosen = chosen_ == p.power;
        // The old pulse has to stop before the scale is set, or it would go on changing the scale;
        // without the stop, repeated calls would also pile up pulses.
        button->stopActionByTag(kChosenPulseTag);
        button->setScale(chosen ? kChosenScale : 1.f);
        if (chosen) {
            // Swings between 1.15 and 1.15 * 1.08 = 1.242, starting from the scale just set, so
            // there is no jump.
            auto* pulse = engine::RepeatForever::create(
                engine::Sequence::create({engine::ScaleTo::create(0.4f, kChosenScale * 1.08f),
                                          engine::ScaleTo::create(0.4f, kChosenScale)}));
            pulse->setTag(kChosenPulseTag);
            button->runAction(pulse);
        }
    }
    // "Take a power-up" over the buttons while the player owns one to take.
    bool any = false;
    for (const PowerUpButton& p : kPowerUpButtons)
        any = any || StoreEngine::getInstance()->getItem(p.item) > 0;
    if (engine::Node* prompt = engine::SceneReader::findNodeByName(root_, "selecttext"))
        prompt->setVisible(any);
}

// With none in stock a press opens the store; otherwise it toggles the choice. Nothing is taken
// from the stock here.
void LevelInfoScene::powerUpCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    for (const PowerUpButton& p : kPowerUpButtons) {
        if (button->getTag() != static_cast<int>(p.power)) continue;
        if (StoreEngine::getInstance()->getItem(p.item) <= 0) {
            store(sender, type);
            return;
        }
        Util::playButtonSound();
        // A second press on the same button clears the choice and a press on the other replaces
        // it, so at most one power-up is chosen.
        chosen_ = chosen_ == p.power ? PowerUp::None : p.power;
        showPowerUps();
    }
}

void LevelInfoScene::playCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    engine::Scene* game = GameScene::createSceneWithLevelData(levelData_.get());
    // The power-up taken here is armed as its button in the game would arm it.
    GameHUD* hud = chosen_ != PowerUp::None ? GameScene::hudOf(game) : nullptr;
    // Arming comes before the scene change, on the HUD of the scene just built: the running scene
    // is still the briefing, so runningHud would not find it. A failure is only logged and the
    // game starts without the power-up.
    if (hud && !hud->armPowerUp(chosen_))
        engine::log("LevelInfoScene: the power-up taken could not be armed; it stays in stock");
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, game));
}

void LevelInfoScene::showLeaderboard(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    StoreEngine::getInstance()->showLeaderBoard(
        LanguageManager::getInstance()->getLeaderboardString(getLevel()));
}

void LevelInfoScene::store(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    // Pushed, not replaced, so the briefing and its choice are still there when the store closes.
    engine::Director::getInstance()->pushScene(StoreScene::createScene());
}

void LevelInfoScene::close(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    // Replaces the briefing, so its choice of power-up goes with it.
    engine::Director::getInstance()->replaceScene(LevelScene::createScene());
}

void LevelInfoScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // Takes the same way out as the exit button; ENDED is passed because close ignores other
    // phases.
    if (Util::isBackKey(key)) close(this, Widget::TouchEventType::ENDED);
}
