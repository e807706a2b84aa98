// Actions change a node over time. An action runs on one target at a time; the action manager
// advances every running action once per frame by the frame step. Time is exact to the frame:
// an action of d seconds started before a frame's action pass finishes on the pass at which its
// steps add up to d, and a sequence hands leftover time straight to its next action.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Detaches from the target (the manager calls it when the action is done or stopped).
    virtual void stop();
    virtual bool isDone() const { return done_; }
    // Advances by dt seconds; returns the part of dt left over after the action finished.
    virtual float advance(float dt) = 0;
    // A fresh copy that has not started.
    virtual Action* clone() const = 0;
    // The opposite action, where there is one; null otherwise.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    bool done_ = false;
    int tag_ = INVALID_TAG;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }

  protected:
    float duration_ = 0.f;
};

// Changes its target over its duration through update(t), t from 0 to 1.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    float getElapsed() const { return elapsed_; }
    // t is the fraction of the duration done, 0 to 1 (exactly 1 on the last step).
    virtual void update(float t) = 0;

  protected:
    bool initWithDuration(float duration);
    float elapsed_ = 0.f;
};

// Happens at once, on its first step, and leaves the whole step to whatever follows.
class ActionInstant : public FiniteTimeAction {
  public:
    float advance(float dt) override;
    virtual void execute() = 0;
};

}  // namespace engine
