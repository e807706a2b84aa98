/*
 * Turns text into pictures with SDL_ttf and caches each stage: face name to file path, path with
 * size and outline to open font, and complete text request to picture. text() runs through all
 * three, while measure() uses the first two and keeps no picture. A frame counter, advanced by
 * endFrame, ages the pictures; paths and fonts stay for the life of the store. Failed look-ups are
 * remembered too, so a bad font is not searched for or opened again every frame.
 */
#include "engine/render/FontStore.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/JsonFile.h"
#include "engine/ui/Label.h"

namespace engine {

// Bitmap font labels and other labels keep their face in different fields. An empty one falls back
// to the face of a default TextStyle.
std::string faceOf(const Label& label) {
    const std::string& face =
        label.getFontKind() == Label::FontKind::BMFONT ? label.getFontFace() : label.getFontName();
    return face.empty() ? TextStyle().face : face;
}

namespace {
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kDefaultFace = "DejaVuSans-Bold.ttf";
// About five seconds at 60 frames a second.
constexpr unsigned long kTextLifetimeFrames = 300;

bool fileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// A name without a slash is returned whole.
std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FontStore::FontStore(TextureStore* pictures) : pictures_(pictures) {}

// Fonts must be closed before TTF_Quit, so the store has to be destroyed before SDL_ttf shuts
// down. Null entries stand for fonts that failed to open.
FontStore::~FontStore() {
    texts_.clear();
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
}

const BitmapFontStyle& FontStore::bitmapFont(const std::string& fntFile) {
    auto found = bitmapFonts_.find(fntFile);
    if (found != bitmapFonts_.end()) return found->second;
    // The entry is made before loading, so a file that fails to load leaves the default style
    // cached and is not read again.
    BitmapFontStyle& style = bitmapFonts_[fntFile];
    rapidjson::Document doc;
    if (!JsonFile::load(fntFile, doc, "render")) return style;
    style.text.face = JsonFile::getString(doc, "face", style.text.face, fntFile);
    style.size = JsonFile::getFloat(doc, "size", style.size, fntFile);
    if (style.size <= 0) style.size = 32;
    JsonFile::getColor(doc, "color", style.text.color, nullptr, fntFile);
    style.outline = std::max(0.f, JsonFile::getFloat(doc, "outline", 0.f, fntFile));
    return style;
}

// Tries the search paths, then the system font folder by base name, then the default face. If
// "fonts/DejaVuSans.ttf" is not among the assets, the second try is
// "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf". The answer is cached, so search paths added
// later do not affect a face already resolved, and a missing face is logged once.
std::string FontStore::facePath(const std::string& face) {
    auto found = facePaths_.find(face);
    if (found != facePaths_.end()) return found->second;
    std::string path = face.empty() ? "" : FileUtils::getInstance()->fullPathForFilename(face);
    if (path.empty() && !face.empty() && fileExists(kSystemFonts + baseName(face)))
        path = kSystemFonts + baseName(face);
    if (path.empty()) {
        log("render: font %s not found; %s used", face.c_str(), kDefaultFace);
        path = std::string(kSystemFonts) + kDefaultFace;
    }
    return facePaths_[face] = path;
}

// The outline is a setting of the open font, so each outline width gets its own TTF_Font and the
// plain glyphs keep theirs. The store owns the result; callers must not close it.
TTF_Font* FontStore::font(const std::string& path, int pixelSize, int outlinePixels) {
    auto key = std::make_tuple(path, pixelSize, outlinePixels);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        // Other sizes of the same bad file fail as well, but only the first failure is logged.
        if (badFaces_.insert(path).second)
            log("render: font %s could not be opened: %s", path.c_str(), TTF_GetError());
    } else if (outlinePixels > 0) {
        TTF_SetFontOutline(font, outlinePixels);
    }
    // A null is stored as well, so the failed open is not repeated.
    return fonts_[key] = font;
}

namespace {
// The text with a line break wherever a line would grow wider than wrapPixels, between words
// (a word wider than the line stands alone on its line). 0: the text as it is.
std::string breakLines(TTF_Font* font, const std::string& text, int wrapPixels) {
    if (wrapPixels <= 0) return text;
    // A line that cannot be measured counts as width 0 and so is never broken.
    auto width = [font](const std::string& line) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 ? w : 0;
    };
    std::string out;
    size_t start = 0;
    // Each pass handles one paragraph, so line breaks already in the text survive. Words are added
    // greedily: with a limit of 100, words 40 wide and spaces 10 wide, "aa bb" takes 90 and fits,
    // "aa bb cc" would take 140, and the result is "aa bb" and "cc" on two lines.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        size_t word = start;
        while (word < end) {
            size_t space = text.find(' ', word);
            if (space == std::string::npos || space > end) space = end;
            std::string next = text.substr(word, space - word);
            std::string longer = line.empty() ? next : line + ' ' + next;
            // The test for an empty line lets an overlong word start a line without leaving a
            // blank one before it.
            if (!line.empty() && width(longer) > wrapPixels) {
                out += line + '\n';
                line = next;
            } else {
                line = longer;
            }
            word = space + 1;
        }
        out += line;
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}
}  // namespace

