#include "hosts/desktop/EditorRun.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/WindowRenderView.h"
#include "game/LevelData.h"
#include "hosts/desktop/DesktopAudio.h"
#include "hosts/desktop/EditorScene.h"
#include "hosts/desktop/GameStart.h"
#include "hosts/desktop/ReplayShelf.h"
#include "hosts/editor/DifficultyEstimate.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"

namespace desktop {
namespace {

constexpr float kGameWidth = 1080.f, kGameHeight = 1920.f;

std::string besideThisProgram(const std::string& name) {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::filesystem::path self(std::string(path, static_cast<size_t>(n)));
    const std::filesystem::path other = self.parent_path() / name;
    return std::filesystem::exists(other) ? other.string() : "";
}

// The editor in its window, and the game it plays the level in.
class EditorRun {
  public:
    EditorRun(engine::WindowRenderView* view, int width, int height)
        : view_(view), editorWidth_(width), editorHeight_(height) {}

    bool start(const DesktopOptions& options, long long level) {
        EditorScene::Setup setup;
        setup.root = options.get("--editor-root", KOLBARO_SOURCE_ASSETS);
        setup.level = static_cast<int>(level);
        setup.sim = besideThisProgram("kolbaro-sim");
        long long seeds = 8;
        if (!options.getInt("--editor-seeds", 8, &seeds) || seeds < 1 || seeds > 200) {
            fprintf(stderr, "kolbaro: --editor-seeds wants 1 to 200\n");
            return false;
        }
        setup.seeds = static_cast<int>(seeds);
        const std::string userData = engine::DataFolder::userFolder("kolbaro", std::getenv);
        if (!userData.empty()) setup.recoveryFolder = userData + "/editor-recovery";
        setup.play = [this] { play(); };
        setup.saveReplay = [this] { keepReplay(); };

        AppDelegate& app = makeApplication(false);
        app.applicationDidFinishLaunching();  // the game's services, for the games played
        shelf_ = std::make_unique<ReplayShelf>(-1);
        showEditorSpace();
        EditorScene* layer = nullptr;
        engine::Scene* scene = EditorScene::createScene(setup, &layer);
        if (!scene) {
            fprintf(stderr, "kolbaro: the editor cannot open level %lld of %s\n", level,
                    setup.root.c_str());
            return false;
        }
        editorScene_ = scene;
        layer_ = layer;
        engine::Director::getInstance()->replaceScene(scene);
        view_->setEventFilter([this](const SDL_Event& event) { return filter(event); });
        return true;
    }

    // Before each frame: a game that left its scene (the results' buttons) comes back.
    void beforeFrame() {
        if (!playing_) return;
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (running == playScene_.get()) {
            playShown_ = true;
        } else if (playShown_) {
            backToEditor("the game ended");
        }
    }

    void stop() {
        view_->setEventFilter(nullptr);
        if (shelf_) shelf_->finish();
        removePlayFolder();
    }

  private:
    bool filter(const SDL_Event& event) {
        if (!playing_) return layer_->handleEvent(event);
        if (event.type == SDL_KEYDOWN &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_F5)) {
            backToEditor("back from the game");
            return true;
        }
        return false;
    }

    void showEditorSpace() {
        view_->setDesignResolutionSize(EditorScene::kWidth, EditorScene::kHeight,
                                       engine::ResolutionPolicy::EXACT_FIT);
        SDL_SetWindowSize(view_->getWindow(), editorWidth_, editorHeight_);
        view_->setFrameSize(static_cast<float>(editorWidth_), static_cast<float>(editorHeight_));
    }

    void showGameSpace() {
        view_->setDesignResolutionSize(kGameWidth, kGameHeight,
                                       engine::ResolutionPolicy::EXACT_FIT);
        const int height = editorHeight_;
        const int width = height * 9 / 16;
        SDL_SetWindowSize(view_->getWindow(), width, height);
        view_->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }

    void play() {
        if (playing_) return;
        char folder[] = "/tmp/kolbaro-play-XXXXXX";
        if (!mkdtemp(folder)) {
            layer_->setStatus("cannot play: no temporary folder");
            return;
        }
        playFolder_ = folder;
        const int number = editor::writePlayCopy(layer_->levelEditor().document(), playFolder_);
        auto* files = engine::FileUtils::getInstance();
        searchPaths_ = files->getSearchPaths();
        files->addSearchPath(playFolder_, true);
        LevelManager::getInstance()->setPresentLevelID(number);
        showGameSpace();  // the game lays itself out in the visible size as it is built
        engine::Scene* game = GameScene::createSceneWithLevelData(LevelData::create(number));
        if (!game) {
            showEditorSpace();
            files->setSearchPaths(searchPaths_);
            removePlayFolder();
            layer_->setStatus("cannot play: the game scene could not be made");
            return;
        }
        playScene_ = game;
        playing_ = true;
        playShown_ = false;
        // Pushed: the editor's scene waits below it as it was, listeners and all.
        engine::Director::getInstance()->pushScene(game);
    }

    void backToEditor(const std::string& why) {
        playing_ = false;
        playScene_ = nullptr;
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        removePlayFolder();
        showEditorSpace();
        // The game may have replaced its scene or pushed others over it; all go.
        auto* director = engine::Director::getInstance();
        while (director->getSceneStack().size() > 1 &&
               director->getSceneStack().back().get() != editorScene_.get())
            director->popScene();
        layer_->setStatus(why + "; Keep replay (Ctrl+R) keeps its replay");
    }

    void keepReplay() {
        const std::vector<std::string> files = ReplayShelf::files();
        if (files.empty()) {
            layer_->setStatus("no game played yet: nothing to keep");
            return;
        }
        const std::string folder =
            engine::DataFolder::userFolder("kolbaro", std::getenv) + "/editor-replays";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        const std::string target = folder + "/level" +
                                   std::to_string(layer_->levelEditor().document().levelId) + "-" +
                                   stamp + ".jsonl";
        std::filesystem::copy_file(files.back(), target,
                                   std::filesystem::copy_options::overwrite_existing, error);
        layer_->setStatus(error ? "cannot keep the replay: " + error.message()
                                : "kept the replay as " + target);
    }

    void removePlayFolder() {
        if (playFolder_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(playFolder_, error);
        playFolder_.clear();
    }

    engine::WindowRenderView* view_;
    int editorWidth_, editorHeight_;
    std::unique_ptr<ReplayShelf> shelf_;
    engine::RefPtr<engine::Scene> editorScene_;
    EditorScene* layer_ = nullptr;  // held by editorScene_
    engine::RefPtr<engine::Scene> playScene_;
    bool playing_ = false;
    bool playShown_ = false;
    std::string playFolder_;
    std::vector<std::string> searchPaths_;
};

}  // namespace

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
    view->retain();
    auto* director = engine::Director::getInstance();
    director->setRenderView(view);
    director->setFrameRenderer([view](engine::Scene* scene) { view->present(scene); });
    startSound(options.has("--silent"));
    int status = 0;
    {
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
