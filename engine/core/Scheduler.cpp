/*
 * Keeps per-frame updates and timers in two lists and runs them from update, which scales the
 * frame step, walks a snapshot of the updates and then one of the timers. Unscheduling only marks
 * an entry as removed; purge erases marked entries at the end of the pass, so a callback can drop
 * entries while the lists are being walked. Pausing is kept per target in a separate list that
 * both walks check.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

// Timers add up time in double precision and allow a hair of rounding, so that 60 steps of
// 1/60 s make exactly one second.
namespace {
// Rounding can leave a sum of steps just short of the due time; without this margin the run would
// slip to the next frame.
constexpr double kTimeEpsilon = 1e-6;
}

struct Scheduler::Entry {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    int priority = 0;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;  // runs left after the first
    unsigned timesRun = 0;
    double elapsed = 0;
    bool removed = false;
    bool isNew = true;  // added during this frame's pass: starts next frame
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused,
                               const Callback& callback) {
    for (auto& entry : updates_)
        if (entry->target == target && !entry->removed) {
            entry->callback = callback;
            entry->priority = priority;
            return;
        }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->callback = callback;
    entry->priority = priority;
    entry->isNew = updating_;
    // upper_bound places the entry after those of equal priority, so with priorities 0, 0, 5 a new
    // 0 goes third and equal ones run in the order they were added.
    auto at =
        std::upper_bound(updates_.begin(), updates_.end(), priority,
                         [](int p, const std::shared_ptr<Entry>& e) { return p < e->priority; });
    updates_.insert(at, entry);
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& entry : updates_)
        if (entry->target == target) entry->removed = true;
}

// Skips entries marked as removed, so a key can be scheduled afresh before purge has erased its
// old entry. The pointer returned is owned by timers_.
Scheduler::Entry* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (auto& entry : timers_)
        if (entry->target == target && entry->key == key && !entry->removed) return entry.get();
    return nullptr;
}

void Scheduler::schedule(const Callback& callback, const void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    // An existing timer keeps its elapsed time, run count, delay and repeat; the new values of
    // delay, repeat and paused are ignored.
    if (Entry* existing = findTimer(key, target)) {
        existing->interval = interval;
        existing->callback = callback;
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = callback;
    // A negative interval becomes 0, which means every frame.
    entry->interval = std::max(0.f, interval);
    entry->delay = std::max(0.f, delay);
    entry->repeat = repeat;
    entry->isNew = updating_;
    timers_.push_back(entry);
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& entry : timers_)
        if (entry->target == target && entry->key == key) entry->removed = true;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    for (auto& entry : timers_)
        if (entry->target == target) entry->removed = true;
    // Also forgets the pause, so anything scheduled for this target later runs unless it is paused
    // again.
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
}

void Scheduler::unscheduleAll() {
    for (auto& entry : updates_) entry->removed = true;
    for (auto& entry : timers_) entry->removed = true;
    pausedTargets_.clear();
    // During a pass the erasing is left to the end of update, because its loops may still be using
    // the lists.
    if (!updating_) purge();
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::purge() {
    auto gone = [](const std::shared_ptr<Entry>& e) { return e->removed; };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
}

void Scheduler::update(float rawDt) {
    // At a time scale of 0 per-frame updates still run, with a step of 0, while timers with an
    // interval stand still.
    const float dt = rawDt * timeScale_;
    updating_ = true;
    for (auto& entry : updates_) entry->isNew = false;
    for (auto& entry : timers_) entry->isNew = false;

    // Snapshots: callbacks may add or remove entries while we walk.
    std::vector<std::shared_ptr<Entry>> updates = updates_;
    for (auto& entry : updates) {
        if (entry->removed || entry->isNew || isTargetPaused(entry->target)) continue;
        entry->callback(dt);
    }

    // Taken after the updates have run, so it can hold timers they just added; isNew keeps those
    // from counting this frame's step.
    std::vector<std::shared_ptr<Entry>> timers = timers_;
    for (auto& entry : timers) {
        if (entry->removed || entry->isNew || isTargetPaused(entry->target)) continue;
        entry->elapsed += dt;
        // The first run waits for the delay, later ones for the interval; a long frame may
        // owe several runs.
        while (!entry->removed) {
            // A positive delay replaces the interval for the first run: delay 0.5 and interval 1
            // run at 0.5, 1.5 and 2.5 s, while delay 0 gives 1, 2 and 3 s.
            double due = entry->timesRun == 0
                             ? entry->delay + (entry->delay > 0 ? 0 : entry->interval)
                             : entry->interval;
            if (entry->elapsed + kTimeEpsilon < due) break;
            // The remainder carries over: a 1.2 s frame with interval 0.5 runs twice and keeps 0.2
            // s.
            entry->elapsed -= due;
            // A run let through by the margin can leave a tiny negative rest.
            if (entry->elapsed < 0) entry->elapsed = 0;
            // With repeat 2 this turns true when timesRun is 2, on the third run.
            bool last = entry->repeat != REPEAT_FOREVER && entry->timesRun >= entry->repeat;
            ++entry->timesRun;
            // Marked before the call, so a callback that schedules its own key again gets a new
            // timer instead of changing this finished one.
            if (last) entry->removed = true;
            entry->callback(static_cast<float>(due > 0 ? due : dt));
            // With nothing to subtract from elapsed, the loop would otherwise never end.
            if (due <= 0) break;  // every-frame timer: once per frame
        }
    }

    updating_ = false;
    purge();
}

}  // namespace engine
