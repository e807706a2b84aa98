// The aim guide for one touch position on the worst board of the 60 levels (the one with the most
// bubbles): the traced path with its dots alone, and the whole touch-moved handling that traces,
// plans and places the dots and the ghost. The touch is the one whose shot flies farthest.
#include <benchmark/benchmark.h>

#include "bench/LevelBoard.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "game/AimGuide.h"
#include "game/BubbleMain.h"

namespace {

using engine::Vec2;

// The worst board, with the touch whose shot flies farthest.
class WorstBoard {
  public:
    WorstBoard() : level_(bench::worstLevel()) {
        board = level_.ready() ? level_.board : nullptr;
        if (!board) return;
        size_t longest = 0;
        for (float y = 250.f; y <= 1900.f; y += 25.f) {
            for (float x = 5.f; x <= 1075.f; x += 10.f) {
                float step = 0;
                if (!board->aimStep(Vec2(x, y), &step)) continue;
                const BoardCore::ShotPath path =
                    board->getCore().traceShot(board->getCurrentBubble()->getPosition(), step);
                if (path.points.size() > longest) {
                    longest = path.points.size();
                    touch = Vec2(x, y);
                }
            }
        }
    }

    BubbleMain* board = nullptr;
    Vec2 touch;

  private:
    bench::LevelBoard level_;
};

void BM_AimGuidePlan(benchmark::State& state) {
    WorstBoard worst;
    if (!worst.board || !worst.board->isReadyToShoot()) {
        state.SkipWithError("the worst level did not get ready");
        return;
    }
    float step = 0;
    worst.board->aimStep(worst.touch, &step);
    const Vec2 from = worst.board->getCurrentBubble()->getPosition();
    size_t dots = 0, frames = 0;
    for (auto _ : state) {
        const BoardCore::ShotPath path = worst.board->getCore().traceShot(from, step);
        const AimGuide::Plan plan = AimGuide::plan(path);
        benchmark::DoNotOptimize(plan.cell);
        dots = plan.dots.size();
        frames = path.points.size();
    }
    state.counters["level"] = worst.board->getLevelData()->getLevelID();
    state.counters["bubbles"] = static_cast<double>(worst.board->getBubbles().size());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["dots"] = static_cast<double>(dots);
}
BENCHMARK(BM_AimGuidePlan)->Unit(benchmark::kMicrosecond);

void BM_AimGuideTouchMoved(benchmark::State& state) {
    WorstBoard worst;
    if (!worst.board || !worst.board->isReadyToShoot()) {
        state.SkipWithError("the worst level did not get ready");
        return;
    }
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, Vec2(540, 900));
    // Two positions in turn, so that every move changes what is shown.
    const Vec2 other(worst.touch.x, worst.touch.y - 1.f);
    bool flip = false;
    for (auto _ : state) {
        events->dispatchTouchMoved(0, flip ? other : worst.touch);
        flip = !flip;
    }
    events->dispatchTouchMoved(0, worst.touch);
    if (!worst.board->getAimGuide()->isShown()) state.SkipWithError("the guide did not show");
    state.counters["dots"] = static_cast<double>(worst.board->getAimGuide()->getPlan().dots.size());
    events->dispatchTouchCancelled(0, worst.touch);
}
BENCHMARK(BM_AimGuideTouchMoved)->Unit(benchmark::kMicrosecond);

}  // namespace
