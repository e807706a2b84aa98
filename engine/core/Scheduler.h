// Per-frame updates and timers, keyed by an owner (a node, or any address) and a name. Time is
// the frame step in seconds; timers keep fractions across frames, so an interval of 1 s at 60
// frames a second fires on every 60th frame. Callbacks may schedule and unschedule anything,
// themselves included, while they run. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    Scheduler();
    ~Scheduler();

    // One call per frame: every per-frame update (in priority order, lower first), then timers.
    void update(float dt);

    void scheduleUpdate(const void* target, int priority, bool paused, const Callback& callback);
    void unscheduleUpdate(const void* target);
    // Runs after delay, then every interval, repeat more times (REPEAT_FOREVER: until
    // unscheduled). Rescheduling an existing key changes its interval and keeps its time.
    void schedule(const Callback& callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies every dt (1 = normal speed).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

  private:
    struct Entry;
    Entry* findTimer(const std::string& key, const void* target) const;
    void purge();

    std::vector<std::shared_ptr<Entry>> updates_;
    std::vector<std::shared_ptr<Entry>> timers_;
    std::vector<const void*> pausedTargets_;
    float timeScale_ = 1.f;
    bool updating_ = false;
};

}  // namespace engine
