/*
 * Decodes picture files into 32-bit surfaces with a chain of halved copies, and turns them into
 * textures only when a draw asks. get finds or loads a picture and stamps it with the current
 * frame; levelFor and sizedCopy then choose or make the texture for the size drawn. beginFrame
 * advances the counter that the stamps and sizedCopy are compared against, so it has to run once
 * per frame, and it also drops unused pictures. Each Picture owns its surfaces and textures, so
 * erasing it from the map frees them.
 */
#include "engine/render/TextureStore.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

TextureStore::Picture::~Picture() {
    for (SDL_Texture* texture : levels)
        if (texture) SDL_DestroyTexture(texture);
    for (SDL_Surface* surface : surfaces)
        if (surface) SDL_FreeSurface(surface);
    for (Sized& copy : sized)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
}

namespace {
bool everyPixelOpaque(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        // pitch counts bytes and may include padding, so the row is found in bytes before being
        // read as 32-bit pixels. The top byte is alpha: the caller must pass ARGB8888.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}
}  // namespace

// At scale 0.3 the walk goes to level 1 (0.3 <= 0.5) and stops there (0.3 > 0.25), giving a factor
// of 0.5. Only the next level's surface is tested, because surfaces[0] may have been let go.
SDL_Texture* TextureStore::Picture::levelFor(float scale, float* texelFactor) const {
    int level = 0;
    // A copy is used only while it still has at least as many texels as the screen shows.
    while (level + 1 < kLevels && surfaces[level + 1] && scale <= 1.f / float(2 << level)) ++level;
    *texelFactor = 1.f / float(1 << level);
    return this->level(level);
}

SDL_Surface* TextureStore::Picture::surface(int index) const {
    if (index < 0 || index >= kLevels) return nullptr;
    // Only the full size can come back, and only for a picture with a file. Once decoded again it
    // stays until the picture is destroyed.
    if (!surfaces[index] && index == 0 && !file.empty()) {
        if (SDL_Surface* decoded = IMG_Load(file.c_str())) {
            surfaces[0] = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(decoded);
        }
    }
    return surfaces[index];
}

SDL_Texture* TextureStore::Picture::level(int index) const {
    if (index < 0 || index >= kLevels) return nullptr;
    if (levels[index] || !renderer) return levels[index];
    SDL_Surface* pixels = surface(index);
    if (!pixels) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    // A failed creation leaves the slot null, so the next call tries again.
    return levels[index] = texture;
}

TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureStore::~TextureStore() = default;

// The pointer stays good while other pictures are added, since the map holds each one by
// unique_ptr, but a beginFrame that erases the picture ends it.
const TextureStore::Picture* TextureStore::get(const std::string& name, bool fullSize) {
    if (name.empty()) return nullptr;
    auto found = pictures_.find(name);
    if (found != pictures_.end()) {
        Picture& picture = *found->second;
        picture.lastUsed = frame_;
        // A plain get counts as the draw that was waited for: it clears the flag and lets the
        // picture age from then on.
        picture.waiting = fullSize;
        if (fullSize) picture.surface(0);
        return &picture;
    }
    if (missing_.count(name)) return nullptr;

    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    std::unique_ptr<Picture> picture;
    if (surface) {
        picture = fromSurface(surface, true);
        SDL_FreeSurface(surface);
    }
    // Its full size comes back from the file when it is drawn at that size.
    if (picture && picture->surfaces[1] && !fullSize) {
        // A picture under 8 texels on a side has no smaller copy, so it never gets here and keeps
        // its full-size pixels.
        picture->file = path;
        SDL_FreeSurface(picture->surfaces[0]);
        picture->surfaces[0] = nullptr;
    }
    if (picture) {
        picture->lastUsed = frame_;
        picture->waiting = fullSize;
    }
    if (!picture) {
        log("render: picture %s %s; drawn as nothing", name.c_str(),
            path.empty() ? "not found" : "could not be read");
        // The name is not tried again for the life of this store, even if the file turns up later.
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
    picture->renderer = renderer_;
    picture->width = surface->w;
    picture->height = surface->h;
    picture->opaque = everyPixelOpaque(surface);
    SDL_Surface* level = surface;
    for (int i = 0; i < Picture::kLevels && level; ++i) {
        picture->surfaces[i] = level;
        if (!withSmallerCopies || level->w < 8 || level->h < 8) break;
        // Halves round up: 100 x 50 gives 50 x 25, 25 x 13 and 13 x 7, where the height under 8
        // ends the chain.
        SDL_Surface* smaller = SDL_CreateRGBSurfaceWithFormat(
            0, (level->w + 1) / 2, (level->h + 1) / 2, 32, SDL_PIXELFORMAT_ARGB8888);
        if (smaller && SDL_SoftStretchLinear(level, nullptr, smaller, nullptr) != 0) {
            SDL_FreeSurface(smaller);
            smaller = nullptr;
        }
        // Null after a failed shrink, which ends the loop and leaves the picture with the levels
        // made so far.
        level = smaller;
    }
    // A copy made after the last level has no place in the picture.
    if (level && std::find(std::begin(picture->surfaces), std::end(picture->surfaces), level) ==
                     std::end(picture->surfaces))
        SDL_FreeSurface(level);
    return picture;
}

void TextureStore::beginFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    [[maybe_unused]] bool freed = false;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        const Picture& picture = *it->second;
        // Checked every 60th frame only: a picture last used in frame 30 is 570 frames old at 600
        // and goes at 660, when it is 630 old.
        if (!picture.waiting && frame_ - picture.lastUsed > kUnusedFrames) {
            it = pictures_.erase(it);
            freed = true;
        } else {
            ++it;
        }
    }
#ifdef __GLIBC__
    // Large pictures come from the heap, which keeps what is freed unless asked to give it back.
    if (freed) malloc_trim(0);
#endif
}

