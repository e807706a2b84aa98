// A piece of a picture: the picture's file name and the rectangle taken from it (pixels, top-left
// origin as in the sheet). Frames are immutable once made; sprites and animations share them by
// reference.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // Autoreleased. `name` is the cache name, empty for a frame made from a whole picture.
    static SpriteFrame* create(const std::string& textureName, const Rect& rect,
                               const std::string& name = "");
    // The whole picture as one frame; null (with a log line) when it cannot be loaded.
    static SpriteFrame* createWithPicture(const std::string& file);

    const std::string& getTextureName() const { return textureName_; }
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return rect_.size; }
    const std::string& getName() const { return name_; }

  private:
    SpriteFrame() = default;
    std::string textureName_;
    Rect rect_;
    std::string name_;
};

}  // namespace engine
