// A push button: a widget showing one of three pictures (normal, pressed while a touch is held
// inside, disabled when not enabled or not bright) and an optional title. It takes touches by
// default and its content size is the normal picture's. A picture that cannot be loaded leaves
// that state without a picture (logged); the button itself is still made.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Widget {
  public:
    static Button* create();
    // Empty names leave a state without its own picture (it shows the normal one).
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Each returns whether its picture could be loaded.
    bool loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // The frame of each state (null when that state has no picture).
    SpriteFrame* getNormalFrame() const { return normal_.get(); }
    SpriteFrame* getPressedFrame() const { return pressed_.get(); }
    SpriteFrame* getDisabledFrame() const { return disabled_.get(); }
    // What the button shows now, falling back to the normal picture.
    SpriteFrame* getCurrentFrame() const;
    // The picture file shown now; empty when there is none.
    const std::string& getCurrentTextureName() const;

    void setTitleText(const std::string& text) { titleText_ = text; }
    const std::string& getTitleText() const { return titleText_; }
    void setTitleFontName(const std::string& font) { titleFontName_ = font; }
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }

  protected:
    Button();

  private:
    bool loadFrame(const std::string& name, TextureResType type, RefPtr<SpriteFrame>& slot);

    RefPtr<SpriteFrame> normal_;
    RefPtr<SpriteFrame> pressed_;
    RefPtr<SpriteFrame> disabled_;
    std::string titleText_;
    std::string titleFontName_;
    float titleFontSize_ = 32.f;
    Color3B titleColor_;
};

}  // namespace engine
