// The pictures the renderer has loaded, by picture name, as textures of one SDL renderer, each
// with smaller copies for drawing far below its own size (the software renderer samples without
// filtering, so a picture shrunk by a half or more reads its pre-shrunk copy), and copies scaled to
// the sizes it keeps being drawn at, so that a frame copies them instead of stretching them again.
// A level's texture is made the first time the picture is drawn at that level, and a picture of
// a file keeps its full-size pixels only once it is drawn at full size (they are decoded again
// then): a picture only ever drawn at half its size (a 1080 x 1920 design in a 540 x 960 window)
// is kept at half size alone. A picture of a file not drawn for kUnusedFrames frames (the splash's
// logo once the splash has gone) is let go, and decoded again if it is drawn again; one asked for
// ahead of its screen (get with fullSize) is kept until it has been drawn.
// Owned by the renderer that made it; its textures die with it and must not outlive that SDL
// renderer.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class TextureStore {
  public:
    // One loaded picture. surfaces[0] is full size, surfaces[i] 1/2^i of it (null past the last);
    // levels[i], the texture of surfaces[i], is made when first drawn.
    struct Picture {
        static constexpr int kLevels = 4;
        // At most this many sizes of one picture are kept scaled.
        static constexpr size_t kScaledCopies = 4;
        mutable SDL_Texture* levels[kLevels] = {};
        SDL_Renderer* renderer = nullptr;  // the one its textures are made for
        // The pixels of each level, for scaled copies; a file's full size may be let go.
        mutable SDL_Surface* surfaces[kLevels] = {};
        std::string file;       // the file it was decoded from, to decode its full size again
        unsigned lastUsed = 0;  // the store's frame of its last get()
        bool waiting = false;   // asked for ahead of its screen and not drawn since
        int width = 0, height = 0;
        bool opaque = false;  // every pixel fully opaque: drawn without blending
        ~Picture();
        // The copy to draw when the picture appears at `scale` of its own size, and the factor
        // that turns full-size texel coordinates into that copy's; made now when it is the first
        // draw at that level. Null when the texture cannot be made.
        SDL_Texture* levelFor(float scale, float* texelFactor) const;
        // The texture of a level, made on first use.
        SDL_Texture* level(int index) const;
        // The pixels of a level; the full size decoded again when it was let go. Null when
        // there is no such level or the file cannot be read again.
        SDL_Surface* surface(int index) const;

        // A part of the picture (full-size texels) at a size in pixels.
        struct Sized {
            SDL_Rect source;
            int width = 0, height = 0;
            SDL_Texture* texture = nullptr;  // null while only asked for once
            unsigned lastFrame = 0;
        };
        mutable std::vector<Sized> sized;
    };

    explicit TextureStore(SDL_Renderer* renderer);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The picture found through the search paths (or an absolute path), loaded on first use.
    // Null when it is missing or unreadable: logged once per name, then silently null. With
    // fullSize its full-size pixels are kept (decoded now), for a picture about to be shown at
    // any size without a decode in that frame.
    const Picture* get(const std::string& name, bool fullSize = false);
    // A picture made from a surface (the renderer's own text and shapes); the store takes the
    // surface's pixels, not the surface.
    std::unique_ptr<Picture> fromSurface(SDL_Surface* surface, bool withSmallerCopies);
    size_t size() const { return pictures_.size(); }

    // The part of the picture already scaled to width x height pixels, made the second frame in a
    // row that asks for it (a size that changes every frame, as in a scaling action, is stretched
    // as drawn instead); null until then, or when it cannot be made.
    SDL_Texture* sizedCopy(const Picture& picture, const SDL_Rect& source, int width, int height);
    // Starts the next frame of requests to sizedCopy; now and then lets go of the pictures no
    // frame has drawn for kUnusedFrames frames.
    void beginFrame();
    static constexpr unsigned kUnusedFrames = 600;

  private:
    SDL_Renderer* renderer_;
    std::map<std::string, std::unique_ptr<Picture>> pictures_;
    std::set<std::string> missing_;
    unsigned frame_ = 1;
};

}  // namespace engine
