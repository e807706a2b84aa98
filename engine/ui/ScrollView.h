// A scrolling view: a window (its content size) over an inner container that holds the content.
// Children added to the view go into the inner container, and look-ups through the view by name
// or tag search it. The inner container's bottom-left corner sits at (0, y) in the view, y from
// view height - inner height (content top at the view's top: 0 %) to 0 (content bottom at the
// view's bottom: 100 %). Timed scrolls run as an action on the inner container, so they are exact
// to the frame; a drag or a jump stops them. Clipping is on by default (the renderer clips, and
// content outside the window cannot be touched).
#pragma once

#include "engine/ui/Widget.h"

namespace engine {

class ScrollView : public Widget {
  public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    Node* getInnerContainer() const { return inner_; }
    // At least the view's size; the content's top stays at the view's top.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    // Over `time` seconds; attenuated: decelerating towards the end. time <= 0 jumps.
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    // percent 0 (top) to 100 (bottom), clamped.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void jumpToBottom();
    void jumpToTop();
    void jumpToPercentVertical(float percent);
    // Where the view is, 0 (top) to 100 (bottom); 0 when the content does not scroll.
    float getScrolledPercentVertical() const;
    bool isAutoScrolling() const;
    void stopAutoScroll();

    // Kept for the renderer and the scene files; drags stop at the edges and do not glide.
    void setBounceEnabled(bool on) { bounceEnabled_ = on; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool on) { inertiaEnabled_ = on; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }

    // Into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    // The inner container's child (Node's versions, through a Node pointer, see the container).
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // A touch that moves farther than this (design units) from where it began drags the view
    // and is taken from the child widget it began on.
    static constexpr float kDragThreshold = 20.f;

  protected:
    ScrollView() = default;

  private:
    float minInnerY() const;
    float minInnerX() const;
    Vec2 clamped(const Vec2& position) const;
    void startAutoScroll(const Vec2& destination, float time, bool attenuated);
    void beginDrag(const Vec2& location);
    // Returns whether the view is dragging (the threshold was passed).
    bool dragTo(const Vec2& location);

    Node* inner_ = nullptr;  // a child of this view
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool inertiaEnabled_ = true;
    bool dragging_ = false;
    Vec2 dragStart_;
    Vec2 dragLast_;
};

}  // namespace engine
