/*
 * Shows a running level's score, goal, clock, pause panel and power-up stock, then turns the
 * board's result into payment, results screens and the next scene. The HUD is created first and
 * given its board by setBoard before it enters the scene; from then on the board reports shots and
 * the end through its listener, while the clock arrives as "tick" events. At the end the root node
 * is hidden and one results screen follows another by delayed actions or button handlers, until a
 * handler replaces the scene. Score and goal are read from the board each time, and stock from the
 * ledger, so the HUD keeps no running totals of its own.
 */
#include "levels/GameHUD.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "common/ConfirmPopUp.h"
#include "common/LanguageManager.h"
#include "common/LeaderboardPopUp.h"
#include "common/SceneTexts.h"
#include "common/SoundSetting.h"
#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/LevelData.h"
#include "game/WinReward.h"
#include "levels/GameEvents.h"
#include "levels/GameScene.h"
#include "levels/LevelInfoScene.h"
#include "levels/LevelManager.h"
#include "levels/LevelScene.h"
#include "levels/ReplayRecorder.h"
#include "online/VorlixProfileManager.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"

namespace {

const char* const kSceneFile = "GameHUD.csb";
const char* const kTickSound = "sound/tick.mp3";
const char* const kCheering = "sound/cheering.mp3";
const char* const kFail = "sound/fail.mp3";
const char* const kCookJson = "tula.json";
const char* const kCookAtlas = "tula.atlas";
const engine::Color3B kGrey(166, 166, 166);

// The two power-up buttons: button name, tag, the ledger's item and the board's power-up.
struct PowerUpButton {
    const char* name;
    int tag;
    const char* item;
    PowerUp power;
};
// A press is matched by tag, arming and paying back unfired power-ups by power, so both must be
// unique in the table. The item is the name under which StoreEngine counts the stock.
const PowerUpButton kPowerUps[] = {
    {"rainbow_button", GameHUD::kRainbowTag, "rainbow_bubble", PowerUp::Rainbow},
    {"bomb_button", GameHUD::kBombTag, "bomb_bubble", PowerUp::Bomb}};
constexpr float kCelebrationSeconds = 3.0f;
constexpr float kCompletionDelay = 4.0f;
constexpr float kTimeUpSeconds = 2.0f;

// Every screen addResultsScreen shows at the end of a game.
const char* const kResultsScreens[] = {"victory.csb",  "Congrats.csb",  "Layer.csb",
                                       "gameover.csb", "gameover2.csb", "gameover3.csb"};

struct Celebration {
    const char* key;
    const char* sound;
};
// The length 5 and the bounds 0 and 4 in celebrate belong together: a longer or shorter table
// needs both changed. The key is looked up in the language strings, and the sound is preloaded by
// init.
const Celebration kCelebrations[5] = {{"awesome", "sound/wow.mp3"},
                                      {"superb", "sound/gee.mp3"},
                                      {"sweet", "sound/Oooo.mp3"},
                                      {"nice", "sound/ahhh.mp3"},
                                      {"lovely", "sound/ohhh.mp3"}};

void playEffect(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

// The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes hold any value.
std::string formatInt(int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return text;
}

// A null node or one that is not a label is passed over in silence, so callers can hand over the
// result of a failed lookup.
void setLabel(engine::Node* node, int value) {
    if (auto* label = dynamic_cast<engine::Label*>(node)) label->setString(formatInt(value));
}

// A missing child is logged, but a null parent is not: in a nested lookup such as "title" inside
// "panel", a missing "panel" gives one log line and not two. The file name serves the log alone.
engine::Node* childOf(engine::Node* parent, const std::string& name, const std::string& file) {
    engine::Node* child = parent ? parent->getChildByName(name) : nullptr;
    if (parent && !child) engine::log("GameHUD: %s has no node \"%s\"", file.c_str(), name.c_str());
    return child;
}

std::string text(const char* key) {
    return LanguageManager::getInstance()->getStringForKey(key);
}

void setTitle(engine::Node* node, const char* key) {
    if (auto* button = dynamic_cast<engine::Button*>(node)) button->setTitleText(text(key));
}

// The name follows LevelManager's present level, not the board or the level number given to
// victory.
std::string presentLeaderboard() {
    return LanguageManager::getInstance()->getLeaderboardString(
        LevelManager::getInstance()->getPresentLevelID());
}

}  // namespace

// ---- building and leaving ----

GameHUD* GameHUD::create() {
    // init has two ways to fail, and both come before the tick listener is registered and before
    // the HUD is autoreleased, so a plain delete is enough here.
    auto* hud = new GameHUD();
    if (!hud->init()) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

engine::Node* GameHUD::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

// The tick handler captures this and the board holds a bare pointer to the HUD, so both links must
// be cut before the memory goes. For a HUD that never left a scene, this is the only place where
// the tick listener is removed.
GameHUD::~GameHUD() {
    removeTickListener();
    if (board_) board_->setListener(nullptr);
}

// The old board is detached first, so it stops reporting to this HUD. Null is allowed and leaves
// the HUD without a board: default star targets, the bubbles caption, score 0 and goal 0.
void GameHUD::setBoard(BubbleMain* board) {
    if (board_) board_->setListener(nullptr);
    board_ = board;
    if (board_) board_->setListener(this);
    LevelData* level = board_ ? board_->getLevelData() : nullptr;
    starBar_.bind(rootChild("star_bar"), level ? level->getStarTargets() : StarTargets());
    if (auto* caption = dynamic_cast<engine::Label*>(rootChild("goal_caption")))
        caption->setString(text(board_ && board_->isFruitGoal() ? "hud_fruit" : "hud_bubbles"));
    showScore();
    showGoal();
}

engine::Node* GameHUD::rootChild(const std::string& name) const {
    return childOf(rootNode_.get(), name, kSceneFile);
}

// Handlers receive each touch phase, not just a finished press, which is why they begin by testing
// for ENDED. A null node is not logged here because childOf has already named it; a node of the
// wrong type is. The bound nodes lie below the HUD, which the captured this relies on.
void GameHUD::bindButton(engine::Node* node, void (GameHUD::*handler)(engine::Ref*, TouchType)) {
    auto* button = dynamic_cast<engine::Widget*>(node);
    if (!button) {
        if (node) engine::log("GameHUD: node \"%s\" is not a button", node->getName().c_str());
        return;
    }
    button->addTouchEventListener(
        [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, type); });
}

// Fails only when the layer or the main scene file cannot be set up. Any other missing piece (a
// label, a button, the timeline) leaves its pointer null, and the code that uses it skips that
// part.
bool GameHUD::init() {
    if (!Layer::init()) return false;
    // Loaded with the level, not when the first celebration or the clock's last seconds come.
    auto* audio = engine::AudioEngine::getInstance();
    for (const char* effect : {kTickSound, kCheering, kFail}) audio->preloadEffect(effect);
    for (const Celebration& c : kCelebrations) audio->preloadEffect(c.sound);
    // The end screens' pictures too: decoding them when the game ends cost its last frame.
    for (const char* screen : kResultsScreens)
        for (const std::string& picture : engine::SceneReader::pictureNames(screen))
            engine::TextureCache::getInstance()->preload(picture);
    engine::Node* root = createGameScene();
    if (!root) return false;
    rootNode_ = root;
    addChild(root, -1, std::string("mainNode"));

    levelLabel_ = dynamic_cast<engine::Label*>(rootChild("level_value"));
    scoreLabel_ = dynamic_cast<engine::Label*>(rootChild("score_value"));
    goalLabel_ = dynamic_cast<engine::Label*>(rootChild("goal_value"));
    durationLabel_ = dynamic_cast<engine::Label*>(rootChild("duration_value"));
    celebrateLabel_ = dynamic_cast<engine::Label*>(rootChild("celebrate_label"));
    setLabel(levelLabel_, LevelManager::getInstance()->getPresentLevelID());
    setLabel(scoreLabel_, 0);

    bindButton(rootChild("menu"), &GameHUD::menuCallback);
    bindPausePanel();
    for (const PowerUpButton& p : kPowerUps) {
        engine::Node* button = rootChild(p.name);
        if (!button) continue;
        // powerupCallback tells the two buttons apart by this tag alone.
        button->setTag(p.tag);
        bindButton(button, &GameHUD::powerupCallback);
        refreshStock(button, StoreEngine::getInstance()->getItem(p.item));
    }

    // On the root, not the HUD itself: the HUD's own timers pause with the game, its keys do not.
    Util::listenForKeyReleases(
        root, [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); });

    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The dispatcher is shared by the whole process and outlives the HUD, so the returned listener
    // is kept for removeTickListener.
    tickListener_ = dispatcher->addCustomEventListener(
        "tick", [this](engine::EventCustom* event) { onTick(event); });

