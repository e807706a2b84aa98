// The director runs the game: the scene stack, the render view, and the frame. A frame is: work
// handed over from other threads, the scheduler, the actions, the physics step, the scene change
// asked for during the frame, the autorelease pool drained, then drawing when a renderer is
// attached. Game time is the sum of frame steps and stops while the main loop is paused.
// One instance, main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class RenderView;
class Scene;
class Scheduler;

class Director {
  public:
    static Director* getInstance();

    void setRenderView(RenderView* view);
    RenderView* getRenderView() const { return view_.get(); }
    // The visible area in design units (1080 x 1920 with the game's exact fit).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // The first scene: runs at once.
    void runWithScene(Scene* scene);
    // These take effect at the end of the current frame.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Ends the application at the end of the frame: every scene exits and is cleaned up.
    void end();
    bool isEnded() const { return ended_; }

    Scene* getRunningScene() const { return running_.get(); }
    // The scene stack, bottom first (the running scene is last once the frame's change is done).
    const std::vector<RefPtr<Scene>>& getSceneStack() const { return stack_; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // One frame of the given step (seconds); mainLoop() steps by the animation interval.
    void mainLoop(float dt);
    void mainLoop() { mainLoop(static_cast<float>(animationInterval_)); }
    double getGameTime() const { return gameTime_; }
    // Sets the sum of frame steps (a replay starts its game at the clock it was recorded at).
    void setGameTime(double seconds) { gameTime_ = seconds; }
    // Game time stepped since the director was made, through every reset (hosts report speeds).
    double getLifetimeGameTime() const { return lifetimeGameTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Called at the end of every frame with the running scene (the desktop window, screenshots).
    void setFrameRenderer(std::function<void(Scene*)> renderer) { renderer_ = std::move(renderer); }
    // Called after every change of the running scene.
    void setSceneChangeObserver(std::function<void(Scene*)> observer) {
        sceneObserver_ = std::move(observer);
    }

    // Back to a new director's state: every scene ended, timers, actions and listeners gone,
    // game time 0, not paused. Tests and the hosts' restarts use it.
    void reset();

  private:
    Director();
    ~Director();
    void applyNextScene();
    void endAllScenes();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    RefPtr<RenderView> view_;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool cleanupRunning_ = false;  // the scene being replaced is cleaned up (not a push)
    bool ended_ = false;
    bool endRequested_ = false;
    bool paused_ = false;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    double gameTime_ = 0;
    double lifetimeGameTime_ = 0;
    uint64_t totalFrames_ = 0;
    std::function<void(Scene*)> renderer_;
    std::function<void(Scene*)> sceneObserver_;
};

}  // namespace engine
