// The render view: the frame (window or off-screen surface) in pixels, and the design resolution
// the game lays out in. With the exact-fit policy the design area is stretched over the whole
// frame, x and y scaled separately, so the visible size is always the design size; with show-all
// it keeps its proportions, centred, with bars where the frame has room to spare. Converts
// frame points (pixels, y down) to design points (y up) and feeds touches and keys in.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/Event.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

class RenderView : public Ref {
  public:
    // A view without a window (headless): the frame defaults to 1080 x 1920 pixels.
    static RenderView* create(const std::string& name);
    static RenderView* createWithRect(const std::string& name, const Rect& rect);

    const std::string& getViewName() const { return name_; }
    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Where the design area lands in a frame of that size (pixels, y down from the top left):
    // the whole frame for exact fit, the largest centred rectangle of the design's proportions
    // for show-all. Drawing and touches both go through it.
    static Rect designArea(const Size& frame, const Size& design, ResolutionPolicy policy);
    Rect getDesignArea() const { return designArea(frameSize_, designSize_, policy_); }

    Vec2 frameToDesign(const Vec2& framePoint) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

    // Input in frame pixels (y down), delivered to the director's event dispatcher.
    void handleTouchBegan(int id, float x, float y);
    void handleTouchMoved(int id, float x, float y);
    void handleTouchEnded(int id, float x, float y);
    void handleTouchCancelled(int id, float x, float y);
    void handleKey(KeyCode key, bool pressed);

    // Windowed views override these; headless ones have nothing to show.
    virtual bool isWindowed() const { return false; }
    virtual void pollEvents() {}
    virtual bool windowShouldClose() const { return false; }
    virtual void end() {}

  protected:
    RenderView() = default;
    void updateScale();

    std::string name_;
    Size frameSize_{1080, 1920};
    Size designSize_{1080, 1920};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    float scaleX_ = 1.f, scaleY_ = 1.f;
};

}  // namespace engine
