/*
 * Plays back what the core decided: applyBoardEvents takes the queued events in order and turns
 * them into sprite changes, sounds, points and calls to the listener and observer. A bubble leaves
 * in stages: takeOffBoard unlinks it from the core at once, dropLeavers clears it from the lists
 * after the loop, and its sprite stays in mainNode to pop or fall until removeSpentBubbles finds
 * it hidden or off the screen. goalLeft counts from those same lists and nodes, so the goal is
 * announced only after they are up to date.
 */
#include "game/BubbleMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/BubbleMainParts.h"

using engine::Vec2;
using namespace bubble_main;

// ---- what the core reports, as sprites, sounds and scores ----

void BubbleMain::applyBoardEvents() {
    using Kind = BoardEvent::Kind;
    const BoardRules& rules = core_.rules();
    engine::Scene* scene = getScene();
    // A drop's bodies enter the world together, when the events are read.
    engine::PhysicsWorld::Batch drop(scene ? scene->getPhysicsWorld() : nullptr);
    bool boardChanged = false;  // bubbles came onto the board or left it
    for (const BoardEvent& e : core_.takeEvents()) {
        boardChanged = boardChanged || e.kind == Kind::Snap || e.kind == Kind::PopMember ||
                       e.kind == Kind::Fall;
        switch (e.kind) {
            case Kind::Snap:
                // The shot gets its board id here, and `bubbles` takes hold of it before
                // syncShooter drops its token entry.
                if (Bubble* shot = shotSprite(e.token)) {
                    shot->setPosition(e.at);
                    bubbles.pushBack(shot);
                    mapSprite(e.id, shot);
                    if (observer_) observer_->onSnap(shot);
                }
                break;
            case Kind::Pop:
                if (e.value < rules.bigGroup) {
                    playEffect(kBurstSmall);
                } else {
                    if (listener_) listener_->onCelebrate();
                    playEffect(kBurstBig);
                }
                if (observer_) observer_->onPop(e.value);
                break;
            case Kind::PopMember:
                if (Bubble* g = spriteOf(e.id)) {
                    g->setLocalZOrder(kPoppedZ);
                    // The value sets the member's turn in the popping: if the step were 0.05
                    // seconds, value 4 would wait 0.2. The bubble is off the board at once,
                    // although its sprite pops later.
                    g->matched(static_cast<float>(e.value) * rules.popDelayStep);
                    takeOffBoard(g);
                }
                break;
            case Kind::Score:
                addScore(e.value);
                break;
            case Kind::Fall: {
                // A shot that falls without having snapped has no board id, so it is found by its
                // token and there is nothing to take off the board.
                Bubble* b = e.id == BoardCore::kShot ? shotSprite(e.token) : spriteOf(e.id);
                if (!b) break;
                b->unLinked();
                if (e.id != BoardCore::kShot) takeOffBoard(b);
                if (e.cause == BoardEvent::Cause::Blasted) b->setLocalZOrder(kPoppedZ);
                if (e.cause == BoardEvent::Cause::Dropped) b->setLocalZOrder(kFallingZ);
                if (observer_) observer_->onFall(b);
                break;
            }
            case Kind::ShotPop:
                if (Bubble* shot = shotSprite(e.token)) shot->matched(rules.shotPopDelay);
                break;
            case Kind::ElectricPop:
                if (Bubble* electric = spriteOf(e.id)) electric->matched(rules.shotPopDelay);
                break;
            case Kind::Spark:
                if (e.value) playEffect(kSparkSound);
                addSpark(e.at);
                break;
            case Kind::Recolor: {
                Bubble* b = e.id >= 0 ? spriteOf(e.id) : shotSprite(e.token);
                if (b) b->changeBubbleColor(e.value);
                break;
            }
            case Kind::Lost:
                if (Bubble* shot = shotSprite(e.token)) {
                    // The observer is told first, while the shot still has its own position;
                    // showLostShot may move it.
                    if (observer_) observer_->onLost(shot);
                    showLostShot(shot);
                }
                break;
            case Kind::Make:
                makeShotSprite(e.token, e.value, e.place);
                break;
            case Kind::MoveToShooter:
                if (Bubble* b = shotSprite(e.token)) b->setPosition(shooterPlace());
                break;
            case Kind::Load:
                syncShooter();
                if (observer_) observer_->onLoad(shotSprite(e.token), shotSprite(e.other));
                break;
            case Kind::Swap: {
                Bubble* shooter = shotSprite(e.token);
                Bubble* preview = shotSprite(e.other);
                if (!shooter || !preview) break;
                // The two sprites keep their places and tokens and take over the colours the core
                // now holds for them.
                shooter->changeBubbleColor(core_.codeOf(e.token));
                preview->changeBubbleColor(core_.codeOf(e.other));
                if (observer_) observer_->onSwap(shooter, preview);
                break;
            }
            case Kind::Scroll:
                if (observer_) observer_->onScroll(e.value);
                break;
            case Kind::Tick: {
                int seconds = e.value;
                // Listeners get the address of a local, so they must read the number during the
                // call and not keep the pointer.
                engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                    "tick", &seconds);
                break;
            }
        }
    }
    // The lists must lose the departed bubbles before the goal is announced, or goalLeft would
    // still count them.
    dropLeavers();
    if (boardChanged && listener_) listener_->onGoalChanged();
    syncShooter();
    // The shots are counted in the same batch as the loading that follows them.
    showMovesLeft();
}

