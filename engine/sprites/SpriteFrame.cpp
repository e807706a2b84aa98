/*
 * Makes autoreleased frames from a given rectangle or from a whole picture; a frame keeps the
 * picture's name, not its texture.
 */
#include "engine/sprites/SpriteFrame.h"

#include "engine/sprites/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureName, const Rect& rect,
                                 const std::string& name) {
    auto* frame = new SpriteFrame();
    frame->textureName_ = textureName;
    frame->rect_ = rect;
    frame->name_ = name;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithPicture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    // The rectangle covers the picture from its top-left corner: 64 x 32 pixels give (0, 0, 64,
    // 32).
    Size size = texture->getContentSize();
    return create(file, Rect(0, 0, size.width, size.height));
}

}  // namespace engine