    timeline_ = engine::ActionTimeline::create(kSceneFile);
    if (timeline_) {
        // Run on the root and not on the HUD: openPausePanel starts the panel's frames and then
        // pauses the HUD, which would otherwise hold up the very frames that bring the panel in.
        root->runAction(timeline_.get());
        timeline_->gotoFrameAndPause(0);
    }
    return true;
}

void GameHUD::bindPausePanel() {
    pauseCover_ = dynamic_cast<engine::Widget*>(rootChild("pause_cover"));
    // The cover takes touches only while the panel is open; openPausePanel switches this on and
    // closePausePanel off, so that in play it does not stand between the player and the board.
    if (pauseCover_) pauseCover_->setTouchEnabled(false);
    pausePanel_ = rootChild("menu_panel");
    if (!pausePanel_) return;
    // Their titles are the scene file's, in the device's language; the sound button's follows
    // the setting.
    const struct {
        const char* name;
        void (GameHUD::*handler)(engine::Ref*, TouchType);
    } buttons[] = {{"resume_button", &GameHUD::resumeCallback},
                   {"sound_button", &GameHUD::soundCallback},
                   {"map_button", &GameHUD::mapCallback}};
    for (const auto& b : buttons) bindButton(childOf(pausePanel_, b.name, kSceneFile), b.handler);
    showSoundSetting();
}

