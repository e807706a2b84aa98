/*
 * Runs the level editor in a desktop window and turns the same window over to the game for test
 * plays. runEditor creates the window, hands it to the director, starts the sound and drives a
 * paced loop of events, title and one director step until the director ends. EditorRun stands
 * between them: it routes SDL events to the editor or the game, and its session calls back to
 * resize the window when the mode changes. On the way out the run stops and the director is reset
 * while the window still exists.
 */
#include "hosts/desktop/EditorRun.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/WindowRenderView.h"
#include "hosts/desktop/DesktopAudio.h"
#include "hosts/desktop/GameStart.h"
#include "hosts/desktop/ReplayShelf.h"
#include "hosts/editview/EditorPlay.h"
#include "hosts/editview/EditorScene.h"

namespace desktop {
namespace {

// The game's design space, 9 to 16 like the window that showGameSpace makes for it.
constexpr float kGameWidth = 1080.f, kGameHeight = 1920.f;

// Finds a program in the folder of the running one, through Linux's /proc link, whatever the
// working directory is. Empty when the link cannot be read or there is no such file.
std::string besideThisProgram(const std::string& name) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink writes no closing zero, so the string is built from the returned length.
    const std::filesystem::path self(std::string(path, static_cast<size_t>(n)));
    const std::filesystem::path other = self.parent_path() / name;
    return std::filesystem::exists(other) ? other.string() : "";
}

// A folder of the user's data folder; empty when there is none (no home, no XDG_DATA_HOME).
std::string inUserFolder(const std::string& name) {
    const std::string user = engine::DataFolder::userFolder("kolbaro", std::getenv);
    return user.empty() ? "" : user + "/" + name;
}

// The editor in its window, and the game it plays the level in.
class EditorRun {
  public:
    // The session's callback captures this, so an EditorRun must stay where it was built and not
    // be copied or moved.
    EditorRun(engine::WindowRenderView* view, int width, int height)
        : view_(view),
          editorWidth_(width),
          editorHeight_(height),
          session_({[this](bool game) { game ? showGameSpace() : showEditorSpace(); },
                    [] { return ReplayShelf::files(); }, inUserFolder("editor-replays")}) {}

    bool start(const DesktopOptions& options, long long level) {
        editview::EditorScene::Setup setup;
        setup.root = options.get("--editor-root", KOLBARO_SOURCE_ASSETS);
        setup.level = static_cast<int>(level);
        setup.sim = besideThisProgram("kolbaro-sim");
        long long seeds = 8;
        // Three failures share one message: text that is no number, a value under 1 and one over
        // 200. Without the option the estimate uses 8.
        if (!options.getInt("--editor-seeds", 8, &seeds) || seeds < 1 || seeds > 200) {
            fprintf(stderr, "kolbaro: --editor-seeds wants 1 to 200\n");
            return false;
        }
        setup.seeds = static_cast<int>(seeds);
        setup.recoveryFolder = inUserFolder("editor-recovery");

        AppDelegate& app = makeApplication(false);
        app.applicationDidFinishLaunching();  // the game's services, for the games played
        shelf_ = std::make_unique<ReplayShelf>(-1);
        if (!session_.open(setup)) {
            fprintf(stderr,
                    "kolbaro: the editor cannot open level %lld of %s (kolbaro --editor without a "
                    "level starts a new one)\n",
                    level, setup.root.c_str());
            return false;
        }
        // Installed only once the session is open, because filter passes events straight to the
        // session's layer.
        view_->setEventFilter([this](const SDL_Event& event) { return filter(event); });
        return true;
    }

    void beforeFrame() {
        session_.beforeFrame();
        showTitle();
    }

    // Also runs after a failed start, when shelf_ may not exist yet. The filter captures this, so
    // it has to be taken off the view before the run is destroyed.
    void stop() {
        view_->setEventFilter(nullptr);
        if (shelf_) shelf_->finish();
    }

