// The simulator's bot choosing one shot: the expert's sweep of every aim (and the preview's colour
// where it differs) on the first board of a real level, the level with the most bubbles and an
// early one.
#include <benchmark/benchmark.h>

#include "bench/LevelBoard.h"
#include "game/BubbleMain.h"
#include "hosts/sim/PlayBot.h"
#include "hosts/sim/PlayerModel.h"

namespace {

// level 0 stands for the level with the most bubbles.
void BM_BotChoosesAShot(benchmark::State& state) {
    const int level = state.range(0) ? static_cast<int>(state.range(0)) : bench::worstLevel();
    bench::LevelBoard board(level);
    if (!board.ready()) {
        state.SkipWithError("the level did not get ready");
        return;
    }
    sim::PlayerModel expert(sim::Skill::expert(), 1);
    sim::PlayChoice choice;
    for (auto _ : state) {
        choice = sim::PlayBot::choose(*board.board, expert);
        benchmark::DoNotOptimize(choice.degrees);
    }
    if (!choice.found) state.SkipWithError("the bot found no shot");
    state.counters["level"] = level;
    state.counters["bubbles"] = static_cast<double>(board.board->getBubbles().size());
}
BENCHMARK(BM_BotChoosesAShot)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