// Relies on setBoard having run before the HUD enters; without a board nothing is adjusted. An
// untimed level has its clock hidden. Entering again does not set a running clock back to the full
// time, because clockShown_ stays set once any time has been shown.
void GameHUD::onEnter() {
    Layer::onEnter();
    BubbleMain* game = board_.get();
    if (!game) return;
    if (!game->getLevelData()->isTimed()) {
        for (const char* name : {"duration_box", "duration_value"})
            if (engine::Node* node = rootChild(name)) node->setVisible(false);
        return;
    }
    // Until the first tick, a second into the game, the clock shows the time the level gives.
    if (!clockShown_) showClock(game->getLevelData()->getTimer());
}

// Called from onExit and again from the destructor; the null left by the first call makes the
// second do nothing.
void GameHUD::removeTickListener() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (!tickListener_) return;
    dispatcher->removeEventListener(tickListener_.get());
    tickListener_ = nullptr;
}

void GameHUD::onShotScore(int points) {
    (void)points;  // the board's score already holds them
    showScore();
}

void GameHUD::onUnplayable() {
    // Nothing to show or pay: back to the map.
    endings_.push_back("unplayable");
    goToLevelMap();
}

// The board decides the kind of ending and this only routes it. OfferContinue is the one case from
// which the same board can play on, through buyCallback; the others lead out of the level.
void GameHUD::onEnd(const End& end) {
    switch (end.result) {
        case BoardCore::End::Victory:
            // The commit comes before any screen: it sets winCoins_, which levelCompleted shows
            // later, and the win is handed to the store even if the player quits during the
            // victory animation.
            commitWin(end.levelRecord, end.levelId, end.unfiredPowerUps);
            victory(end.levelRecord, end.levelId);
            break;
        case BoardCore::End::TimeUp:
            timeUp();
            break;
        case BoardCore::End::OfferContinue:
            noMoreBubbles();
            break;
        case BoardCore::End::GameOver:
            callGameOver();
            break;
        case BoardCore::End::None:
            break;
    }
}

engine::Node* GameHUD::showTutorial(int level) {
    engine::Node* overlay = engine::SceneReader::createNode("Tutorial.csb");
    if (!overlay) {
        engine::log("%s", "couldnt load csb");
        return nullptr;
    }
    // The name matters: the menu button and openPausePanel find the overlay by it to take it away.
    addChild(overlay, kTutorialZ, std::string("tutorial"));
    if (auto* line = dynamic_cast<engine::Label*>(overlay->getChildByName("tutorial_text"))) {
        line->setString(text("tutorial_hint"));
        line->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    }
    if (engine::ActionTimeline* timeline = engine::ActionTimeline::create("Tutorial.csb")) {
        overlay->runAction(timeline);
        timeline->setTimeSpeed(0.4f);
        // Each overlay repeats its own stretch of the one timeline: level 1 starts at frame 0 and
        // loops 20 to 100, other levels start at 120 and loop 130 to 145.
        if (level == 1)
            timeline->gotoFrameAndPlay(20, 100, 0, true);
        else
            timeline->gotoFrameAndPlay(130, 145, 120, true);
    }
    return overlay;
}

void GameHUD::onExit() {
    // Only this HUD's own listener: the HUD of a game scene that replaces this one is built
    // before this one leaves, and its listener must stay.
    removeTickListener();
    Layer::onExit();
}

// The main scene's timeline is shared by two effects: 0 to 20 opens the pause panel and 20 to 30
// closes it, 30 to 60 brings in the celebration word and 60 to the end takes it away. Each call
// gives up the range in progress, so when two calls follow each other the later one is what the
// player sees.
void GameHUD::playTimeline(int from, int to) {
    if (timeline_) timeline_->gotoFrameAndPlay(from, to, false);
}

// ---- score, countdown, menu, celebrations, power-ups ----

int GameHUD::getTotalScore() const {
    return board_ ? board_->getCore().score() : 0;
}

void GameHUD::showScore() {
    setLabel(scoreLabel_, getTotalScore());
    starBar_.showScore(getTotalScore());
    showGoal();
}

void GameHUD::showGoal() {
    setLabel(goalLabel_, board_ ? board_->goalLeft() : 0);
}

// The event carries a pointer to the count of seconds; it is read during the call and not kept.
void GameHUD::onTick(engine::EventCustom* event) {
    const int* seconds = static_cast<const int*>(event->getUserData());
    if (!seconds) {
        engine::log("GameHUD: a \"tick\" without its count of seconds is ignored");
        return;
    }
    showCountdown(*seconds);
}

