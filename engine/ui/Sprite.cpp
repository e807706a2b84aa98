/*
 * Builds sprites and swaps the picture they show. Each way in, by file, frame name or frame, ends
 * in setSpriteFrame(SpriteFrame*), where the held frame and the content size change together. A
 * look-up that fails returns before that point, so the sprite keeps what it showed.
 */
#include "engine/ui/Sprite.h"

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

namespace {
// Runs init on a new sprite and hands it over autoreleased; when init fails the sprite is released
// here, so callers get either a complete sprite or null.
template <typename Init>
Sprite* made(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// getTextureName returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoPicture;
}  // namespace

Sprite* Sprite::create() {
    return made(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return made(new Sprite(), [&](Sprite* s) { return s->init() && s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return made(new Sprite(),
                [&](Sprite* s) { return s->init() && s->initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return made(new Sprite(),
                [&](Sprite* s) { return s->init() && s->initWithSpriteFrame(frame); });
}

Sprite::~Sprite() {
    // An Animate that puts the earlier frame back must see a whole sprite.
    stopAllActions();
}

bool Sprite::init() {
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return setTexture(file);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    return setSpriteFrame(frameName);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // Checked here because setSpriteFrame ignores null silently, and this init would then report
    // success.
    if (!frame) {
        log("Sprite: no sprite frame given");
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::createWithPicture(file);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    // The size comes from the frame's original size, not from the rectangle getTextureRect
    // reports.
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: unknown sprite frame %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

const std::string& Sprite::getTextureName() const {
    return frame_ ? frame_->getTextureName() : kNoPicture;
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect();
}

}  // namespace engine
