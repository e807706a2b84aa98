/*
 * Holds the text and font settings of a label and keeps its content size in line with them. The
 * font setters, setString and the size setters store their values and then call updateContentSize,
 * which uses the fixed box where one is set and estimateText elsewhere. Bitmap font settings come
 * from a cache shared by the labels, and are copied into each label. measureText and shrinkToFit
 * use the installed measuring function, or the estimate when there is none.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/JsonFile.h"

namespace engine {

namespace {
// Average glyph width and line height as fractions of the font size.
constexpr float kGlyphWidth = 0.6f;
// At font size 20 a character counts as 12 wide and a line as 24 high.
constexpr float kLineHeight = 1.2f;

struct BMFontConfig {
    std::string face;
    float size = 32.f;
    Color3B color;
    float outline = 0.f;
};

// Built on first use, so it does not depend on the order in which statics are initialised. Adding
// to a std::map leaves its other entries in place, so pointers handed out by loadBMFont survive
// later loads.
std::map<std::string, BMFontConfig>& fontCache() {
    static std::map<std::string, BMFontConfig> cache;
    return cache;
}

// The pointer leads into the cache and is valid until purgeCachedFonts, so callers copy what they
// need at once. A file that fails to load is not remembered and is tried again on the next call.
const BMFontConfig* loadBMFont(const std::string& fntFile) {
    auto& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return &it->second;
    rapidjson::Document doc;
    if (!JsonFile::load(fntFile, doc, "Label: bitmap font")) return nullptr;
    BMFontConfig config;
    config.face = JsonFile::getString(doc, "face", "", fntFile);
    config.size = JsonFile::getFloat(doc, "size", config.size, fntFile);
    if (config.size <= 0.f) {
        log("Label: bitmap font %s has no positive size; 32 is used", fntFile.c_str());
        config.size = 32.f;
    }
    JsonFile::getColor(doc, "color", config.color, nullptr, fntFile);
    config.outline = std::max(0.f, JsonFile::getFloat(doc, "outline", 0.f, fntFile));
    return &cache.emplace(fntFile, config).first->second;
}

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Counting the other
// bytes counts code points: "é" is C3 A9 and counts once.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

// Existing labels keep their font, since they hold copies; the next setBMFontFilePath reads the
// file again.
void Label::purgeCachedFonts() {
    fontCache().clear();
}

Label::Label() {
    anchor_ = Vec2(0.5f, 0.5f);
}

Label* Label::create() {
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment alignment, float maxLineWidth) {
    auto* label = new Label();
    if (!label->setBMFontFilePath(fntFile)) {
        label->release();
        return nullptr;
    }
    // Set directly and before setString, so the content size is worked out with the wrap width
    // already in place.
    label->hAlignment_ = alignment;
    label->maxLineWidth_ = std::max(0.f, maxLineWidth);
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    Label* label = create();
    label->setTTFFont(fontFile, fontSize);
    label->setAlignment(hAlignment, vAlignment);
    // Stored before setString so that the size computed there respects the box. A side of zero or
    // less counts as unset.
    label->dimensions_ = dimensions;
    label->setString(text);
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = create();
    label->setSystemFont(font, fontSize);
    label->setAlignment(hAlignment, vAlignment);
    label->dimensions_ = dimensions;
    label->setString(text);
    return label;
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    const BMFontConfig* config = loadBMFont(fntFile);
    if (!config) return false;
    fontKind_ = FontKind::BMFONT;
    fontName_ = fntFile;
    fontSize_ = config->size;
    fontFace_ = config->face;
    glyphColor_ = config->color;
    outline_ = config->outline;
    updateContentSize();
    return true;
}

void Label::setTTFFont(const std::string& fontFile, float fontSize) {
    if (!FileUtils::getInstance()->isFileExist(fontFile))
        log("Label: font file not found: %s", fontFile.c_str());
    fontKind_ = FontKind::TTF;
    fontName_ = fontFile;
    fontSize_ = fontSize > 0.f ? fontSize : 32.f;
    fontFace_ = fontFile;
    // Clears the colour and outline that an earlier bitmap font may have left.
    glyphColor_ = Color3B::white();
    outline_ = 0.f;
    updateContentSize();
}

void Label::setSystemFont(const std::string& font, float fontSize) {
    fontKind_ = FontKind::SYSTEM;
    fontName_ = font;
    fontSize_ = fontSize > 0.f ? fontSize : 32.f;
    fontFace_ = font;
    glyphColor_ = Color3B::white();
    outline_ = 0.f;
    updateContentSize();
}

void Label::setString(const std::string& text) {
    text_ = text;
    updateContentSize();
}

size_t Label::getStringLength() const {
    return static_cast<size_t>(
        std::count_if(text_.begin(), text_.end(), [](char c) { return !isContinuationByte(c); }));
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    updateContentSize();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.f, width);
    updateContentSize();
}

// A positive side of the box is taken as it is and the estimate fills in the other. With
// dimensions 200 x 0, font size 20 and 25 characters on one line, the text is 300 wide, wraps to 2
// lines and gives 200 x 48.
void Label::updateContentSize() {
    if (dimensions_.width > 0.f && dimensions_.height > 0.f) {
        setContentSize(dimensions_);
        return;
    }
    float wrapWidth = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
    Size estimate = estimateText(fontSize_, wrapWidth);
    float height = dimensions_.height > 0.f ? dimensions_.height : estimate.height;
    float width = dimensions_.width > 0.f ? dimensions_.width : estimate.width;
    setContentSize(Size(width, height));
}

// Goes through the text line by line; a trailing line break adds an empty line, so "a\n" counts as
// two.
Size Label::estimateText(float fontSize, float wrapWidth) const {
    const float glyph = kGlyphWidth * fontSize;
    size_t lines = 0;
    float widest = 0.f;
    size_t start = 0;
    while (true) {
        size_t end = text_.find('\n', start);
        std::string line = text_.substr(start, end == std::string::npos ? end : end - start);
        float width =
            glyph * static_cast<float>(std::count_if(
                        line.begin(), line.end(), [](char c) { return !isContinuationByte(c); }));
        if (wrapWidth > 0.f && width > wrapWidth) {
            // Divides by width alone and ignores word boundaries, so text broken between words may
            // need more lines than this.
            lines += static_cast<size_t>(std::ceil(width / wrapWidth));
            width = wrapWidth;
        } else {
            ++lines;
        }
        widest = std::max(widest, width);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (text_.empty()) lines = 1;
    return Size(widest, kLineHeight * fontSize * static_cast<float>(lines));
}

namespace {
Label::TextMeasure& textMeasure() {
    static Label::TextMeasure measure;
    return measure;
}
}  // namespace

// Replaces the function for all labels; passing an empty one brings the estimate back.
void Label::setTextMeasure(TextMeasure measure) {
    textMeasure() = std::move(measure);
}

Size Label::measureText(float fontSize, float wrapWidth) const {
    // Calling an empty std::function throws, hence the test.
    if (textMeasure()) return textMeasure()(*this, fontSize, wrapWidth);
    return estimateText(fontSize, wrapWidth);
}

// Lowers the size by 1 until the wrapped height fits. With the estimate, a 100 x 50 box and 10
// characters at size 22, the limits are 95 and 48.5: sizes 22 and 21 need two lines of 52.8 and
// 50.4 in total, and 20 needs 48 and is kept. Without a full box or without text there is nothing
// to fit.
bool Label::shrinkToFit(float minFontSize) {
    if (dimensions_.width <= 0.f || dimensions_.height <= 0.f || text_.empty()) return true;
    constexpr float kWidthMargin = 0.95f;
    constexpr float kHeightMargin = 0.97f;
    constexpr float kStep = 1.f;
    float size = fontSize_;
    bool fits = false;
    while (true) {
        fits = measureText(size, dimensions_.width * kWidthMargin).height <=
               dimensions_.height * kHeightMargin;
        // Stops before a step that would pass the minimum: from 10.5 with a minimum of 10 the size
        // stays 10.5.
        if (fits || size - kStep < minFontSize) break;
        size -= kStep;
    }
    // Kept even when the text does not fit. The content size needs no update because both sides of
    // the box are set. A later call starts from this lowered size, so the font does not grow back
    // for a shorter text.
    fontSize_ = size;
    return fits;
}

}  // namespace engine
