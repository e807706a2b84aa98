/*
 * Makes autoreleased labels and chooses their kind of font: every font change here ends in the
 * two-argument setFontName.
 */
#include "engine/ui/Text.h"

#include "engine/platform/FileUtils.h"

namespace engine {

Text* Text::create() {
    auto* text = new Text();
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* label = create();
    label->setFontName(fontName, fontSize);
    label->setString(text);
    return label;
}

void Text::setFontName(const std::string& fontName) {
    setFontName(fontName, getFontSize());
}

// An empty name skips the file look-up and, like a name without a file, goes to the system font.
void Text::setFontName(const std::string& fontName, float size) {
    if (!fontName.empty() && FileUtils::getInstance()->isFileExist(fontName))
        setTTFFont(fontName, size);
    else
        setSystemFont(fontName, size);
}

}  // namespace engine