// Times below zero show as 00:00, and 125 seconds show as 02:05 (125 / 60 = 2, 125 % 60 = 5).
// Eleven seconds are still green, ten are red, the same limit at which showCountdown starts
// ticking. Setting clockShown_ keeps onEnter from writing the starting time over this one.
void GameHUD::showClock(int seconds) {
    if (!durationLabel_) return;
    clockShown_ = true;
    const int shown = std::max(0, seconds);
    char text[32];
    snprintf(text, sizeof text, "%02d:%02d", shown / 60, shown % 60);
    durationLabel_->setString(text);
    durationLabel_->setColor(seconds > 10 ? engine::Color3B::green() : engine::Color3B::red());
}

// Above ten seconds only the figures change. From 10 down to 1 each call also plays the tick, and
// at 0 the clock is drawn without a sound.
void GameHUD::showCountdown(int seconds) {
    if (!durationLabel_) return;
    showClock(seconds);
    if (seconds > 10) return;
    // The last ten seconds tick, one a second, down to the last.
    if (seconds > 0) playEffect(kTickSound);
    // The pulse is started once, by the first call at ten seconds or less, and found by its tag
    // afterwards. Without this test each tick would add another scaling action on top of the last.
    if (durationLabel_->isRunningActionWithTag(kPulseTag)) return;
    // Half a second of growing to 1.5 times the size and half a second back make one beat a
    // second, and the reverse brings the label back to its own scale before the next.
    auto* grow = engine::ScaleBy::create(0.5f, 1.5f);
    auto* pulse = engine::RepeatForever::create(engine::Sequence::create({grow, grow->reverse()}));
    pulse->setTag(kPulseTag);
    durationLabel_->runAction(pulse);
}

void GameHUD::menuCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    engine::Node* tutorial = getChildByName("tutorial");
    if (tutorial && tutorial->isVisible()) removeChild(tutorial, true);
    if (menuOpen_)
        closePausePanel();
    else
        openPausePanel();
}

// Reached from the menu button and from the back key, so it guards against a panel that is already
// open. The HUD and the board are paused separately, and closePausePanel must undo both.
void GameHUD::openPausePanel() {
    if (menuOpen_) return;
    // The overlay lies above the panel; it goes as it does for the menu button.
    engine::Node* tutorial = getChildByName("tutorial");
    if (tutorial && tutorial->isVisible()) removeChild(tutorial, true);
    menuOpen_ = true;
    if (pauseCover_) pauseCover_->setTouchEnabled(true);
    playTimeline(0, 20);
    showSoundSetting();
    // This holds the HUD's timers too: a celebration paused one second into its three still has
    // two to run after closePausePanel calls resume.
    pause();
    if (BubbleMain* game = board_.get()) game->pauseGame();
}

// celebrate and endCelebrate call this without knowing whether the panel is open. The early return
// keeps them from jumping the timeline to frame 20 and from resuming a board that was not paused.
void GameHUD::closePausePanel() {
    if (!menuOpen_) return;
    menuOpen_ = false;
    // The cover fades out with the panel but takes no more touches from now on.
    if (pauseCover_) pauseCover_->setTouchEnabled(false);
    playTimeline(20, 30);
    resume();
    if (BubbleMain* game = board_.get()) game->resumeGame();
}

void GameHUD::resumeCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    Util::playButtonSound();
    closePausePanel();
}

void GameHUD::soundCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    SoundSetting::toggleSound();
    showSoundSetting();
}

void GameHUD::showSoundSetting() {
    setTitle(childOf(pausePanel_, "sound_button", kSceneFile),
             SoundSetting::isSoundOn() ? "sound_on" : "sound_off");
}

void GameHUD::mapCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    Util::playButtonSound();
    // A further tap finds the open question by its name and does not stack a second one.
    if (getChildByName("confirm")) return;
    if (ConfirmPopUp* question =
            ConfirmPopUp::create(text("leave_level"), [this] { leaveLevel(); }))
        addChild(question, kConfirmZ, std::string("confirm"));
}

// The board is told that the player is leaving before its scene is replaced. The buttons of the
// results screens go straight to goToLevelMap, as their game is already over.
void GameHUD::leaveLevel() {
    if (BubbleMain* game = board_.get()) game->leaveLevel();
    goToLevelMap();
}

// The nearest thing comes first: an open panel is closed, then a game still in play gets the
// panel. Only after the game has ended, or without a board, does backKey_ count, which the results
// screens set as they appear.
void GameHUD::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (!Util::isBackKey(key)) return;
    if (menuOpen_) {
        closePausePanel();
        return;
    }
    BubbleMain* game = board_.get();
    if (game && !game->isGameEnded()) {
        openPausePanel();
        return;
    }
    if (backKey_ == BackKey::DECLINES) gameOverCallback(nullptr, TouchType::ENDED);
    if (backKey_ == BackKey::LEAVES) goToLevelMap();
}

