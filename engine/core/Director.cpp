/*
 * Drives the frame and the scene changes. Once a scene is running, the stack calls only record
 * what is wanted in stack_, next_ and cleanupRunning_, and applyNextScene() makes the exit and
 * enter calls late in mainLoop(). When several changes are asked for in one frame, only the last
 * next_ is entered. Ending is deferred too: end() sets a flag that mainLoop() acts on, and later
 * frames do nothing until reset().
 */
#include "engine/core/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

Director* Director::getInstance() {
    static Director* instance = new Director();  // never destroyed: nodes may outlive main
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::setRenderView(RenderView* view) {
    view_ = view;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size(1080, 1920);
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size(1080, 1920);
}

void Director::runWithScene(Scene* scene) {
    if (!scene || running_) return;
    pushScene(scene);
    applyNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The running scene is leaving for good, so applyNextScene() must clean it up. pushScene()
    // clears the flag because a covered scene comes back later.
    cleanupRunning_ = true;
    stack_.back() = scene;
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    cleanupRunning_ = false;
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    // running_ holds its own reference, so a popped running scene stays alive until the change is
    // applied.
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    cleanupRunning_ = true;
    next_ = stack_.back();
}

void Director::end() {
    endRequested_ = true;
}

void Director::pause() {
    if (paused_) return;
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::applyNextScene() {
    RefPtr<Scene> next = next_;
    // Cleared before any scene callback runs, so a change requested from onExit() or onEnter() is
    // kept for a later frame instead of being wiped.
    next_.reset();
    if (!next || next == running_.get()) return;
    auto* runningTransition = dynamic_cast<TransitionScene*>(running_.get());
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;

    // Keeps the outgoing scene alive when running_ is overwritten below; runningTransition may
    // point to it and is still read after that.
    RefPtr<Scene> old = running_;
    // An incoming transition is given the old scene still entered, so neither onExit() nor
    // cleanup() is called on it here.
    if (old && !nextIsTransition) {
        old->onExit();
        if (cleanupRunning_) old->cleanup();
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(next.get()))
        transition->setOutScene(old.get());
    running_ = next;
    // A transition has already entered the scene it leads to.
    if (!runningTransition || runningTransition->getInScene() != next.get()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    } else {
        next->onEnterTransitionDidFinish();
    }
    if (sceneObserver_) sceneObserver_(running_.get());
}

void Director::endAllScenes() {
    RefPtr<Scene> running = running_;
    if (running) {
        running->onExit();
        running->cleanup();
    }
    running_.reset();
    next_.reset();
    stack_.clear();
}

void Director::mainLoop(float dt) {
    if (ended_) return;
    if (!paused_) {
        drainMainThreadQueue();
        scheduler_->update(dt);
        // Actions follow the time scale, while physics and game time take the plain step: at scale
        // 0.5 a step of 0.02 moves actions by 0.01.
        actionManager_->update(dt * scheduler_->getTimeScale());
        if (running_) {
            if (auto* transition = dynamic_cast<TransitionScene*>(running_.get())) {
                if (transition->getInScene()) transition->getInScene()->stepPhysics(dt);
            } else {
                running_->stepPhysics(dt);
            }
        }
        gameTime_ += dt;
        lifetimeGameTime_ += dt;
        ++totalFrames_;
    }
    // Outside the pause check, so scene changes and ending still work while paused.
    if (next_) applyNextScene();
    if (endRequested_) {
        endAllScenes();
        ended_ = true;
    }
    // Drained after the scene change, so an autoreleased scene made this frame has been retained
    // by the stack before the pool lets go of it.
    AutoreleasePool::getInstance()->clear();
    if (renderer_ && running_) renderer_(running_.get());
}

void Director::reset() {
    endAllScenes();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    // Work handed over from other threads runs before the pool drains, so what it made goes too.
    drainMainThreadQueue();
    AutoreleasePool::getInstance()->clear();
    ended_ = endRequested_ = paused_ = false;
    gameTime_ = 0;
    totalFrames_ = 0;
    animationInterval_ = 1.0 / 60.0;
    displayStats_ = false;
    scheduler_->setTimeScale(1.f);
    renderer_ = nullptr;
    sceneObserver_ = nullptr;
}

}  // namespace engine
