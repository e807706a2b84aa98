#include "engine/render/WindowRenderView.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlSystem.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {
// The mouse is touch 0; fingers are numbered after it.
constexpr int kMouseTouch = 0;

// Shared by both attempts in create(), so a reopened window has the same place, size and flags.
SDL_Window* openWindow(const std::string& title, int width, int height) {
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                            height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
}

// The name of the OpenGL driver behind an OpenGL renderer, or empty.
std::string glDriverName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Comparing six letters also accepts the OpenGL ES renderers, whose names begin the same way.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // Looked up at run time, so this code needs no link to OpenGL. The call reads the current
    // context, which the renderer just created has set up.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether this process runs one thread: a fork then copies no lock another thread holds.
bool singleThreaded() {
    std::error_code ec;
    size_t threads = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec))
        ++threads;
    return !ec && threads == 1;
}

// The OpenGL driver's name as a child process finds it with a hidden window of its own, so that
// the driver (Mesa's llvmpipe maps some 50 MB of LLVM, and leaves its threads) is never loaded
// here. False when no child could tell (then the caller probes in this process). Before this
// process opens a display; in a process of one thread only.
bool probeGlDriverApart(std::string* name) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        std::string found;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16,
                                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL)) {
                if (SDL_Renderer* renderer =
                        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED))
                    found = "gl:" + glDriverName(renderer);
            }
        }
        const ssize_t wrote = write(pipeEnds[1], found.data(), found.size());
        (void)wrote;
        _exit(0);  // nothing of this process's own exit handlers runs in the child
    }
    close(pipeEnds[1]);
    std::string answer;
    char piece[256];
    pollfd readable{pipeEnds[0], POLLIN, 0};
    // A driver that hangs must not hold the game back for long.
    while (poll(&readable, 1, 5000) == 1) {
        const ssize_t got = read(pipeEnds[0], piece, sizeof piece);
        if (got <= 0) break;
        answer.append(piece, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    kill(child, SIGKILL);  // gone already when it answered
    waitpid(child, nullptr, 0);
    if (answer.rfind("gl:", 0) != 0) return false;
    *name = answer.substr(3);
    return true;
}

// An OpenGL driver that rasterises on the processor (Mesa's llvmpipe and softpipe, as under a
// virtual X server) costs several times what SDL's own software renderer does.
bool rasterisesWithoutGpu(const std::string& glDriver) {
    // One match anywhere in the driver's name is enough, as such names usually carry version
    // details around it. An empty name matches none.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glDriver.find(software) != std::string::npos) return true;
    return false;
}
}  // namespace

WindowRenderView* WindowRenderView::create(const std::string& title, int width, int height) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverChosen = chosen && *chosen;
    std::string probed;
    const bool probedApart = !driverChosen && !SdlSystem::videoTried() && singleThreaded() &&
                             probeGlDriverApart(&probed);
    if (!SdlSystem::startVideo()) return nullptr;
    auto* view = new WindowRenderView();
    view->name_ = title;
    if (probedApart && rasterisesWithoutGpu(probed)) {
        log("render: OpenGL draws on the processor here (%s); SDL's software renderer instead",
            probed.c_str());
        // The window's pixels go to the display as they are, never through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        view->window_ = openWindow(title, width, height);
        if (view->window_)
            view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        view->window_ = openWindow(title, width, height);
    }
    if (view->window_ && !view->sdlRenderer_) {
        // Presenting waits for the display where the renderer can; the host's loop also sleeps
        // to the frame interval, for renderers that cannot.
        view->sdlRenderer_ = SDL_CreateRenderer(
            view->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const std::string glDriver =
            view->sdlRenderer_ ? glDriverName(view->sdlRenderer_) : std::string();
        if (rasterisesWithoutGpu(glDriver) && !driverChosen) {
            log("render: OpenGL draws on the processor here (%s); SDL's software renderer instead",
                glDriver.c_str());
            SDL_DestroyRenderer(view->sdlRenderer_);
            SDL_DestroyWindow(view->window_);
            view->sdlRenderer_ = nullptr;
            // The window's pixels go to the display as they are, not through OpenGL again.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            view->window_ = openWindow(title, width, height);
            if (view->window_)
                view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (view->window_ && !view->sdlRenderer_)
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
    if (view->window_ && !view->sdlRenderer_)
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!view->sdlRenderer_) {
        log("render: no window of %dx%d: %s", width, height, SDL_GetError());
        view->release();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(view->sdlRenderer_, &info) == 0) {
        view->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        log("render: window drawn by the %s renderer, %s", info.name,
            view->vsync_ ? "presenting with the display's refresh"
                         : "paced by the frame interval alone");
    }
    view->renderer_ = std::make_unique<NodeRenderer>(view->sdlRenderer_);
    NodeRenderer* drawing = view->renderer_.get();
    TextureCache::setPictureLoader(
        [drawing](const std::string& name) { drawing->pictures().get(name, true); });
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
    if (renderer_) TextureCache::setPictureLoader(nullptr);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
}

void WindowRenderView::present(Scene* scene) {
    // After end() there is nothing to draw with, so a late frame is skipped.
    if (!renderer_) return;
    renderer_->drawScene(scene);
    SDL_RenderPresent(sdlRenderer_);
}

void WindowRenderView::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void WindowRenderView::handleEvent(const SDL_Event& event) {
    if (filter_ && filter_(event)) return;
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

// Mouse and fingers meet here, and the SDL event type decides between began, moved and ended. Only
// the mouse needs mouseDown_, because it also reports moves while nothing is pressed.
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
            // A release whose press was not seen here is ignored, so no touch ends without having
            // begun.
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

// Keys without a case of their own still reach the game, all as KEY_OTHER, so it can notice a
// press but not tell them apart.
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