// The panel is closed before the word's frames start, because closing plays 20 to 30 on the same
// timeline; the other way round, the word would be cut off.
void GameHUD::celebrate() {
    ++celebrations_;
    closePausePanel();
    playTimeline(30, 60);
    const Celebration& c = kCelebrations[engine::random::cosmeticInt(0, 4)];
    if (celebrateLabel_)
        celebrateLabel_->setString(LanguageManager::getInstance()->getStringForKey(c.key));
    playEffect(c.sound);
    // Every word stays its full time: a burst during the previous word restarts the wait.
    unschedule("endCelebrate");
    scheduleOnce([this](float dt) { endCelebrate(dt); }, kCelebrationSeconds, "endCelebrate");
}

void GameHUD::endCelebrate(float) {
    closePausePanel();
    // The test is needed here although playTimeline has its own: getDuration is read before that
    // call is made.
    if (timeline_) playTimeline(60, timeline_->getDuration());
}

// The button must not be null, while its two children may be missing. With 3 in stock the count
// and its badge show and the button is white; with 0 both are hidden and the button is grey.
void GameHUD::refreshStock(engine::Node* button, int balance) {
    engine::Node* amount = childOf(button, "amount_button", kSceneFile);
    engine::Node* badge = childOf(button, "blank", kSceneFile);
    setLabel(amount, balance);
    const bool shown = balance > 0;
    if (amount) amount->setVisible(shown);
    if (badge) badge->setVisible(shown);
    button->setColor(balance < 1 ? kGrey : engine::Color3B::white());
}

void GameHUD::powerupCallback(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    for (const PowerUpButton& p : kPowerUps)
        if (button->getTag() == p.tag) armPowerUp(p.power);
}

// Returns true only when one item has been taken and the board has been asked for the bubble. The
// tests that can refuse stand before takeItem, so a refusal costs the player nothing. A missing
// button does not stop it, as only the display depends on that.
bool GameHUD::armPowerUp(PowerUp power) {
    const PowerUpButton* pressed = nullptr;
    for (const PowerUpButton& p : kPowerUps)
        if (p.power == power) pressed = &p;
    if (!pressed) return false;
    engine::Node* button = rootChild(pressed->name);
    const char* item = pressed->item;
    BubbleMain* game = board_.get();
    if (!game) {
        engine::log("GameHUD: a power-up press with no board is ignored");
        return false;
    }
    // While a power shot is already waiting on the board, a second press would spend another item.
    if (game->getPowerShoot()) return false;
    StoreEngine* ledger = StoreEngine::getInstance();
    const int balance = ledger->getItem(item);
    if (balance <= 0) return false;
    if (!game->willLoadShooter()) {
        // The last shot is in flight: the item would be taken and never shot.
        engine::log("GameHUD: no shooter is left to take the %s; the item is kept", item);
        // Grey here means that it cannot be used now, not that none is left: the count stays on
        // the button, and refreshPowerUps sets the colour from the stock again after a bought
        // continuation.
        if (button) button->setColor(kGrey);
        return false;
    }
    // Taking comes first, so an item the ledger would not give up never becomes a bubble. The
    // button then shows the balance read above less one: from 1 it goes to 0 and turns grey.
    if (!ledger->takeItem(item, 1)) return false;
    game->actionBubble(pressed->power);
    if (button) refreshStock(button, balance - 1);
    return true;
}

void GameHUD::refreshPowerUps() {
    for (const PowerUpButton& p : kPowerUps)
        if (engine::Node* button = rootChild(p.name))
            refreshStock(button, StoreEngine::getInstance()->getItem(p.item));
}

// ---- results ----

engine::Node* GameHUD::addResultsScreen(const std::string& file, const std::string& name) {
    engine::Node* screen = engine::SceneReader::createNode(file);
    // Callers must provide for null, since the screen carries the buttons that lead onward: they
    // go to the map, to the next step or wait on the HUD instead.
    if (!screen) {
        engine::log("GameHUD: the results screen %s cannot be shown", file.c_str());
        return nullptr;
    }
    SceneTexts::translate(screen, file);
    // A name is given to screens that are later removed by it, "victory" and "defeat". An unnamed
    // screen stays until the scene is replaced.
    if (name.empty())
        addChild(screen, kResultsZ);
    else
        addChild(screen, kResultsZ, name);
    return screen;
}

// The timeline is attached but its range is left to the caller, which also has to allow for null.
// The screen itself must not be null.
engine::ActionTimeline* GameHUD::runScreenTimeline(engine::Node* screen, const std::string& file) {
    engine::ActionTimeline* timeline = engine::ActionTimeline::create(file);
    if (!timeline) return nullptr;
    timeline->setTag(kScreenTimelineTag);
    screen->runAction(timeline);
    return timeline;
}

// The node "tula_node" only marks a place. Its position is relative to its parent, so the figure
// is added to that same parent and not to the holder; otherwise it would stand elsewhere whenever
// the two differ. A null holder or a missing marker just leaves the figure out.
void GameHUD::showCook(engine::Node* holder, const std::string& file, const std::string& animation,
                       float scale) {
    engine::Node* place = childOf(holder, "tula_node", file);
    if (!place || !place->getParent()) return;
    auto* cook = engine::SkeletonAnimation::createWithJsonFile(kCookJson, kCookAtlas, 1.0f);
    if (!cook) return;
    cook->setAnimation(0, animation, true);
    cook->setPosition(place->getPosition());
    cook->setScale(scale);
    cook->setName("tula");
    place->getParent()->addChild(cook);
}

