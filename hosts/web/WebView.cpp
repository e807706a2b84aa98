#include "hosts/web/WebView.h"

#include <emscripten/html5.h>

#include "engine/base/Log.h"
#include "engine/render/SdlSystem.h"

namespace web {

namespace {
// SDL's own input handlers on the page stay silent: the page's pointer events carry every
// finger and the mouse, its key handler the back key.
void silenceSdlInput() {
    for (Uint32 type :
         {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
          SDL_FINGERUP, SDL_FINGERMOTION, SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTINPUT, SDL_TEXTEDITING})
        SDL_EventState(type, SDL_IGNORE);
}
// SDL's mouse and touch handlers on the canvas go: they would only drop what they hear, and
// SDL's touch handler cancels touch events the browser does not let it cancel (a console
// complaint at every lifted finger).
void removeSdlPointerHandlers() {
    const char* canvas = "#canvas";
    emscripten_set_mousemove_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
    emscripten_set_mouseenter_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_mouseleave_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_wheel_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, 0, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, 0, nullptr);
}
}  // namespace

WebView* WebView::create(int width, int height) {
    // Keys go to the page's handler; SDL listens on the canvas, which never takes the focus.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // SDL_Delay must not pause the game's frame: only the saved data's writes do.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    if (!engine::SdlSystem::startVideo()) return nullptr;
    silenceSdlInput();
    auto* view = new WebView();
    view->name_ = "Kolbaro";
    view->window_ = SDL_CreateWindow("Kolbaro", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     width, height, SDL_WINDOW_SHOWN);
    if (view->window_) {
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
        if (!view->sdlRenderer_)
            view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!view->sdlRenderer_) {
        engine::log("web: nothing can draw on the canvas: %s", SDL_GetError());
        view->release();
        return nullptr;
    }
    // After the renderer: making it may make the window again, with SDL's handlers.
    removeSdlPointerHandlers();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(view->sdlRenderer_, &info) == 0)
        engine::log("web: the canvas is drawn by SDL's %s renderer", info.name);
    view->renderer_ = std::make_unique<engine::NodeRenderer>(view->sdlRenderer_);
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    view->autorelease();
    return view;
}

WebView::~WebView() {
    end();
}

void WebView::end() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
}

void WebView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

void WebView::present(engine::Scene* scene) {
    if (!renderer_) return;
    renderer_->drawScene(scene);
    SDL_RenderPresent(sdlRenderer_);
}

void WebView::resize(int width, int height) {
    if (!window_ || width < 1 || height < 1 || width > 8192 || height > 8192) return;
    SDL_SetWindowSize(window_, width, height);
    setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace web