// Returns the cached picture or renders a new one; null for empty text, a size of zero or less, or
// a failure to open the font or render. The store owns the picture and may drop it once it goes
// unrequested for long enough, so callers should ask again each frame instead of keeping the
// pointer.
const TextureStore::Picture* FontStore::text(const TextStyle& style, const std::string& text,
                                             int pixelSize, int outlinePixels, int wrapPixels,
                                             TextAlign align) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    // The separators keep neighbouring numbers apart: size 12 with outline 3 and size 1 with
    // outline 23 would otherwise both read "123".
    std::string key =
        style.face + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(outlinePixels) +
        '\x1f' + std::to_string(wrapPixels) + '\x1f' + std::to_string(int(align)) + '\x1f' +
        std::to_string(style.color.r << 16 | style.color.g << 8 | style.color.b) + '\x1f' + text;
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        // Each request renews the picture's lifetime.
        found->second.lastFrame = frame_;
        return found->second.picture.get();
    }

    std::string path = facePath(style.face);
    TTF_Font* glyphs = font(path, pixelSize, 0);
    if (!glyphs) return nullptr;
    int wrapAlign = align == TextAlign::LEFT    ? TTF_WRAPPED_ALIGN_LEFT
                    : align == TextAlign::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER;
    // The line breaks are the glyphs' own: an outlined face is wider and would break elsewhere.
    const std::string lines = breakLines(glyphs, text, wrapPixels);
    auto render = [&](TTF_Font* font, Color3B c) {
        // Alignment is stored in the font, which other texts share, so it is set before every
        // rendering.
        TTF_SetFontWrappedAlign(font, wrapAlign);
        SDL_Color color{c.r, c.g, c.b, 255};
        // A wrap length of 0 makes SDL_ttf break only at newlines, so glyphs and outline get
        // exactly the lines computed above.
        return TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), color, 0);
    };
    SDL_Surface* surface = render(glyphs, style.color);
    if (surface && outlinePixels > 0) {
        // If the outlined font or its rendering fails, the plain glyphs are used alone.
        if (TTF_Font* outlined = font(path, pixelSize, outlinePixels)) {
            // The outline is drawn first and the glyphs over it, offset by the outline's width.
            if (SDL_Surface* outline = render(outlined, style.outlineColor)) {
                // With an outline of 2, glyphs of 100 by 30 sit at (2, 2) in an outline picture of
                // 104 by 34.
                SDL_Rect at{outlinePixels, outlinePixels, surface->w, surface->h};
                // Blending lets the outline show through the transparent pixels around the glyphs;
                // a plain copy would erase it.
                SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(surface, nullptr, outline, &at);
                // The outline surface now carries the glyphs and takes over the variable, leaving
                // one surface to free at the end.
                SDL_FreeSurface(surface);
                surface = outline;
            }
        }
    }
    if (!surface) return nullptr;
    CachedText& cached = texts_[key];
    cached.picture = pictures_->fromSurface(surface, false);
    cached.lastFrame = frame_;
    SDL_FreeSurface(surface);
    return cached.picture.get();
}

// Renders the text just to read the surface's size and caches nothing, so each call costs a full
// rendering. The line breaking is the same as in text(), and the colour does not matter.
Size FontStore::measure(const std::string& face, const std::string& text, int pixelSize,
                        int outlinePixels, int wrapPixels) {
    if (text.empty() || pixelSize <= 0) return Size();
    TTF_Font* glyphs = font(facePath(face), pixelSize, 0);
    if (!glyphs) return Size();
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        glyphs, breakLines(glyphs, text, wrapPixels).c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return Size();
    // An outline widens the picture by its width on every side.
    Size size(float(surface->w + 2 * outlinePixels), float(surface->h + 2 * outlinePixels));
    SDL_FreeSurface(surface);
    return size;
}

// Call once per frame. A picture last requested in frame 10 survives while the counter is at most
// 310 and is dropped when it reaches 311.
void FontStore::endFrame() {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastFrame > kTextLifetimeFrames)
            it = texts_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