// The level record, the coins and the power-ups that were armed but not fired go to the store in
// one call. One unfired bomb adds {"bomb_bubble", 1} beside the coins; two of a kind make two
// entries of 1.
void GameHUD::commitWin(progression::Level* levelRecord, int levelNumber,
                        const std::vector<PowerUp>& unfired) {
    const int coins = WinReward::coins(getTotalScore(), levelNumber);
    std::vector<std::pair<std::string, int>> items = {{"coins", coins}};
    for (PowerUp power : unfired)
        for (const PowerUpButton& p : kPowerUps)
            if (p.power == power) items.push_back({p.item, 1});
    std::vector<std::string> leftOut;
    if (!StoreEngine::getInstance()->completeLevelGiving(levelRecord, items, &leftOut))
        engine::log("GameHUD: the win and its %d coins could not all be stored", coins);
    // leftOut is asked, not the returned success: if only a bomb could not be stored the coins
    // still count, but if "coins" is listed, winCoins_ becomes 0 and the completion screen does
    // not show coins that were never given.
    const bool coinsGiven = std::find(leftOut.begin(), leftOut.end(), "coins") == leftOut.end();
    winCoins_ = coinsGiven ? coins : 0;
}

void GameHUD::victory(progression::Level* levelRecord, int levelNumber) {
    endings_.push_back("victory");
    wonLevel_ = levelNumber;
    auto* audio = engine::AudioEngine::getInstance();
    audio->stopAllEffects();
    playEffect(kCheering);
    // Kept for levelCompleted, which runs after the delay and has no arguments; wonLevel_ is kept
    // for nextCallback in the same way.
    levelRecord_ = levelRecord;
    if (rootNode_) rootNode_->setVisible(false);

    // The last level has no next one to offer, so this single screen stands in for both the
    // victory animation and the completion screen.
    if (levelNumber == LevelData::kLevelCount) {
        engine::Node* screen = addResultsScreen("Congrats.csb", "victory");
        if (!screen) {
            // Without the screen there is no button out: the map comes after the usual pause.
            runAction(
                engine::Sequence::create({engine::DelayTime::create(kCompletionDelay),
                                          engine::CallFunc::create([this] { goToLevelMap(); })}));
            return;
        }
        bindButton(childOf(screen, "cancel_button", "Congrats.csb"), &GameHUD::closeCallback);
        backKey_ = BackKey::LEAVES;
        showCook(screen, "Congrats.csb", "wave", 1.0f);
        if (engine::ActionTimeline* timeline = runScreenTimeline(screen, "Congrats.csb")) {
            timeline->gotoFrameAndPlay(25, timeline->getDuration(), 0, true);
            timeline->setTimeSpeed(0.5f);
        }
        return;
    }

    if (engine::Node* screen = addResultsScreen("victory.csb", "victory")) {
        // The word stays on its ribbon, in a smaller font where it is long.
        engine::Node* ribbon = screen->getChildByName("ribbon");
        Util::fitText(
            dynamic_cast<engine::Label*>(ribbon ? ribbon->getChildByName("title") : nullptr),
            engine::TextVAlignment::CENTER, "GameHUD");
        showCook(screen, "victory.csb", "hurray", 1.0f);
        if (engine::ActionTimeline* timeline = runScreenTimeline(screen, "victory.csb"))
            timeline->gotoFrameAndPlay(0, 60, false);
    }
    // The wait runs on the HUD and not on the victory screen: levelCompleted removes that screen,
    // and the step must also come when the screen could not be loaded.
    runAction(engine::Sequence::create({engine::DelayTime::create(kCompletionDelay),
                                        engine::CallFunc::create([this] { levelCompleted(); })}));
}

