/*
 * Draws scenes into a surface in memory through SDL's software renderer, to be saved as a PNG or
 * read pixel by pixel. The parts build on each other, surface, SDL renderer, then NodeRenderer,
 * and are released in reverse. Both ways of reading flush the SDL renderer first.
 */
#include "engine/render/OffscreenCanvas.h"

#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/render/SdlSystem.h"

namespace engine {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height) {
    if (width <= 0 || height <= 0 || !SdlSystem::startDrawing()) return nullptr;
    std::unique_ptr<OffscreenCanvas> canvas(new OffscreenCanvas());
    canvas->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas->surface_) canvas->sdlRenderer_ = SDL_CreateSoftwareRenderer(canvas->surface_);
    // Also catches a failed surface, which leaves no renderer; returning destroys the half-built
    // canvas, and its destructor frees whatever exists.
    if (!canvas->sdlRenderer_) {
        log("render: no off-screen surface of %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    canvas->renderer_ = std::make_unique<NodeRenderer>(canvas->sdlRenderer_);
    return canvas;
}

OffscreenCanvas::~OffscreenCanvas() {
    renderer_.reset();  // its textures belong to the SDL renderer below
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenCanvas::savePng(const std::string& path) const {
    // SDL may still hold queued drawing that has not reached the surface.
    SDL_RenderFlush(sdlRenderer_);
    // The picture is opaque: the alpha the blending left behind is not part of it.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
    bool saved = opaque && IMG_SavePNG(opaque, path.c_str()) == 0;
    if (!saved) log("render: could not write %s: %s", path.c_str(), IMG_GetError());
    if (opaque) SDL_FreeSurface(opaque);
    return saved;
}

Color3B OffscreenCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    SDL_RenderFlush(sdlRenderer_);
    // The pitch counts bytes, so the row is found in bytes before indexing 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b;
    SDL_GetRGB(value, surface_->format, &r, &g, &b);
    return {r, g, b};
}

}  // namespace engine
