// The render view of the desktop: an SDL window whose size is the frame, resizable, drawn with
// SDL's renderer (the GPU where there is one, presenting with the display's refresh where it can;
// else SDL's software renderer). Mouse and touch become touches in
// design space, Escape and Backspace the back key; closing the window ends the director.
// Created by the desktop host after SdlSystem::startVideo; main thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/RenderView.h"
#include "engine/render/NodeRenderer.h"

namespace engine {

class Scene;

class WindowRenderView : public RenderView {
  public:
    // Null (logged) when there is no display or no window can be opened. Autoreleased.
    static WindowRenderView* create(const std::string& title, int width, int height);

    bool isWindowed() const override { return true; }
    // Hands every waiting window event to the game; a close asks the director to end.
    void pollEvents() override;
    bool windowShouldClose() const override { return closeRequested_; }
    // Closes the window (the view itself lives while held).
    void end() override;

    // Draws the scene and shows it.
    void present(Scene* scene);
    // One SDL event, as pollEvents hands it on (tests feed events through here).
    void handleEvent(const SDL_Event& event);
    // A host's own reading of the window's events (keys with their modifiers, typed text, the
    // wheel): it sees each event first, and one it returns true for goes no further.
    using EventFilter = std::function<bool(const SDL_Event&)>;
    void setEventFilter(EventFilter filter) { filter_ = std::move(filter); }
    SDL_Window* getWindow() const { return window_; }
    // Whether presenting waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    NodeRenderer* renderer() { return renderer_.get(); }

  protected:
    WindowRenderView() = default;
    ~WindowRenderView() override;

  private:
    void touch(int id, float x, float y, Uint32 type);
    void key(SDL_Keycode code, bool pressed);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<NodeRenderer> renderer_;
    EventFilter filter_;
    bool closeRequested_ = false;
    bool mouseDown_ = false;
    bool vsync_ = false;
};

}  // namespace engine
