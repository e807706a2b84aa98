// The board's costs: resolving one shot (snap, link, group search, pop, drop) on a board of 264
// bubbles, with the scene and in the board core alone, and one frame of the game scene while 150
// bubbles fall through the pots. The level and its board scene are written to a temporary directory
// that is searched first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FileUtils.h"
#include "game/BoardCore.h"
#include "game/BubbleMain.h"
#include "levels/LevelData.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

namespace {

using engine::Vec2;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 9901;
constexpr int kRows = 24, kColumns = 11;

// A hexagonal board of 24 rows of 11 with the top row anchored, in a fresh directory.
class BenchBoard {
  public:
    BenchBoard() {
        dir_ = (std::filesystem::temp_directory_path() / "kolbaro-bench-XXXXXX").string();
        if (!mkdtemp(dir_.data())) std::abort();
        std::filesystem::create_directories(dir_ + "/json");
        std::string bubbles, base;
        int n = 0;
        for (int k = 0; k < kRows; ++k) {
            for (int j = 0; j < kColumns; ++j) {
                const int x = 60 + 94 * j + (k % 2 ? 47 : 0), y = 1800 - 81 * k;
                bubbles += (n ? "," : "");
                ++n;
                bubbles += std::string("{\"name\":\"bubble_") + std::to_string(n) +
                           "\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
                if (k == 0 && j < 10)
                    base += (j ? "," : "") + std::string("{\"x\":") + std::to_string(x) +
                            ",\"y\":" + std::to_string(y) + "}";
            }
        }
        std::ofstream(dir_ + "/bench_board.csb")
            << "{\"version\":1,\"root\":{\"name\":\"root\",\"children\":[{\"name\":\"main_node\","
               "\"children\":["
            << bubbles << "]}]}}";
        std::ofstream(dir_ + "/json/Level" + std::to_string(kLevel) + ".json")
            << "{\"level_id\":2,\"game_type\":1,\"filename\":\"bench_board.csb\",\"bubble_size\":"
            << n << ",\"color_size\":2,\"shooting_size\":60,\"base_list\":[" << base << "]}";
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(dir_, true);
        files->setWritablePath(dir_ + "/data");
        progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld());
    }
    ~BenchBoard() {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        progression::LevelProgress::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A new game on the board, stepped until it accepts a shot.
    BubbleMain* start() {
        srand48(11);
        engine::random::seed(11);
        auto* director = engine::Director::getInstance();
        director->reset();
        engine::Scene* scene = BubbleMain::createSceneWithLevelData(LevelData::create(kLevel));
        director->runWithScene(scene);
        auto* board = dynamic_cast<BubbleMain*>(scene->getChildByTag(BubbleMain::kBoardTag));
        for (int i = 0; i < 400 && !board->isReadyToShoot(); ++i) director->mainLoop(1.f / 60.f);
        return board;
    }

  private:
    std::string dir_;
};

// Times the board's work from the snap to the end of the shot's resolution.
struct ResolveTimer : BubbleMain::Observer {
    Clock::time_point begin;
    double seconds = 0;
    int popped = 0, fallen = 0;
    bool done = false;
    void onSnap(Bubble*) override { begin = Clock::now(); }
    void onPop(int size) override { popped += size; }
    void onFall(Bubble*) override { ++fallen; }
    void onResolved() override {
        seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        done = true;
    }
};

void BM_ResolveOneShot(benchmark::State& state) {
    BenchBoard files;
    int popped = 0, fallen = 0, bubbles = 0;
    for (auto _ : state) {
        BubbleMain* board = files.start();
        bubbles = static_cast<int>(board->getBubbles().size());
        // The top row and a zigzag column up the middle are colour 2, the rest colour 1: a shot
        // of colour 2 rising at x 540 pops the column and the anchors, and everything else falls.
        const float top = board->getBubbles().at(0)->getPositionY();
        for (Bubble* b : board->getBubbles()) {
            const bool column = std::abs(b->getPositionX() - 540.f) <= 47.f;
            board->setBubbleCode(b, column || b->getPositionY() == top ? 2 : 1);
        }
        board->setBubbleCode(board->getCurrentBubble(), 2);
        ResolveTimer timer;
        board->setObserver(&timer);
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouchBegan(0, Vec2(540, 1500));
        events->dispatchTouchEnded(0, Vec2(540, 1500));
        for (int i = 0; i < 200 && !timer.done; ++i)
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
        board->setObserver(nullptr);
        if (!timer.done || timer.fallen == 0) {
            state.SkipWithError("the shot did not pop and drop");
            break;
        }
        state.SetIterationTime(timer.seconds);
        popped = timer.popped;
        fallen = timer.fallen;
    }
    state.counters["bubbles"] = bubbles;
    state.counters["popped"] = popped;
    state.counters["fallen"] = fallen;
}
BENCHMARK(BM_ResolveOneShot)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The same board and shot in the board core alone: no scene, no sprites, no bodies. Each round
// times the flight, the resolution and the loading on a fresh copy of the prepared core.
void BM_ResolveOneShotInTheCore(benchmark::State& state) {
    BoardCore prepared;
    prepared.startGame(60, 2, false);
    for (int k = 0; k < kRows; ++k) {
        for (int j = 0; j < kColumns; ++j) {
            const float x = 60.f + 94.f * static_cast<float>(j) + (k % 2 ? 47.f : 0.f);
            const bool column = std::abs(x - 540.f) <= 47.f;
            const BoardCore::Id id = prepared.add(Vec2(x, 1800.f - 81.f * static_cast<float>(k)),
                                                  column || k == 0 ? 2 : 1, 94.f, 94.f);
            if (k == 0 && j < 10) prepared.addAnchor(id);
        }
    }
    prepared.arrangeLinkedBubbles();
    prepared.createNewMoving();
    prepared.setShotCode(prepared.current(), 2);
    prepared.takeEvents();
    int popped = 0, fallen = 0;
    for (auto _ : state) {
        BoardCore core = prepared;
        const Clock::time_point begin = Clock::now();
        core.fire(Vec2(540, 235), 0.f, 94.f, 94.f);
        core.resolveFlight();
        core.finishShot();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        popped = fallen = 0;
        for (const BoardEvent& e : core.takeEvents()) {
            if (e.kind == BoardEvent::Kind::PopMember) ++popped;
            if (e.kind == BoardEvent::Kind::Fall) ++fallen;
        }
    }
    if (fallen == 0) state.SkipWithError("the shot did not pop and drop");
    state.counters["bubbles"] = kRows * kColumns;
    state.counters["popped"] = popped;
    state.counters["fallen"] = fallen;
}
BENCHMARK(BM_ResolveOneShotInTheCore)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameWith150Falling(benchmark::State& state) {
    BenchBoard files;
    BubbleMain* board = files.start();
    auto* director = engine::Director::getInstance();
    auto release = [&] {
        // 150 bubbles over the pots, in a block of 10 by 15, each with its random first push.
        for (int i = 0; i < 150; ++i) {
            Bubble* b = Bubble::createWithColor(1 + i % 2);
            board->getMainNode()->addChild(b, 10);
            b->setScenePosition(Vec2(100.f + 94.f * static_cast<float>(i % 10),
                                     500.f + 94.f * static_cast<float>(i / 10)));
            b->addPhysics();
        }
    };
    engine::PhysicsWorld* world = director->getRunningScene()->getPhysicsWorld();
    const size_t standing = world->getBodies().size();  // pots, walls and the top edge
    int frame = 0;
    size_t falling = 0;
    for (auto _ : state) {
        if (frame % 20 == 0) {
            state.PauseTiming();
            // The last batch leaves the screen (and the board) before the next one starts.
            for (int i = 0; i < 1200 && world->getBodies().size() > standing; ++i)
                director->mainLoop(1.f / 60.f);
            release();
            director->mainLoop(1.f / 60.f);
            falling = world->getBodies().size() - standing;
            state.ResumeTiming();
        }
        director->mainLoop(1.f / 60.f);
        ++frame;
    }
    state.counters["falling"] = static_cast<double>(falling);
}
BENCHMARK(BM_FrameWith150Falling)->Unit(benchmark::kMillisecond);

}  // namespace