// The slots follow the core's tokens: with 8 loaded and 9 next, the entry of shot 7 is erased. A
// token without a sprite gives a null slot.
void BubbleMain::syncShooter() {
    currentBubble = shotSprite(core_.current());
    nextBubble = shotSprite(core_.next());
    // Only the two slots keep their sprites here; a shot that snapped is held by `bubbles`.
    for (auto it = shotSprites_.begin(); it != shotSprites_.end();) {
        if (it->first == core_.current() || it->first == core_.next())
            ++it;
        else
            it = shotSprites_.erase(it);
    }
}

// Counted in the board node, not in mainNode: a screen 1080 wide and a radius of 50 give (540,
// 150).
Vec2 BubbleMain::shooterPlace() const {
    return Vec2(screen().width / 2, 3 * bubbleRadius);
}

// On a screen 1080 wide a preview 100 high lands at (324, 150). If no bubble can be made, the
// token gets no new entry, and the events that look it up check for null.
void BubbleMain::makeShotSprite(int token, int code, BoardEvent::Place place) {
    Bubble* bubble = code > 0 ? Bubble::createWithColor(code) : nullptr;
    if (!bubble) {
        engine::log("BubbleMain: no shooter bubble of colour %d", code);
        return;
    }
    const float w = screen().width;
    const float previewY = bubble->getContentSize().height * 1.5f;
    switch (place) {
        case BoardEvent::Place::Shooter:
            bubble->setPosition(shooterPlace());
            break;
        case BoardEvent::Place::ShooterHigh:
            bubble->setPosition(w / 2, previewY);
            break;
        case BoardEvent::Place::Preview:
            bubble->setPosition(0.3f * w, previewY);
            break;
    }
    addChild(bubble, kShooterZ);
    shotSprites_[token] = bubble;
}

// Unlinks the bubble from core and tables at once but leaves the two lists alone until
// dropLeavers, which has to run before anything counts from them.
void BubbleMain::takeOffBoard(Bubble* bubble) {
    const BoardCore::Id id = idOf(bubble);
    if (id != BoardCore::kNone) {
        core_.remove(id);
        spriteOf_[static_cast<size_t>(id)] = nullptr;
        ids_.erase(bubble);
    }
    bubble->clearLinkedBubbles();
    leaving_.push_back(bubble);
}

void BubbleMain::dropLeavers() {
    if (leaving_.empty()) return;
    // One pass over each list, whatever the number of bubbles that left in the shot.
    std::sort(leaving_.begin(), leaving_.end());
    const auto left = [this](Bubble* b) {
        return std::binary_search(leaving_.begin(), leaving_.end(), b);
    };
    bubbles.eraseIf(left);
    // Anchors may be listed more than once (one entry per matching base point): all go.
    baseBubbles.eraseIf(left);
    leaving_.clear();
}

// The observer hears each award, while the listener hears the sum from reportShotScore: 30 and
// then 50 arrive there as 80.
void BubbleMain::addScore(int points) {
    shotPoints_ += points;
    if (observer_) observer_->onScore(points);
}

void BubbleMain::reportShotScore() {
    // The HUD hears the points of a whole shot at once.
    if (shotPoints_ == 0) return;
    const int points = shotPoints_;
    // Cleared before the call, so points added during it count toward the next report instead of
    // being lost.
    shotPoints_ = 0;
    if (listener_) listener_->onShotScore(points);
}

void BubbleMain::showMovesLeft() {
    if (!movesLabel || shownMoves_ == core_.movesLeft()) return;
    shownMoves_ = core_.movesLeft();
    char text[16];
    snprintf(text, sizeof text, "%d", core_.movesLeft());
    movesLabel->setString(text);
    if (core_.movesLeft() > 5) return;
    movesLabel->setColor(engine::Color3B::red());
    // One pulse is enough: without this check each further move would start another on top. It
    // takes the label from scale 0.8 to 1.2 and back once a second.
    if (movesLabel->isRunningActionWithTag(kLabelPulseTag)) return;
    auto* grow = engine::ScaleBy::create(0.5f, 1.5f);
    auto* pulse = engine::RepeatForever::create(engine::Sequence::create({grow, grow->reverse()}));
    pulse->setTag(kLabelPulseTag);
    movesLabel->runAction(pulse);
}

