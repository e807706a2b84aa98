/*
 * Turns touches into aim, swaps and shots, and physics contacts into pot splashes and sounds. A
 * touch that begins or moves only redraws the guide; its end hides the guide and then either swaps
 * the shooter with the preview or starts a flight. Guide and shot share aimStep for the x step and
 * the same start point, so the two agree on which touches fire and where they go. Contacts do not
 * touch the core's board: they mark a bubble's pot, let fruits go and tell the listener that the
 * goal changed.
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

#include "engine/events/Event.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/ui/Sprite.h"
#include "game/BubbleMainParts.h"
#include "game/CollisionBits.h"

using engine::Vec2;
using namespace bubble_main;

// ---- touches and contacts ----

bool BubbleMain::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The hint goes at the first touch, which then aims (and fires) as any other.
    closeTutorial();
    updateAimGuide(touch->getLocation());
    return true;
}

// Does nothing when the overlay has already left the tree or is hidden; the reference to it is
// then kept.
void BubbleMain::closeTutorial() {
    if (!isTutorialShown()) return;
    tutorialOverlay_->removeFromParentAndCleanup(true);
    tutorialOverlay_ = nullptr;
}

void BubbleMain::onTouchMoved(engine::Touch* touch, engine::Event*) {
    updateAimGuide(touch->getLocation());
}

void BubbleMain::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (aimGuide_) aimGuide_->hide();
}

// A preview that is the shooter itself does not count as a control, so a touch on it is not taken
// for a swap.
bool BubbleMain::isOnSwapControl(const Vec2& location) const {
    Bubble* shooter = currentBubble.get();
    Bubble* preview = nextBubble.get();
    const bool separatePreview = preview && preview != shooter;
    const bool onPreview = separatePreview && preview->getBoundingBox().containsPoint(location);
    const bool onArrow = rotateSprite && rotateSprite->getBoundingBox().containsPoint(location);
    return onPreview || onArrow;
}

// Writes step only when it returns true. The strip is tested in scene space, the height over the
// shooter in mainNode's space, since the board node can scroll.
bool BubbleMain::aimStep(const Vec2& location, float* step) const {
    Bubble* shooter = currentBubble.get();
    if (!shooter || core_.shooterFired() || shooter->getParent() != mainNode.get()) return false;
    if (isOnSwapControl(location) || location.y < kBottomStrip) return false;
    const Vec2 target = mainNode->convertToNodeSpace(location);
    const Vec2 from = shooter->getPosition();
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    // A touch at or below the shooter's height would fire sideways or downwards: not a shot.
    if (dy <= 0) return false;
    *step = core_.aimStepX(dx, dy);
    return true;
}

bool BubbleMain::isTutorialShown() const {
    // The HUD's menu button may have taken it away already.
    return tutorialOverlay_ && tutorialOverlay_->getParent() && tutorialOverlay_->isVisible();
}

void BubbleMain::updateAimGuide(const Vec2& location) {
    if (!aimGuide_) return;
    float step = 0.f;
    // Shown only where the touch, ended now, would fire.
    if (!isReadyToShoot() || !aimStep(location, &step)) {
        aimGuide_->hide();
        return;
    }
    aimGuide_->show(core_.traceShot(currentBubble->getPosition(), step),
                    currentBubble->getBubbleColor());
}

void BubbleMain::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (aimGuide_) aimGuide_->hide();
    // The guide is already hidden by now, so a touch ended during a flight or a scroll leaves no
    // path behind.
    if (!canShoot || core_.isShooting()) return;
    const Vec2 location = touch->getLocation();
    // A touch begun before the hint came fires as aimed; the hint goes with it.
    closeTutorial();
    if (powerShoot) powerShoot = false;

    Bubble* shooter = currentBubble.get();
    Bubble* preview = nextBubble.get();
    if (isOnSwapControl(location)) {
        // The core may refuse the swap; only an accepted one has events to show.
        if (preview && preview != shooter && shooter && core_.swapShooter()) applyBoardEvents();
        return;
    }
    float step = 0.f;
    if (!aimStep(location, &step)) return;
    // Must be set before startFlight, which traces the flight with stepX.
    stepX = step;
    const Vec2 from = shooter->getPosition();
    startFlight(from);
    if (observer_) observer_->onFire(shooter, location, from, stepX);
}

// Only direct children of the layer count, with a tag that is a multiple of 10: tag 30 is pot 3,
// while 35 gives null.
engine::Node* BubbleMain::potOf(const engine::PhysicsShape* shape) const {
    engine::Node* node = shape && shape->getBody() ? shape->getBody()->getNode() : nullptr;
    if (!node || node->getParent() != this) return nullptr;
    const int tag = node->getTag();
    return tag >= 10 && tag <= 10 * kPots && tag % 10 == 0 ? node : nullptr;
}

void BubbleMain::splashPot(engine::Node* pot, Bubble* bubble) {
    // The first pot a bubble reaches stays its pot. The tag gives both numbers: a front tagged 30
    // is pot 3, and its splash sprite has tag 300.
    if (bubble && !bubble->getPot()) bubble->setPot(pot->getTag() / 10);
    if (auto* splash = dynamic_cast<engine::Sprite*>(getChildByTag(pot->getTag() * 10))) {
        // A new splash restarts the animation; the last frame stays until then.
        splash->stopActionByTag(kSplashActionTag);
        // The splash's frames are read once per board; every splash plays the same ones.
        if (!splashAnimation_)
            splashAnimation_ = engine::Animation::createWithFiles("splash%04d.png", 10, 15);
        if (auto* animate = engine::Animate::create(splashAnimation_.get())) {
            animate->setTag(kSplashActionTag);
            splash->runAction(animate);
        }
    }
    if (!core_.gameEnded() && splashVoices_.mayStart(clockTime())) playEffect(kSplashSound);
}

namespace {
Bubble* fallingBubbleOf(const engine::PhysicsShape* shape) {
    engine::Node* node = shape->getBody() ? shape->getBody()->getNode() : nullptr;
    return shape->getCollisionBitmask() == CollisionBits::kFallingBubble
               ? dynamic_cast<Bubble*>(node)
               : nullptr;
}

// Length of the velocity difference, a missing body counting as at rest. Bubbles falling side by
// side at 600 and 500 are 100 apart and stay silent; one hitting a wall at 300 is heard.
float speedApart(const engine::PhysicsShape* a, const engine::PhysicsShape* b) {
    const Vec2 va = a->getBody() ? a->getBody()->getVelocity() : Vec2();
    const Vec2 vb = b->getBody() ? b->getBody()->getVelocity() : Vec2();
    return (va - vb).length();
}
}  // namespace

bool BubbleMain::onContactBegin(engine::PhysicsContact& contact) {
    engine::PhysicsShape* a = contact.getShapeA();
    engine::PhysicsShape* b = contact.getShapeB();
    const uint32_t ma = a->getCollisionBitmask();
    const uint32_t mb = b->getCollisionBitmask();
    // A bubble let go touches nothing.
    if (ma == CollisionBits::kLetGo || mb == CollisionBits::kLetGo) return false;
    engine::PhysicsShape* floor = nullptr;
    if (ma == CollisionBits::kFallingBubble && mb == CollisionBits::kPotFloor) floor = b;
    if (ma == CollisionBits::kPotFloor && mb == CollisionBits::kFallingBubble) floor = a;
    Bubble* bubbleA = fallingBubbleOf(a);
    Bubble* bubbleB = fallingBubbleOf(b);
    // A fruit that reaches a pot, its floor or its rim, is collected: it drops into the pot.
    for (auto [fruit, other] : {std::pair{bubbleA, b}, std::pair{bubbleB, a}}) {
        engine::Node* pot = fruit && fruit->isFruit() ? potOf(other) : nullptr;
        if (!pot) continue;
        // Read before splashPot, which sets the pot: a fruit touching a second part of a pot
        // splashes again but is not reported as collected twice.
        const bool collected = !fruit->getPot();
        splashPot(pot, fruit);
        fruit->letGo(0.f);
        if (collected && listener_) listener_->onGoalChanged();
        return false;
    }
    if (!floor) {
        // The voices are asked last, so quiet touches and those after the end never reach the
        // limit on sounds.
        if (!core_.gameEnded() && speedApart(a, b) >= kQuietTouchSpeed &&
            popVoices_.mayStart(clockTime()))
            playEffect(kPopSound);
        return true;
    }
    engine::Node* pot = floor->getBody() ? floor->getBody()->getNode() : nullptr;
    // For bubbles other than fruits only the floor counts as reaching the pot; its other parts
    // were handled above as plain touches.
    if (pot) splashPot(pot, floor == a ? bubbleB : bubbleA);
    return false;
}
