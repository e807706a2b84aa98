// An off-screen picture the size of a frame: a surface drawn by SDL's software renderer, so it
// needs no display and no GPU. Holds its renderer and its node renderer; written out as PNG.
// Create it on the main thread after SdlSystem::startDrawing; it must not be used from others.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/NodeRenderer.h"

namespace engine {

class Scene;

class OffscreenCanvas {
  public:
    // Null (logged) when the surface or the renderer cannot be made.
    static std::unique_ptr<OffscreenCanvas> create(int width, int height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    void draw(Scene* scene) { renderer_->drawScene(scene); }
    // Writes the last drawing; false (logged) when the file cannot be written.
    bool savePng(const std::string& path) const;
    // The colour at a pixel of the last drawing (y down from the top-left corner).
    Color3B pixel(int x, int y) const;
    int getWidth() const { return surface_->w; }
    int getHeight() const { return surface_->h; }
    NodeRenderer& renderer() { return *renderer_; }

  private:
    OffscreenCanvas() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<NodeRenderer> renderer_;
};

}  // namespace engine
