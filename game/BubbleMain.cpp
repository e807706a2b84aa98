/*
 * Joins the board core, which holds the rules and state, to the sprites, the scrolling and the
 * level record. A call typically changes core_ and then runs applyBoardEvents, so that the sprites
 * follow what the core queued. A shot is traced in one go by startFlight, moved one point per
 * frame by update and settled through finishResolvedShot, which loads the next shooter and starts
 * the scroll. canShoot stays false from there until addToMainNode hands the shooter over at the
 * end of the scroll.
 */
#include "game/BubbleMain.h"

#include "game/AimGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/BubbleMainParts.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"

using engine::Vec2;
using namespace bubble_main;

// ---- the shooter and the preview ----

void BubbleMain::createNewMoving() {
    core_.createNewMoving();
    applyBoardEvents();
}

// A code above 0 only asks whether that colour is in play; 0 drops the colours no longer on the
// board and returns false.
bool BubbleMain::screenColors(int code) {
    return core_.screenColors(code);
}

// Moves the waiting shooter from this node into mainNode, which scrolls, converting its position
// so that it does not jump on screen. Shooting opens even when there was nothing to move;
// isReadyToShoot checks the shooter itself.
void BubbleMain::addToMainNode() {
    Bubble* shooter = currentBubble.get();
    if (shooter && !core_.shooterFired() && shooter->getParent() == this) {
        const Vec2 onBoard =
            mainNode->convertToNodeSpace(convertToWorldSpace(shooter->getPosition()));
        // Keeps the bubble alive between leaving one parent and joining the other.
        engine::RefPtr<Bubble> held(shooter);
        shooter->removeFromParentAndCleanup(false);
        mainNode->addChild(shooter, kShooterZ);
        shooter->setPosition(onBoard);
    }
    canShoot = true;
}

void BubbleMain::runScroll(const BoardCore::Scroll& scroll, bool thenHandOver) {
    canShoot = false;
    // With no shooter to come, the scroll is not run and shooting stays closed.
    if (!thenHandOver) return;
    engine::FiniteTimeAction* move = scrollAction(scroll);
    mainNode->runAction(
        engine::Sequence::create({move, engine::CallFunc::create([this] { addToMainNode(); })}));
}

engine::FiniteTimeAction* BubbleMain::scrollAction(const BoardCore::Scroll& scroll) const {
    const BoardRules& rules = core_.rules();
    // A zero delay stands in for no move, so callers can always put the result in a sequence.
    // Otherwise rowHeight 50 and rows 2 move the node up by 100, and negative rows move it down.
    if (!scroll.move) return engine::DelayTime::create(0);
    return engine::MoveBy::create(rules.scrollSeconds,
                                  Vec2(0, rules.rowHeight * static_cast<float>(scroll.rows)));
}

void BubbleMain::runScrollThenHandOver() {
    const BoardCore::Scroll scroll = core_.takeScroll();
    applyBoardEvents();
    runScroll(scroll, true);
}

// The parent test holds the player back until addToMainNode has run, even if canShoot is already
// true.
bool BubbleMain::isReadyToShoot() const {
    return canShoot && !core_.isShooting() && !core_.gameEnded() && currentBubble &&
           !core_.shooterFired() && currentBubble->getParent() == mainNode.get();
}

// ---- the grid ----

void BubbleMain::findLinkedBubbles(Bubble* bubble) {
    const BoardCore::Id id = idOf(bubble);
    if (id == BoardCore::kNone) {
        engine::log("BubbleMain::findLinkedBubbles: the bubble is not on the board, not linked");
        return;
    }
    core_.findLinkedBubbles(id);
}

void BubbleMain::arrangeLinkedBubbles() {
    // The board as laid out now: the core is built afresh from the bubbles' places and codes.
    buildCore();
    core_.arrangeLinkedBubbles();
}

void BubbleMain::resetAllBubbles() {
    core_.resetMarks();
}

void BubbleMain::bubblesConnectedToBase() {
    core_.bubblesConnectedToBase();
}