  private:
    bool filter(const SDL_Event& event) {
        // Closing the window (or a quit signal) with unsaved changes asks first.
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // The director ends only in the callback, so the loop keeps running and the editor
            // stays usable until the session calls it.
            session_.close([] { engine::Director::getInstance()->end(); });
            return true;
        }
        // The close events were handled above in both modes. From here the editor gets every
        // event; during a game only Escape and F5 are taken, and both lead back to the editor.
        if (!session_.playing()) return session_.layer()->handleEvent(event);
        if (event.type == SDL_KEYDOWN &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_F5)) {
            session_.backToEditor("back from the game");
            return true;
        }
        return false;
    }

    // "Kolbaro editor - level N", with a star while it has unsaved changes.
    void showTitle() {
        const editview::EditorScene* layer = session_.layer();
        if (!layer) return;
        const std::string title = "Kolbaro editor - level " +
                                  std::to_string(layer->levelEditor().document().levelId) +
                                  (layer->unsaved() ? " *" : "");
        // This runs every frame, so the window is touched only when the text has changed.
        if (title == title_) return;
        title_ = title;
        SDL_SetWindowTitle(view_->getWindow(), title.c_str());
    }

    // Design size, window size and frame size are changed together here and in showGameSpace;
    // leaving one out would have the view draw for a size the window no longer has.
    void showEditorSpace() {
        view_->setDesignResolutionSize(editview::EditorScene::kWidth,
                                       editview::EditorScene::kHeight,
                                       engine::ResolutionPolicy::EXACT_FIT);
        SDL_SetWindowSize(view_->getWindow(), editorWidth_, editorHeight_);
        view_->setFrameSize(static_cast<float>(editorWidth_), static_cast<float>(editorHeight_));
    }

    void showGameSpace() {
        view_->setDesignResolutionSize(kGameWidth, kGameHeight,
                                       engine::ResolutionPolicy::EXACT_FIT);
        const int height = editorHeight_;
        // Keeps the editor's height and narrows the window to 9:16: a height of 960 gives a width
        // of 540.
        const int width = height * 9 / 16;
        SDL_SetWindowSize(view_->getWindow(), width, height);
        view_->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }

    engine::WindowRenderView* view_;
    int editorWidth_, editorHeight_;
    std::unique_ptr<ReplayShelf> shelf_;
    // Declared after view_ and the two sizes, which its callbacks use: they are set before it is
    // built and still there while it is destroyed.
    editview::EditorPlay session_;
    std::string title_;
};

}  // namespace

// Returns 0 after a normal end, 1 when there is no window, and 2 for a bad option or a level that
// cannot be opened.
int runEditor(const DesktopOptions& options, long long level) {
    int width = 960, height = 960;
    if (options.has("--size") && !parseSize(options.get("--size"), &width, &height)) {
        fprintf(stderr, "kolbaro: --size wants WxH, such as 960x960\n");
        return 2;
    }
    engine::WindowRenderView* view =
        engine::WindowRenderView::create("Kolbaro editor", width, height);
    if (!view) {
        fprintf(stderr, "kolbaro: no window (no display?)\n");
        return 1;
    }
    // Held for the whole run; the release at the end pairs with it.
    view->retain();
    auto* director = engine::Director::getInstance();
    director->setRenderView(view);
    director->setFrameRenderer([view](engine::Scene* scene) { view->present(scene); });
    startSound(options.has("--silent"));
    int status = 0;
    {
        // Lives in an inner block so that it is destroyed before the view is ended and released.
        EditorRun run(view, width, height);
        if (!run.start(options, level)) {
            status = 2;
        } else {
            using Clock = std::chrono::steady_clock;
            auto next = Clock::now();
            while (!director->isEnded()) {
                view->pollEvents();
                run.beforeFrame();
                const double interval = director->getAnimationInterval();
                director->mainLoop(static_cast<float>(interval));
                // The next frame is due one interval after the last due time, not after now, so
                // small delays do not add up. A run that is 100 ms late at 1/60 s a frame catches
                // up with about six frames without sleep; beyond 250 ms the schedule restarts from
                // now instead of racing through the backlog.
                next += std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(interval));
                const auto now = Clock::now();
                if (next > now)
                    std::this_thread::sleep_for(next - now);
                else if (now - next > std::chrono::milliseconds(250))
                    next = now;
            }
        }
        run.stop();
        director->reset();
    }
    view->end();
    view->release();
    return status;
}

}  // namespace desktop