// A screen that fails to load does not cut this short: lookups below a null screen do nothing, the
// coins and the score are still reported, and only then does the map come.
void GameHUD::levelCompleted() {
    removeChildByName("victory", true);
    engine::Node* screen = addResultsScreen("Layer.csb", "");
    engine::Node* panel = childOf(screen, "winbg", "Layer.csb");
    bindButton(childOf(panel, "Button_1", "Layer.csb"), &GameHUD::closeCallback);
    bindButton(childOf(panel, "next_button", "Layer.csb"), &GameHUD::nextCallback);
    backKey_ = BackKey::LEAVES;
    if (engine::Node* leaderboard = childOf(screen, "leaderboard_button", "Layer.csb")) {
        bindButton(leaderboard, &GameHUD::showLeaderboard);
        leaderboard->setVisible(LeaderboardPopUp::isShown());
    }
    const int total = getTotalScore();
    setLabel(childOf(panel, "score_value", "Layer.csb"), total);

    double best = progression::Score::kNone;
    progression::Score* single = levelRecord_ ? levelRecord_->getSingleScore() : nullptr;
    if (single)
        best = single->getRecord();
    else
        engine::log("GameHUD: no level record to read the best score from");
    // A record is a double, and converting one beyond the range of int is undefined, so 3000000000
    // is held at 2147483647. A negative value passes through and is shown as 0 on the next line.
    const int bestShown = best >= INT_MAX ? INT_MAX : static_cast<int>(best);
    setLabel(childOf(panel, "highscore_value", "Layer.csb"), bestShown < 0 ? 0 : bestShown);

    // Given with the win's commit; shown here.
    if (winCoins_ > 0) GameEvents::coins(winCoins_);
    setLabel(childOf(panel, "score_value_Copy", "Layer.csb"), winCoins_);

    reportWinOnline(bestShown);

    // Equality counts as a best score: if the record already holds this game's total, a strict
    // comparison would leave a new best unsubmitted.
    if (static_cast<double>(total) >= best) {
        const std::string leaderboard = presentLeaderboard();
        StoreEngine::getInstance()->submitHighscore(total, leaderboard);
        GameEvents::submit(leaderboard, total);
    }

    if (!screen) {
        goToLevelMap();
        return;
    }
    if (engine::ActionTimeline* timeline = runScreenTimeline(screen, "Layer.csb")) {
        // The frame ranges reveal one, two or three stars.
        // The star targets of the level on the board; the old cut-offs without one.
        const StarTargets targets = board_ && board_->getLevelData()
                                        ? board_->getLevelData()->getStarTargets()
                                        : StarTargets();
        const int stars = WinReward::stars(total, targets);
        // One star plays to frame 50, two to frame 70, and any other count to the end. The
        // listener is given this frame and not the count, so two stars are reported as 70.
        const int end = stars == 1 ? 50 : stars == 2 ? 70 : timeline->getDuration();
        timeline->gotoFrameAndPlay(0, end, false);
        GameEvents::stars(end);
    }
}

void GameHUD::noMoreBubbles() {
    endings_.push_back("noMoreBubbles");
    // Kept for the title of the game over screen, which may come much later, after the offer has
    // been declined.
    defeat_ = Defeat::OutOfShots;
    playEffect(kFail);
    if (rootNode_) rootNode_->setVisible(false);
    engine::Node* screen = addResultsScreen("gameover.csb", "defeat");
    // With no screen to ask on, the offer counts as declined, so the game still reaches its end.
    if (!screen) {
        gameOverCallback(nullptr, TouchType::ENDED);
        return;
    }
    showCook(childOf(screen, "storebluetransparentbg", "gameover.csb"), "gameover.csb", "lost",
             0.75f);
    bindButton(childOf(screen, "buybtn", "gameover.csb"), &GameHUD::buyCallback);
    bindButton(childOf(screen, "nobtn", "gameover.csb"), &GameHUD::gameOverCallback);
    backKey_ = BackKey::DECLINES;
    if (engine::ActionTimeline* timeline = runScreenTimeline(screen, "gameover.csb"))
        timeline->gotoFrameAndPlay(0, false);
}

// The coins are taken before anything is given. Only after that are the payment reported, as a
// negative amount, the offer removed, the root shown again and the same board told to go on, with
// its score intact in the HUD's eyes because that is read from the board.
void GameHUD::buyCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    if (!StoreEngine::getInstance()->takeItem("coins", kContinuePrice)) {
        // No coins taken, no shots given: the offer ends as a declined one.
        engine::log("GameHUD: the %d coins for more shots could not be taken", kContinuePrice);
        gameOverCallback(nullptr, TouchType::ENDED);
        return;
    }
    GameEvents::coins(-kContinuePrice);
    removeChildByName("defeat", true);
    backKey_ = BackKey::IGNORED;
    if (rootNode_) rootNode_->setVisible(true);
    if (BubbleMain* game = board_.get())
        game->replay();
    else
        engine::log("GameHUD: no board to continue");
    // Five more shots: a power-up refused on the last shot can be used again.
    refreshPowerUps();
}

void GameHUD::timeUp() {
    endings_.push_back("timeUp");
    defeat_ = Defeat::TimeUp;
    playEffect(kFail);
    if (rootNode_) rootNode_->setVisible(false);
    engine::Node* screen = addResultsScreen("gameover3.csb", "defeat");
    if (screen)
        if (engine::ActionTimeline* timeline = runScreenTimeline(screen, "gameover3.csb"))
            timeline->gotoFrameAndPlay(0, false);
    // Without the screen the HUD itself waits out the two seconds, so the game over screen follows
    // either way.
    engine::Node* runner = screen ? screen : this;
    runner->runAction(
        engine::Sequence::create({engine::DelayTime::create(kTimeUpSeconds),
                                  engine::CallFunc::create([this] { showGameOver(); })}));
}

