/*
 * Shows one bubble and carries it through its life: made with picture, hidden label and a falling
 * body kept in reserve, placed beside the bubble it hit, then either popped by timed actions or
 * turned into a physics body that falls. Link and mark questions first look for the board that
 * holds the bubble; if there is one, its core answers and changes are refused, otherwise the
 * bubble's own fields serve. letGo has an effect only after addPhysics has given the bubble a
 * body.
 */
#include "game/Bubble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/ui/Label.h"
#include "game/BoardCore.h"
#include "game/BubbleMain.h"
#include "game/CollisionBits.h"

namespace {

constexpr int kLabelZ = 1;
constexpr float kPopStart = 0.5f;  // seconds from the start of the pop to its end

std::string pictureOf(int code) {
    char name[32];
    snprintf(name, sizeof name, "%d.png", code);
    return name;
}

}  // namespace

// Uses the default BoardRules and keeps cell centres at least one bubble radius from either side
// wall. An empty occupied function makes every cell count as free.
engine::Vec2 Bubble::chooseNearCell(const engine::Vec2& hit, double r, const engine::Vec2& shot,
                                    const std::function<bool(const engine::Vec2&)>& occupied) {
    const BoardRules rules;
    return BoardCore::chooseNearCell(
        hit, r, shot, rules.rowSpacing, rules.bubbleRadius, rules.fieldWidth - rules.bubbleRadius,
        [&occupied](const engine::Vec2& p) { return occupied && occupied(p); });
}

// The bubble comes back autoreleased, so a caller that wants to keep it must retain it or add it
// to a node.
Bubble* Bubble::createWithColor(int code) {
    auto* bubble = new Bubble();
    if (!bubble->initWithColor(code)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool Bubble::initWithColor(int code) {
    if (!initWithFile(pictureOf(code))) return false;
    color_ = code;
    label_ = engine::Label::createWithBMFont("loadFont2.fnt", "10");
    if (label_) {
        label_->setName("label");
        label_->setAnchorPoint(engine::Vec2(0, 0));
        label_->setPosition(engine::Vec2(0, 0));
        label_->setVisible(false);
        addChild(label_, kLabelZ);
    }
    // Comes after the picture is loaded, because the body's radius is taken from the content
    // width.
    fallBody_ = makeFallBody();
    return true;
}

Bubble::~Bubble() = default;

void Bubble::changeBubbleColor(int code) {
    if (code < 1 || code > kElectric) return;
    // The picture is changed first, so a failed load leaves picture and code in agreement.
    if (!setTexture(pictureOf(code))) {
        engine::log("Bubble: no picture for colour %d, colour kept", code);
        return;
    }
    color_ = code;
}

// The nearest BubbleMain above decides, and being below it is not enough: a shooter hanging in the
// board's node but not yet in its core still gets null and uses its own links.
const BubbleMain* Bubble::board() const {
    for (const engine::Node* up = getParent(); up; up = up->getParent())
        if (const auto* board = dynamic_cast<const BubbleMain*>(up))
            return board->holds(this) ? board : nullptr;
    return nullptr;
}

bool Bubble::refusedOnBoard(const char* what) const {
    if (!board()) return false;
    engine::log("Bubble::%s: a board bubble's links are its board's; left as they are", what);
    return true;
}

std::vector<Bubble*> Bubble::getLinkedBubbles() const {
    if (const BubbleMain* on = board()) return on->linkedBubblesOf(this);
    return links_;
}

bool Bubble::isLinkedTo(const Bubble* other) const {
    const std::vector<Bubble*> links = getLinkedBubbles();
    return std::find(links.begin(), links.end(), other) != links.end();
}

bool Bubble::isTranversed() const {
    if (const BubbleMain* on = board()) return on->isMarked(this);
    return traversed_;
}

void Bubble::setTranversed(bool traversed) {
    if (refusedOnBoard("setTranversed")) return;
    traversed_ = traversed;
}

void Bubble::addToLinkedBubbles(Bubble* other) {
    if (!other || refusedOnBoard("addToLinkedBubbles") || isLinkedTo(other)) return;
    links_.push_back(other);
}

void Bubble::removeFromLinkedBubbles(Bubble* other) {
    if (refusedOnBoard("removeFromLinkedBubbles")) return;
    links_.erase(std::remove(links_.begin(), links_.end(), other), links_.end());
}

void Bubble::removeFromAllLinkedBubbles() {
    // On a board each neighbour refuses the change and logs it, so no link is removed there.
    for (Bubble* neighbour : getLinkedBubbles()) neighbour->removeFromLinkedBubbles(this);
}

void Bubble::clearLinkedBubbles() {
    if (refusedOnBoard("clearLinkedBubbles")) return;
    links_.clear();
}

void Bubble::matched(float delay) {
    // Set at once, while the effect waits: with a delay of 0.2 the effect starts at 0.2 s and the
    // bubble is hidden at 0.7 s.
    popped_ = true;
    runAction(
        engine::Sequence::create({engine::DelayTime::create(delay),
                                  engine::CallFunc::create([this] { startParticleEffect(); }),
                                  engine::DelayTime::create(kPopStart),
                                  engine::CallFunc::create([this] { endParticleEffect(); })}));
}

void Bubble::startParticleEffect() {
    // This sequence lasts 0.4 s, so the fade is done before matched hides the bubble at 0.5 s; the
    // 1 s growth started beside it is still running then.
    runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 1.3f), engine::FadeOut::create(0.2f)}));
    runAction(engine::ScaleTo::create(1.0f, 3.0f));
    if (label_) label_->setVisible(true);
}

