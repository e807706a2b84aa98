/*
 * Scales a design resolution onto a pixel frame and turns touch points from one space into the
 * other. setFrameSize and setDesignResolutionSize both end in updateScale, which caches the two
 * scale factors that the visible-area getters and the point conversions read. A touch passes
 * through frameToDesign and goes on to the director's dispatcher in design units; keys are
 * forwarded unchanged. designArea works out the same scales from its arguments instead of the
 * cached ones, so its policy switch has to stay in step with updateScale.
 */
#include "engine/core/RenderView.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

RenderView* RenderView::create(const std::string& name) {
    auto* view = new RenderView();
    view->name_ = name;
    view->autorelease();
    return view;
}

RenderView* RenderView::createWithRect(const std::string& name, const Rect& rect) {
    RenderView* view = create(name);
    view->setFrameSize(rect.size.width, rect.size.height);
    return view;
}

void RenderView::setFrameSize(float width, float height) {
    frameSize_ = {width, height};
    updateScale();
}

void RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A rejected size leaves the old size and policy both in place, and keeps zero out of the
    // divisions in updateScale.
    if (width <= 0 || height <= 0) return;
    designSize_ = {width, height};
    policy_ = policy;
    updateScale();
}

// Example: a 1080 x 1920 frame and a 720 x 1080 design give 1.5 and about 1.778. SHOW_ALL takes
// 1.5 for both axes, so everything fits; NO_BORDER takes 1.778, so the frame is filled and the
// design's width overflows it.
void RenderView::updateScale() {
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            break;
    }
}

Rect RenderView::designArea(const Size& frame, const Size& design, ResolutionPolicy policy) {
    if (design.width <= 0 || design.height <= 0) return Rect(0, 0, frame.width, frame.height);
    float sx = frame.width / design.width, sy = frame.height / design.height;
    switch (policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            break;
    }
    // SHOW_ALL with a 1080 x 1920 frame and a 720 x 1080 design scales by 1.5: the area is 1080 x
    // 1620 at (0, 150). An area larger than the frame gets a negative origin.
    const float w = design.width * sx, h = design.height * sy;
    return Rect((frame.width - w) / 2, (frame.height - h) / 2, w, h);
}

Size RenderView::getVisibleSize() const {
    // Dividing the frame by the scale gives the part of the design left on screen: 1080 / 1.778 is
    // about 607.5 of 720 units. The origin then starts at 56.25, half of what is cut off.
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return {std::min(designSize_.width, frameSize_.width / scaleX_),
                std::min(designSize_.height, frameSize_.height / scaleY_)};
    return designSize_;
}

Vec2 RenderView::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

Vec2 RenderView::frameToDesign(const Vec2& p) const {
    // The design area is centred in the frame for the policies that keep proportions.
    float offsetX = (frameSize_.width - designSize_.width * scaleX_) / 2;
    float offsetY = (frameSize_.height - designSize_.height * scaleY_) / 2;
    // The offset comes off in pixels before the division, and y is flipped last. Points in the
    // bars are not clamped, so they land outside the design area. designToFrame undoes these steps
    // in reverse and must change with them.
    return {(p.x - offsetX) / scaleX_, designSize_.height - (p.y - offsetY) / scaleY_};
}

Vec2 RenderView::designToFrame(const Vec2& p) const {
    float offsetX = (frameSize_.width - designSize_.width * scaleX_) / 2;
    float offsetY = (frameSize_.height - designSize_.height * scaleY_) / 2;
    return {p.x * scaleX_ + offsetX, (designSize_.height - p.y) * scaleY_ + offsetY};
}

void RenderView::handleTouchBegan(int id, float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(id, frameToDesign({x, y}));
}

void RenderView::handleTouchMoved(int id, float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(id, frameToDesign({x, y}));
}

void RenderView::handleTouchEnded(int id, float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(id, frameToDesign({x, y}));
}

void RenderView::handleTouchCancelled(int id, float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(id,
                                                                          frameToDesign({x, y}));
}

void RenderView::handleKey(KeyCode key, bool pressed) {
    Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
}

}  // namespace engine
