/*
 * Gives a node its touch handling. onEnter registers a listener whose callbacks lead to the
 * onTouch methods, and onExit takes it away. Each touch phase is first reported to the ancestors,
 * which may take the touch over through yieldTouchToAncestor, and only then is the widget's own
 * state settled and its callback run. The yielded_ flag carries that takeover from the report to
 * the end of the touch.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

namespace {
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}
}  // namespace

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        widget->release();
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

Widget::~Widget() {
    removeListener();
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    // Reaches a listener already registered; without one, the stored flag is applied by the next
    // onEnter.
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool Widget::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Starts at the parent, so the widget's own clipping plays no part. With nested clipping widgets
// the point must lie inside each of them; ancestors that are not widgets are passed over.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isClippingEnabled() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::acceptsTouchAt(const Vec2& worldPoint) const {
    return isRunning() && touchEnabled_ && enabled_ && isShownInTree() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouchAt(touch->getLocation())) return false;
    // A callback may remove this widget from its parent; the extra reference keeps the members
    // valid until the method returns.
    RefPtr<Widget> keep(this);
    highlighted_ = true;
    // Cleared before the report, since an ancestor may yield the touch during it and a later reset
    // would lose that.
    yielded_ = false;
    reportToAncestors(TouchEventType::BEGAN, touch);
    emitTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    reportToAncestors(TouchEventType::MOVED, touch);
    // Worked out anew on each move: sliding out drops the highlight and sliding back restores it,
    // unless an ancestor has taken the touch.
    highlighted_ = !yielded_ && hitTest(touch->getLocation()) &&
                   isClippingParentContainsPoint(touch->getLocation());
    emitTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    reportToAncestors(TouchEventType::ENDED, touch);
    // Read after the report, so a takeover in this very phase counts, and before yielded_ is
    // cleared below. A finger that left and came back still ends inside.
    bool inside = !yielded_ && hitTest(touch->getLocation()) &&
                  isClippingParentContainsPoint(touch->getLocation());
    highlighted_ = false;
    yielded_ = false;
    if (!inside) {
        emitTouchEvent(TouchEventType::CANCELED);
        return;
    }
    emitTouchEvent(TouchEventType::ENDED);
    if (clickCallback_) clickCallback_(this);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    reportToAncestors(TouchEventType::CANCELED, touch);
    highlighted_ = false;
    yielded_ = false;
    emitTouchEvent(TouchEventType::CANCELED);
}

bool Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {
    return false;
}

void Widget::yieldTouchToAncestor() {
    yielded_ = true;
    highlighted_ = false;
}

void Widget::emitTouchEvent(TouchEventType type) {
    if (touchCallback_) {
        // A copy: the callback may replace itself.
        TouchCallback callback = touchCallback_;
        callback(this, type);
    }
}

void Widget::reportToAncestors(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) return;
    // Nearest ancestor first; the first to return true ends the walk. The sender passed on is this
    // widget, not the one in between.
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->interceptTouchEvent(type, this, touch)) return;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // Drops a listener left from an earlier entry, so one touch is not handled twice.
    removeListener();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallowTouches_);
    // The lambdas hold a bare this, so the listener must be removed before the widget is gone;
    // onExit and the destructor both see to it.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener_ = listener;
}

void Widget::onExit() {
    removeListener();
    highlighted_ = false;
    yielded_ = false;
    Node::onExit();
}

void Widget::removeListener() {
    if (!listener_) return;
    dispatcher()->removeEventListener(listener_.get());
    // Clearing the pointer makes a second call harmless, as when the destructor follows onExit.
    listener_ = nullptr;
}

}  // namespace engine
