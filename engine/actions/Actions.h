// The concrete actions: moves, scales, fades, rotations, delays, sequences, spawns, repeats,
// calls and easing. Every create() returns an autoreleased action; a composite holds a reference
// to each action it contains and runs its own copies' targets through them.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace engine {

// Moves the target by a fixed offset from wherever it stands when the action starts.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(duration_, delta_); }
    // Leads back only from where the forward move ended, since the copy also reads its start from
    // the node.
    MoveBy* reverse() const override { return create(duration_, -delta_); }

  protected:
    // Fixed at creation for a MoveBy; a MoveTo computes it anew at each start.
    Vec2 delta_;
    Vec2 start_;
};

// Moves to a fixed position by working out the offset at the start and leaving the motion to
// MoveBy.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override { return create(duration_, end_); }
    // The way back depends on where the node stood at the start, which is unknown beforehand.
    // Callers must handle null, as Sequence::reverse() does by returning null itself.
    MoveTo* reverse() const override { return nullptr; }

  private:
    // Kept apart from delta_, so clone() gives the same destination whether or not the action has
    // run.
    Vec2 end_;
};

// Scales each axis in a straight line from the scale found at the start to a fixed end.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }

  protected:
    // The start values are read from the target at each start. The ends are fixed here, but
    // ScaleBy overwrites them at each start.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor) {
        return create(duration, factor, factor);
    }
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(duration_, factorX_, factorY_); }
    // Uses the inverse factors, so 2 is undone by 0.5. Both factors must be non-zero.
    ScaleBy* reverse() const override { return create(duration_, 1.f / factorX_, 1.f / factorY_); }

  private:
    // The source for clone() and reverse(), because the inherited ends depend on the node last run
    // on.
    float factorX_ = 1, factorY_ = 1;
};

// Fades from the opacity found at the start to a fixed one, 0 being transparent and 255 opaque.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(duration_, to_); }

  protected:
    uint8_t from_ = 255, to_ = 255;
};

// Starts from the current opacity, not from 0, so a node that is already opaque shows no change.
// Set the opacity to 0 first for a full fade.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(duration_); }
};

// Changes the opacity only; the node's visible flag stays as it was, unlike with Hide.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(duration_); }
};

// Degrees, clockwise.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(duration_, delta_); }
    RotateBy* reverse() const override { return create(duration_, -delta_); }

  private:
    // start_ is the rotation read when the action starts, to which update() adds a share of
    // delta_.
    float delta_ = 0, start_ = 0;
};

// Turns through the plain difference of the two angles: from 350 to 10 it goes back by 340
// degrees.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(duration_, end_); }

  private:
    float end_ = 0, start_ = 0;
};

// Leaves the node alone and only lets time pass, mostly to space out the steps of a Sequence.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return create(duration_); }
};

// Runs its actions one after another; leftover time of one goes to the next in the same frame.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    // Empty because advance() passes time to the children directly.
    void update(float) override {}
    void stop() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // Index of the child whose turn it is; equal to the number of children once all have finished.
    size_t current_ = 0;
    // Tells a child that is running from one that is only next in line, so that stop() does not
    // stop an action that was never started.
    bool currentStarted_ = false;
};

// Runs its actions at the same time; done when the longest is.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void update(float) override {}
    void stop() override;
    Spawn* clone() const override;

  private:
    // All of them share one target and one dt, so two children setting the same property overwrite
    // each other, the later in the list winning.
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void update(float) override {}
    void stop() override;
    Repeat* clone() const override;

  private:
    RefPtr<FiniteTimeAction> inner_;
    // count_ holds the finished rounds and goes back to 0 at each start, so the action can be run
    // again.
    unsigned times_ = 1, count_ = 0;
};

// Restarts its action every time it finishes, forever.
class RepeatForever : public Action {
  public:
    // The result is an Action but not a FiniteTimeAction, so it cannot be put into a Sequence,
    // Spawn or Repeat.
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    // Ends only by being stopped, by its owner or along with its node's other actions.
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
};

// Calls a function when its turn comes; an empty function is skipped.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    void execute() override;
    CallFunc* clone() const override { return create(function_); }

  private:
    // clone() copies it, so values captured by copy are duplicated while captured pointers and
    // references still lead to the same objects.
    std::function<void()> function_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void execute() override;
    Show* clone() const override { return create(); }
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void execute() override;
    Hide* clone() const override { return create(); }
};

// Usually the last step of a Sequence, as steps after it may not run once the node is gone.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create();
    void execute() override;
    RemoveSelf* clone() const override { return create(); }
};

// Passes a reshaped time to an inner interval action.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    // Call it from create(), before the action starts, so that the duration matches the inner
    // action's.
    bool initWithAction(ActionInterval* action);
    // Should map 0 to 0 and 1 to 1, or the inner action does not begin and end on its own values.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

// Accelerates then decelerates: t^rate for the first half, mirrored for the second.
class EaseInOut : public ActionEase {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;

  protected:
    float ease(float t) const override;

  private:
    // 1 gives even speed; higher values make both ends slower and the middle faster.
    float rate_ = 2.f;
};

class EaseSineInOut : public ActionEase {
  public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;

  protected:
    float ease(float t) const override;
};

// Starts fast and slows towards the end when the rate is above 1; a rate below 1 does the
// opposite.
class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

  protected:
    float ease(float t) const override;

  private:
    float rate_ = 2.f;
};

}  // namespace engine