void Bubble::endParticleEffect() {
    setVisible(false);
}

void Bubble::unLinked() {
    if (!isFruit()) {
        addPhysics();
        return;
    }
    if (label_) {
        label_->setVisible(true);
        label_->setString("100");
        label_->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.5f, 1.5f), engine::FadeOut::create(0.5f)}));
    }
    // Read before the growth starts, so that the last step returns to the board's scale and not to
    // 2.0.
    const float boardScale = getScale();
    // Growth and wait take 0.5 s each, so the body arrives after 1 s and the shrinking runs during
    // the first 0.4 s of the fall.
    runAction(engine::Sequence::create({engine::ScaleTo::create(0.5f, 2.0f),
                                        engine::DelayTime::create(0.5f),
                                        engine::CallFunc::create([this] { addPhysics(); }),
                                        engine::ScaleTo::create(0.4f, boardScale)}));
}

engine::PhysicsBody* Bubble::makeFallBody() const {
    auto* body = engine::PhysicsBody::createCircle(getContentSize().width * 0.5f,
                                                   engine::PhysicsMaterial(0.1f, kFallBounce, 0.f));
    if (!body) return nullptr;
    engine::PhysicsShape* shape = body->getFirstShape();
    shape->setCollisionBitmask(CollisionBits::kFallingBubble);
    shape->setContactTestBitmask(CollisionBits::kTouchesBubbles);
    return body;
}

void Bubble::addPhysics() {
    if (getPhysicsBody()) return;
    // The body made with the bubble, unless the bubble has changed size since.
    engine::RefPtr<engine::PhysicsBody> body = std::move(fallBody_);
    // changeBubbleColor can bring a picture of another width, which the reserved body would no
    // longer fit.
    if (!body || body->getFirstShape()->getRadius() != getContentSize().width * 0.5f)
        body = makeFallBody();
    if (!body) {
        engine::log("Bubble: no falling body for a bubble of width %g", getContentSize().width);
        return;
    }
    float vx = static_cast<float>(engine::random::randomInt(-500, 500));
    float vy = static_cast<float>(engine::random::randomInt(-500, 500));
    body->setVelocity(engine::Vec2(vx, vy));
    // It tumbles a quarter turn clockwise every half second. The body turns it, so nothing has to
    // turn the body back to the sprite each frame (with no friction the spin changes no bounce).
    body->setAngularVelocity(-static_cast<float>(M_PI));
    setPhysicsBody(body.get());
}

void Bubble::letGo(float downSpeed) {
    engine::PhysicsBody* body = getPhysicsBody();
    // Without a body nothing is recorded, so a later call can still let the bubble go; once done,
    // further calls do nothing.
    if (!body || letGo_) return;
    letGo_ = true;
    for (engine::PhysicsShape* shape : body->getShapes()) {
        shape->setCollisionBitmask(CollisionBits::kLetGo);
        shape->setContactTestBitmask(CollisionBits::kLetGo);
    }
    engine::Vec2 v = body->getVelocity();
    // Down is negative: with downSpeed 300, a speed of 200 or -120 becomes -300, while -450 stays.
    if (v.y > -downSpeed) v.y = -downSpeed;
    body->setVelocity(v);
}

// The two positions are compared as they are, so both bubbles must be placed in the same
// coordinate space. Off a board only this bubble gains a link; the shot's own list is unchanged.
void Bubble::setInNearPosition(Bubble* shot) {
    if (!shot) return;
    const BubbleMain* on = board();
    if (!on)
        engine::log("Bubble::setInNearPosition: the bubble is on no board, every cell counts free");
    double r = 0.5 * static_cast<double>(getContentSize().width);
    engine::Vec2 cell =
        chooseNearCell(getPosition(), r, shot->getPosition(),
                       [on](const engine::Vec2& p) { return on && on->isBubbleAtPosition(p); });
    // On a board the link comes with the shot's snap into the core.
    if (!on) addToLinkedBubbles(shot);
    shot->setPosition(cell);
}
