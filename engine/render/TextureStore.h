// The pictures the renderer has loaded, by picture name, as textures of one SDL renderer, each
// with smaller copies for drawing far below its own size (the software renderer samples without
// filtering, so a picture shrunk by a half or more reads its pre-shrunk copy). Owned by the
// renderer that made it; its textures die with it and must not outlive that SDL renderer.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class TextureStore {
  public:
    // One loaded picture. levels[0] is full size, levels[i] 1/2^i of it (null past the last).
    struct Picture {
        static constexpr int kLevels = 4;
        SDL_Texture* levels[kLevels] = {};
        int width = 0, height = 0;
        ~Picture();
        // The copy to draw when the picture appears at `scale` of its own size, and the factor
        // that turns full-size texel coordinates into that copy's.
        SDL_Texture* levelFor(float scale, float* texelFactor) const;
    };

    explicit TextureStore(SDL_Renderer* renderer);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The picture found through the search paths (or an absolute path), loaded on first use.
    // Null when it is missing or unreadable: logged once per name, then silently null.
    const Picture* get(const std::string& name);
    // A picture made from a surface (the renderer's own text and shapes); the store takes the
    // surface's pixels, not the surface.
    std::unique_ptr<Picture> fromSurface(SDL_Surface* surface, bool withSmallerCopies);
    size_t size() const { return pictures_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::map<std::string, std::unique_ptr<Picture>> pictures_;
    std::set<std::string> missing_;
};

}  // namespace engine
