/*
 * Builds the level map from a scene file and turns touches on it into scene changes, pop-ups and
 * scrolling. init loads the tree, finds the scroll view and binds the buttons; the pots follow in
 * onEnterTransitionDidFinish, which needs scroll_ set and runs its layout once. layOutPots asks
 * presentLevel for the level to play and treats a pot as finished, cooking or locked by comparing
 * its number with that. The pot buttons carry their level in the tag, which menuCallback and
 * lockedCallback read back. The overall score is submitted after the layout, if it has grown past
 * the count StoreEngine keeps.
 */
#include "levels/LevelScene.h"

#include <algorithm>
#include <cstdio>

#include "common/LanguageManager.h"
#include "common/Util.h"
#include "economy/BuyCoins.h"
#include "economy/BuyLives.h"
#include "economy/StoreEngine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "game/LevelData.h"
#include "levels/LevelInfoScene.h"
#include "levels/LevelManager.h"
#include "platform/levels/LevelProgress.h"

using engine::Widget;

namespace {

const char* const kSceneFile = "LevelScene.csb";
const char* const kMusic = "sound/game_sound.aac";
const engine::Color3B kLockedTint(128, 128, 128);
constexpr int kLockedShakeTag = 61;
constexpr int kLockedTagBase = 1000;  // a grey pot's button: this plus its level
// The stars of a finished pot, in the pot's own space (its picture is 200 x 200): across its
// body, above the level number.
const char* const kStarFull = "ui/star_full.png";
const char* const kStarEmpty = "ui/star_empty.png";
constexpr float kStarScale = 0.3f;
constexpr float kStarSpacing = 54.f;
constexpr float kStarY = 64.f;

std::string balanceText(const char* itemId) {
    char text[16];
    snprintf(text, sizeof text, "%d", StoreEngine::getInstance()->getItem(itemId));
    return text;
}

// The level whose pot cooks now (the next to play). When every level is completed the catalogue
// finds none: then every pot is open and full (one past the last level), or, without any level
// records, only the first pot is open.
int presentLevel() {
    // getNextLevel also stores the level it finds as LevelManager's present level, so building the
    // map moves that number; it is read back here instead of worked out from the record.
    LevelManager* levels = LevelManager::getInstance();
    if (levels->getNextLevel()) return levels->getPresentLevelID();
    if (progression::LevelProgress::getInstance()->getWorld("main_world"))
        return LevelData::kLevelCount + 1;
    engine::log("LevelScene: no level records, only the first pot is open");
    return 1;
}

}  // namespace

engine::Scene* LevelScene::createScene() {
    LevelScene* layer = LevelScene::create();
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

// A layer whose init fails is deleted here, before it is ever autoreleased, so callers get either
// a complete map or null.
LevelScene* LevelScene::create() {
    auto* layer = new LevelScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* LevelScene::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

// Fails only when the base fails or the node tree or "mainscroll" is missing, since the pots
// cannot be placed without them. A missing HUD node, button or label is logged and the rest is
// still built.
bool LevelScene::init() {
    if (!Layer::init()) return false;
    auto* audio = engine::AudioEngine::getInstance();
    // Music already playing is left alone, so coming back to the map does not start the track
    // again.
    if (!audio->isBackgroundMusicPlaying()) audio->playBackgroundMusic(kMusic, true);

    Util::listenForKeyReleases(
        this, [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); });

    root_ = createGameScene();
    if (!root_) return false;
    addChild(root_, 1);
    scroll_ = dynamic_cast<engine::ScrollView*>(root_->getChildByName("mainscroll"));
    if (!scroll_) {
        engine::log("LevelScene: %s has no scroll view \"mainscroll\"", kSceneFile);
        return false;
    }

    engine::Node* hud = root_->getChildByName("hud");
    if (!hud) engine::log("LevelScene: %s has no node \"hud\"", kSceneFile);
    // Binds a HUD button by name to a member function and then hides it. The listener copies
    // handler because it outlives this call; hud is captured by reference, which is enough while
    // init runs.
    auto bindHidden = [&](const char* name,
                          void (LevelScene::*handler)(engine::Ref*, Widget::TouchEventType)) {
        auto* button = hud ? dynamic_cast<Widget*>(hud->getChildByName(name)) : nullptr;
        if (!button) {
            engine::log("LevelScene: %s has no button hud/%s", kSceneFile, name);
            return;
        }
        button->addTouchEventListener(
            [this, handler](engine::Ref* sender, Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        button->setVisible(false);
    };
    bindHidden("more_coin_button", &LevelScene::moreCoinsCallback);
    bindHidden("more_live_button", &LevelScene::moreLivesCallback);

    auto setBalance = [&](const char* name, const char* itemId) {
        if (auto* label = hud ? dynamic_cast<engine::Label*>(hud->getChildByName(name)) : nullptr)
            label->setString(balanceText(itemId));
        else
            engine::log("LevelScene: %s has no label hud/%s", kSceneFile, name);
    };
    setBalance("coin_label", "coins");
    setBalance("live_label", "gold");
    // Nothing in the game gives or takes lives, and the pop-ups that would sell them sell
    // nothing: the lives counter is not shown.
    for (const char* name : {"live_box", "live_icon", "live_label"})
        if (engine::Node* node = hud ? hud->getChildByName(name) : nullptr) node->setVisible(false);

    if (auto* current =
            dynamic_cast<Widget*>(hud ? hud->getChildByName("current_button") : nullptr))
        current->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            currentCallback(sender, type);
        });
    else
        engine::log("LevelScene: %s has no button hud/current_button", kSceneFile);

    if (auto* exit = dynamic_cast<Widget*>(root_->getChildByName("exitbutton")))
        exit->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            exitCallback(sender, type);
        });
    else
        engine::log("LevelScene: %s has no button \"exitbutton\"", kSceneFile);
    return true;
}

void LevelScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Shown again after a screen pushed over it: the pots are already in place.
    if (laidOut_) return;
    // Set before the layout: running it twice would add another button over each pot and another
    // row of stars.
    laidOut_ = true;
    layOutPots();
    submitOverallScoreIfGrown();
}

// Places a transparent button over each pot sprite and dresses the pot by its number against the
// present level. With 5 present, pots 1 to 4 are full and may show stars, 5 cooks and sparkles,
// and 6 and up are grey. When all levels are completed the present number lies past the last pot,
// so no pot takes the cooking branch.
void LevelScene::layOutPots() {
    scroll_->scrollToBottom(kFirstScrollSeconds, true);
    scroll_->setTouchEnabled(true);

    const int present = presentLevel();
    present_ = present;

    engine::ParticleSystem* sparkle = engine::ParticleSystem::create("level_open.plist");
    if (sparkle) {
        sparkle->setName("level_open");
        sparkle->setScale(1.0f);
        // Held still until the present pot is found, where start() sets it going. With no such pot
        // it is never added to the map.
        sparkle->stopSystem();
    }
    // Loaded before the loop, which takes the full pot's picture from these frames by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pelmarinth.plist");

    char name[16];
    for (int i = 1; i <= LevelData::kLevelCount; ++i) {
        snprintf(name, sizeof name, "pot%d", i);
        auto* pot = dynamic_cast<engine::Sprite*>(scroll_->getChildByName(name));
        if (!pot) {
            engine::log("LevelScene: %s has no pot sprite mainscroll/%s", kSceneFile, name);
            continue;
        }
        // Made a child of the scroll view, like the pot, so that the pot's position can be used
        // unchanged and both move together when the view scrolls.
        engine::Button* button = engine::Button::create("1.png", "1.png", "1.png");
        button->setPosition(pot->getPosition());
        button->setOpacity(0);
        button->setTag(i);
        scroll_->addChild(button);
        button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            menuCallback(sender, type);
        });

        if (i < present) {
            if (!pot->setSpriteFrame("levelselectpotfull.png"))
                engine::log("LevelScene: no frame levelselectpotfull.png in pelmarinth.plist");
            showStars(pot, LevelManager::getInstance()->getBestStars(i));
        } else if (i == present) {
            scrollToPot(pot);
            if (auto* cooking = engine::Animate::create(Util::createAnimation(
                    "cookingpot/%04d", kPotAnimationFrames, kPotAnimationFps)))
                pot->runAction(engine::RepeatForever::create(cooking));
            if (sparkle) {
                sparkle->setPosition(button->getPosition());
                scroll_->addChild(sparkle);
                sparkle->start();
            }
        } else {
            // Touchable still, for the feedback: it opens nothing.
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                lockedCallback(sender, type);
            });
            button->setName("locked");
            button->setTag(kLockedTagBase + i);  // no pot's tag: it opens no briefing
            pot->setColor(kLockedTint);
        }
    }
}

// Positions follow from the pot's width: at 200 wide the middle is 100 and the stars sit at x 46,
// 100 and 154, with y 64, 72 and 64. For a count of 0 no row is added, not even empty stars; a
// star whose picture cannot be made is left out.
void LevelScene::showStars(engine::Sprite* pot, int stars) {
    if (stars <= 0) return;
    auto* row = engine::Node::create();
    row->setName("stars");
    const float middle = pot->getContentSize().width / 2;
    char name[8];
    for (int s = 1; s <= 3; ++s) {
        auto* star = engine::Sprite::create(s <= stars ? kStarFull : kStarEmpty);
        if (!star) continue;
        snprintf(name, sizeof name, "star%d", s);
        star->setName(name);
        star->setScale(kStarScale);
        // The middle star sits a little higher, as on the completion screen.
        star->setPosition(middle + (s - 2) * kStarSpacing, s == 2 ? kStarY + 8.f : kStarY);
        row->addChild(star);
    }
    pot->addChild(row);
}

