// A node that shows a line or lines of text in a bitmap font (a ".fnt" file, FORMAT.md in
// engine/sprites), a TrueType file or a system font. The renderer draws it from the font name,
// size, colours and alignment kept here; headless, the content size is estimated from the text
// (longest line in characters x 0.6 x font size, lines x 1.2 x font size) unless dimensions are
// set. Anchor at the centre. Bitmap fonts are read once per file name and kept.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
  public:
    enum class FontKind { SYSTEM, TTF, BMFONT };

    static Label* create();
    // Null (with a log line naming the file) when the .fnt file cannot be loaded.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT,
                                   float maxLineWidth = 0.f);
    // A font file that cannot be found is logged and kept by name (the renderer falls back).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    // False (font unchanged) when the .fnt file cannot be loaded.
    bool setBMFontFilePath(const std::string& fntFile);
    void setTTFFont(const std::string& fontFile, float fontSize);
    void setSystemFont(const std::string& font, float fontSize);
    void setSystemFontName(const std::string& font) { setSystemFont(font, fontSize_); }
    void setSystemFontSize(float size) { setSystemFont(fontName_, size); }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters (UTF-8 code points), line breaks included.
    size_t getStringLength() const;

    // The text's own colour; the node colour (setColor) tints it.
    void setTextColor(const Color3B& color) { textColor_ = color; }
    const Color3B& getTextColor() const { return textColor_; }
    void setAlignment(TextHAlignment h) { hAlignment_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        hAlignment_ = h;
        vAlignment_ = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { hAlignment_ = h; }
    void setVerticalAlignment(TextVAlignment v) { vAlignment_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // A fixed text box (0 x 0: sized by the text).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // Lines wrap at this width when drawn (0: no wrapping); the estimate wraps too.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }

    FontKind getFontKind() const { return fontKind_; }
    // The .fnt file, the TrueType file or the system font name.
    const std::string& getFontName() const { return fontName_; }
    // Design units; for a bitmap font, the .fnt file's size.
    float getFontSize() const { return fontSize_; }
    // Bitmap fonts: the TrueType face, the glyphs' own colour and the outline width.
    const std::string& getFontFace() const { return fontFace_; }
    const Color3B& getGlyphColor() const { return glyphColor_; }
    float getOutline() const { return outline_; }

    // Forgets the bitmap fonts read so far (tests).
    static void purgeCachedFonts();

    // How the drawing layer measures a label's text: its size in design units at fontSize, in
    // the label's face and outline, with lines wrapped at wrapWidth (0: no wrapping).
    using TextMeasure = std::function<Size(const Label& label, float fontSize, float wrapWidth)>;
    // Installed by the drawing layer when it starts; without one the estimate above stands in.
    static void setTextMeasure(TextMeasure measure);
    Size measureText(float fontSize, float wrapWidth) const;
    // For a fixed box: lowers the font size, not below minFontSize, until the wrapped text fits
    // the box's height. The text is measured in a box a little narrower and lower, so that the
    // rounding of drawing at another scale cannot push it out. Returns whether the text fits.
    bool shrinkToFit(float minFontSize);

  protected:
    Label();
    void updateContentSize();
    Size estimateText(float fontSize, float wrapWidth) const;

  private:
    std::string text_;
    FontKind fontKind_ = FontKind::SYSTEM;
    std::string fontName_;
    float fontSize_ = 32.f;
    std::string fontFace_;
    Color3B glyphColor_;
    float outline_ = 0.f;
    Color3B textColor_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Size dimensions_;
    float maxLineWidth_ = 0.f;
};

}  // namespace engine