bool BubbleMain::holds(const Bubble* bubble) const {
    return idOf(bubble) != BoardCore::kNone;
}

std::vector<Bubble*> BubbleMain::linkedBubblesOf(const Bubble* bubble) const {
    std::vector<Bubble*> links;
    const BoardCore::Id id = idOf(bubble);
    if (id == BoardCore::kNone) return links;
    // A link whose id has no sprite is left out, so this list can be shorter than the core's.
    for (BoardCore::Id n : core_.cell(id).links)
        if (Bubble* other = spriteOf(n)) links.push_back(other);
    return links;
}

bool BubbleMain::isMarked(const Bubble* bubble) const {
    const BoardCore::Id id = idOf(bubble);
    return id != BoardCore::kNone && core_.cell(id).mark;
}

bool BubbleMain::isBubbleAtPosition(const Vec2& point) const {
    return core_.isBubbleAtPosition(point);
}

engine::RefVector<Bubble> BubbleMain::findMatchingBubbles(Bubble* start) {
    engine::RefVector<Bubble> group;
    const BoardCore::Id id = idOf(start);
    if (id == BoardCore::kNone) return group;
    for (BoardCore::Id g : core_.findMatchingBubbles(id))
        if (Bubble* b = spriteOf(g)) group.pushBack(b);
    return group;
}

void BubbleMain::collapseMatchingBubbles() {
    const BoardCore::Id id = idOf(currentBubble.get());
    if (id == BoardCore::kNone) return;
    core_.collapseMatchingBubbles(id);
    applyBoardEvents();
}

void BubbleMain::clearHangingBubbles() {
    core_.clearHangingBubbles();
    applyBoardEvents();
}

void BubbleMain::score(int kind, int code, int amount) {
    // An amount of -1 asks for the core's own pop score. For other kinds amount is ignored and the
    // code sets the points.
    if (kind == kPopScore)
        core_.addScore(amount == -1 ? core_.popScore() : amount);
    else
        core_.addScore(core_.fallScore(code));
    applyBoardEvents();
    reportShotScore();
}

// ---- shots, clock, scrolling and the end of a game ----

void BubbleMain::processTime() {
    if (core_.advanceClock(clockTime())) applyBoardEvents();
}

int BubbleMain::checkHeight() const {
    return core_.checkHeight();
}

engine::FiniteTimeAction* BubbleMain::checkBubblesHeight() {
    // Closes shooting but does not run the move: the caller must run the returned action and see
    // that addToMainNode follows.
    canShoot = false;
    const BoardCore::Scroll scroll = core_.takeScroll();
    applyBoardEvents();
    return scrollAction(scroll);
}

// Returns false when there is no listener, which tells gameOver that a win still has to be
// recorded.
bool BubbleMain::announceEnd(BoardCore::End end) {
    if (!listener_) return false;
    Listener::End news;
    news.result = end;
    news.levelRecord = levelRecord.get();
    news.levelId = levelData->getLevelID();
    if (end == BoardCore::End::Victory) news.unfiredPowerUps = core_.unfiredPowerUps();
    listener_->onEnd(news);
    return true;
}

