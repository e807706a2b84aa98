// A node that shows a picture or a sprite frame (a piece of a sheet). Its content size is the
// shown picture's or frame's size in design units; the anchor point is the centre. Holds a
// reference to the frame it shows. A sprite whose picture cannot be loaded is never made:
// create(file) returns null and initWithFile returns false without changing anything.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
  public:
    // An empty sprite: no picture, content size 0.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    // Null (with a log line) when the sprite-frame cache does not know the name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole picture and takes its size; false (nothing changed) when it cannot be loaded.
    bool setTexture(const std::string& file);
    // Shows the frame and takes its size; null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache; false (nothing changed) when the name is unknown.
    bool setSpriteFrame(const std::string& frameName);
    // The frame shown now (for a whole picture, a frame covering it); null for an empty sprite.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_.get(); }

    // The picture file shown now; empty for an empty sprite.
    const std::string& getTextureName() const;
    // The part of the picture shown, in its pixels (top-left origin).
    Rect getTextureRect() const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

  protected:
    // The anchor is the centre from the start, whichever init runs.
    Sprite() { anchor_ = Vec2(0.5f, 0.5f); }
    ~Sprite() override;

  private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
