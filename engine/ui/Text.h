// The text label of scene files and screens: a Label whose font is a TrueType file when one of
// that name can be found, a system font otherwise. Being a Label, every text node of a scene file
// answers to the same Label calls (setString, setTextColor) whatever its kind.
#pragma once

#include <string>

#include "engine/ui/Label.h"

namespace engine {

class Text : public Label {
  public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setFontName(const std::string& fontName);
    void setFontSize(float size) { setFontName(getFontName(), size); }
    void setTextHorizontalAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setTextVerticalAlignment(TextVAlignment v) { setVerticalAlignment(v); }
    void setTextAreaSize(const Size& size) { setDimensions(size.width, size.height); }

  protected:
    Text() = default;

  private:
    void setFontName(const std::string& fontName, float size);
};

}  // namespace engine