bool BubbleMain::gameOver() {
    if (unplayable_) {
        // Told on the first frame, when the HUD of the scene is there to hear it.
        if (!unplayableTold_) {
            // Set before the call, so that a listener which leads back here is not told twice.
            unplayableTold_ = true;
            if (listener_) listener_->onUnplayable();
        }
        return true;
    }
    // check.happened selects what is done below, while check.over alone is the answer. With no
    // canBuyContinue_ set, the core is told that no continue can be bought.
    const BoardCore::EndCheck check =
        core_.checkEnd([this] { return canBuyContinue_ && canBuyContinue_(); });
    switch (check.happened) {
        case BoardCore::End::None:
            break;
        case BoardCore::End::Victory:
            shotPoints_ += check.shotsLeftPoints + check.bonus;
            // The attempt's running score is the board's, bonus and all.
            if (levelRecord)
                if (progression::Score* single = levelRecord->getSingleScore())
                    single->setTempScore(core_.score());
            if (observer_) {
                observer_->onScore(check.shotsLeftPoints);
                observer_->onScore(check.bonus);
            }
            reportShotScore();
            canShoot = false;
            // The HUD records the win with its coins in one step; without a HUD, the record
            // ends here.
            if (!announceEnd(check.happened) && levelRecord) levelRecord->end(true);
            break;
        case BoardCore::End::TimeUp:
            canShoot = false;
            // A loss is recorded before the listener hears of it, unlike a win, which is left to
            // the listener.
            if (levelRecord) levelRecord->end(false);
            engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
            announceEnd(check.happened);
            break;
        case BoardCore::End::OfferContinue:
        case BoardCore::End::GameOver:
            canShoot = false;
            if (levelRecord) levelRecord->end(false);
            engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
            announceEnd(check.happened);
            // replay schedules the updates again.
            unscheduleUpdate();
            break;
    }
    return check.over;
}

void BubbleMain::replay() {
    currentBubble = nullptr;
    nextBubble = nullptr;
    engine::AudioEngine::getInstance()->playBackgroundMusic(kMusic, true);
    // Holds only briefly: runScrollThenHandOver closes shooting again until the scroll has ended.
    canShoot = true;
    if (levelRecord) levelRecord->start();
    core_.replay();
    applyBoardEvents();
    runScrollThenHandOver();
    scheduleUpdate();
}

void BubbleMain::leaveLevel() {
    // A game that has ended keeps the result already recorded; leaving a running one records it as
    // not won.
    if (isGameEnded()) return;
    left_ = true;
    canShoot = false;
    unscheduleUpdate();
    if (levelRecord) levelRecord->end(false);
}

void BubbleMain::pauseGame() {
    // A second pause would overwrite pausedAt and lose the time already waited.
    if (isPaused()) return;
    if (aimGuide_) aimGuide_->hide();
    pausedAt = engine::Director::getInstance()->getGameTime();
    pauseTree();
    if (engine::Scene* scene = getScene())
        if (engine::PhysicsWorld* world = scene->getPhysicsWorld()) world->setSpeed(0.f);
}

void BubbleMain::resumeGame() {
    if (!isPaused()) return;
    // Paused at 100 and resumed at 130, this adds 30, so at game time 135 clockTime has moved on
    // by only 5 since the pause.
    pausedSeconds += engine::Director::getInstance()->getGameTime() - pausedAt;
    resumeTree();
    if (engine::Scene* scene = getScene())
        if (engine::PhysicsWorld* world = scene->getPhysicsWorld()) world->setSpeed(1.f);
}

double BubbleMain::clockTime() const {
    return engine::Director::getInstance()->getGameTime() - pausedSeconds;
}

// ---- the per-frame step ----

void BubbleMain::update(float) {
    // A touch held still keeps the guide; a game that ends or a board that stops taking shots
    // takes it away.
    if (aimGuide_ && aimGuide_->isShown() && !isReadyToShoot()) aimGuide_->hide();
    // Checked before the clock and the flight, so neither moves on once the game is over.
    if (gameOver()) return;
    processTime();
    if (!core_.isShooting() || !currentBubble) return;
    Bubble* shot = currentBubble.get();
    if (core_.revision() != flightRevision_) {
        // The board changed under the shot: the rest of its flight is traced afresh.
        engine::log("BubbleMain: the board changed during a flight, its path is traced again");
        // Goes on from the sprite's present place with the present stepX, which is why bounces
        // must keep its sign up to date.
        startFlight(shot->getPosition());
    }
    // One point of the traced path per frame; at its last point the shot has hit or is lost.
    const BoardCore::ShotPath& path = core_.flight();
    // With 5 points the shot reaches index 4 in one frame and is settled in the next, when 4 + 1
    // >= 5. Adding 1 on the left avoids taking 1 from the size of an empty path.
    if (flightFrame_ + 1 >= path.points.size()) {
        finishFlight();
        return;
    }
    // A bounce listed for a point turns stepX as the shot leaves that point. Only one entry is
    // looked at per frame, so the bounces must be in rising order.
    if (nextBounce_ < path.bounces.size() && path.bounces[nextBounce_] == flightFrame_) {
        stepX = -stepX;
        ++nextBounce_;
    }
    ++flightFrame_;
    shot->setPosition(path.points[flightFrame_]);
    core_.setShotAt(shot->getPosition());
}