void GameHUD::callGameOver() {
    endings_.push_back("callGameOver");
    defeat_ = Defeat::OutOfShots;
    showGameOver();
}

void GameHUD::showGameOver() {
    if (rootNode_ && rootNode_->isVisible()) rootNode_->setVisible(false);
    gameOverCallback(nullptr, TouchType::ENDED);
}

// The last stage of each defeat, reached from the offer's "no" button and also called directly
// with ENDED by code that has no touch to pass on. The sender is not used and may be null.
void GameHUD::gameOverCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    BubbleMain* game = board_.get();
    // callGameOver plays no sound of its own, so from the second attempt on the failure is heard
    // from here. On the first attempt the music is left playing.
    if (game && game->getAttempt() > 1) {
        engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
        playEffect(kFail);
    }
    // Takes away the offer or the time-up screen. After callGameOver there is none, and this call
    // has nothing to remove.
    removeChildByName("defeat", true);
    engine::Node* screen = addResultsScreen("gameover2.csb", "");
    if (!screen) {
        goToLevelMap();
        return;
    }
    bindButton(childOf(screen, "retrybtn", "gameover2.csb"), &GameHUD::retryCallback);
    bindButton(childOf(screen, "map_button", "gameover2.csb"), &GameHUD::closeCallback);
    if (auto* title = dynamic_cast<engine::Label*>(
            childOf(childOf(screen, "panel", "gameover2.csb"), "title", "gameover2.csb"))) {
        title->setString(text(defeatTitleKey(defeat_)));
        Util::fitText(title, engine::TextVAlignment::CENTER, "GameHUD");
    }
    backKey_ = BackKey::LEAVES;
    if (engine::Node* leaderboard = childOf(screen, "leaderboard_button", "gameover2.csb")) {
        bindButton(leaderboard, &GameHUD::showLeaderboard);
        leaderboard->setVisible(false);
    }
    showCook(screen, "gameover2.csb", "lost", 1.0f);
}

void GameHUD::closeCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    goToLevelMap();
}

const char* GameHUD::defeatTitleKey(Defeat reason) {
    return reason == Defeat::TimeUp ? "time_up" : "out_of_shots";
}

void GameHUD::retryCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    LevelData* level = board_ ? board_->getLevelData() : nullptr;
    if (!level) {
        goToLevelMap();
        return;
    }
    Util::playButtonSound();
    // Silence comes before the new scene is built; stopping afterwards would also cut off anything
    // that scene had begun to play.
    silenceTheLevel();
    engine::RefPtr<LevelData> keep(level);  // the scene being replaced holds it
    engine::Scene* game = GameScene::createSceneWithLevelData(level);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(LevelInfoScene::kFadeSeconds, game));
}

// wonLevel_ is set by victory; below 1 means no win to go on from. After level 7 the briefing of
// level 8 opens, and a number past kLevelCount leads to the map.
void GameHUD::nextCallback(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    const int next = wonLevel_ + 1;
    if (wonLevel_ < 1 || next > LevelData::kLevelCount) {
        goToLevelMap();
        return;
    }
    Util::playButtonSound();
    silenceTheLevel();
    engine::Scene* briefing = LevelInfoScene::createScene(next);
    if (!briefing) {
        engine::log("GameHUD: the briefing of level %d cannot be built; the map comes", next);
        goToLevelMap();
        return;
    }
    engine::Director::getInstance()->replaceScene(briefing);
}

// The level's music and sounds stop before another screen comes.
void GameHUD::silenceTheLevel() {
    auto* audio = engine::AudioEngine::getInstance();
    audio->stopBackgroundMusic(false);
    audio->stopAllEffects();
}

// The ways back to the map meet here. The scene is replaced only once the map exists, so a failure
// leaves the present screen in place, though already silent.
void GameHUD::goToLevelMap() {
    silenceTheLevel();
    engine::Scene* map = LevelScene::createScene();
    if (!map) {
        engine::log("GameHUD: the level map cannot be built; the results screen stays");
        return;
    }
    engine::Director::getInstance()->replaceScene(map);
}

void GameHUD::showLeaderboard(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    Util::playButtonSound();
    StoreEngine::getInstance()->showLeaderBoard(presentLeaderboard());
    // The score server's board of the level, over the results screen.
    if (LeaderboardPopUp* board =
            LeaderboardPopUp::create(LevelManager::getInstance()->getPresentLevelID()))
        addChild(board, kLeaderboardZ);
}

// Sends the level's best score, not this game's total. Zero or less means there is no record worth
// sending, which also covers a negative value that levelCompleted shows as 0. Without an active
// recorder the report still goes out, with an empty replay text.
void GameHUD::reportWinOnline(int levelBest) {
    if (levelBest <= 0) return;
    ReplayRecorder* recorder = ReplayRecorder::recording();
    VorlixProfileManager::reportLevelWon(LevelManager::getInstance()->getPresentLevelID(),
                                         levelBest, LevelManager::getInstance()->getAllScores(),
                                         recorder ? recorder->text() : std::string());
}