SDL_Texture* TextureStore::sizedCopy(const Picture& picture, const SDL_Rect& source, int width,
                                     int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto same = [&](const Picture::Sized& copy) {
        return copy.width == width && copy.height == height && copy.source.x == source.x &&
               copy.source.y == source.y && copy.source.w == source.w && copy.source.h == source.h;
    };
    auto& sized = picture.sized;
    auto found = std::find_if(sized.begin(), sized.end(), same);
    if (found == sized.end()) {
        // A new size takes the place of the one asked for longest ago.
        if (sized.size() >= Picture::kScaledCopies) {
            auto oldest = std::min_element(
                sized.begin(), sized.end(),
                [](const auto& a, const auto& b) { return a.lastFrame < b.lastFrame; });
            if (oldest->texture) SDL_DestroyTexture(oldest->texture);
            sized.erase(oldest);
        }
        sized.push_back({source, width, height, nullptr, frame_});
        // The entry only records the request; with null returned, the caller has no copy to use in
        // this frame.
        return nullptr;
    }
    // The copy is made the second frame in a row a size is asked for.
    const bool askedLastFrame = found->lastFrame + 1 == frame_;
    found->lastFrame = frame_;
    if (found->texture || !askedLastFrame) return found->texture;

    // Shrunk from the smallest level that still has at least as many texels as the copy.
    int level = 0;
    // For a source 400 wide and a copy 90 wide, 180 <= 400 and 180 <= 200 lead to level 2, whose
    // 100 texels still cover 90. The height must pass the same test at each step.
    while (level + 1 < Picture::kLevels && picture.surfaces[level + 1] &&
           width * 2 <= source.w >> level && height * 2 <= source.h >> level)
        ++level;
    SDL_Rect from{source.x >> level, source.y >> level, std::max(1, source.w >> level),
                  std::max(1, source.h >> level)};
    SDL_Surface* pixels = picture.surface(level);
    if (!pixels) return nullptr;
    const SDL_Rect whole{0, 0, pixels->w, pixels->h};
    // Keeps the stretch from reading outside the level's pixels; a part lying wholly outside
    // yields null.
    if (!SDL_IntersectRect(&from, &whole, &from)) return nullptr;
    SDL_Surface* scaled =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!scaled) return nullptr;
    if (SDL_SoftStretchLinear(pixels, &from, scaled, nullptr) == 0) {
        found->texture = SDL_CreateTextureFromSurface(renderer_, scaled);
        if (found->texture) SDL_SetTextureBlendMode(found->texture, SDL_BLENDMODE_BLEND);
    }
    // The texture has its own copy of the pixels, so the surface can go whether or not the steps
    // above worked.
    SDL_FreeSurface(scaled);
    return found->texture;
}

}  // namespace engine
