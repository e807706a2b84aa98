#include "engine/render/WindowRenderView.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlSystem.h"

namespace engine {

namespace {
// The mouse is touch 0; fingers are numbered after it.
constexpr int kMouseTouch = 0;
}  // namespace

WindowRenderView* WindowRenderView::create(const std::string& title, int width, int height) {
    if (!SdlSystem::startVideo()) return nullptr;
    auto* view = new WindowRenderView();
    view->name_ = title;
    view->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (view->window_) {
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
        if (!view->sdlRenderer_)
            view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!view->sdlRenderer_) {
        log("render: no window of %dx%d: %s", width, height, SDL_GetError());
        view->release();
        return nullptr;
    }
    view->renderer_ = std::make_unique<NodeRenderer>(view->sdlRenderer_);
    int w = 0, h = 0;
    SDL_GetWindowSize(view->window_, &w, &h);
    view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    view->autorelease();
    return view;
}

WindowRenderView::~WindowRenderView() {
    end();
}

void WindowRenderView::end() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
}

void WindowRenderView::present(Scene* scene) {
    if (!renderer_) return;
    renderer_->drawScene(scene);
    SDL_RenderPresent(sdlRenderer_);
}

void WindowRenderView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void WindowRenderView::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            Director::getInstance()->end();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                setFrameSize(static_cast<float>(event.window.data1),
                             static_cast<float>(event.window.data2));
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closeRequested_ = true;
                Director::getInstance()->end();
            } else if (Application* app = Application::getInstance()) {
                // A minimised window is the phone's background: the main loop pauses.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    app->applicationDidEnterBackground();
                else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
                    app->applicationWillEnterForeground();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches already arrive as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            touch(kMouseTouch, static_cast<float>(event.button.x),
                  static_cast<float>(event.button.y), event.type);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(kMouseTouch, static_cast<float>(event.motion.x),
                  static_cast<float>(event.motion.y), event.type);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // Finger positions are fractions of the window.
            touch(static_cast<int>(event.tfinger.fingerId % 1000) + 1,
                  event.tfinger.x * getFrameSize().width, event.tfinger.y * getFrameSize().height,
                  event.type);
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat) key(event.key.keysym.sym, true);
            break;
        case SDL_KEYUP:
            key(event.key.keysym.sym, false);
            break;
        default:
            break;
    }
}

void WindowRenderView::touch(int id, float x, float y, Uint32 type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
            mouseDown_ = true;
            handleTouchBegan(id, x, y);
            break;
        case SDL_FINGERDOWN:
            handleTouchBegan(id, x, y);
            break;
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            handleTouchMoved(id, x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (!mouseDown_) break;
            mouseDown_ = false;
            handleTouchEnded(id, x, y);
            break;
        case SDL_FINGERUP:
            handleTouchEnded(id, x, y);
            break;
        default:
            break;
    }
}

void WindowRenderView::key(SDL_Keycode code, bool pressed) {
    switch (code) {
        case SDLK_ESCAPE:
            handleKey(KeyCode::KEY_ESCAPE, pressed);
            break;
        case SDLK_AC_BACK:
            handleKey(KeyCode::KEY_BACK, pressed);
            break;
        case SDLK_BACKSPACE:
            handleKey(KeyCode::KEY_BACKSPACE, pressed);
            break;
        case SDLK_SPACE:
            handleKey(KeyCode::KEY_SPACE, pressed);
            break;
        case SDLK_RETURN:
            handleKey(KeyCode::KEY_ENTER, pressed);
            break;
        default:
            handleKey(KeyCode::KEY_OTHER, pressed);
            break;
    }
}

}  // namespace engine
