/*
 * Resolves a name to one frame, from a picture file or the sprite frame cache, and takes the
 * widget's size from the frame's original size.
 */
#include "engine/ui/ImageView.h"

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

namespace {
// Gives getTextureName something lasting to refer to while no frame is set.
const std::string kNoPicture;
}  // namespace

ImageView::ImageView() {
    anchor_ = Vec2(0.5f, 0.5f);
}

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& image, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(image, type);
    return view;
}

bool ImageView::loadTexture(const std::string& image, TextureResType type) {
    SpriteFrame* frame = type == TextureResType::PLIST
                             ? SpriteFrameCache::getInstance()->getSpriteFrameByName(image)
                             : SpriteFrame::createWithPicture(image);
    if (!frame) {
        log("ImageView: cannot load picture %s", image.c_str());
        // Leaving before either assignment keeps frame_ and the content size in step: both stay
        // old or both become new.
        return false;
    }
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
    return true;
}

const std::string& ImageView::getTextureName() const {
    return frame_ ? frame_->getTextureName() : kNoPicture;
}

}  // namespace engine
