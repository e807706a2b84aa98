/*
 * Puts its children into an inner node and scrolls by moving that node behind the clipped view.
 * The inner position runs from minInnerX and minInnerY up to 0 on each axis, and scrolls and drags
 * are clamped to that range. Timed scrolls are a tagged action on the inner node. Drags come from
 * the view's own touches or through interceptTouchEvent, and both feed beginDrag and dragTo.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/actions/Actions.h"

namespace engine {

namespace {
// Lets stopAutoScroll and isAutoScrolling find the scroll action among others on the inner node.
constexpr int kAutoScrollTag = 0x5C01;
// How sharply an attenuated scroll slows down (EaseOut rate).
constexpr float kAttenuation = 2.f;
}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    inner_ = Node::create();
    // Node's version is called because this class's addChild forwards to inner_ and would add the
    // node to itself.
    Node::addChild(inner_, 0);
    setTouchEnabled(true);
    setClippingEnabled(true);
    return true;
}

// The y at which the top edges of inner node and view meet. A view 300 high with 1000 of content
// gives -700, which shows the top, while 0 shows the bottom. The cap at 0 keeps the lower bound
// from passing the upper one, which std::clamp requires.
float ScrollView::minInnerY() const {
    return std::min(0.f, contentSize_.height - inner_->getContentSize().height);
}

float ScrollView::minInnerX() const {
    return std::min(0.f, contentSize_.width - inner_->getContentSize().width);
}

Vec2 ScrollView::clamped(const Vec2& position) const {
    return Vec2(std::clamp(position.x, minInnerX(), 0.f), std::clamp(position.y, minInnerY(), 0.f));
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The size may be set before init has made the inner node. Passing the inner size again
    // enlarges it where the view has outgrown it.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    Size inner(std::max(size.width, contentSize_.width),
               std::max(size.height, contentSize_.height));
    inner_->setContentSize(inner);
    // Each resize, of the view too, puts the content back to its top left.
    inner_->setPosition(Vec2(0.f, minInnerY()));
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(clamped(position));
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::startAutoScroll(const Vec2& destination, float time, bool attenuated) {
    // Two moves running at once would both set the position.
    stopAutoScroll();
    Vec2 target = clamped(destination);
    if (time <= 0.f) {
        inner_->setPosition(target);
        return;
    }
    ActionInterval* move = MoveTo::create(time, target);
    // The easing wraps the move, so the tag below goes on the outer action, the one that is run.
    if (attenuated) move = EaseOut::create(move, kAttenuation);
    move->setTag(kAutoScrollTag);
    inner_->runAction(move);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollToPercentVertical(100.f, time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    scrollToPercentVertical(0.f, time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float p = std::clamp(percent, 0.f, 100.f);
    // 0 is the top and 100 the bottom: with minInnerY at -700, 25 percent gives y = -525.
    float y = minInnerY() * (1.f - p / 100.f);
    startAutoScroll(Vec2(inner_->getPositionX(), y), time, attenuated);
}

void ScrollView::jumpToBottom() {
    scrollToPercentVertical(100.f, 0.f, false);
}

void ScrollView::jumpToTop() {
    scrollToPercentVertical(0.f, 0.f, false);
}

void ScrollView::jumpToPercentVertical(float percent) {
    scrollToPercentVertical(percent, 0.f, false);
}

float ScrollView::getScrolledPercentVertical() const {
    float minY = minInnerY();
    // Content no higher than the view cannot scroll, and the division below would be by zero.
    // Otherwise this reverses scrollToPercentVertical: -525 of -700 gives 25.
    if (minY >= 0.f) return 0.f;
    return (1.f - inner_->getPositionY() / minY) * 100.f;
}

bool ScrollView::isAutoScrolling() const {
    return inner_->isRunningActionWithTag(kAutoScrollTag);
}

void ScrollView::stopAutoScroll() {
    inner_->stopActionByTag(kAutoScrollTag);
}

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    inner_->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Children are looked for in the inner node first. A request to remove the inner node itself
    // is ignored, because the other methods rely on it being there.
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else if (child != inner_)
        Widget::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
    inner_->removeAllChildren(cleanup);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}

void ScrollView::beginDrag(const Vec2& location) {
    // A touch halts a running scroll, which would otherwise work against the finger.
    stopAutoScroll();
    dragging_ = false;
    dragStart_ = dragLast_ = location;
}

bool ScrollView::dragTo(const Vec2& location) {
    // Once the finger has gone past the threshold the drag stays on, even if it comes back near
    // the start.
    if (!dragging_ && location.distance(dragStart_) > kDragThreshold) dragging_ = true;
    if (dragging_) {
        Vec2 delta = location - dragLast_;
        // VERTICAL drops the sideways part and HORIZONTAL the upright one; NONE drops both, so the
        // content stays put.
        if (direction_ == Direction::VERTICAL || direction_ == Direction::NONE) delta.x = 0.f;
        if (direction_ == Direction::HORIZONTAL || direction_ == Direction::NONE) delta.y = 0.f;
        setInnerContainerPosition(inner_->getPosition() + delta);
    }
    // Updated before the drag begins as well, so the content does not jump by the distance already
    // covered when the threshold is passed.
    dragLast_ = location;
    return dragging_;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    beginDrag(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    dragTo(touch->getLocation());
    Widget::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    dragging_ = false;
    Widget::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    dragging_ = false;
    Widget::onTouchCancelled(touch, event);
}

bool ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isTouchEnabled() || !isEnabled()) return false;
    switch (type) {
        case TouchEventType::BEGAN:
            beginDrag(touch->getLocation());
            break;
        case TouchEventType::MOVED:
            // The sender is asked to yield only once the touch has become a drag, so a slight
            // tremble of the finger leaves the touch with it.
            if (dragTo(touch->getLocation())) sender->yieldTouchToAncestor();
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            dragging_ = false;
            break;
    }
    return true;
}

}  // namespace engine