void BubbleMain::startFlight(const Vec2& from) {
    const engine::Size size = currentBubble ? currentBubble->getContentSize()
                                            : engine::Size(2 * bubbleRadius, 2 * bubbleRadius);
    core_.fire(from, stepX, size.width, size.height);
    flightFrame_ = 0;
    nextBounce_ = 0;
    // Read after fire, so update compares against the board this path was traced on.
    flightRevision_ = core_.revision();
}

void BubbleMain::finishFlight() {
    const bool counted = core_.resolveFlight();
    applyBoardEvents();
    finishResolvedShot(counted);
}

void BubbleMain::finishResolvedShot(bool counted) {
    if (counted) {
        // Has to be asked before finishShot, which takes one off movesLeft_ and could change the
        // answer.
        const bool runs = core_.shotLeavesAShooter();
        const BoardCore::Scroll scroll = core_.finishShot();
        applyBoardEvents();
        runScroll(scroll, runs);
    } else {
        // A free shot leaves movesLeft_ as it is, so there is still a shooter to hand over.
        const BoardCore::Scroll scroll = core_.finishFreeShot();
        applyBoardEvents();
        runScroll(scroll, true);
    }
    reportShotScore();
    if (observer_) observer_->onResolved();
}

void BubbleMain::loseShot() {
    core_.loseShot();
    applyBoardEvents();
    // A shot that hit nothing is still spent, so it goes the counted way.
    finishResolvedShot(true);
}

void BubbleMain::resolveShot(Bubble* hit) {
    const BoardCore::Id id = idOf(hit);
    // A hit bubble that is not in the core settles nothing, and the shot stays as it was.
    if (id == BoardCore::kNone) return;
    if (currentBubble) core_.setShotAt(currentBubble->getPosition());
    const bool counted = core_.resolveShot(id);
    applyBoardEvents();
    finishResolvedShot(counted);
}

// ---- power-ups and electric bubbles ----

void BubbleMain::actionBubble(PowerUp power) {
    powerShoot = true;
    // False means the present shooter is already shot, so the power-up waits in the core until the
    // next one is loaded.
    if (!core_.armPowerUp(power))
        engine::log("BubbleMain: power-up %d goes to the next shooter bubble",
                    core_.pendingPowerUp());
    applyBoardEvents();
}

// True while an unfired shooter is waiting, or when the shot under way will be followed by
// another.
bool BubbleMain::willLoadShooter() const {
    if (core_.gameEnded()) return false;
    if (currentBubble && !core_.shooterFired()) return true;
    // The shot in flight loads the next shooter only when it is not the last one.
    return core_.shotLeavesAShooter();
}

void BubbleMain::powerUpRainbow(Bubble* hit) {
    resolveFreeShot(hit, &BoardCore::powerUpRainbow);
}

void BubbleMain::powerUpBomb(Bubble* hit) {
    resolveFreeShot(hit, &BoardCore::powerUpBomb);
}

void BubbleMain::powerUpElectrify(Bubble* electric) {
    resolveFreeShot(electric, &BoardCore::powerUpElectrify);
}

// Shared path of the three power-ups: rule is the core method to run on the hit bubble. The core
// gets the shot's place first, as in resolveShot, but the result is always settled as uncounted.
void BubbleMain::resolveFreeShot(Bubble* hit, void (BoardCore::*rule)(BoardCore::Id)) {
    const BoardCore::Id id = idOf(hit);
    if (id == BoardCore::kNone) return;
    if (currentBubble) core_.setShotAt(currentBubble->getPosition());
    (core_.*rule)(id);
    applyBoardEvents();
    finishResolvedShot(false);
}