void BubbleMain::showLostShot(Bubble* shot) {
    // The shot has left the screen: it fades out at the top edge, where the player saw it go,
    // and the spent-bubble sweep takes it once hidden.
    const float top = screen().height - bubbleRadius - mainNode->getPositionY();
    // The shot is placed inside mainNode, so the node's offset is taken out: a screen 1920 high, a
    // radius of 50 and an offset of -94 give a top of 1964. A shot already lower stays where it
    // is.
    shot->setPositionY(std::min(shot->getPositionY(), top));
    shot->stopActionByTag(kLostFadeTag);
    auto* fade = engine::Sequence::create(
        {engine::FadeOut::create(kLostFadeSeconds), engine::Hide::create()});
    fade->setTag(kLostFadeTag);
    shot->runAction(fade);
    playEffect(kLostSound);
    if (!movesLabel) return;
    movesLabel->stopActionByTag(kLostFlashTag);
    // An interrupted flash may have left the label dim, so the new one starts from full opacity.
    movesLabel->setOpacity(255);
    auto* flash = engine::Sequence::create({engine::FadeTo::create(kLostFlashSeconds, 60),
                                            engine::FadeTo::create(kLostFlashSeconds, 255)});
    flash->setTag(kLostFlashTag);
    movesLabel->runAction(flash);
}

namespace {
// A falling bubble out of the playfield: a whole bubble below the screen, or wholly above its top
// edge or beyond a side wall, where the edges keep it from ever coming back into view.
bool leftThePlayfield(const Bubble& bubble, const engine::Size& field) {
    const engine::PhysicsBody* body = bubble.getPhysicsBody();
    if (!body) return false;
    const Vec2 at = body->getPosition();  // where the body stands in the scene
    const float size = bubble.getContentSize().height * bubble.getScaleY();
    // With a size of 100 on a field 1080 by 1920, the bubble is gone when its centre is below
    // -100, above 1970, left of -50 or right of 1130.
    return at.y < -size || at.y - size / 2 > field.height || at.x + size / 2 < 0 ||
           at.x - size / 2 > field.width;
}
}  // namespace

// Finds the spent bubbles first and removes them afterwards, because removal would change the
// child list while it is being walked.
void BubbleMain::removeSpentBubbles(float dt) {
    if (!mainNode) return;
    const engine::Size field = screen();
    std::vector<Bubble*> spent;
    for (engine::Node* child : mainNode->getChildren()) {
        // Only a hidden child or a falling one can be spent: the many bubbles hanging on the board
        // are passed over without asking what they are.
        if (child->isVisible() && !child->getPhysicsBody()) continue;
        auto* bubble = dynamic_cast<Bubble*>(child);
        if (!bubble || bubble == currentBubble.get()) continue;
        if (!bubble->isVisible() || leftThePlayfield(*bubble, field)) {
            spent.push_back(bubble);
            continue;
        }
        // A pause stops the fall clock, but bubbles already hidden or gone are still collected.
        if (!bubble->getPhysicsBody() || isPaused()) continue;
        bubble->addFallSeconds(dt);
        if (bubble->getFallSeconds() >= kSettleSeconds) bubble->letGo(kLetGoSpeed);
    }
    bool goalChanged = false;
    for (Bubble* bubble : spent) {
        // The observer comes before removeChild, which may free the bubble.
        if (observer_ && bubble->getPhysicsBody()) observer_->onGone(bubble, bubble->getPot());
        // goalLeft counts a falling fruit until it is removed, unless it has a pot, so only a
        // fruit lost outside the pots changes the goal here.
        goalChanged =
            goalChanged || (bubble->isFruit() && bubble->getPhysicsBody() && !bubble->getPot());
        mainNode->removeChild(bubble, true);
    }
    if (goalChanged && listener_) listener_->onGoalChanged();
}

void BubbleMain::addSpark(const Vec2& boardPosition) {
    auto* spark = engine::ParticleSystem::create("spark for lightning.plist");
    if (!spark) return;
    spark->setScale(1.0f);
    spark->setPosition(boardPosition);
    spark->setAutoRemoveOnFinish(true);
    spark->resetSystem();
    mainNode->addChild(spark, 25, std::string("spark"));
}

bool BubbleMain::isFruitGoal() const {
    return levelData && levelData->getContainsFruit();
}

int BubbleMain::goalLeft() const {
    // A set, because an anchor can stand in both lists and several times in baseBubbles.
    std::unordered_set<const Bubble*> onBoard;
    for (const Bubble* b : bubbles)
        if (!isFruitGoal() || b->isFruit()) onBoard.insert(b);
    for (const Bubble* b : baseBubbles)
        if (!isFruitGoal() || b->isFruit()) onBoard.insert(b);
    int left = static_cast<int>(onBoard.size());
    if (!isFruitGoal() || !mainNode) return left;
    // Falling fruits still count until they have a pot: three on the board, one in the air and one
    // in a pot leave 4. Those already in the set are not counted twice.
    for (engine::Node* child : mainNode->getChildren()) {
        if (!child->getPhysicsBody()) continue;
        auto* fruit = dynamic_cast<const Bubble*>(child);
        if (fruit && fruit->isFruit() && !fruit->getPot() && !onBoard.count(fruit)) ++left;
    }
    return left;
}
