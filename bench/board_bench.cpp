// The board's costs: resolving one shot (snap, link, group search, pop, drop) on a board of 264
// bubbles, with the scene and in the board core alone; the whole frame a shot lands in on boards
// of 100 to 1,000 bubbles; and one frame of the game scene while 150 bubbles fall through the
// pots, beside Chipmunk stepping a copy of the same world alone. The levels and their board scenes
// are written to a temporary directory that is searched first.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/LevelBoard.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FileUtils.h"
#include "game/BoardCore.h"
#include "game/BubbleMain.h"
#include "game/CollisionBits.h"
#include "game/LevelData.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

namespace {

using engine::Vec2;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 9901;
constexpr int kRows = 24, kColumns = 11;

// A hexagonal board of rows of 11 with the top row anchored, in a fresh directory. Its bottom row
// stands where the 24th row of a board hanging from the top of the screen would; a taller board
// reaches above the screen.
class BenchBoard {
  public:
    explicit BenchBoard(int rows = kRows) : folder_(bench::benchFolder()), dir_(folder_->path()) {
        std::filesystem::create_directories(dir_ + "/json");
        std::string bubbles, base;
        int n = 0;
        const int top = 1800 + 81 * std::max(0, rows - kRows);
        for (int k = 0; k < rows; ++k) {
            for (int j = 0; j < kColumns; ++j) {
                const int x = 60 + 94 * j + (k % 2 ? 47 : 0), y = top - 81 * k;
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
    ~BenchBoard() { bench::endLevels(); }

    // A new game on the board, stepped until it accepts a shot.
    BubbleMain* start() { return bench::startLevel(kLevel, 11); }

  private:
    std::unique_ptr<engine::DataFolder> folder_;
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

// The top row and a zigzag column up the middle are colour 2, the rest colour 1: a shot of colour
// 2 rising at x 540 pops the column and the anchors, and everything else falls.
void paintColumnBoard(BubbleMain* board) {
    const float top = board->getBubbles().at(0)->getPositionY();
    for (Bubble* b : board->getBubbles()) {
        const bool column = std::abs(b->getPositionX() - 540.f) <= 47.f;
        board->setBubbleCode(b, column || b->getPositionY() == top ? 2 : 1);
    }
    board->setBubbleCode(board->getCurrentBubble(), 2);
}

void fireUpTheMiddle() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, Vec2(540, 1500));
    events->dispatchTouchEnded(0, Vec2(540, 1500));
}

// A fresh board painted with its column, watched by timer, and the shot fired up the column.
BubbleMain* fireUpTheColumn(BenchBoard& files, ResolveTimer& timer) {
    BubbleMain* board = files.start();
    paintColumnBoard(board);
    board->setObserver(&timer);
    fireUpTheMiddle();
    return board;
}

void BM_ResolveOneShot(benchmark::State& state) {
    BenchBoard files;
    int popped = 0, fallen = 0, bubbles = 0;
    for (auto _ : state) {
        ResolveTimer timer;
        BubbleMain* board = fireUpTheColumn(files, timer);
        bubbles = static_cast<int>(board->getBubbles().size());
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

// The determinism hash of the full 264-bubble board, as every "board" line and replay check
// computes it.
void BM_BoardHash(benchmark::State& state) {
    BenchBoard files;
    BubbleMain* board = files.start();
    uint64_t hash = 0;
    for (auto _ : state) {
        hash ^= board->getCore().hash();
        benchmark::DoNotOptimize(hash);
    }
    state.counters["bubbles"] = static_cast<double>(board->getBubbles().size());
}
BENCHMARK(BM_BoardHash)->Unit(benchmark::kMicrosecond);

// The whole frame (input, flight, snap, pops, drops and the physics step) in which the shot lands,
// on boards of about 100, 250, 500 and 1,000 bubbles: the cost should grow about linearly.
void BM_FrameTheShotLandsIn(benchmark::State& state) {
    BenchBoard files(static_cast<int>(state.range(0)));
    int bubbles = 0, fallen = 0;
    double resolving = 0;  // of it, from the snap to the end of the shot's resolution
    auto* director = engine::Director::getInstance();
    for (auto _ : state) {
        ResolveTimer timer;
        BubbleMain* board = fireUpTheColumn(files, timer);
        bubbles = static_cast<int>(board->getBubbles().size());
        double landing = -1;
        for (int i = 0; i < 400 && landing < 0; ++i) {
            const bool flying = timer.begin == Clock::time_point();
            const Clock::time_point begin = Clock::now();
            director->mainLoop(1.f / 60.f);
            if (flying && timer.begin != Clock::time_point())
                landing = std::chrono::duration<double>(Clock::now() - begin).count();
        }
        board->setObserver(nullptr);
        if (landing < 0 || timer.fallen == 0) {
            state.SkipWithError("the shot did not land, pop and drop");
            break;
        }
        state.SetIterationTime(landing);
        resolving += timer.seconds;
        fallen = timer.fallen;
    }
    state.counters["bubbles"] = bubbles;
    state.counters["fallen"] = fallen;
    state.counters["resolve_ms"] = 1e3 * resolving / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameTheShotLandsIn)
    ->Arg(9)
    ->Arg(23)
    ->Arg(45)
    ->Arg(91)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// 150 bubbles released over the pots in a block of 10 by 15, each with its random first push. The
// bubbles of the last batch that are still falling (elastic ones bounce for up to a minute) are
// taken off the board first, so every batch's world holds exactly 150 falling bodies.
class FallingBatches {
  public:
    static constexpr int kFrames = 20;  // frames timed per batch

    FallingBatches() : board_(files_.start()) {
        world_ = engine::Director::getInstance()->getRunningScene()->getPhysicsWorld();
        standing_ = world_->getBodies().size();  // pots, walls and the top edge
    }

    static constexpr size_t kBubbles = 150;

    // False when the world does not hold exactly the batch's bodies besides its standing ones.
    bool release() {
        auto* director = engine::Director::getInstance();
        for (const engine::RefPtr<Bubble>& b : released_)
            if (b->getParent()) b->removeFromParent();
        released_.clear();
        director->mainLoop(1.f / 60.f);
        if (world_->getBodies().size() != standing_) return false;
        for (size_t i = 0; i < kBubbles; ++i) {
            Bubble* b = Bubble::createWithColor(1 + static_cast<int>(i % 2));
            board_->getMainNode()->addChild(b, 10);
            b->setScenePosition(Vec2(100.f + 94.f * static_cast<float>(i % 10),
                                     500.f + 94.f * static_cast<float>(i / 10)));
            b->addPhysics();
            released_.emplace_back(b);
        }
        director->mainLoop(1.f / 60.f);
        // The record of played sounds (a contact sound each bounce) would grow through the run.
        engine::AudioEngine::getInstance()->clearPlayed();
        return falling() == kBubbles;
    }
    size_t falling() const { return world_->getBodies().size() - standing_; }
    engine::PhysicsWorld* world() const { return world_; }

  private:
    BenchBoard files_;
    BubbleMain* board_;
    engine::PhysicsWorld* world_ = nullptr;
    size_t standing_ = 0;
    std::vector<engine::RefPtr<Bubble>> released_;
};

void BM_FrameWith150Falling(benchmark::State& state) {
    FallingBatches batches;
    auto* director = engine::Director::getInstance();
    int frame = 0;
    size_t falling = 0;
    for (auto _ : state) {
        if (frame++ % FallingBatches::kFrames == 0) {
            state.PauseTiming();
            if (!batches.release()) {
                state.SkipWithError("the world does not hold the batch's 150 bodies alone");
                break;
            }
            state.ResumeTiming();
        }
        director->mainLoop(1.f / 60.f);
        falling = std::max(falling, batches.falling());
    }
    state.counters["falling"] = static_cast<double>(falling);
}
BENCHMARK(BM_FrameWith150Falling)->Unit(benchmark::kMillisecond);

// The same world in a bare Chipmunk space: every body of the game's world copied with its place,
// velocity, mass and shapes, the collision masks as Chipmunk filters, and pot floors passed through
// as the game's contact listener passes them. Stepped by 1/60 s, as the game steps its world.
class RawSpace {
  public:
    explicit RawSpace(const engine::PhysicsWorld& world) : space_(cpSpaceNew()) {
        cpSpaceSetGravity(space_, cpv(0, -980));
        cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
        handler->beginFunc = [](cpArbiter* arbiter, cpSpace*, void*) -> cpBool {
            CP_ARBITER_GET_SHAPES(arbiter, a, b);
            const auto floor = [](cpShape* s) {
                return cpShapeGetFilter(s).mask == CollisionBits::kPotFloor;
            };
            return !(floor(a) || floor(b));
        };
        for (engine::PhysicsBody* body : world.getBodies()) copy(*body);
    }
    ~RawSpace() {
        for (cpShape* shape : shapes_) {
            cpSpaceRemoveShape(space_, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : bodies_) {
            cpSpaceRemoveBody(space_, body);
            cpBodyFree(body);
        }
        cpSpaceFree(space_);
    }
    RawSpace(const RawSpace&) = delete;
    RawSpace& operator=(const RawSpace&) = delete;

    void step() { cpSpaceStep(space_, 1.0 / 60.0); }

  private:
    void copy(const engine::PhysicsBody& from) {
        cpBody* body = from.isDynamic() ? cpBodyNew(0, 0) : cpBodyNewStatic();
        cpSpaceAddBody(space_, body);
        bodies_.push_back(body);
        const engine::AffineTransform toScene = from.getNode()->getNodeToWorldTransform();
        const Vec2 scale(std::hypot(toScene.a, toScene.b), std::hypot(toScene.c, toScene.d));
        const Vec2 at = from.getPosition();
        cpBodySetPosition(body, cpv(at.x, at.y));
        cpBodySetAngle(body, -from.getRotation() * M_PI / 180.0);
        for (engine::PhysicsShape* s : from.getShapes()) {
            const Vec2 offset(s->getOffset().x * scale.x, s->getOffset().y * scale.y);
            cpShape* shape = nullptr;
            if (s->getType() == engine::PhysicsShape::Type::CIRCLE) {
                shape = cpCircleShapeNew(body, s->getRadius() * (scale.x + scale.y) / 2,
                                         cpv(offset.x, offset.y));
            } else {
                const float w = s->getSize().width * scale.x, h = s->getSize().height * scale.y;
                shape = cpBoxShapeNew2(
                    body,
                    cpBBNew(offset.x - w / 2, offset.y - h / 2, offset.x + w / 2, offset.y + h / 2),
                    0);
            }
            cpShapeSetElasticity(shape, s->getMaterial().restitution);
            cpShapeSetFriction(shape, s->getMaterial().friction);
            cpShapeSetDensity(shape, s->getMaterial().density);
            cpShapeSetFilter(shape, cpShapeFilterNew(CP_NO_GROUP, s->getCategoryBitmask(),
                                                     s->getCollisionBitmask()));
            cpSpaceAddShape(space_, shape);
            shapes_.push_back(shape);
        }
        if (from.isDynamic()) {
            if (!from.isRotationEnabled()) cpBodySetMoment(body, INFINITY);
            const Vec2 v = from.getVelocity();
            cpBodySetVelocity(body, cpv(v.x, v.y));
            cpBodySetAngularVelocity(body, from.getAngularVelocity());
        }
    }

    cpSpace* space_;
    std::vector<cpBody*> bodies_;
    std::vector<cpShape*> shapes_;
};

// Chipmunk alone on the world of BM_FrameWith150Falling, batch for batch: compare the two as a
// ratio of the same run.
void BM_RawChipmunkStep150Falling(benchmark::State& state) {
    FallingBatches batches;
    std::unique_ptr<RawSpace> raw;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % FallingBatches::kFrames == 0) {
            state.PauseTiming();
            raw.reset();
            if (!batches.release()) {
                state.SkipWithError("the world does not hold the batch's 150 bodies alone");
                break;
            }
            raw = std::make_unique<RawSpace>(*batches.world());
            state.ResumeTiming();
        }
        raw->step();
    }
    raw.reset();
}
BENCHMARK(BM_RawChipmunkStep150Falling)->Unit(benchmark::kMillisecond);

}  // namespace