// Take content 10000 high, a view of 2000 and a pot at 5000: the range is 8000, the view's bottom
// belongs at 5000 - 500 = 4500, and (8000 - 4500) / 8000 gives 43.75 percent. A pot at 9800 gives
// a negative figure, which is clamped to 0, the top.
float LevelScene::percentForPot(float potY, float contentHeight, float viewHeight) {
    // A pot this low is already in sight when the view stands at the bottom of the content.
    if (potY < viewHeight) return 100.f;
    // This is the divisor below, so content no taller than the view has to return first.
    const float range = contentHeight - viewHeight;
    if (range <= 0.f) return 100.f;
    // The pot lands a quarter of the view's height above the view's bottom; near the top of the
    // content the view stops at the top, with the pot still in sight.
    const float percent = (range - (potY - 0.25f * viewHeight)) / range * 100.f;
    return std::clamp(percent, 0.f, 100.f);
}

void LevelScene::scrollToPot(engine::Node* pot) {
    const float percent =
        percentForPot(pot->getPositionY(), scroll_->getInnerContainerSize().height,
                      scroll_->getContentSize().height);
    scroll_->scrollToPercentVertical(percent, kScrollSeconds, true);
}

// The count "overall_score" holds the total last submitted, so the next map does not send the same
// total again; a total of 0 is not sent either.
void LevelScene::submitOverallScoreIfGrown() {
    const int total = LevelManager::getInstance()->getAllScores();
    if (total > 0 && StoreEngine::getInstance()->getCount("overall_score") < total)
        overallLeaderboard(total);
}

void LevelScene::overallLeaderboard(int total) {
    StoreEngine* ledger = StoreEngine::getInstance();
    ledger->submitHighscore(
        total, LanguageManager::getInstance()->getLeaderboardString(kOverallLeaderboard));
    ledger->setCount("overall_score", total);
}

void LevelScene::menuCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    Util::playButtonSound();
    button->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 1.1f),
                                                engine::DelayTime::create(0.2f),
                                                engine::ScaleTo::create(0.3f, 1.0f)}));
    engine::Director::getInstance()->replaceScene(LevelInfoScene::createScene(button->getTag()));
}

void LevelScene::moreCoinsCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    if (BuyCoins* popUp = BuyCoins::create()) addChild(popUp, kPopUpZ);
}

void LevelScene::moreLivesCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    if (BuyLives* popUp = BuyLives::create()) addChild(popUp, kPopUpZ);
}

// Uses the number kept by the layout, so it neither asks the catalogue again nor moves
// LevelManager's present level. When no pot has that name, nothing scrolls.
void LevelScene::currentCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    char name[16];
    snprintf(name, sizeof name, "pot%d", present_);
    if (engine::Node* pot = scroll_ ? scroll_->getChildByName(name) : nullptr) scrollToPot(pot);
}

void LevelScene::lockedCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || !scroll_) return;
    // Undoes the offset added in layOutPots: tag 1007 is level 7, and the note then names level 6.
    const int level = button->getTag() - kLockedTagBase;
    char name[16];
    snprintf(name, sizeof name, "pot%d", level);
    engine::Node* pot = scroll_->getChildByName(name);
    if (!pot) return;
    // A shake still running is left to finish, since a second one would turn the same pot against
    // it. The last step brings the angle back to 0.
    if (!pot->getActionByTag(kLockedShakeTag)) {
        auto* shake = engine::Sequence::create(
            {engine::RotateTo::create(0.06f, -8.f), engine::RotateTo::create(0.12f, 8.f),
             engine::RotateTo::create(0.12f, -5.f), engine::RotateTo::create(0.06f, 0.f)});
        shake->setTag(kLockedShakeTag);
        pot->runAction(shake);
    }
    // "Finish level N first", for the level before it, over the pot for a moment.
    scroll_->removeChildByName("locked_note", true);
    std::string note = LanguageManager::getInstance()->getStringForKey("finish_level_first");
    // Only the first "%d" is filled in, by plain replacement, so a translation without it is shown
    // as it stands and the text never serves as a format string.
    const size_t at = note.find("%d");
    if (at != std::string::npos) note.replace(at, 2, std::to_string(level - 1));
    auto* label = engine::Label::createWithBMFont("fonts/hud.fnt", note);
    if (!label) return;
    label->setName("locked_note");
    label->setScale(0.6f);
    label->setPosition(pot->getPositionX(), pot->getPositionY() + 130.f);
    scroll_->addChild(label, 5);
    // The note goes by itself after 1.2 + 0.4 = 1.6 seconds; a further tap on a grey pot before
    // then removes it by name and puts up a new one.
    label->runAction(
        engine::Sequence::create({engine::DelayTime::create(1.2f), engine::FadeOut::create(0.4f),
                                  engine::RemoveSelf::create()}));
}

void LevelScene::exitCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    engine::Director::getInstance()->popScene();
}

void LevelScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // Pops back to the scene under the map, as exitCallback does.
    if (Util::isBackKey(key)) engine::Director::getInstance()->popScene();
}
