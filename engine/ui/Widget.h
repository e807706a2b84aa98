// The base of the touchable controls (buttons, image views, scroll and page views). While in the
// running scene a widget has its own single-touch listener at scene-graph priority, so the widget
// drawn on top hears a touch first; a widget that takes a touch swallows it by default. It takes a
// touch only when it is touch-enabled, enabled, shown (itself and every ancestor visible), and the
// point lies inside it and inside every clipping ancestor. Callbacks get the widget as sender and
// may remove it: it is kept alive until the callback returns.
#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/events/EventListener.h"

namespace engine {

class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a picture name is looked up: a picture file, or the sprite-frame cache.
    enum class TextureResType { LOCAL, PLIST };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();

    // ENDED comes only when the touch ends inside the widget (and no scroll view took it over);
    // otherwise the touch ends with CANCELED.
    void addTouchEventListener(const TouchCallback& callback) { touchCallback_ = callback; }
    // Called after the ENDED touch event.
    void addClickEventListener(const ClickCallback& callback) { clickCallback_ = callback; }

    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Not bright: drawn with its disabled look (touches still count while enabled).
    virtual void setBright(bool bright) { bright_ = bright; }
    bool isBright() const { return bright_; }
    // True between a touch's start and its end while the finger is inside.
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // Whether this widget's touch phases are also reported to its scroll-view ancestors.
    void setPropagateTouchEvents(bool on) { propagateTouchEvents_ = on; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    // Children are drawn, and can be touched, only inside this widget.
    void setClippingEnabled(bool on) { clippingEnabled_ = on; }
    bool isClippingEnabled() const { return clippingEnabled_; }

    // Whether the world point lies in the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // This widget and all its ancestors visible.
    bool isShownInTree() const;
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Whether a touch starting at the world point would be taken now.
    bool acceptsTouchAt(const Vec2& worldPoint) const;

    // The widget's listener calls these.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant widget reports its touch phases here first (nearest ancestor first); true stops
    // the report going further up. A scroll view uses it to take over drags.
    virtual bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // An ancestor took the current touch over: the touch ends with CANCELED, not ENDED.
    void yieldTouchToAncestor();

    void onEnter() override;
    void onExit() override;

  protected:
    Widget() = default;
    ~Widget() override;
    void emitTouchEvent(TouchEventType type);
    void reportToAncestors(TouchEventType type, Touch* touch);

  private:
    void removeListener();

    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool yielded_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool clippingEnabled_ = false;
};

}  // namespace engine
