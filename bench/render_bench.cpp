// Drawing cost: one frame of the game scene of level 1 (background, board, pots, shooter, HUD)
// drawn off-screen at the default window size, 540 x 960, by SDL's software renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/OffscreenCanvas.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

static void BM_DrawGameFrame540x960(benchmark::State& state) {
    char pattern[] = "/tmp/kolbaro-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    engine::FileUtils::getInstance()->setWritablePath(dir);
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setRenderView(engine::RenderView::createWithRect("Kolbaro", {0, 0, 540, 960}));
    director->getRenderView()->setDesignResolutionSize(1080, 1920,
                                                       engine::ResolutionPolicy::EXACT_FIT);
    progression::LevelProgress::getInstance()->initialize(VorlixLevelAssets::createInitialWorld());
    LevelManager::getInstance()->setPresentLevelID(1);
    auto canvas = engine::OffscreenCanvas::create(540, 960);
    if (!canvas) {
        state.SkipWithError("no off-screen canvas");
        return;
    }
    director->runWithScene(GameScene::createSceneWithLevelData(LevelData::create(1)));
    director->mainLoop(1.f / 60);
    canvas->draw(director->getRunningScene());  // pictures and texts loaded before timing
    for (auto _ : state) {
        canvas->draw(director->getRunningScene());
        canvas->pixel(0, 0);  // waits for the drawing to be done
    }
    state.counters["quads"] = canvas->renderer().lastQuadCount();
    director->reset();
    engine::AutoreleasePool::getInstance()->clear();
    canvas.reset();
    LevelManager::destroyInstance();
    progression::LevelProgress::destroyInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawGameFrame540x960)->Unit(benchmark::kMillisecond);
