/*
 * Runs a transition as a scene with its own scheduler update: onEnter enters the incoming scene
 * and starts step, which adds up time until finish hands the incoming scene to the director. The
 * outgoing scene is exited in onExit and released in cleanup.
 */
#include "engine/core/Transition.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* in) {
    if (!in || !Scene::init()) return false;
    duration_ = std::max(0.f, duration);
    in_ = in;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (in_) in_->onEnter();
    Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                            [this](float dt) { step(dt); });
}

void TransitionScene::step(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // A duration of 0 finishes on the first step.
    if (elapsed_ + 1e-6 >= duration_) finish();
}

void TransitionScene::finish() {
    finished_ = true;
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    Director::getInstance()->replaceScene(in_.get());
}

void TransitionScene::onExit() {
    // The scheduled callback holds a bare this, so it must also go when the transition is left
    // before finish.
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    if (out_) out_->onExit();
    Scene::onExit();
}

void TransitionScene::cleanup() {
    if (out_) out_->cleanup();
    out_.reset();
    Scene::cleanup();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->fadeColor_ = color;
    t->autorelease();
    return t;
}

// Rises from 0 to 1 at half time and falls again: progress 0.25 and 0.75 both give 0.5.
// getVisibleScene switches at the peak, where the colour hides the cut.
float TransitionFade::getOverlayAlpha() const {
    float p = getProgress();
    return p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
}

Scene* TransitionFade::getVisibleScene() const {
    return getProgress() < 0.5f ? out_.get() : in_.get();
}

}  // namespace engine
