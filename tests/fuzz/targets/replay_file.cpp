// A replay file, loaded as both hosts load one; when it loads, its game is built and played for a
// bounded number of frames, each input applied at its frame as the simulator applies it.
#include "FuzzWorkspace.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "levels/GameInput.h"
#include "levels/GameScene.h"
#include "levels/Replay.h"
#include "platform/levels/LevelProgress.h"
#include "platform/store/StoreController.h"
#include "shell/AppDelegate.h"

namespace {

// Enough for a few shots to fly, pop and drop; far fewer than a game.
constexpr long long kFramesPlayed = 240;

void setUpEngine() {
    auto* director = engine::Director::getInstance();
    engine::RenderView* view = engine::RenderView::create("Kolbaro");
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::EXACT_FIT);
    director->setRenderView(view);
    director->setAnimationInterval(1.0 / 60.0);
}

void play(const Replay& replay) {
    static AppDelegate* app = [] {
        auto* made = new AppDelegate();  // kept to the end: the store plug-in lives in it
        made->initializeStorePlugin();
        // The stores stay open from input to input.
        FuzzWorkspace::get().keep(store::StoreController::fileName());
        FuzzWorkspace::get().keep(progression::LevelProgress::fileName());
        return made;
    }();
    (void)app;
    setUpEngine();
    auto* director = engine::Director::getInstance();
    if (!replay.applyBalances()) return;
    engine::random::seedAll(replay.seed);
    director->setGameTime(replay.built);
    engine::Scene* scene = GameScene::createSceneWithLevelData(replay.createLevelData());
    director->setGameTime(replay.clock);
    director->runWithScene(scene);
    size_t next = 0;
    for (long long frame = 0; frame < kFramesPlayed; ++frame) {
        while (next < replay.inputs.size() && replay.inputs[next].frame <= frame)
            GameInput::apply(replay.inputs[next++]);
        director->mainLoop(1.f / 60.f);
    }
    director->reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    const std::string path = workspace.write("fuzz.jsonl", data, size);
    Replay replay;
    std::string error;
    if (replay.load(path, &error)) play(replay);
    workspace.clear();
    return 0;
}
