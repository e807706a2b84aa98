/*
 * Fills three frame slots from picture files or the sprite frame cache, and picks the one to show
 * from the enabled, bright and highlighted flags each time it is asked. Every load goes through
 * loadFrame; the normal picture also sets the content size.
 */
#include "engine/ui/Button.h"

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

namespace {
// Returned by reference when there is no frame, so it has to outlive the call.
const std::string kNoPicture;
}  // namespace

Button::Button() {
    anchor_ = Vec2(0.5f, 0.5f);
}

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    setTouchEnabled(true);
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    bool ok = loadTextureNormal(normal, type);
    // The load stands before && ok so that it runs even when an earlier one failed; the other way
    // round, a missing normal picture would skip the remaining ones.
    ok = loadTexturePressed(pressed, type) && ok;
    return loadTextureDisabled(disabled, type) && ok;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    if (!loadFrame(name, type, normal_)) return false;
    // An empty name succeeds with an empty slot; the content size then stays as it was.
    if (normal_) setContentSize(normal_->getOriginalSize());
    return true;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return loadFrame(name, type, pressed_);
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return loadFrame(name, type, disabled_);
}

bool Button::loadFrame(const std::string& name, TextureResType type, RefPtr<SpriteFrame>& slot) {
    if (name.empty()) {
        slot = nullptr;
        return true;
    }
    SpriteFrame* frame = type == TextureResType::PLIST
                             ? SpriteFrameCache::getInstance()->getSpriteFrameByName(name)
                             : SpriteFrame::createWithPicture(name);
    if (!frame) {
        log("Button: cannot load picture %s", name.c_str());
        // The slot is not touched, so a failed reload keeps the earlier frame.
        return false;
    }
    slot = frame;
    return true;
}

SpriteFrame* Button::getCurrentFrame() const {
    // Disabled wins over pressed. Without a disabled picture such a button shows the normal one
    // even while highlighted, because the next test also asks for enabled and bright.
    if ((!isEnabled() || !isBright()) && disabled_) return disabled_.get();
    if (isEnabled() && isBright() && isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

const std::string& Button::getCurrentTextureName() const {
    SpriteFrame* frame = getCurrentFrame();
    return frame ? frame->getTextureName() : kNoPicture;
}

}  // namespace engine
