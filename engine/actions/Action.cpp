/*
 * Keeps the time of running actions and reports the unused part of each step, which lets a
 * following action start within the same frame.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Rounding allowance so that 30 steps of 1/60 s finish a 0.5 s action.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    done_ = false;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
}

float ActionInterval::advance(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Example: at 0.49 s of a 0.5 s action, a step of 0.02 s calls update(1) and returns about
        // 0.01 s.
        float leftover = std::max(0.f, elapsed_ - duration_);
        elapsed_ = duration_;
        done_ = true;
        update(1.f);
        return leftover;
    }
    update(duration_ > 0.f ? elapsed_ / duration_ : 1.f);
    return 0.f;
}

float ActionInstant::advance(float dt) {
    if (done_) return dt;
    // Set before execute(), so the action already counts as done while its effect runs.
    done_ = true;
    execute();
    return dt;
}

}  // namespace engine
