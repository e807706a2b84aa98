/*
 * Changes node properties over time and combines such changes in order, in parallel or in loops. A
 * simple action reads the node's current value in startWithTarget(), and its update(t) sets a
 * value computed from that start, so nothing accumulates between frames. Composites work in
 * advance(dt) instead, which takes a time step and returns the part left over, and they start and
 * stop their children themselves. A child may cause the whole tree to be stopped, which clears
 * target_, so composites test it after advancing a child.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {
// The new object's first reference passes to the pool, so a caller who wants the action beyond
// this frame must retain it or hand it to a holder.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Null entries are dropped, so {a, null, b} becomes two actions and the composites can use their
// children without null checks.
template <typename T>
std::vector<RefPtr<T>> holdAll(const std::vector<T*>& actions) {
    std::vector<RefPtr<T>> held;
    for (T* a : actions)
        if (a) held.emplace_back(a);
    return held;
}

// The copies are raw pointers that the pool keeps alive until the composite's create() takes its
// own references.
template <typename T>
std::vector<FiniteTimeAction*> clonesOf(const std::vector<RefPtr<T>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return copies;
}
}  // namespace

// ---- moves ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}

// The start is read here, not in create(), so a move placed later in a Sequence begins where the
// earlier one ended.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Sets an absolute position: from x 10 with a delta of 40, t 0.5 gives 30. Two moves running on
// one node therefore overwrite each other rather than add up.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}

// MoveBy's start must run first because it fills start_. From x 10 to an end of 50, delta_ becomes
// 40 and MoveBy::update() does the rest.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// ---- scales ----

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->factorX_ = factorX;
    a->factorY_ = factorY;
    return autoreleased(a);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// ---- fades ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // From 255 to 0, t 0.5 gives 127.5, which rounds to 128. The clamp keeps a value pushed past
    // either end, as by an overshooting t, from wrapping in the 8-bit cast.
    float value = from_ + (static_cast<float>(to_) - from_) * t;
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}

// ---- rotations ----

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = deltaAngle;
    return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = angle;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + (end_ - start_) * t);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

// ---- sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    a->actions_ = holdAll(actions);
    float total = 0;
    // Durations of 0.5, 0 and 1 give 1.5. The sum is what getDuration() reports; advance() goes by
    // each child's own isDone().
    for (const auto& each : a->actions_) total += each->getDuration();
    a->initWithDuration(total);
    return autoreleased(a);
}

// No child is started here. Each starts when its turn comes, so it reads the values its
// predecessor left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Loops so that several actions can finish in one frame: if 0.5 goes in and the first returns 0.3,
// the second gets 0.3. Time unused at the end goes back to the caller, and an empty sequence
// returns dt whole.
float Sequence::advance(float dt) {
    if (done_) return dt;
    while (current_ < actions_.size()) {
        if (!target_) return 0.f;  // stopped from inside a call
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        dt = action->advance(dt);
        // The child may have caused this sequence to be stopped; going on would stop the child a
        // second time and could start the next one on a null target.
        if (!target_) return 0.f;
        if (!action->isDone()) return 0.f;
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    return dt;
}

// Only a child that has started and not finished needs stopping: earlier ones were stopped in
// advance() and later ones have not begun.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    return create(clonesOf(actions_));
}

// Turns the order around as well as each child: A then B becomes reversed B, then reversed A. One
// child without a reverse, such as MoveTo, makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        auto* r = static_cast<FiniteTimeAction*>((*it)->reverse());
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    a->actions_ = holdAll(actions);
    float longest = 0;
    for (const auto& each : a->actions_) longest = std::max(longest, each->getDuration());
    a->initWithDuration(longest);
    return autoreleased(a);
}

// All children start together, so each reads the node before any of them has changed it through
// advance().
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& action : actions_) action->startWithTarget(target);
}

// Each unfinished child gets the full dt. The result is the smallest rest among children ending in
// this call, since the spawn ends with its last child: with dt 0.5, rests of 0.3 and 0.1 give 0.1.
// Children that ended in earlier frames are skipped and do not count.
float Spawn::advance(float dt) {
    if (done_) return dt;
    bool allDone = true;
    float leftover = dt;
    for (auto& action : actions_) {
        if (action->isDone()) continue;
        float rest = action->advance(dt);
        if (!target_) return 0.f;
        if (action->isDone()) {
            action->stop();
            leftover = std::min(leftover, rest);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0.f;
    done_ = true;
    return leftover;
}

void Spawn::stop() {
    for (auto& action : actions_)
        if (!action->isDone()) action->stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    return create(clonesOf(actions_));
}

// ---- repeats ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* a = new Repeat();
    a->inner_ = action;
    a->times_ = times;
    a->initWithDuration(action ? action->getDuration() * times : 0.f);
    return autoreleased(a);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // Starts the first round; advance() starts the later ones. With zero times nothing starts, and
    // the first advance() finishes and returns dt whole.
    if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

float Repeat::advance(float dt) {
    if (done_) return dt;
    while (inner_ && count_ < times_) {
        dt = inner_->advance(dt);
        if (!target_) return 0.f;
        if (!inner_->isDone()) return 0.f;
        inner_->stop();
        // No restart after the last round, so count_ equal to times_ means the inner action is
        // already stopped. stop() relies on this to avoid stopping it again.
        if (++count_ < times_) inner_->startWithTarget(target_);
    }
    done_ = true;
    return dt;
}

void Repeat::stop() {
    if (inner_ && count_ < times_) inner_->stop();
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()), times_);
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* a = new RepeatForever();
    a->inner_ = action;
    return autoreleased(a);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

// Leftover time flows into the next round so the loop keeps its pace: with an inner length of 0.2,
// dt 0.5 completes two rounds and gives 0.1 to the third. The cap bounds a frame whose inner
// action is tiny compared with dt; time remaining after 1000 rounds is dropped.
float RepeatForever::advance(float dt) {
    if (!inner_) return 0.f;
    // A zero-length inner action restarts once a frame, not endlessly.
    for (int restarts = 0; restarts < 1000; ++restarts) {
        dt = inner_->advance(dt);
        if (!target_) return 0.f;
        if (!inner_->isDone()) return 0.f;
        inner_->stop();
        inner_->startWithTarget(target_);
        // Tested after the restart, so the inner action is already running when the next frame
        // comes.
        if (dt <= 0.f || inner_->getDuration() <= 0.f) return 0.f;
    }
    return 0.f;
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

// ---- instants ----

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->function_ = std::move(function);
    return autoreleased(a);
}

void CallFunc::execute() {
    if (function_) function_();
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
// Removing the node can stop its actions, this one included, which is one reason the composites
// recheck target_.
void RemoveSelf::execute() {
    if (target_) target_->removeFromParent();
}

// ---- easing ----

bool ActionEase::initWithAction(ActionInterval* action) {
    inner_ = action;
    // Takes over the inner duration, because only the ease counts time; the inner action is never
    // advanced.
    return initWithDuration(action ? action->getDuration() : 0.f);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

// The inner action must do its work in update(). A Sequence, Spawn or Repeat works in advance()
// and has an empty update().
void ActionEase::update(float t) {
    if (inner_ && target_) inner_->update(ease(t));
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* a = new EaseInOut();
    a->initWithAction(action);
    a->rate_ = rate;
    return autoreleased(a);
}

EaseInOut* EaseInOut::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}

// Doubling t splits the curve at the middle, where both halves give 0.5. With rate 2, t 0.25 gives
// 0.125 and t 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate_);
    return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* a = new EaseSineInOut();
    a->initWithAction(action);
    return autoreleased(a);
}

EaseSineInOut* EaseSineInOut::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()));
}

// Half a cosine wave, flipped and scaled to 0 to 1: t 0 gives 0, t 0.25 about 0.146, t 0.5 gives
// 0.5 and t 1 gives 1.
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(static_cast<float>(M_PI) * t) - 1.f);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* a = new EaseOut();
    a->initWithAction(action);
    a->rate_ = rate;
    return autoreleased(a);
}

EaseOut* EaseOut::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}

// With rate 2 this is a square root, so t 0.25 is already at 0.5. The rate must not be zero.
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / rate_);
}

}  // namespace engine
