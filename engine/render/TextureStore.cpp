#include "engine/render/TextureStore.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

TextureStore::Picture::~Picture() {
    for (SDL_Texture* texture : levels)
        if (texture) SDL_DestroyTexture(texture);
}

SDL_Texture* TextureStore::Picture::levelFor(float scale, float* texelFactor) const {
    int level = 0;
    // A copy is used only while it still has at least as many texels as the screen shows.
    while (level + 1 < kLevels && levels[level + 1] && scale <= 1.f / float(2 << level)) ++level;
    *texelFactor = 1.f / float(1 << level);
    return levels[level];
}

TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureStore::~TextureStore() = default;

const TextureStore::Picture* TextureStore::get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto found = pictures_.find(name);
    if (found != pictures_.end()) return found->second.get();
    if (missing_.count(name)) return nullptr;

    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    std::unique_ptr<Picture> picture;
    if (surface) {
        picture = fromSurface(surface, true);
        SDL_FreeSurface(surface);
    }
    if (!picture) {
        log("render: picture %s %s; drawn as nothing", name.c_str(),
            path.empty() ? "not found" : "could not be read");
        missing_.insert(name);
        return nullptr;
    }
    return (pictures_[name] = std::move(picture)).get();
}

std::unique_ptr<TextureStore::Picture> TextureStore::fromSurface(SDL_Surface* source,
                                                                 bool withSmallerCopies) {
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!surface) return nullptr;
    auto picture = std::make_unique<Picture>();
    picture->width = surface->w;
    picture->height = surface->h;
    SDL_Surface* level = surface;
    for (int i = 0; i < Picture::kLevels && level; ++i) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, level);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        picture->levels[i] = texture;
        if (!withSmallerCopies || level->w < 8 || level->h < 8) break;
        SDL_Surface* smaller = SDL_CreateRGBSurfaceWithFormat(
            0, (level->w + 1) / 2, (level->h + 1) / 2, 32, SDL_PIXELFORMAT_ARGB8888);
        if (smaller && SDL_SoftStretchLinear(level, nullptr, smaller, nullptr) != 0) {
            SDL_FreeSurface(smaller);
            smaller = nullptr;
        }
        if (level != surface) SDL_FreeSurface(level);
        level = smaller;
    }
    if (level && level != surface) SDL_FreeSurface(level);
    SDL_FreeSurface(surface);
    if (!picture->levels[0]) return nullptr;
    return picture;
}

}  // namespace engine
