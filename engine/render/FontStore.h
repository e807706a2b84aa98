// Fonts and the pictures of texts drawn with them: a TrueType face (a file through the search
// paths or one of the system's DejaVu fonts), a colour and an outline. Texts are drawn at the
// pixel size they appear at and kept while they are drawn; a text not drawn for a few seconds'
// worth of frames is dropped. Owned by one renderer; its pictures must not outlive that
// renderer's SDL renderer.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/base/Types.h"
#include "engine/render/TextureStore.h"

namespace engine {

struct TextStyle {
    std::string face = "DejaVuSans-Bold.ttf";
    Color3B color;  // the glyphs' own colour; the node's colour tints it when drawn
    Color3B outlineColor{40, 22, 12};
};

class Label;

// The face a label's text is drawn in: its bitmap font's face or its font name, else the default.
std::string faceOf(const Label& label);

// What a bitmap-font file (".fnt", JSON, engine/sprites/FORMAT.md) names: a face, a size and an
// outline in design units, and a colour.
struct BitmapFontStyle {
    TextStyle text;
    float size = 32;
    float outline = 0;
};

enum class TextAlign { LEFT, CENTER, RIGHT };

class FontStore {
  public:
    // pictures may be null for a store that only measures.
    explicit FontStore(TextureStore* pictures);
    ~FontStore();
    FontStore(const FontStore&) = delete;
    FontStore& operator=(const FontStore&) = delete;

    // The style a bitmap-font file names, read once; a missing or broken file gives the default
    // face (logged once by the file reader).
    const BitmapFontStyle& bitmapFont(const std::string& fntFile);
    // The TrueType file of a face name: through the search paths, then among the system's DejaVu
    // fonts; the DejaVu default when neither has it (logged once per name).
    std::string facePath(const std::string& face);

    // The text in the style at pixelSize (outline scaled alike), wrapped at wrapPixels when > 0.
    // Null for an empty text or a face that cannot be opened.
    const TextureStore::Picture* text(const TextStyle& style, const std::string& text,
                                      int pixelSize, int outlinePixels, int wrapPixels,
                                      TextAlign align);

    // The size in pixels that text() would draw, without keeping a picture; 0 x 0 for an empty
    // text or a face that cannot be opened. Needs no SDL renderer.
    Size measure(const std::string& face, const std::string& text, int pixelSize, int outlinePixels,
                 int wrapPixels);

    // Counts a frame and drops the texts that were not drawn for a while.
    void endFrame();
    size_t textCount() const { return texts_.size(); }

  private:
    TTF_Font* font(const std::string& path, int pixelSize, int outlinePixels);

    struct CachedText {
        std::unique_ptr<TextureStore::Picture> picture;
        unsigned long lastFrame = 0;
    };
    TextureStore* pictures_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> facePaths_;
    std::map<std::string, BitmapFontStyle> bitmapFonts_;
    std::map<std::string, CachedText> texts_;
    std::set<std::string> badFaces_;
    unsigned long frame_ = 0;
};

}  // namespace engine
