// A widget that shows one picture or sprite frame, sized to it, anchored at its centre. It takes
// no touches unless touch is enabled (then it swallows touches on it, like a modal backdrop). A
// picture that cannot be loaded leaves the view empty (logged); the view itself is still made.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace engine {

class ImageView : public Widget {
  public:
    static ImageView* create();
    static ImageView* create(const std::string& image, TextureResType type = TextureResType::LOCAL);

    // False (nothing changed) when the picture or frame cannot be found.
    bool loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // The picture file shown; empty when there is none.
    const std::string& getTextureName() const;

  protected:
    ImageView();

  private:
    RefPtr<SpriteFrame> frame_;
};

}  // namespace engine
