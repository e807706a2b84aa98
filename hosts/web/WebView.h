// The page's canvas as the game's render view: SDL's window on the canvas element (#canvas),
// drawn by SDL's renderer (WebGL, else its software renderer). The page chooses the canvas's size
// in pixels (resize) and hands pointer and key input in through the host's entry points, not
// through SDL, whose own input events are switched off. Made once by the web host; main thread.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/core/RenderView.h"
#include "engine/render/NodeRenderer.h"

namespace engine {
class Scene;
}

namespace web {

class WebView : public engine::RenderView {
  public:
    // Null (logged) when SDL cannot draw on the canvas. Autoreleased.
    static WebView* create(int width, int height);

    bool isWindowed() const override { return true; }
    // Drains SDL's queue (window events only reach it).
    void pollEvents() override;
    void end() override;

    void present(engine::Scene* scene);
    // The canvas's drawing buffer in pixels (1 to 8192 each way; others are ignored).
    void resize(int width, int height);

  protected:
    WebView() = default;
    ~WebView() override;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<engine::NodeRenderer> renderer_;
};

}  // namespace web
